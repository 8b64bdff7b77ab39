// The PC keyboard's state: key events by position against the BIOS codes they give and the
// shift keys held at the end.
#include "emulated_pc/pc_keyboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/key_actions.h"

namespace {

// One step of a sequence: a key event, or the host's focus lost.
struct Step {
  // Stays default-built in a focus-lost step, where neither Play nor Describe reads it.
  PcKeyEvent event;
  // Checked before the event: when true, Play calls ReleaseAll instead of HandleKey. The default
  // lets the key builders below fill in the event alone.
  bool focus_lost = false;
};

// Steps built without a time all carry stamp 0, so they count as one moment. A row where right Alt
// directly follows left Ctrl must therefore pass times, since the gap decides whether that Ctrl is
// a real one. The empty last value means that the host reports no locks with the event, which is
// different from reporting both off.
Step Press(PcKey key, double time_ms = 0) {
  return {{key, true, false, time_ms, std::nullopt}};
}
// A repeat is still a press: both flags are set, and code that looks at the press flag alone sees
// the key go down again.
Step Repeat(PcKey key, double time_ms = 0) {
  return {{key, true, true, time_ms, std::nullopt}};
}
Step Release(PcKey key, double time_ms = 0) {
  return {{key, false, false, time_ms, std::nullopt}};
}
// A press of `key` with the host's own modifier that stands for Ctrl held (the Mac's Command).
Step HostCtrlPress(PcKey key, bool repeat = false) {
  // The sixth value is the event's host_ctrl flag. It belongs to this one press, so a row has to
  // set it again for each key that the host's modifier covers; the releases in the rows go without
  // it.
  return {{key, true, repeat, 0, std::nullopt, true}};
}
Step FocusLost() {
  return {{}, true};
}

using Steps = std::vector<Step>;

// Press and release of every key in turn.
Steps Taps(std::initializer_list<PcKey> keys) {
  // Each key goes up before the next goes down, so no two keys of the list are held together.
  // Taps({kCaps, A}) presses A with Caps Lock toggled on but its key no longer down.
  Steps steps;
  for (PcKey key : keys) {
    steps.push_back(Press(key));
    steps.push_back(Release(key));
  }
  return steps;
}

// `keys` tapped with `held` pressed before and released after.
Steps With(std::initializer_list<PcKey> held, std::initializer_list<PcKey> keys) {
  Steps steps;
  for (PcKey key : held) steps.push_back(Press(key));
  // All the keys are tapped within a single hold. With({kLAlt}, {Keypad1, Keypad3, Keypad0}) thus
  // collects the digits of one number, 130, and its code 00:82 comes only from the release of Alt
  // below.
  for (const Step& step : Taps(keys)) steps.push_back(step);
  // The held keys go up in the order they went down, not in reverse: for {kLCtrl, kLShift}, Ctrl
  // is released first while Shift is still down.
  for (PcKey key : held) steps.push_back(Release(key));
  return steps;
}

// Nothing is reset between the parts: they run on one keyboard, and a lock toggled in one still
// holds in the next. In the row on Caps Lock and letters, the first part turns the lock on (A
// gives 41), Shift+A in the second gives 61 because the two cancel out, and the third turns the
// lock off again, so A gives 61.
Steps Join(std::initializer_list<Steps> parts) {
  Steps steps;
  for (const Steps& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

// `steps` with the locks that the host reports with each of them.
Steps Reported(PcLocks locks, Steps steps) {
  // The parameter is a copy, so the caller's steps keep their own locks. Releases get the report
  // too. Passing kNoLocks still sets the optional: the host then says that both locks are off, and
  // a lock key in such a row toggles nothing.
  for (Step& step : steps) step.event.locks = locks;
  return steps;
}

// The input of a row, for its failure message: "+2A" a press of the key with make code 2A,
// "*2A" its repeat, "-2A" its release, "@100" the time stamp, "^" with the host's Ctrl,
// "{caps num}" the locks the host reports with the event.
std::string Describe(const Steps& steps) {
  std::string text;
  for (const Step& step : steps) {
    if (step.focus_lost) {
      text += " [focus lost]";
      continue;
    }
    const PcKeyEvent& event = step.event;
    // One buffer serves both pieces, as each is appended to the text before the next is written.
    // The longest "@%g" of a double is well under 48 characters.
    char key[48];
    // The repeat flag counts only for a press; a release is always "-". The cast is needed because
    // a scoped enum does not turn into the unsigned that %X expects.
    std::snprintf(key, sizeof key, " %c%02X", event.press ? (event.repeat ? '*' : '+') : '-',
                  static_cast<unsigned>(event.key));
    text += key;
    // Stamp 0 is what the builders put in when a row gives no time, so it is left out of the text.
    if (event.time_ms != 0) {
      std::snprintf(key, sizeof key, "@%g", event.time_ms);
      text += key;
    }
    if (event.host_ctrl) text += "^";
    // This asks whether the host reported locks at all, not whether one is on: a report with both
    // off prints "{}", no report prints nothing.
    if (event.locks) {
      text += std::string("{") + (event.locks->caps_lock ? "caps" : "") +
              (event.locks->caps_lock && event.locks->num_lock ? " " : "") +
              (event.locks->num_lock ? "num" : "") + "}";
    }
  }
  return text;
}

// What a sequence delivers.
std::string Play(PcKeyboard& keyboard, const Steps& steps) {
  // The keyboard is taken by reference and keeps its state after the last step, so the caller can
  // read its modifiers once this returns.
  return ActionsOf(steps, [&keyboard](const Step& step) {
    if (!step.focus_lost) return keyboard.HandleKey(step.event);
    // Losing the focus delivers an empty action, and what was typed under Alt goes with it: the
    // last row types Keypad6 before the loss, and no 00:06 comes out when Alt is released
    // afterwards.
    keyboard.ReleaseAll();
    return KeyboardAction{};
  });
}

// The shift keys in force and the locks on: "shift ctrl alt caps num" as far as they are.
std::string State(const KeyModifiers& mods) {
  std::string state;
  if (mods.shift) state += " shift";
  if (mods.ctrl) state += " ctrl";
  if (mods.alt) state += " alt";
  if (mods.caps_lock) state += " caps";
  if (mods.num_lock) state += " num";
  // Each name was added with a space in front, and the first space is dropped here. The empty case
  // is split off because substr(1) on an empty string throws std::out_of_range.
  return state.empty() ? state : state.substr(1);
}

// Rows are filled by position, so a new field belongs at the end and needs a default, or every row
// has to change.
struct Case {
  const char* name;
  // Set once before the first step, unlike the locks of Reported, which arrive with each event.
  PcLocks locks_at_start;
  Steps steps;
  // Pairs of scan code and character in hex, in the order delivered: "1E:41" is the A key giving
  // 'A'. Actions without a code stand in brackets, as "[full]" or "[paste]".
  const char* codes;
  // Left out, it still checks something: no shift key may be in force and no lock on at the end.
  const char* state = "";  // the shift keys in force and the locks on after the last step
};

constexpr PcKey kLShift = PcKey::LeftShift, kRShift = PcKey::RightShift, kLCtrl = PcKey::LeftCtrl,
                kRCtrl = PcKey::RightCtrl, kLAlt = PcKey::LeftAlt, kRAlt = PcKey::RightAlt,
                kCaps = PcKey::CapsLock, kNum = PcKey::NumLock;
// Caps Lock comes first, Num Lock second.
constexpr PcLocks kNoLocks{}, kCapsLock{true, false}, kNumLock{false, true};

TEST(PcKeyboard, EventsGiveTheBiosCodes) {
  using enum PcKey;
  // Two kinds of row rest on arithmetic. Alt digits are kept modulo 256: 257 gives 1, and 256
  // gives 0, which delivers nothing. A left Ctrl counts as invented when right Alt follows
  // directly and almost at once: 100.2 to 102.1 is 1.9 ms and invented, 100 to 150 is real.
  // Another key event between them makes the Ctrl real even at the same stamp.
  const Case cases[] = {
      {"letters", kNoLocks, Taps({A, Z, Q}), "1E:61 2C:7A 10:71"},
      {"either shift", kNoLocks, Join({With({kLShift}, {A}), With({kRShift}, {Q, Digit1})}),
       "1E:41 10:51 02:21"},
      {"caps lock folds letters only", kNoLocks,
       Join({Taps({kCaps, A, Digit1, Semicolon}), With({kLShift}, {A}), Taps({kCaps, A})}),
       "1E:41 02:31 27:3B 1E:61 1E:61"},
      {"caps lock on at start, as the host had it", kCapsLock, Taps({B}), "30:42", "caps"},
      {"caps lock as the host reports it with each event", kNoLocks,
       Reported(kCapsLock, Taps({A, Digit1, Semicolon})), "1E:41 02:31 27:3B", "caps"},
      {"lock keys the host reports toggle nothing themselves", kNoLocks,
       Join({Reported(kNoLocks, Taps({kCaps, A, kNum, Keypad7})),
             Reported(kNoLocks, {Press(kCaps)})}),
       "1E:61 47:00"},
      {"digits and their shifts", kNoLocks,
       Join({Taps({Digit1, Digit0}), With({kLShift}, {Digit1, Digit6})}),
       "02:31 0B:30 02:21 07:5E"},
      {"punctuation", kNoLocks,
       Join({Taps({Minus, Equals, LeftBracket, RightBracket, Semicolon, Apostrophe, Grave,
                   Backslash, Comma, Period, Slash, Space}),
             With({kLShift}, {Apostrophe, Slash})}),
       "0C:2D 0D:3D 1A:5B 1B:5D 27:3B 28:27 29:60 2B:5C 33:2C 34:2E 35:2F 39:20 28:22 35:3F"},
      {"the 102nd key is a second backslash with its own scan code", kNoLocks,
       Join({Taps({Iso102}), With({kLShift}, {Iso102})}), "56:5C 56:7C"},
      {"editing keys", kNoLocks, Taps({Enter, Backspace, Tab, Esc}), "1C:0D 0E:08 0F:09 01:1B"},
      {"function keys plain, Shift, Ctrl, Alt", kNoLocks,
       Join({Taps({F1, F10}), With({kLShift}, {F1}), With({kRCtrl}, {F2}), With({kLAlt}, {F10})}),
       "3B:00 44:00 54:00 5F:00 71:00"},
      {"F12 has no code for the keyboard read", kNoLocks, Taps({F12}), ""},
      {"keypad, Num Lock off: cursor codes; 5 gives nothing", kNoLocks,
       Taps({Keypad7, Keypad5, Keypad0, KeypadPeriod}), "47:00 52:00 53:00"},
      {"keypad, Num Lock toggled on: digits; Shift gives the cursor code back", kNoLocks,
       Join({Taps({kNum, Keypad7, Keypad5, KeypadPeriod}), With({kLShift}, {Keypad7})}),
       "47:37 4C:35 53:2E 47:00", "num"},
      {"Num Lock on at start", kNumLock, Taps({Keypad1}), "4F:31", "num"},
      {"Num Lock as the host reports it", kNoLocks, Reported(kNumLock, Taps({Keypad7, Keypad5})),
       "47:37 4C:35", "num"},
      {"keypad operators and Enter", kNoLocks,
       Taps({KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadEnter}),
       "4E:2B 4A:2D 37:2A 35:2F 1C:0D"},
      {"the cursor block, Num Lock off", kNoLocks,
       Taps({Home, Up, PageUp, Left, Right, End, Down, PageDown, Insert, Delete}),
       "47:00 48:00 49:00 4B:00 4D:00 4F:00 50:00 51:00 52:00 53:00"},
      {"the cursor block is the keypad's with Num Lock on too", kNumLock,
       Taps({Home, Up, PageUp, Left, Right, End, Down, PageDown, Insert, Delete}),
       "47:00 48:00 49:00 4B:00 4D:00 4F:00 50:00 51:00 52:00 53:00", "num"},
      {"Ctrl: control codes", kNoLocks,
       Join({With({kLCtrl}, {A, Enter, Backspace, Left}), With({kRCtrl}, {Z})}),
       "1E:01 1C:0A 0E:7F 73:00 2C:1A"},
      {"Alt: character 0", kNoLocks, With({kLAlt}, {X, Digit1, F1}), "2D:00 78:00 68:00"},
      {"Alt with keypad digits gives the code when Alt goes up", kNoLocks,
       With({kLAlt}, {Keypad1, Keypad3, Keypad0}), "00:82"},
      {"Alt+keypad codes 1 and 255; 256 wraps to 0, which gives nothing; 257 to 1", kNumLock,
       Join({With({kLAlt}, {Keypad1}), With({kRAlt}, {Keypad2, Keypad5, Keypad5}),
             With({kLAlt}, {Keypad2, Keypad5, Keypad6}),
             With({kLAlt}, {Keypad2, Keypad5, Keypad7})}),
       "00:01 00:FF 00:01", "num"},
      {"another key under Alt drops the digits typed", kNoLocks,
       With({kLAlt}, {Keypad6, X, Keypad5}), "2D:00 00:05"},
      {"the grey cursor keys type no Alt digits", kNoLocks, With({kLAlt}, {End, Keypad2}), "00:02"},
      {"key repeat types again; a held lock key toggles once",
       kNoLocks,
       {Press(A), Repeat(A), Release(A), Press(kCaps), Repeat(kCaps), Release(kCaps), Press(B),
        Release(B)},
       "1E:61 1E:61 30:42",
       "caps"},
      {"F11 and Alt+Enter toggle fullscreen, with no code and no repeat", kNoLocks,
       Join({Taps({F11}),
             With({kLShift}, {F11}),
             With({kLAlt}, {Enter, KeypadEnter}),
             {Press(F11), Repeat(F11), Release(F11)}}),
       "[full] [full] [full] [full] [full]"},
      {"Alt+Enter leaves the Alt digits typed alone", kNoLocks,
       With({kLAlt}, {Keypad6, Enter, Keypad5}), "[full] 00:41"},
      {"Ctrl+Shift+V and Ctrl+Shift+C are the clipboard's, with no code and no repeat", kNoLocks,
       Join({With({kLCtrl, kLShift}, {V, C}),
             With({kRShift, kRCtrl}, {V}),
             With({kLCtrl, kLShift}, {V}),  // no repeat: the held key below copies once
             {Press(kLCtrl), Press(kLShift), Press(C), Repeat(C), Release(C), Release(kLShift),
              Release(kLCtrl)}}),
       "[paste] [copy] [paste] [paste] [copy]"},
      {"with the host's Ctrl the host's keys are its own; any other key types nothing and "
       "leaves the Alt digits alone",
       kNoLocks,
       {Press(kLShift), HostCtrlPress(V), Release(V), HostCtrlPress(C), HostCtrlPress(C, true),
        Release(kLShift), HostCtrlPress(V), HostCtrlPress(A), HostCtrlPress(F11), Press(kLAlt),
        Press(Keypad6), HostCtrlPress(X), Press(Keypad5), Release(kLAlt)},
       "[paste] [copy] [full] 00:41"},
      {"the shift keys count under the host's Ctrl",
       kNoLocks,
       {HostCtrlPress(kLShift), HostCtrlPress(V), Release(kLShift), Press(A), Release(A)},
       "[paste] 1E:61"},
      {"Ctrl+V, Shift+C and Ctrl+Alt+Shift+V stay the BIOS's", kNoLocks,
       Join({With({kLCtrl}, {V}), With({kLShift}, {C}), With({kLCtrl, kLAlt, kLShift}, {V})}),
       "2F:16 2E:43 2F:00"},
      {"keys the PC has not give nothing and leave the Alt digits alone", kNoLocks,
       Join({Taps({None}), With({kLAlt}, {Keypad4, None, Keypad2})}), "00:2A"},

      // AltGr is the right Alt key. Some hosts send a left Ctrl press of their own just before
      // it, at the same moment; that Ctrl was never pressed and must not make AltGr a Ctrl+Alt.
      {"right Alt alone", kNoLocks, {Press(kRAlt, 100)}, "", "alt"},
      {"an invented left Ctrl at the same moment",
       kNoLocks,
       {Press(kLCtrl, 100), Press(kRAlt, 100)},
       "",
       "alt"},
      {"an invented left Ctrl within 2 ms",
       kNoLocks,
       {Press(kLCtrl, 100.2), Press(kRAlt, 102.1)},
       "",
       "alt"},
      {"an invented left Ctrl, AltGr repeating with it",
       kNoLocks,
       {Press(kLCtrl, 100), Press(kRAlt, 100), Repeat(kLCtrl, 600), Repeat(kRAlt, 600)},
       "",
       "alt"},
      {"under AltGr a letter gives Alt's character 0; once both are up it types itself",
       kNoLocks,
       {Press(kLCtrl, 100), Press(kRAlt, 100), Press(E), Release(E), Release(kRAlt, 300),
        Release(kLCtrl, 300), Press(E), Release(E)},
       "12:00 12:65"},
      {"the invented Ctrl stays no Ctrl while it is held after AltGr",
       kNoLocks,
       {Press(kLCtrl, 100), Press(kRAlt, 100), Release(kRAlt, 200), Press(A, 300)},
       "1E:61",
       ""},
      {"a left Ctrl held for longer before is a real one",
       kNoLocks,
       {Press(kLCtrl, 100), Press(kRAlt, 150), Press(A, 160), Release(A, 170), Release(kRAlt, 180),
        Press(A, 190), Release(A, 200), Release(kLCtrl, 210)},
       "1E:00 1E:01"},
      {"a real left Ctrl with a key between",
       kNoLocks,
       {Press(kLCtrl, 100), Press(A, 100), Press(kRAlt, 100)},
       "1E:01",
       "ctrl alt"},
      {"a real left Ctrl with a key the PC has not between",
       kNoLocks,
       {Press(kLCtrl, 100), Press(None, 100), Press(kRAlt, 100)},
       "",
       "ctrl alt"},
      {"a left Ctrl after AltGr is real",
       kNoLocks,
       {Press(kRAlt, 100), Press(kLCtrl, 100)},
       "",
       "ctrl alt"},
      {"the invented Ctrl ends with its release; a later one is judged anew",
       kNoLocks,
       {Press(kLCtrl, 100), Press(kRAlt, 100), Release(kLCtrl, 200), Release(kRAlt, 200),
        Press(kLCtrl, 900)},
       "",
       "ctrl"},

      {"keys held when the focus went are released there, unseen",
       kNoLocks,
       {Press(kLShift), Press(kLAlt), Press(Keypad6), FocusLost(), Release(kLAlt), Press(A),
        Release(A)},
       "1E:61"},
  };
  for (const Case& c : cases) {
    // A new keyboard for each row, so held keys, locks and half-typed Alt digits cannot reach the
    // next one and the rows may stand in any order.
    PcKeyboard keyboard;
    keyboard.SetLocks(c.locks_at_start);
    // This has to run before the state check below, as it is what plays the steps. A mismatch does
    // not stop the test, so the state and the remaining rows are still checked.
    EXPECT_EQ(Play(keyboard, c.steps), c.codes)
        << c.name << ":" << Describe(c.steps)
        << (c.locks_at_start.caps_lock ? " (Caps Lock on)" : "")
        << (c.locks_at_start.num_lock ? " (Num Lock on)" : "");
    // For several AltGr rows this is the check that decides: they deliver no codes either way, and
    // only "alt" against "ctrl alt" tells an invented Ctrl from a real one.
    EXPECT_EQ(State(keyboard.Modifiers()), c.state) << c.name << ":" << Describe(c.steps);
  }
}

}  // namespace
