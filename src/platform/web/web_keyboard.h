// The web page's keyboard: browser key events turned into the codes of the PC BIOS keyboard read.
//
// Keys are taken by `KeyboardEvent.code`, the physical position on a US keyboard, never by
// `KeyboardEvent.key`, which the host's layout decides; so the program's own layouts work as
// on the PC whatever keyboard the visitor has. The shift states are kept here, from the key
// events; the locks come with every event from the browser (`getModifierState`), which knows
// them even when they were toggled outside the page. `TranslatePcKey` then gives the codes.
//
// Plain code without the browser, so that it is tested natively.
#pragma once

#include <optional>
#include <string_view>

#include "platform/bios_keyboard.h"

// The PC key at the position `code` names ("KeyA", "Numpad7", "F1", ...), or PcKey::None for
// a key the PC keyboard has no twin of (and for the shift and lock keys).
PcKey PcKeyForCode(std::string_view code);

// One key event as the page hands it over.
struct WebKeyEvent {
  std::string_view code;   // KeyboardEvent.code
  bool press = true;       // keydown, else keyup
  bool repeat = false;     // a keydown repeated by holding the key
  bool caps_lock = false;  // getModifierState("CapsLock") at the event
  bool num_lock = false;   // getModifierState("NumLock")
  double time_ms = 0;      // KeyboardEvent.timeStamp
};

class WebKeyboard {
 public:
  // What the event puts into the BIOS keyboard buffer, if anything.
  std::optional<BiosKey> HandleKey(const WebKeyEvent& event);

  // The page lost the focus: keys held now will be released elsewhere, unseen.
  void ReleaseAll();

  KeyModifiers Modifiers() const;

 private:
  bool shift_left_ = false, shift_right_ = false;
  bool ctrl_left_ = false, ctrl_right_ = false;
  bool alt_left_ = false, alt_right_ = false;
  bool caps_lock_ = false, num_lock_ = false;
  // Browsers on Windows send a left Ctrl press right before each AltGr press, with the same
  // time stamp; that Ctrl was never pressed and must not turn AltGr into Ctrl+Alt.
  bool ctrl_left_invented_ = false;
  bool last_was_ctrl_left_press_ = false;
  double ctrl_left_press_ms_ = 0;
  // Alt held while keypad digits are typed: the character code being built.
  unsigned alt_code_ = 0;
  bool alt_code_typed_ = false;
};
