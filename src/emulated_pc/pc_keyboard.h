// The PC keyboard: key events by position turned into what the BIOS puts into its buffer.
//
// Whatever types on the PC's keys (the window, the web page) feeds the events it sees here by
// physical position, through its own table from host keys to `PcKey`s, and gets back the
// BIOS code of each key. The shift states are kept from the events themselves; Caps Lock and
// Num Lock toggle with their keys, unless the host reports them with each event. The codes
// are `TranslatePcKey`'s. Plain code without a host, tested by itself.
#pragma once

#include <cstdint>
#include <optional>

#include "emulated_pc/bios_keyboard.h"

// The PC's answer to a key past the fifteenth, which the full keyboard buffer drops: a short
// beep of the speaker, unless a tone is sounding already.
inline constexpr uint32_t kFullBufferBeepHz = 896;
inline constexpr uint32_t kFullBufferBeepMs = 40;

// The lock keys' states.
struct PcLocks {
  bool caps_lock = false;
  bool num_lock = false;
};

// One key event, by the key's position on a US PC keyboard.
struct PcKeyEvent {
  // PcKey::None for a host key the PC has not: it types nothing, but is still an event
  // between a left Ctrl press and an AltGr press, so feed it too.
  PcKey key = PcKey::None;
  bool press = true;    // else a release
  bool repeat = false;  // a press repeated by holding the key
  double time_ms = 0;   // the host's time stamp of the event
  // The locks as the host reports them with the event, if it does; they are then taken as
  // they are, and the lock keys toggle nothing themselves.
  std::optional<PcLocks> locks;
  // A host's modifier that the PC has not, and that the host takes for Ctrl in its own keys
  // alone, is held (the Mac's Command, in the web page): the key is one of the host's own
  // keys as with Ctrl, or else the host keeps it and it types nothing. The PC's shift keys
  // pressed or released meanwhile count as ever.
  bool host_ctrl = false;
};

// What one key event does.
struct KeyboardAction {
  // The host's own keys, which never reach the BIOS and which a held key does not repeat:
  // F11 and Alt+Enter toggle fullscreen; Ctrl+Shift+V and Ctrl+Shift+C are the desktop
  // clipboard's paste and copy.
  enum class Kind { None, Key, ToggleFullscreen, Paste, Copy };
  Kind kind = Kind::None;
  BiosKey key;  // Kind::Key: the code for the BIOS keyboard buffer
};

// The shift and lock state of the keyboard and the Alt+keypad character entry.
class PcKeyboard {
 public:
  // Caps Lock and Num Lock as the host has them (at start, and when the host's focus comes
  // back, since they may have been toggled elsewhere meanwhile).
  void SetLocks(PcLocks locks) { locks_ = locks; }

  // Takes a key press or release (repeats included) and says what it does.
  KeyboardAction HandleKey(const PcKeyEvent& event);

  // The host's focus went elsewhere: keys held now will be released there, unseen.
  void ReleaseAll();

  KeyModifiers Modifiers() const;

 private:
  bool left_shift_ = false, right_shift_ = false;
  bool left_ctrl_ = false, right_ctrl_ = false;
  bool left_alt_ = false, right_alt_ = false;
  PcLocks locks_;
  // Some hosts (Windows, and browsers on it) send a left Ctrl press right before each AltGr
  // (right Alt) press, with the same time stamp; that Ctrl was never pressed and must not
  // make AltGr a Ctrl+Alt. It stays ignored until it is released.
  bool left_ctrl_invented_ = false;
  bool last_event_left_ctrl_press_ = false;
  double left_ctrl_press_ms_ = 0;
  // Alt held with keypad digits typed: the character code being built.
  unsigned alt_code_ = 0;
  bool alt_code_typed_ = false;
};
