/*
 * Translates the browser's key events into the PC keyboard's terms, and PC keys back into browser
 * codes. One constant table serves both directions: PcKeyForCode searches it by code, CodeForPcKey
 * by key, and PcKeyEventFor uses the former to build the event that the web frontend hands to
 * PcKeyboard::HandleKey. Nothing here keeps state between calls, so which keys are held is not
 * known at this level.
 */
#include "web/web_keyboard.h"

namespace {

// One row of the table. No code and no key stands in two rows, so a code turned into a key and
// back comes out the same.
struct CodeKey {
  std::string_view code;
  PcKey key;
};

// The one table from browser key positions to PC keys. Everything past it (shift states,
// Num Lock, the codes themselves) is the PC keyboard's business and lives in PcKeyboard.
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
    {"ShiftLeft", PcKey::LeftShift},
    {"ShiftRight", PcKey::RightShift},
    {"ControlLeft", PcKey::LeftCtrl},
    {"ControlRight", PcKey::RightCtrl},
    {"AltLeft", PcKey::LeftAlt},
    {"AltRight", PcKey::RightAlt},
    {"CapsLock", PcKey::CapsLock},
    {"NumLock", PcKey::NumLock},
};

}  // namespace

// The match is exact, case included, and goes by position, not by the letter printed: the key that
// types A on a French keyboard reports "KeyQ" and gives PcKey::Q.
PcKey PcKeyForCode(std::string_view code) {
  for (const CodeKey& entry : kCodeKeys) {
    if (entry.code == code) return entry.key;
  }
  // A code without a row, such as "MetaLeft", ends here.
  return PcKey::None;
}

// The view returned points into the table's string literals, so it stays valid for the whole run.
std::string_view CodeForPcKey(PcKey key) {
  // None has no row; the answer is the same empty view as for a key that the table lacks.
  if (key == PcKey::None) return {};
  for (const CodeKey& entry : kCodeKeys) {
    if (entry.key == key) return entry.code;
  }
  return {};
}

// An event with an unknown code is not dropped: it goes on with PcKey::None, its lock states and
// time intact.
PcKeyEvent PcKeyEventFor(const WebKeyEvent& event) {
  // The values go by position: press and repeat, like the two locks, would swap without a compile
  // error.
  PcKeyEvent pc_event{PcKeyForCode(event.code), event.press, event.repeat, event.time_ms,
                      PcLocks{event.caps_lock, event.num_lock}};
  pc_event.host_ctrl = event.command;
  return pc_event;
}
