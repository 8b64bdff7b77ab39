// The web page's keyboard: browser key events, by `KeyboardEvent.code` and with the locks as
// the browser reports them, through the PC keyboard against the BIOS codes.
#include "web/web_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_actions.h"

namespace {

// One key event; the locks are what the browser reports with it.
struct Step {
  // The tables fill these fields by position, so their order is part of each row written out in
  // full; the defaults let a row stop after the last field it sets.
  const char* code;
  bool press;
  // The AltGr case turns on the gap between two stamps: left Ctrl at 100.3 and right Alt at 100.4
  // leave a later A plain (1E:61), while Ctrl at 200 and Alt at 400 leave Ctrl in force (1E:01).
  double time_ms = 0;
  bool caps_lock = false;
  bool num_lock = false;
  bool repeat = false;
  bool command = false;  // the Mac's Command held
};

Step Down(const char* code, double time_ms = 0) {
  return {code, true, time_ms};
}
Step Up(const char* code, double time_ms = 0) {
  return {code, false, time_ms};
}

// Releases each key before the next is pressed, at time 0 and with the same locks on both events,
// so two codes give four steps.
std::vector<Step> Taps(std::initializer_list<const char*> codes, bool caps = false,
                       bool num = false) {
  std::vector<Step> steps;
  for (const char* code : codes) {
    steps.push_back({code, true, 0, caps, num});
    steps.push_back({code, false, 0, caps, num});
  }
  return steps;
}

// Holds one key around taps of the others: ShiftLeft with KeyA becomes ShiftLeft down, KeyA down,
// KeyA up, ShiftLeft up, with both locks off. The closing release matters in joined sequences,
// where a key left down would still act on the next part.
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

// What a sequence delivers through the PC keyboard.
std::string Play(const std::vector<Step>& steps) {
  // One keyboard lives through the whole sequence, so a modifier pressed in one step still acts on
  // later ones; each call makes a new one, so no held key passes from case to case.
  PcKeyboard keyboard;
  return ActionsOf(steps, [&keyboard](const Step& step) {
    // The event takes its fields in another order than the step: repeat comes before the locks and
    // the time stamp after them. Two swapped flags would still compile.
    return keyboard.HandleKey(PcKeyEventFor({step.code, step.press, step.repeat, step.caps_lock,
                                             step.num_lock, step.time_ms, step.command}));
  });
}

struct SequenceCase {
  const char* name;
  std::vector<Step> steps;
  // Scan code and character in hexadecimal for each key delivered, in order, with a host action in
  // brackets. Events that deliver nothing leave no trace: F1, F10 and F12 make six events, yet
  // only 3B:00 and 44:00 are expected.
  const char* codes;
};

// Each code names the PC key at its position, and the event's locks, repeat and time stamp
// reach the PC keyboard.
TEST(WebKeyboard, CodesArePcKeyPositions) {
  const SequenceCase cases[] = {
      {"letters and digits by position", Taps({"KeyA", "KeyZ", "KeyQ", "Digit1", "Digit0"}),
       "1E:61 2C:7A 10:71 02:31 0B:30"},
      {"punctuation",
       Taps({"Minus", "Equal", "BracketLeft", "BracketRight", "Semicolon", "Quote", "Backquote",
             "Backslash", "Comma", "Period", "Slash", "Space"}),
       "0C:2D 0D:3D 1A:5B 1B:5D 27:3B 28:27 29:60 2B:5C 33:2C 34:2E 35:2F 39:20"},
      {"the ISO key left of Z is the 102nd key", Taps({"IntlBackslash"}), "56:5C"},
      {"editing keys", Taps({"Enter", "Backspace", "Tab", "Escape"}), "1C:0D 0E:08 0F:09 01:1B"},
      {"function keys", Taps({"F1", "F10", "F12"}), "3B:00 44:00"},
      {"keypad", Taps({"Numpad7", "Numpad0", "NumpadDecimal"}), "47:00 52:00 53:00"},
      {"keypad operators and Enter",
       Taps({"NumpadAdd", "NumpadSubtract", "NumpadMultiply", "NumpadDivide", "NumpadEnter"}),
       "4E:2B 4A:2D 37:2A 35:2F 1C:0D"},
      {"the cursor block",
       Taps({"Home", "ArrowUp", "PageUp", "ArrowLeft", "ArrowRight", "End", "ArrowDown", "PageDown",
             "Insert", "Delete"}),
       "47:00 48:00 49:00 4B:00 4D:00 4F:00 50:00 51:00 52:00 53:00"},
      {"the shift keys, each by its own position; a release lets go",
       Join({With("ShiftLeft", {"KeyA"}), With("ShiftRight", {"KeyA"}),
             With("ControlLeft", {"KeyA"}), With("ControlRight", {"KeyA"}),
             With("AltLeft", {"KeyA"}), With("AltRight", {"KeyA"}), Taps({"KeyA"})}),
       "1E:41 1E:41 1E:01 1E:01 1E:00 1E:00 1E:61"},
      {"keys the PC lacks give nothing", Taps({"MetaLeft", "ContextMenu", "ScrollLock", ""}), ""},
      {"the locks are the browser's at each event, whatever their keys did",
       Join({Taps({"CapsLock", "KeyA", "NumLock", "Numpad1"}),
             Taps({"KeyA", "Digit1", "Numpad1"}, true, true)}),
       "1E:61 4F:00 1E:41 02:31 4F:31"},
      {"with Command a key is a host key as with Ctrl, or types nothing",
       {Down("ShiftLeft"),
        {"KeyV", true, 0, false, false, false, true},
        Up("ShiftLeft"),
        {"KeyA", true, 0, false, false, false, true},
        Up("KeyA"),
        Down("KeyA")},
       "[paste] 1E:61"},
      {"a key held repeats",
       {Down("KeyB"), {"KeyB", true, 0, false, false, true}, Up("KeyB")},
       "30:62 30:62"},
      {"the time stamps tell AltGr's invented left Ctrl from a real one",
       {Down("ControlLeft", 100.3), Down("AltRight", 100.4), Up("AltRight", 150), Down("KeyA", 160),
        Up("KeyA", 165), Up("ControlLeft", 170), Down("ControlLeft", 200), Down("AltRight", 400),
        Up("AltRight", 450), Down("KeyA", 460), Up("KeyA", 465), Up("ControlLeft", 470)},
       "1E:61 1E:01"},
  };
  for (const SequenceCase& c : cases) {
    EXPECT_EQ(Play(c.steps), c.codes) << c.name;
  }
}

// The on-screen keyboard taps the strip's keys by their code: each character a strip shows
// has a code, which is the key's own.
TEST(WebKeyboard, EveryCharacterOfAUsKeyboardHasTheCodeOfItsKey) {
  const struct {
    char ch;
    const char* code;
  } cases[] = {{'~', "Backquote"}, {'`', "Backquote"},    {'1', "Digit1"},     {'+', "Equal"},
               {'Q', "KeyQ"},      {'}', "BracketRight"}, {':', "Semicolon"},  {'"', "Quote"},
               {'<', "Comma"},     {'?', "Slash"},        {'\\', "Backslash"}, {' ', "Space"}};
  // These fixed pairs are needed because the round trip below would also pass if two keys had
  // swapped codes in both directions.
  for (const auto& c : cases) {
    EXPECT_EQ(CodeForPcKey(KeyForCharacter(c.ch).key), c.code) << c.ch;
  }
  // Space to '~' is the printable ASCII range. Keys are compared, not characters, since 'a' and
  // 'A' share one key. The bound of 127 still fits a signed char, so the loop ends.
  for (char ch = 32; ch < 127; ++ch) {
    const PcKey key = KeyForCharacter(ch).key;
    EXPECT_EQ(PcKeyForCode(CodeForPcKey(key)), key) << ch;
  }
  EXPECT_EQ(CodeForPcKey(PcKey::None), "");
}

}  // namespace
