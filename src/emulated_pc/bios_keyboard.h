// PC keyboard as the BIOS keyboard read (interrupt 16h, AH = 0) reports it.
//
// Keys cross from the frontends into the system as BIOS codes: a scan code and a
// character code. Both frontends describe a key press by its physical position on a
// US PC keyboard (`PcKey`) plus the shift states, and `TranslatePcKey` turns that into
// exactly what the BIOS would deliver, or into nothing for keys that function 0 of the
// BIOS keyboard service filters out (F11, F12, Alt+Enter, ...).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// One key as the BIOS keyboard read gives it: AH = scan code, AL = character code.
struct BiosKey {
  uint8_t scan = 0;
  uint8_t character = 0;
  friend bool operator==(const BiosKey&, const BiosKey&) = default;
};

// Physical keys of a US PC/AT 101/102-key keyboard. Keypad keys are separate from the
// grey cursor block; the value is the key's set-1 make code where it has one of its
// own, so the table stays readable next to a scan-code chart. The shift and lock keys
// are here too, for the keyboard's state (`PcKeyboard`); they have no BIOS code.
enum class PcKey : uint8_t {
  None = 0x00,
  Esc = 0x01,
  Digit1 = 0x02,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Digit0,
  Minus = 0x0C,
  Equals = 0x0D,
  Backspace = 0x0E,
  Tab = 0x0F,
  Q = 0x10,
  W,
  E,
  R,
  T,
  Y,
  U,
  I,
  O,
  P,
  LeftBracket = 0x1A,
  RightBracket = 0x1B,
  Enter = 0x1C,
  LeftCtrl = 0x1D,
  A = 0x1E,
  S,
  D,
  F,
  G,
  H,
  J,
  K,
  L,
  Semicolon = 0x27,
  Apostrophe = 0x28,
  Grave = 0x29,
  LeftShift = 0x2A,
  Backslash = 0x2B,
  Z = 0x2C,
  X,
  C,
  V,
  B,
  N,
  M,
  Comma = 0x33,
  Period = 0x34,
  Slash = 0x35,
  RightShift = 0x36,
  KeypadMultiply = 0x37,
  LeftAlt = 0x38,
  Space = 0x39,
  CapsLock = 0x3A,
  F1 = 0x3B,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  NumLock = 0x45,
  Keypad7 = 0x47,
  Keypad8 = 0x48,
  Keypad9 = 0x49,
  KeypadMinus = 0x4A,
  Keypad4 = 0x4B,
  Keypad5 = 0x4C,
  Keypad6 = 0x4D,
  KeypadPlus = 0x4E,
  Keypad1 = 0x4F,
  Keypad2 = 0x50,
  Keypad3 = 0x51,
  Keypad0 = 0x52,
  KeypadPeriod = 0x53,
  Iso102 = 0x56,  // the extra key left of Z on 102-key keyboards
  F11 = 0x57,
  F12 = 0x58,
  // The grey keys, which a PC/AT tells apart with an E0 prefix.
  KeypadEnter = 0x60,
  KeypadDivide,
  Insert,
  Delete,
  Home,
  End,
  PageUp,
  PageDown,
  Up,
  Down,
  Left,
  Right,
  RightCtrl,
  RightAlt,
};

// Shift states at the moment of the key press.
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;
  bool num_lock = false;
};

// What the BIOS puts into its keyboard buffer for `key` pressed with `mods`, or nothing
// when the key has no code for the keyboard read of function 0 (it is then dropped).
// Alt with keypad digits is not handled here: see `AltKeypadCode`.
std::optional<BiosKey> TranslatePcKey(PcKey key, const KeyModifiers& mods);

// The digit 0..9 that a keypad key contributes to an Alt+keypad character code, or -1.
int KeypadDigit(PcKey key);

// The key entered with Alt held and keypad digits typed: character `code` (taken modulo
// 256 as the BIOS does), scan code 0. A code of 0 enters nothing.
std::optional<BiosKey> AltKeypadCode(unsigned code);

// The key and shift state that type the printable ASCII character `ch` (32..126) on a
// US keyboard, or PcKey::None for any other character.
struct TypedKey {
  PcKey key = PcKey::None;
  bool shift = false;
};
TypedKey KeyForCharacter(char ch);

// What the BIOS gives for the key that types `ch` (32..126) on a US keyboard, with Shift
// where the character needs it; nothing for any other character. Key scripts and pastes
// type characters so.
std::optional<BiosKey> BiosKeyForCharacter(char ch);

// Named keys of the key scripts ("Esc", "F1", "Num0", ...), case-insensitive.
PcKey KeyForName(std::string_view name);
