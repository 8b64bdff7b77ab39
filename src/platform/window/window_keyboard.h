// The window's keyboard: SDL key events turned into the codes of the PC BIOS keyboard read.
//
// Keys are taken by their physical position (SDL scancode), never by the character the
// host's layout puts on them, so a German or Russian host keyboard types what a US PC
// keyboard types at the same place. The shift states are kept here, from the key events
// themselves; `TranslatePcKey` then gives the BIOS codes.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/bios_keyboard.h"

// The PC key at the position of `scancode`, or PcKey::None for a key the PC keyboard has
// no twin of (and for the shift and lock keys, which `WindowKeyboard` handles itself).
PcKey PcKeyForScancode(SDL_Scancode scancode);

// What one key event does.
struct KeyboardAction {
  // Paste and Copy: Ctrl+Shift+V and Ctrl+Shift+C, the desktop clipboard's, which the BIOS
  // never sees.
  enum class Kind { None, Key, ToggleFullscreen, Paste, Copy };
  Kind kind = Kind::None;
  BiosKey key;  // Kind::Key: the code for the BIOS keyboard buffer
};

// The shift and lock state of the keyboard and the Alt+keypad character entry.
class WindowKeyboard {
 public:
  // Caps Lock and Num Lock as the host has them (at start and when the window gets the
  // focus back, since they may have been toggled in another window meanwhile).
  void SetLocks(bool caps_lock, bool num_lock);

  // Takes a key press or release (repeats included) and says what it does.
  KeyboardAction HandleKey(const SDL_KeyboardEvent& event);

  // The window lost the focus: keys held now will be released elsewhere, unseen.
  void ReleaseAll();

  KeyModifiers Modifiers() const;

 private:
  bool left_shift_ = false, right_shift_ = false;
  bool left_ctrl_ = false, right_ctrl_ = false;
  bool left_alt_ = false, right_alt_ = false;
  bool caps_lock_ = false, num_lock_ = false;
  // Some hosts send a left Ctrl press just before the right Alt (AltGr) press, with the same
  // time stamp; that left Ctrl was never pressed and must not make AltGr a Ctrl+Alt.
  bool left_ctrl_synthetic_ = false;
  bool last_event_left_ctrl_press_ = false;
  uint32_t left_ctrl_press_ms_ = 0;
  // Alt held with keypad digits typed: the character code being built.
  unsigned alt_code_ = 0;
  bool alt_code_started_ = false;
};
