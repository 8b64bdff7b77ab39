#include "emulated_pc/pc_keyboard.h"

#include <utility>

namespace {

// An invented left Ctrl comes within this many milliseconds before its AltGr press.
constexpr double kInventedCtrlWindowMs = 2;

}  // namespace

void PcKeyboard::ReleaseAll() {
  left_shift_ = right_shift_ = false;
  left_ctrl_ = right_ctrl_ = false;
  left_alt_ = right_alt_ = false;
  left_ctrl_invented_ = false;
  last_event_left_ctrl_press_ = false;
  alt_code_ = 0;
  alt_code_typed_ = false;
}

KeyModifiers PcKeyboard::Modifiers() const {
  KeyModifiers mods;
  mods.shift = left_shift_ || right_shift_;
  mods.ctrl = (left_ctrl_ && !left_ctrl_invented_) || right_ctrl_;
  mods.alt = left_alt_ || right_alt_;
  mods.caps_lock = locks_.caps_lock;
  mods.num_lock = locks_.num_lock;
  return mods;
}

KeyboardAction PcKeyboard::HandleKey(const PcKeyEvent& event) {
  if (event.locks) locks_ = *event.locks;
  const bool press = event.press;
  const bool first_press = press && !event.repeat;
  const bool follows_left_ctrl_press = std::exchange(last_event_left_ctrl_press_, false);
  const bool alt_before = left_alt_ || right_alt_;

  switch (event.key) {
    case PcKey::LeftShift:
      left_shift_ = press;
      return {};
    case PcKey::RightShift:
      right_shift_ = press;
      return {};
    case PcKey::LeftCtrl:
      left_ctrl_ = press;
      if (!press) left_ctrl_invented_ = false;
      if (first_press) {
        last_event_left_ctrl_press_ = true;
        left_ctrl_press_ms_ = event.time_ms;
      }
      return {};
    case PcKey::RightCtrl:
      right_ctrl_ = press;
      return {};
    case PcKey::LeftAlt:
    case PcKey::RightAlt: {
      if (event.key == PcKey::RightAlt && first_press && follows_left_ctrl_press &&
          event.time_ms - left_ctrl_press_ms_ <= kInventedCtrlWindowMs) {
        left_ctrl_invented_ = true;
      }
      (event.key == PcKey::LeftAlt ? left_alt_ : right_alt_) = press;
      const bool alt_after = left_alt_ || right_alt_;
      if (!alt_before && alt_after) {
        alt_code_ = 0;
        alt_code_typed_ = false;
      }
      if (alt_before && !alt_after && std::exchange(alt_code_typed_, false)) {
        // The BIOS delivers the code built with Alt and the keypad when Alt goes up.
        if (const auto key = AltKeypadCode(alt_code_)) return {KeyboardAction::Kind::Key, *key};
      }
      return {};
    }
    case PcKey::CapsLock:
      if (first_press && !event.locks) locks_.caps_lock = !locks_.caps_lock;
      return {};
    case PcKey::NumLock:
      if (first_press && !event.locks) locks_.num_lock = !locks_.num_lock;
      return {};
    default:
      break;
  }
  if (!press || event.key == PcKey::None) return {};

  const PcKey key = event.key;
  KeyModifiers mods = Modifiers();
  if (event.host_ctrl) mods.ctrl = true;
  // The host's own keys: the BIOS keyboard read has no code for the fullscreen ones, and
  // never sees the clipboard's. They leave the Alt digits typed so far alone.
  KeyboardAction::Kind host = KeyboardAction::Kind::None;
  if (key == PcKey::F11 || (mods.alt && (key == PcKey::Enter || key == PcKey::KeypadEnter))) {
    host = KeyboardAction::Kind::ToggleFullscreen;
  } else if (mods.ctrl && mods.shift && !mods.alt && (key == PcKey::V || key == PcKey::C)) {
    host = key == PcKey::V ? KeyboardAction::Kind::Paste : KeyboardAction::Kind::Copy;
  }
  if (host != KeyboardAction::Kind::None || event.host_ctrl) {
    if (event.repeat) return {};
    return {host, {}};
  }
  if (mods.alt) {
    if (const int digit = KeypadDigit(key); digit >= 0) {
      // The BIOS keeps the code in one byte, so it wraps at 256 as the digits come.
      alt_code_ = (alt_code_ * 10 + static_cast<unsigned>(digit)) % 256;
      alt_code_typed_ = true;
      return {};
    }
    // Any other key ends the character code being typed, as on the PC.
    alt_code_ = 0;
    alt_code_typed_ = false;
  }
  if (const auto code = TranslatePcKey(key, mods)) return {KeyboardAction::Kind::Key, *code};
  return {};
}
