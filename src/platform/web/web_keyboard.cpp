#include "platform/web/web_keyboard.h"

#include <utility>

namespace {

// One row of the table; `code` views a string literal, so views handed out from it stay valid for
// the whole run.
struct CodeKey {
  std::string_view code;
  PcKey key;
};

// The one table from browser key positions to PC keys. Everything past it (shift states,
// Num Lock, the codes themselves) is the BIOS's business and lives in TranslatePcKey.
constexpr CodeKey kCodeKeys[] = {
    {"Escape", PcKey::Esc},
    {"Digit1", PcKey::Digit1},
    {"Digit2", PcKey::Digit2},
    {"Digit3", PcKey::Digit3},
    {"Digit4", PcKey::Digit4},
    {"Digit5", PcKey::Digit5},
    {"Digit6", PcKey::Digit6},
    {"Digit7", PcKey::Digit7},
    {"Digit8", PcKey::Digit8},
    {"Digit9", PcKey::Digit9},
    {"Digit0", PcKey::Digit0},
    {"Minus", PcKey::Minus},
    {"Equal", PcKey::Equals},
    {"Backspace", PcKey::Backspace},
    {"Tab", PcKey::Tab},
    {"KeyQ", PcKey::Q},
    {"KeyW", PcKey::W},
    {"KeyE", PcKey::E},
    {"KeyR", PcKey::R},
    {"KeyT", PcKey::T},
    {"KeyY", PcKey::Y},
    {"KeyU", PcKey::U},
    {"KeyI", PcKey::I},
    {"KeyO", PcKey::O},
    {"KeyP", PcKey::P},
    {"BracketLeft", PcKey::LeftBracket},
    {"BracketRight", PcKey::RightBracket},
    {"Enter", PcKey::Enter},
    {"KeyA", PcKey::A},
    {"KeyS", PcKey::S},
    {"KeyD", PcKey::D},
    {"KeyF", PcKey::F},
    {"KeyG", PcKey::G},
    {"KeyH", PcKey::H},
    {"KeyJ", PcKey::J},
    {"KeyK", PcKey::K},
    {"KeyL", PcKey::L},
    {"Semicolon", PcKey::Semicolon},
    {"Quote", PcKey::Apostrophe},
    {"Backquote", PcKey::Grave},
    // On ISO keyboards the key left of Enter is reported as Backslash too, and the extra key
    // left of Z as IntlBackslash: the PC's backslash key and its 102nd key.
    {"Backslash", PcKey::Backslash},
    {"IntlBackslash", PcKey::Iso102},
    {"KeyZ", PcKey::Z},
    {"KeyX", PcKey::X},
    {"KeyC", PcKey::C},
    {"KeyV", PcKey::V},
    {"KeyB", PcKey::B},
    {"KeyN", PcKey::N},
    {"KeyM", PcKey::M},
    {"Comma", PcKey::Comma},
    {"Period", PcKey::Period},
    {"Slash", PcKey::Slash},
    {"Space", PcKey::Space},
    {"F1", PcKey::F1},
    {"F2", PcKey::F2},
    {"F3", PcKey::F3},
    {"F4", PcKey::F4},
    {"F5", PcKey::F5},
    {"F6", PcKey::F6},
    {"F7", PcKey::F7},
    {"F8", PcKey::F8},
    {"F9", PcKey::F9},
    {"F10", PcKey::F10},
    {"F11", PcKey::F11},
    {"F12", PcKey::F12},
    {"NumpadMultiply", PcKey::KeypadMultiply},
    {"NumpadSubtract", PcKey::KeypadMinus},
    {"NumpadAdd", PcKey::KeypadPlus},
    {"NumpadDivide", PcKey::KeypadDivide},
    {"NumpadEnter", PcKey::KeypadEnter},
    {"Numpad7", PcKey::Keypad7},
    {"Numpad8", PcKey::Keypad8},
    {"Numpad9", PcKey::Keypad9},
    {"Numpad4", PcKey::Keypad4},
    {"Numpad5", PcKey::Keypad5},
    {"Numpad6", PcKey::Keypad6},
    {"Numpad1", PcKey::Keypad1},
    {"Numpad2", PcKey::Keypad2},
    {"Numpad3", PcKey::Keypad3},
    {"Numpad0", PcKey::Keypad0},
    {"NumpadDecimal", PcKey::KeypadPeriod},
    {"Insert", PcKey::Insert},
    {"Delete", PcKey::Delete},
    {"Home", PcKey::Home},
    {"End", PcKey::End},
    {"PageUp", PcKey::PageUp},
    {"PageDown", PcKey::PageDown},
    {"ArrowUp", PcKey::Up},
    {"ArrowDown", PcKey::Down},
    {"ArrowLeft", PcKey::Left},
    {"ArrowRight", PcKey::Right},
};

// An invented left Ctrl comes within this many milliseconds before its AltGr press.
constexpr double kInventedCtrlWindowMs = 2;

}  // namespace

// Scans the table for an exact, case-sensitive match: "KeyQ" gives PcKey::Q, while "keyq" or "F13"
// matches no row and gives PcKey::None.
PcKey PcKeyForCode(std::string_view code) {
  for (const CodeKey& entry : kCodeKeys) {
    if (entry.code == code) return entry.key;
  }
  return PcKey::None;
}

void WebKeyboard::ReleaseAll() {
  shift_left_ = shift_right_ = false;
  ctrl_left_ = ctrl_right_ = false;
  alt_left_ = alt_right_ = false;
  ctrl_left_invented_ = false;
  last_was_ctrl_left_press_ = false;
  alt_code_ = 0;
  alt_code_typed_ = false;
}

KeyModifiers WebKeyboard::Modifiers() const {
  KeyModifiers mods;
  mods.shift = shift_left_ || shift_right_;
  mods.ctrl = (ctrl_left_ && !ctrl_left_invented_) || ctrl_right_;
  mods.alt = alt_left_ || alt_right_;
  mods.caps_lock = caps_lock_;
  mods.num_lock = num_lock_;
  return mods;
}

std::optional<BiosKey> WebKeyboard::HandleKey(const WebKeyEvent& event) {
  caps_lock_ = event.caps_lock;
  num_lock_ = event.num_lock;
  const bool follows_ctrl_left_press = std::exchange(last_was_ctrl_left_press_, false);
  const bool alt_before = alt_left_ || alt_right_;

  if (event.code == "ShiftLeft" || event.code == "ShiftRight") {
    (event.code == "ShiftLeft" ? shift_left_ : shift_right_) = event.press;
    return std::nullopt;
  }
  if (event.code == "ControlLeft") {
    ctrl_left_ = event.press;
    if (!event.press) ctrl_left_invented_ = false;
    if (event.press && !event.repeat) {
      last_was_ctrl_left_press_ = true;
      ctrl_left_press_ms_ = event.time_ms;
    }
    return std::nullopt;
  }
  if (event.code == "ControlRight") {
    ctrl_right_ = event.press;
    return std::nullopt;
  }
  if (event.code == "AltLeft" || event.code == "AltRight") {
    if (event.code == "AltRight" && event.press && !event.repeat && follows_ctrl_left_press &&
        event.time_ms - ctrl_left_press_ms_ <= kInventedCtrlWindowMs) {
      ctrl_left_invented_ = true;
    }
    (event.code == "AltLeft" ? alt_left_ : alt_right_) = event.press;
    const bool alt_after = alt_left_ || alt_right_;
    if (!alt_before && alt_after) {
      alt_code_ = 0;
      alt_code_typed_ = false;
    }
    if (alt_before && !alt_after && std::exchange(alt_code_typed_, false)) {
      // The BIOS delivers the code built with Alt and the keypad when Alt goes up.
      return AltKeypadCode(alt_code_);
    }
    return std::nullopt;
  }
  if (!event.press) return std::nullopt;

  const PcKey key = PcKeyForCode(event.code);
  if (key == PcKey::None) return std::nullopt;
  const KeyModifiers mods = Modifiers();
  if (mods.alt) {
    if (const int digit = KeypadDigit(key); digit >= 0) {
      // The BIOS keeps the code in one byte, so it wraps at 256 as the digits come.
      alt_code_ = (alt_code_ * 10 + static_cast<unsigned>(digit)) % 256;
      alt_code_typed_ = true;
      return std::nullopt;
    }
    // Any other key ends the character code being typed, as on the PC.
    alt_code_ = 0;
    alt_code_typed_ = false;
  }
  return TranslatePcKey(key, mods);
}
