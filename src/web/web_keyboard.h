// The web page's keyboard: browser key events turned into key events of the PC keyboard.
//
// Keys are taken by `KeyboardEvent.code`, the physical position on a US keyboard, never by
// `KeyboardEvent.key`, which the host's layout decides; so the program's own layouts work as
// on the PC whatever keyboard the visitor has. The locks come with every event from the
// browser (`getModifierState`), which knows them even when they were toggled outside the
// page. `PcKeyboard` keeps the shift states and gives the codes.
//
// Plain code without the browser, so that it is tested natively.
#pragma once

#include <string_view>

#include "emulated_pc/pc_keyboard.h"

// The PC key at the position `code` names ("KeyA", "Numpad7", "F1", ...), or PcKey::None for
// a key the PC keyboard has no twin of.
PcKey PcKeyForCode(std::string_view code);

// The `KeyboardEvent.code` of the position of `key`, the way back; "" for PcKey::None.
std::string_view CodeForPcKey(PcKey key);

// One key event as the page hands it over.
struct WebKeyEvent {
  std::string_view code;   // KeyboardEvent.code
  bool press = true;       // keydown, else keyup
  bool repeat = false;     // a keydown repeated by holding the key
  bool caps_lock = false;  // getModifierState("CapsLock") at the event
  bool num_lock = false;   // getModifierState("NumLock")
  double time_ms = 0;      // KeyboardEvent.timeStamp
  // The Mac's Command held (metaKey), which the page takes for Ctrl in the host's own keys
  // alone: the key is a host key or the browser's (PcKeyEvent::host_ctrl).
  bool command = false;
};

// The PC keyboard's event for the page's, with the browser's locks.
PcKeyEvent PcKeyEventFor(const WebKeyEvent& event);
