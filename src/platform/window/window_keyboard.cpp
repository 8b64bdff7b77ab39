/*
 * Turns SDL key events into BIOS keys and window commands. HandleKey first deals with the shift,
 * Ctrl, Alt and lock keys, which update the stored state; a press of another key is looked up by
 * scancode, compared with the window's own shortcuts, then with character entry on the keypad
 * under Alt, and finally given to TranslatePcKey with the result of Modifiers. The state carries
 * over from one event to the next, so events must be passed in the order they happened. SetLocks
 * and ReleaseAll correct that state from outside.
 */
#include "platform/window/window_keyboard.h"

namespace {

// Pairs a key by scancode, its physical position, so the host's layout has no influence on the
// lookup.
struct ScancodeKey {
  SDL_Scancode scancode;
  PcKey key;
};

// The one table from host key positions to PC keys. Everything past it (shift states,
// Num Lock, the codes themselves) is the BIOS's business and lives in TranslatePcKey.
constexpr ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_ESCAPE, PcKey::Esc},
    {SDL_SCANCODE_1, PcKey::Digit1},
    {SDL_SCANCODE_2, PcKey::Digit2},
    {SDL_SCANCODE_3, PcKey::Digit3},
    {SDL_SCANCODE_4, PcKey::Digit4},
    {SDL_SCANCODE_5, PcKey::Digit5},
    {SDL_SCANCODE_6, PcKey::Digit6},
    {SDL_SCANCODE_7, PcKey::Digit7},
    {SDL_SCANCODE_8, PcKey::Digit8},
    {SDL_SCANCODE_9, PcKey::Digit9},
    {SDL_SCANCODE_0, PcKey::Digit0},
    {SDL_SCANCODE_MINUS, PcKey::Minus},
    {SDL_SCANCODE_EQUALS, PcKey::Equals},
    {SDL_SCANCODE_BACKSPACE, PcKey::Backspace},
    {SDL_SCANCODE_TAB, PcKey::Tab},
    {SDL_SCANCODE_Q, PcKey::Q},
    {SDL_SCANCODE_W, PcKey::W},
    {SDL_SCANCODE_E, PcKey::E},
    {SDL_SCANCODE_R, PcKey::R},
    {SDL_SCANCODE_T, PcKey::T},
    {SDL_SCANCODE_Y, PcKey::Y},
    {SDL_SCANCODE_U, PcKey::U},
    {SDL_SCANCODE_I, PcKey::I},
    {SDL_SCANCODE_O, PcKey::O},
    {SDL_SCANCODE_P, PcKey::P},
    {SDL_SCANCODE_LEFTBRACKET, PcKey::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, PcKey::RightBracket},
    {SDL_SCANCODE_RETURN, PcKey::Enter},
    {SDL_SCANCODE_A, PcKey::A},
    {SDL_SCANCODE_S, PcKey::S},
    {SDL_SCANCODE_D, PcKey::D},
    {SDL_SCANCODE_F, PcKey::F},
    {SDL_SCANCODE_G, PcKey::G},
    {SDL_SCANCODE_H, PcKey::H},
    {SDL_SCANCODE_J, PcKey::J},
    {SDL_SCANCODE_K, PcKey::K},
    {SDL_SCANCODE_L, PcKey::L},
    {SDL_SCANCODE_SEMICOLON, PcKey::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, PcKey::Apostrophe},
    {SDL_SCANCODE_GRAVE, PcKey::Grave},
    {SDL_SCANCODE_BACKSLASH, PcKey::Backslash},
    // ISO keyboards report the key left of Enter by its own USB code; on a PC it is the
    // backslash key's position and make code.
    {SDL_SCANCODE_NONUSHASH, PcKey::Backslash},
    {SDL_SCANCODE_Z, PcKey::Z},
    {SDL_SCANCODE_X, PcKey::X},
    {SDL_SCANCODE_C, PcKey::C},
    {SDL_SCANCODE_V, PcKey::V},
    {SDL_SCANCODE_B, PcKey::B},
    {SDL_SCANCODE_N, PcKey::N},
    {SDL_SCANCODE_M, PcKey::M},
    {SDL_SCANCODE_COMMA, PcKey::Comma},
    {SDL_SCANCODE_PERIOD, PcKey::Period},
    {SDL_SCANCODE_SLASH, PcKey::Slash},
    {SDL_SCANCODE_SPACE, PcKey::Space},
    {SDL_SCANCODE_NONUSBACKSLASH, PcKey::Iso102},
    {SDL_SCANCODE_F1, PcKey::F1},
    {SDL_SCANCODE_F2, PcKey::F2},
    {SDL_SCANCODE_F3, PcKey::F3},
    {SDL_SCANCODE_F4, PcKey::F4},
    {SDL_SCANCODE_F5, PcKey::F5},
    {SDL_SCANCODE_F6, PcKey::F6},
    {SDL_SCANCODE_F7, PcKey::F7},
    {SDL_SCANCODE_F8, PcKey::F8},
    {SDL_SCANCODE_F9, PcKey::F9},
    {SDL_SCANCODE_F10, PcKey::F10},
    {SDL_SCANCODE_F11, PcKey::F11},
    {SDL_SCANCODE_F12, PcKey::F12},
    {SDL_SCANCODE_KP_MULTIPLY, PcKey::KeypadMultiply},
    {SDL_SCANCODE_KP_MINUS, PcKey::KeypadMinus},
    {SDL_SCANCODE_KP_PLUS, PcKey::KeypadPlus},
    {SDL_SCANCODE_KP_DIVIDE, PcKey::KeypadDivide},
    {SDL_SCANCODE_KP_ENTER, PcKey::KeypadEnter},
    {SDL_SCANCODE_KP_7, PcKey::Keypad7},
    {SDL_SCANCODE_KP_8, PcKey::Keypad8},
    {SDL_SCANCODE_KP_9, PcKey::Keypad9},
    {SDL_SCANCODE_KP_4, PcKey::Keypad4},
    {SDL_SCANCODE_KP_5, PcKey::Keypad5},
    {SDL_SCANCODE_KP_6, PcKey::Keypad6},
    {SDL_SCANCODE_KP_1, PcKey::Keypad1},
    {SDL_SCANCODE_KP_2, PcKey::Keypad2},
    {SDL_SCANCODE_KP_3, PcKey::Keypad3},
    {SDL_SCANCODE_KP_0, PcKey::Keypad0},
    {SDL_SCANCODE_KP_PERIOD, PcKey::KeypadPeriod},
    {SDL_SCANCODE_INSERT, PcKey::Insert},
    {SDL_SCANCODE_DELETE, PcKey::Delete},
    {SDL_SCANCODE_HOME, PcKey::Home},
    {SDL_SCANCODE_END, PcKey::End},
    {SDL_SCANCODE_PAGEUP, PcKey::PageUp},
    {SDL_SCANCODE_PAGEDOWN, PcKey::PageDown},
    {SDL_SCANCODE_UP, PcKey::Up},
    {SDL_SCANCODE_DOWN, PcKey::Down},
    {SDL_SCANCODE_LEFT, PcKey::Left},
    {SDL_SCANCODE_RIGHT, PcKey::Right},
};

// A synthetic left Ctrl comes within this many milliseconds before its AltGr press.
constexpr uint32_t kSyntheticCtrlWindowMs = 2;

}  // namespace

// Shift, Ctrl, Alt and the lock keys are not in the table and give None, as does any unlisted key;
// HandleKey treats the modifiers and locks before it gets here.
PcKey PcKeyForScancode(SDL_Scancode scancode) {
  for (const ScancodeKey& entry : kScancodeKeys) {
    if (entry.scancode == scancode) return entry.key;
  }
  return PcKey::None;
}

// HandleKey only flips the locks on their key presses, so a wrong starting state would stay
// inverted until this sets the real one.
void WindowKeyboard::SetLocks(bool caps_lock, bool num_lock) {
  caps_lock_ = caps_lock;
  num_lock_ = num_lock;
}

// The locks are kept, since they are toggles and not held keys. A character code in progress is
// dropped, not delivered: a later Alt release finds no Alt held and returns nothing.
void WindowKeyboard::ReleaseAll() {
  left_shift_ = right_shift_ = false;
  left_ctrl_ = right_ctrl_ = false;
  left_alt_ = right_alt_ = false;
  left_ctrl_synthetic_ = false;
  last_event_left_ctrl_press_ = false;
  alt_code_ = 0;
  alt_code_started_ = false;
}

KeyModifiers WindowKeyboard::Modifiers() const {
  KeyModifiers mods;
  mods.shift = left_shift_ || right_shift_;
  // A synthetic left Ctrl does not count, while a right Ctrl held with AltGr still does.
  mods.ctrl = (left_ctrl_ && !left_ctrl_synthetic_) || right_ctrl_;
  mods.alt = left_alt_ || right_alt_;
  mods.caps_lock = caps_lock_;
  mods.num_lock = num_lock_;
  return mods;
}

KeyboardAction WindowKeyboard::HandleKey(const SDL_KeyboardEvent& event) {
  const bool press = event.state == SDL_PRESSED;
  const bool repeat = event.repeat != 0;
  const SDL_Scancode scancode = event.keysym.scancode;
  // Read and cleared on every event, so only the event directly after the Ctrl press can pair with
  // it; anything in between breaks the pair.
  const bool follows_left_ctrl_press = last_event_left_ctrl_press_;
  last_event_left_ctrl_press_ = false;

  // Comparing this with the state after the change finds the first Alt going down and the last one
  // going up. Releasing one Alt while the other is held is neither.
  const bool alt_before = left_alt_ || right_alt_;
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT:
      left_shift_ = press;
      return {};
    case SDL_SCANCODE_RSHIFT:
      right_shift_ = press;
      return {};
    case SDL_SCANCODE_LCTRL:
      left_ctrl_ = press;
      // The mark ends with the release, so that the next left Ctrl press counts as real unless it
      // is marked again.
      if (!press) left_ctrl_synthetic_ = false;
      // Repeats are left out: otherwise a Ctrl held down for long could be taken for a synthetic
      // one when AltGr follows a repeat.
      if (press && !repeat) {
        last_event_left_ctrl_press_ = true;
        left_ctrl_press_ms_ = event.timestamp;
      }
      return {};
    case SDL_SCANCODE_RCTRL:
      right_ctrl_ = press;
      return {};
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: {
      // With Ctrl at 1000 ms, AltGr at 1001 marks the Ctrl as synthetic, but AltGr at 1050 leaves
      // it real and gives Ctrl+Alt.
      if (scancode == SDL_SCANCODE_RALT && press && !repeat && follows_left_ctrl_press &&
          event.timestamp - left_ctrl_press_ms_ <= kSyntheticCtrlWindowMs) {
        left_ctrl_synthetic_ = true;
      }
      (scancode == SDL_SCANCODE_LALT ? left_alt_ : right_alt_) = press;
      const bool alt_after = left_alt_ || right_alt_;
      // Only the first Alt starts a new code; pressing the second one midway keeps the digits
      // typed so far.
      if (!alt_before && alt_after) {
        alt_code_ = 0;
        alt_code_started_ = false;
      }
      // The flag, not the value, tells whether digits were typed, so a plain tap of Alt delivers
      // nothing while a typed 0 still reaches AltKeypadCode.
      if (alt_before && !alt_after && alt_code_started_) {
        // The BIOS delivers the code built with Alt and the keypad when Alt goes up.
        alt_code_started_ = false;
        if (const auto key = AltKeypadCode(alt_code_)) return {KeyboardAction::Kind::Key, *key};
      }
      return {};
    }
    case SDL_SCANCODE_CAPSLOCK:
      // Without the repeat check, holding the key would flip the lock back and forth.
      if (press && !repeat) caps_lock_ = !caps_lock_;
      return {};
    case SDL_SCANCODE_NUMLOCKCLEAR:
      if (press && !repeat) num_lock_ = !num_lock_;
      return {};
    default:
      break;
  }
  // Releases matter only to the modifier keys above; no other key acts when it goes up.
  if (!press) return {};

  const PcKey key = PcKeyForScancode(scancode);
  if (key == PcKey::None) return {};
  const KeyModifiers mods = Modifiers();
  // The window's own keys; the BIOS keyboard read has no code for the first two, and
  // never sees the clipboard's. A held key repeats none of them.
  if (key == PcKey::F11 || (mods.alt && (key == PcKey::Enter || key == PcKey::KeypadEnter))) {
    // Returning here, rather than falling through, also keeps the repeats of a shortcut from being
    // translated as ordinary keys.
    if (repeat) return {};
    return {KeyboardAction::Kind::ToggleFullscreen, {}};
  }
  // With Alt held as well, the combination is no shortcut and goes on to the translation below.
  if (mods.ctrl && mods.shift && !mods.alt && (key == PcKey::V || key == PcKey::C)) {
    if (repeat) return {};
    return {key == PcKey::V ? KeyboardAction::Kind::Paste : KeyboardAction::Kind::Copy, {}};
  }
  if (mods.alt) {
    // Digits produce no key of their own while Alt is down; they only build the code. Typing 6 and
    // 5 gives 65, and 3, 0, 0 gives 300 % 256 = 44.
    const int digit = KeypadDigit(key);
    if (digit >= 0) {
      // The BIOS keeps the code in one byte, so it wraps at 256 as the digits come.
      alt_code_ = (alt_code_ * 10 + static_cast<unsigned>(digit)) % 256;
      alt_code_started_ = true;
      return {};
    }
    // Any other key ends the character code being typed, as on the PC.
    alt_code_ = 0;
    alt_code_started_ = false;
  }
  // Alt with a key that is not a keypad digit arrives here too; a combination without a BIOS code
  // gives an empty action.
  if (const auto code = TranslatePcKey(key, mods)) return {KeyboardAction::Kind::Key, *code};
  return {};
}
