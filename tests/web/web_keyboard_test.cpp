#include "platform/web/web_keyboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One key event; the locks are what the browser reports with it.
struct Step {
  const char* code;
  bool press;
  double time_ms = 0;
  bool caps_lock = false;
  bool num_lock = false;
  bool repeat = false;
  bool blur = false;  // the page loses the focus instead
};

Step Down(const char* code, double time_ms = 0) {
  return {code, true, time_ms};
}
Step Up(const char* code, double time_ms = 0) {
  return {code, false, time_ms};
}

std::vector<Step> Taps(std::initializer_list<const char*> codes, bool caps = false,
                       bool num = false) {
  std::vector<Step> steps;
  for (const char* code : codes) {
    steps.push_back({code, true, 0, caps, num});
    steps.push_back({code, false, 0, caps, num});
  }
  return steps;
}

std::vector<Step> With(const char* held, std::initializer_list<const char*> codes) {
  std::vector<Step> steps{Down(held)};
  for (const Step& step : Taps(codes)) steps.push_back(step);
  steps.push_back(Up(held));
  return steps;
}

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> steps;
  for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

// What a sequence delivers, as "SS:CC" BIOS codes.
std::string Play(const std::vector<Step>& steps) {
  WebKeyboard keyboard;
  std::string out;
  for (const Step& step : steps) {
    if (step.blur) {
      keyboard.ReleaseAll();
      continue;
    }
    const auto key = keyboard.HandleKey(
        {step.code, step.press, step.repeat, step.caps_lock, step.num_lock, step.time_ms});
    if (!key) continue;
    char text[16];
    std::snprintf(text, sizeof text, "%02X:%02X ", key->scan, key->character);
    out += text;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

struct SequenceCase {
  const char* name;
  std::vector<Step> steps;
  const char* codes;
};

TEST(WebKeyboard, SequencesGiveTheBiosCodes) {
  const SequenceCase cases[] = {
      {"letters by position", Taps({"KeyA", "KeyZ", "KeyQ"}), "1E:61 2C:7A 10:71"},
      {"either shift", Join({With("ShiftLeft", {"KeyA"}), With("ShiftRight", {"Digit1"})}),
       "1E:41 02:21"},
      {"Caps Lock as the browser reports it folds letters only",
       Taps({"KeyA", "Digit1", "Semicolon"}, true), "1E:41 02:31 27:3B"},
      {"punctuation",
       Taps({"Minus", "Equal", "BracketLeft", "BracketRight", "Semicolon", "Quote", "Backquote",
             "Backslash", "Comma", "Period", "Slash", "Space"}),
       "0C:2D 0D:3D 1A:5B 1B:5D 27:3B 28:27 29:60 2B:5C 33:2C 34:2E 35:2F 39:20"},
      {"the ISO key left of Z is the 102nd key", Taps({"IntlBackslash"}), "56:5C"},
      {"editing keys", Taps({"Enter", "Backspace", "Tab", "Escape"}), "1C:0D 0E:08 0F:09 01:1B"},
      {"function keys plain, Shift, Ctrl, Alt",
       Join({Taps({"F1", "F10"}), With("ShiftLeft", {"F1"}), With("ControlRight", {"F2"}),
             With("AltLeft", {"F10"})}),
       "3B:00 44:00 54:00 5F:00 71:00"},
      {"F11, F12 and keys the PC lacks give nothing",
       Taps({"F11", "F12", "MetaLeft", "ContextMenu", "NumLock", "CapsLock", ""}), ""},
      {"keypad, Num Lock off: cursor codes", Taps({"Numpad7", "Numpad0", "NumpadDecimal"}),
       "47:00 52:00 53:00"},
      {"keypad, Num Lock on: digits", Taps({"Numpad7", "Numpad5"}, false, true), "47:37 4C:35"},
      {"keypad operators and Enter",
       Taps({"NumpadAdd", "NumpadSubtract", "NumpadMultiply", "NumpadDivide", "NumpadEnter"}),
       "4E:2B 4A:2D 37:2A 35:2F 1C:0D"},
      {"the cursor block",
       Taps({"Home", "ArrowUp", "PageUp", "ArrowLeft", "ArrowRight", "End", "ArrowDown", "PageDown",
             "Insert", "Delete"}),
       "47:00 48:00 49:00 4B:00 4D:00 4F:00 50:00 51:00 52:00 53:00"},
      {"Ctrl gives control codes", With("ControlLeft", {"KeyA", "Enter"}), "1E:01 1C:0A"},
      {"a key held repeats",
       {Down("KeyB"), {"KeyB", true, 0, false, false, true}, Up("KeyB")},
       "30:62 30:62"},
      {"Alt with keypad digits: the code when Alt goes up",
       Join({{Down("AltLeft")}, Taps({"Numpad1", "Numpad3", "Numpad0"}), {Up("AltLeft")}}),
       "00:82"},
      {"Alt code wraps at 256",
       Join({{Down("AltLeft")}, Taps({"Numpad2", "Numpad5", "Numpad7"}), {Up("AltLeft")}}),
       "00:01"},
      {"another key under Alt drops the digits",
       Join({{Down("AltLeft")}, Taps({"Numpad6", "KeyX"}), {Up("AltLeft")}}), "2D:00"},
      {"an invented left Ctrl right before AltGr is no Ctrl",
       {Down("ControlLeft", 100), Down("AltRight", 100), Down("KeyQ", 150), Up("KeyQ", 160),
        Up("AltRight", 170), Up("ControlLeft", 170), Down("KeyA", 200), Up("KeyA", 210)},
       "10:00 1E:61"},
      {"a left Ctrl pressed earlier is a real one",
       {Down("ControlLeft", 100), Down("AltRight", 150), Down("KeyA", 160), Up("KeyA", 170),
        Up("AltRight", 180), Down("KeyA", 190), Up("KeyA", 200), Up("ControlLeft", 210)},
       "1E:00 1E:01"},
      {"keys held when the focus went are released",
       {Down("ShiftLeft"),
        Down("AltLeft"),
        {"", false, 0, false, false, false, true},
        Down("KeyA"),
        Up("KeyA")},
       "1E:61"},
  };
  for (const SequenceCase& c : cases) {
    EXPECT_EQ(Play(c.steps), c.codes) << c.name;
  }
}

}  // namespace
