/*
 * Turns a physical key and its shift states into a scan code and a character code, and turns a
 * character or a key name back into a key. TranslatePcKey tries the letters, the function keys,
 * the keypad and then the main table; the first group that holds the key decides, even when the
 * answer is nothing. KeyForCharacter searches the letter and main tables the other way round, and
 * BiosKeyForCharacter feeds its result back through TranslatePcKey. The tables are constant and
 * nothing keeps state between calls, so the calls may come in any order.
 */
#include "emulated_pc/bios_keyboard.h"

#include <array>
#include <string>

#include "host/ascii.h"

namespace {

// A code in the table; scan 0xFF marks "no code: the BIOS drops the key".
struct Code {
  uint8_t scan = 0xFF;
  // Zero is a real value here, as for Ctrl+2 (scan 0x03, character 0), so only the scan code can
  // mark a missing code.
  uint8_t character = 0;
  bool Present() const { return scan != 0xFF; }
};
constexpr Code kNone{};

// What one physical key gives plain, with Shift, with Ctrl and with Alt. Alt is looked at
// first, then Ctrl, then Shift, as the BIOS keyboard handler does.
struct KeyCodes {
  PcKey key;
  // kNone in a column drops that combination; the lookup does not fall back to another column.
  Code plain, shift, ctrl, alt;
};

constexpr Code C(uint8_t scan, uint8_t character) {
  return Code{scan, character};
}

// The main block. Letters follow below from their scan codes; the keypad has its own
// table because Num Lock changes it.
constexpr KeyCodes kMainKeys[] = {
    // key                  plain          shift          ctrl           alt
    {PcKey::Esc, C(0x01, 0x1B), C(0x01, 0x1B), C(0x01, 0x1B), kNone},
    {PcKey::Digit1, C(0x02, '1'), C(0x02, '!'), kNone, C(0x78, 0)},
    {PcKey::Digit2, C(0x03, '2'), C(0x03, '@'), C(0x03, 0x00), C(0x79, 0)},
    {PcKey::Digit3, C(0x04, '3'), C(0x04, '#'), kNone, C(0x7A, 0)},
    {PcKey::Digit4, C(0x05, '4'), C(0x05, '$'), kNone, C(0x7B, 0)},
    {PcKey::Digit5, C(0x06, '5'), C(0x06, '%'), kNone, C(0x7C, 0)},
    {PcKey::Digit6, C(0x07, '6'), C(0x07, '^'), C(0x07, 0x1E), C(0x7D, 0)},
    {PcKey::Digit7, C(0x08, '7'), C(0x08, '&'), kNone, C(0x7E, 0)},
    {PcKey::Digit8, C(0x09, '8'), C(0x09, '*'), kNone, C(0x7F, 0)},
    {PcKey::Digit9, C(0x0A, '9'), C(0x0A, '('), kNone, C(0x80, 0)},
    {PcKey::Digit0, C(0x0B, '0'), C(0x0B, ')'), kNone, C(0x81, 0)},
    {PcKey::Minus, C(0x0C, '-'), C(0x0C, '_'), C(0x0C, 0x1F), C(0x82, 0)},
    {PcKey::Equals, C(0x0D, '='), C(0x0D, '+'), kNone, C(0x83, 0)},
    {PcKey::Backspace, C(0x0E, 0x08), C(0x0E, 0x08), C(0x0E, 0x7F), kNone},
    {PcKey::Tab, C(0x0F, 0x09), C(0x0F, 0x00), kNone, kNone},
    {PcKey::LeftBracket, C(0x1A, '['), C(0x1A, '{'), C(0x1A, 0x1B), kNone},
    {PcKey::RightBracket, C(0x1B, ']'), C(0x1B, '}'), C(0x1B, 0x1D), kNone},
    {PcKey::Enter, C(0x1C, 0x0D), C(0x1C, 0x0D), C(0x1C, 0x0A), kNone},
    {PcKey::Semicolon, C(0x27, ';'), C(0x27, ':'), kNone, kNone},
    {PcKey::Apostrophe, C(0x28, '\''), C(0x28, '"'), kNone, kNone},
    {PcKey::Grave, C(0x29, '`'), C(0x29, '~'), kNone, kNone},
    {PcKey::Backslash, C(0x2B, '\\'), C(0x2B, '|'), C(0x2B, 0x1C), kNone},
    {PcKey::Comma, C(0x33, ','), C(0x33, '<'), kNone, kNone},
    {PcKey::Period, C(0x34, '.'), C(0x34, '>'), kNone, kNone},
    {PcKey::Slash, C(0x35, '/'), C(0x35, '?'), kNone, kNone},
    {PcKey::Space, C(0x39, ' '), C(0x39, ' '), C(0x39, ' '), C(0x39, ' ')},
    {PcKey::Iso102, C(0x56, '\\'), C(0x56, '|'), kNone, kNone},
    {PcKey::KeypadMultiply, C(0x37, '*'), C(0x37, '*'), kNone, kNone},
    {PcKey::KeypadMinus, C(0x4A, '-'), C(0x4A, '-'), kNone, kNone},
    {PcKey::KeypadPlus, C(0x4E, '+'), C(0x4E, '+'), kNone, kNone},
    // The grey keys arrive as their keypad or main-block twins: function 0 of the
    // keyboard read folds the E0 prefix away, and Num Lock does not touch them.
    {PcKey::KeypadEnter, C(0x1C, 0x0D), C(0x1C, 0x0D), C(0x1C, 0x0A), kNone},
    {PcKey::KeypadDivide, C(0x35, '/'), C(0x35, '/'), kNone, kNone},
    {PcKey::Insert, C(0x52, 0), C(0x52, 0), kNone, kNone},
    {PcKey::Delete, C(0x53, 0), C(0x53, 0), kNone, kNone},
    {PcKey::Home, C(0x47, 0), C(0x47, 0), C(0x77, 0), kNone},
    {PcKey::End, C(0x4F, 0), C(0x4F, 0), C(0x75, 0), kNone},
    {PcKey::PageUp, C(0x49, 0), C(0x49, 0), C(0x84, 0), kNone},
    {PcKey::PageDown, C(0x51, 0), C(0x51, 0), C(0x76, 0), kNone},
    {PcKey::Up, C(0x48, 0), C(0x48, 0), kNone, kNone},
    {PcKey::Down, C(0x50, 0), C(0x50, 0), kNone, kNone},
    {PcKey::Left, C(0x4B, 0), C(0x4B, 0), C(0x73, 0), kNone},
    {PcKey::Right, C(0x4D, 0), C(0x4D, 0), C(0x74, 0), kNone},
};

// Keypad keys with a digit: the cursor code (Num Lock off), the digit, and Ctrl.
struct KeypadCodes {
  PcKey key;
  // Keypad5 has none, so it enters nothing while Num Lock is off.
  Code cursor;
  // Not a digit for KeypadPeriod, which holds '.'; KeypadDigit therefore checks the range.
  char digit;
  Code ctrl;
};
constexpr KeypadCodes kKeypadKeys[] = {
    {PcKey::Keypad7, C(0x47, 0), '7', C(0x77, 0)}, {PcKey::Keypad8, C(0x48, 0), '8', kNone},
    {PcKey::Keypad9, C(0x49, 0), '9', C(0x84, 0)}, {PcKey::Keypad4, C(0x4B, 0), '4', C(0x73, 0)},
    {PcKey::Keypad5, kNone, '5', kNone},           {PcKey::Keypad6, C(0x4D, 0), '6', C(0x74, 0)},
    {PcKey::Keypad1, C(0x4F, 0), '1', C(0x75, 0)}, {PcKey::Keypad2, C(0x50, 0), '2', kNone},
    {PcKey::Keypad3, C(0x51, 0), '3', C(0x76, 0)}, {PcKey::Keypad0, C(0x52, 0), '0', kNone},
    {PcKey::KeypadPeriod, C(0x53, 0), '.', kNone},
};

// Runs parallel to kLetterKeys: the letter at index i belongs to the key at index i. Both need the
// same order and length, since each search loops over one and indexes the other.
constexpr const char* kLetters = "qwertyuiopasdfghjklzxcvbnm";
constexpr PcKey kLetterKeys[] = {
    PcKey::Q, PcKey::W, PcKey::E, PcKey::R, PcKey::T, PcKey::Y, PcKey::U, PcKey::I, PcKey::O,
    PcKey::P, PcKey::A, PcKey::S, PcKey::D, PcKey::F, PcKey::G, PcKey::H, PcKey::J, PcKey::K,
    PcKey::L, PcKey::Z, PcKey::X, PcKey::C, PcKey::V, PcKey::B, PcKey::N, PcKey::M,
};

std::optional<BiosKey> ToKey(Code code) {
  if (!code.Present()) return std::nullopt;
  return BiosKey{code.scan, code.character};
}

// Relies on F1 to F10 having consecutive values, 0x3B to 0x44. F11 and F12 start at 0x57 and fall
// outside.
bool IsFunctionKey(PcKey key) {
  return key >= PcKey::F1 && key <= PcKey::F10;
}

}  // namespace

std::optional<BiosKey> TranslatePcKey(PcKey key, const KeyModifiers& mods) {
  for (size_t i = 0; i < sizeof(kLetterKeys) / sizeof(kLetterKeys[0]); ++i) {
    if (kLetterKeys[i] != key) continue;
    // A letter key's enum value is its scan code, so letters need no rows in kMainKeys; A, for
    // instance, is 0x1E.
    const uint8_t scan = static_cast<uint8_t>(key);
    const char lower = kLetters[i];
    if (mods.alt) return BiosKey{scan, 0};
    // Ctrl+A to Ctrl+Z give 1 to 26: for C, 'c' - 'a' + 1 is 3.
    if (mods.ctrl) return BiosKey{scan, static_cast<uint8_t>(lower - 'a' + 1)};
    // Shift and Caps Lock cancel each other: with both on, the letter is lower case again.
    const bool upper = mods.shift != mods.caps_lock;
    return BiosKey{scan, static_cast<uint8_t>(upper ? lower - 'a' + 'A' : lower)};
  }
  if (IsFunctionKey(key)) {
    // Position counted from F1, as each shift state has its own run of ten scan codes. F3 is 0x3D,
    // so the index is 2: Alt gives 0x6A, Ctrl 0x60, Shift 0x56, and plain F3 keeps 0x3D.
    const uint8_t index = static_cast<uint8_t>(static_cast<uint8_t>(key) - 0x3B);
    if (mods.alt) return BiosKey{static_cast<uint8_t>(0x68 + index), 0};
    if (mods.ctrl) return BiosKey{static_cast<uint8_t>(0x5E + index), 0};
    if (mods.shift) return BiosKey{static_cast<uint8_t>(0x54 + index), 0};
    return BiosKey{static_cast<uint8_t>(key), 0};
  }
  for (const KeypadCodes& pad : kKeypadKeys) {
    if (pad.key != key) continue;
    // With Alt the keypad digits build a character code (AltKeypadCode), not a key.
    if (mods.alt) return std::nullopt;
    if (mods.ctrl) return ToKey(pad.ctrl);
    // Shift reverses Num Lock for one key press. Keypad7 gives '7' when just one of the two is on,
    // and the cursor code 0x47 with character 0 when both or neither are.
    if (mods.num_lock != mods.shift) {
      // The scan code comes from the enum value and not from the cursor code, so Keypad5 gives
      // 0x4C with '5' although it has no cursor code.
      return BiosKey{static_cast<uint8_t>(key), static_cast<uint8_t>(pad.digit)};
    }
    return ToKey(pad.cursor);
  }
  for (const KeyCodes& codes : kMainKeys) {
    if (codes.key != key) continue;
    // The lock states play no part in this table. A missing code ends the search with nothing:
    // Alt+Enter and Ctrl+1 are dropped, not treated as the plain key.
    if (mods.alt) return ToKey(codes.alt);
    if (mods.ctrl) return ToKey(codes.ctrl);
    if (mods.shift) return ToKey(codes.shift);
    return ToKey(codes.plain);
  }
  return std::nullopt;  // F11, F12 and keys the keyboard read of function 0 never gives
}

int KeypadDigit(PcKey key) {
  for (const KeypadCodes& pad : kKeypadKeys) {
    if (pad.key == key && pad.digit >= '0' && pad.digit <= '9') return pad.digit - '0';
  }
  return -1;
}

std::optional<BiosKey> AltKeypadCode(unsigned code) {
  // Larger numbers wrap: 321 gives 65, the character 'A', while 256 gives 0 and so enters nothing.
  const uint8_t character = static_cast<uint8_t>(code % 256);
  if (character == 0) return std::nullopt;
  return BiosKey{0, character};
}

TypedKey KeyForCharacter(char ch) {
  if (ch >= 'a' && ch <= 'z') {
    for (size_t i = 0; kLetters[i] != '\0'; ++i) {
      if (kLetters[i] == ch) return {kLetterKeys[i], false};
    }
  }
  if (ch >= 'A' && ch <= 'Z') {
    // Recurses only once, because the argument is now lower case.
    TypedKey lower = KeyForCharacter(static_cast<char>(ch - 'A' + 'a'));
    return {lower.key, true};
  }
  // A character on two keys takes the earlier row: '*' gives Digit8 with Shift, not
  // KeypadMultiply.
  for (const KeyCodes& codes : kMainKeys) {
    // The first key in the table that types `ch` is the main-block one, which is what a
    // typist uses; the keypad twins come later in the table.
    if (codes.key == PcKey::Iso102) continue;
    // The lower bound of 32 keeps control characters from matching Esc, Tab or Enter, and keeps 0
    // from matching the cursor keys, whose character is 0.
    if (codes.plain.Present() && codes.plain.character == static_cast<uint8_t>(ch) && ch >= 32) {
      return {codes.key, false};
    }
    if (codes.shift.Present() && codes.shift.character == static_cast<uint8_t>(ch) && ch >= 32 &&
        codes.plain.character != codes.shift.character) {
      return {codes.key, true};
    }
  }
  return {};
}

std::optional<BiosKey> BiosKeyForCharacter(char ch) {
  const TypedKey typed = KeyForCharacter(ch);
  if (typed.key == PcKey::None) return std::nullopt;
  // The modifiers not named stay false, so the result does not depend on the keyboard's lock
  // states. For '%' the key is Digit5 with Shift, which gives scan 0x06 and character '%'.
  return TranslatePcKey(typed.key, KeyModifiers{.shift = typed.shift});
}

// Gives PcKey::None for an unknown name. A name found here need not have a BIOS code: "f11" gives
// a key that TranslatePcKey drops. The "num" names are keys of their own: "num7" follows Num Lock,
// "home" does not.
PcKey KeyForName(std::string_view name) {
  struct Named {
    const char* name;
    PcKey key;
  };
  static constexpr Named kNames[] = {
      {"esc", PcKey::Esc},
      {"enter", PcKey::Enter},
      {"backspace", PcKey::Backspace},
      {"tab", PcKey::Tab},
      {"space", PcKey::Space},
      {"ins", PcKey::Insert},
      {"del", PcKey::Delete},
      {"home", PcKey::Home},
      {"end", PcKey::End},
      {"pgup", PcKey::PageUp},
      {"pgdn", PcKey::PageDown},
      {"up", PcKey::Up},
      {"down", PcKey::Down},
      {"left", PcKey::Left},
      {"right", PcKey::Right},
      {"f1", PcKey::F1},
      {"f2", PcKey::F2},
      {"f3", PcKey::F3},
      {"f4", PcKey::F4},
      {"f5", PcKey::F5},
      {"f6", PcKey::F6},
      {"f7", PcKey::F7},
      {"f8", PcKey::F8},
      {"f9", PcKey::F9},
      {"f10", PcKey::F10},
      {"f11", PcKey::F11},
      {"f12", PcKey::F12},
      {"num0", PcKey::Keypad0},
      {"num1", PcKey::Keypad1},
      {"num2", PcKey::Keypad2},
      {"num3", PcKey::Keypad3},
      {"num4", PcKey::Keypad4},
      {"num5", PcKey::Keypad5},
      {"num6", PcKey::Keypad6},
      {"num7", PcKey::Keypad7},
      {"num8", PcKey::Keypad8},
      {"num9", PcKey::Keypad9},
      {"numdot", PcKey::KeypadPeriod},
      {"numenter", PcKey::KeypadEnter},
      {"numplus", PcKey::KeypadPlus},
      {"numminus", PcKey::KeypadMinus},
      {"numstar", PcKey::KeypadMultiply},
      {"numslash", PcKey::KeypadDivide},
  };
  for (const Named& named : kNames) {
    if (EqualsIgnoringAsciiCase(name, named.name)) return named.key;
  }
  return PcKey::None;
}
