#include "platform/window/window_keyboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One step of a key sequence: a press or release of a physical key.
struct Step {
  SDL_Scancode scancode;
  bool press;
  bool repeat = false;
  uint32_t timestamp_ms = 0;
  SDL_Keycode keycode = SDLK_UNKNOWN;  // what the host's layout puts there; must not matter
};

SDL_KeyboardEvent EventFor(const Step& step) {
  SDL_KeyboardEvent event{};
  event.type = step.press ? SDL_KEYDOWN : SDL_KEYUP;
  event.state = step.press ? SDL_PRESSED : SDL_RELEASED;
  event.repeat = step.repeat ? 1 : 0;
  event.timestamp = step.timestamp_ms;
  event.keysym.scancode = step.scancode;
  event.keysym.sym = step.keycode;
  return event;
}

Step Down(SDL_Scancode s) {
  return {s, true};
}
Step Up(SDL_Scancode s) {
  return {s, false};
}

// Press and release of every key in turn.
std::vector<Step> Taps(std::initializer_list<SDL_Scancode> keys) {
  std::vector<Step> steps;
  for (SDL_Scancode s : keys) {
    steps.push_back(Down(s));
    steps.push_back(Up(s));
  }
  return steps;
}

// `keys` tapped with `held` pressed before and released after.
std::vector<Step> With(std::initializer_list<SDL_Scancode> held,
                       std::initializer_list<SDL_Scancode> keys) {
  std::vector<Step> steps;
  for (SDL_Scancode s : held) steps.push_back(Down(s));
  for (const Step& step : Taps(keys)) steps.push_back(step);
  for (SDL_Scancode s : held) steps.push_back(Up(s));
  return steps;
}

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> steps;
  for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

// What a sequence delivers, as "SS:CC" BIOS codes, "[full]" for the fullscreen toggle and
// "[paste]" and "[copy]" for the clipboard's keys.
std::string Play(WindowKeyboard& keyboard, const std::vector<Step>& steps) {
  std::string out;
  for (const Step& step : steps) {
    const KeyboardAction action = keyboard.HandleKey(EventFor(step));
    char text[16];
    if (action.kind == KeyboardAction::Kind::Key) {
      std::snprintf(text, sizeof text, "%02X:%02X ", action.key.scan, action.key.character);
      out += text;
    } else if (action.kind == KeyboardAction::Kind::ToggleFullscreen) {
      out += "[full] ";
    } else if (action.kind == KeyboardAction::Kind::Paste) {
      out += "[paste] ";
    } else if (action.kind == KeyboardAction::Kind::Copy) {
      out += "[copy] ";
    }
  }
  if (!out.empty()) out.pop_back();
  return out;
}

struct SequenceCase {
  const char* name;
  bool caps_lock_at_start;
  bool num_lock_at_start;
  std::vector<Step> steps;
  const char* codes;
};

constexpr SDL_Scancode kLShift = SDL_SCANCODE_LSHIFT, kRShift = SDL_SCANCODE_RSHIFT,
                       kLCtrl = SDL_SCANCODE_LCTRL, kRCtrl = SDL_SCANCODE_RCTRL,
                       kLAlt = SDL_SCANCODE_LALT, kRAlt = SDL_SCANCODE_RALT,
                       kCaps = SDL_SCANCODE_CAPSLOCK, kNum = SDL_SCANCODE_NUMLOCKCLEAR;

TEST(WindowKeyboard, SequencesGiveTheBiosCodes) {
  const SequenceCase cases[] = {
      {"letters", false, false, Taps({SDL_SCANCODE_A, SDL_SCANCODE_Z}), "1E:61 2C:7A"},
      {"either shift", false, false,
       Join({With({kLShift}, {SDL_SCANCODE_A}), With({kRShift}, {SDL_SCANCODE_Q})}), "1E:41 10:51"},
      {"caps lock folds letters only", false, false,
       Join({Taps({kCaps, SDL_SCANCODE_A, SDL_SCANCODE_1, SDL_SCANCODE_SEMICOLON}),
             With({kLShift}, {SDL_SCANCODE_A}), Taps({kCaps, SDL_SCANCODE_A})}),
       "1E:41 02:31 27:3B 1E:61 1E:61"},
      {"caps lock on at start, as the host had it", true, false, Taps({SDL_SCANCODE_B}), "30:42"},
      {"digits and their shifts", false, false,
       Join({Taps({SDL_SCANCODE_1, SDL_SCANCODE_0}),
             With({kLShift}, {SDL_SCANCODE_1, SDL_SCANCODE_6})}),
       "02:31 0B:30 02:21 07:5E"},
      {"punctuation", false, false,
       Join({Taps({SDL_SCANCODE_MINUS, SDL_SCANCODE_EQUALS, SDL_SCANCODE_LEFTBRACKET,
                   SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_APOSTROPHE,
                   SDL_SCANCODE_GRAVE, SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_COMMA,
                   SDL_SCANCODE_PERIOD, SDL_SCANCODE_SLASH, SDL_SCANCODE_SPACE}),
             With({kLShift}, {SDL_SCANCODE_APOSTROPHE, SDL_SCANCODE_SLASH})}),
       "0C:2D 0D:3D 1A:5B 1B:5D 27:3B 28:27 29:60 2B:5C 33:2C 34:2E 35:2F 39:20 28:22 35:3F"},
      {"ISO keys: the one left of Enter is backslash, the 102nd its own", false, false,
       Taps({SDL_SCANCODE_NONUSHASH, SDL_SCANCODE_NONUSBACKSLASH}), "2B:5C 56:5C"},
      {"function keys plain, Shift, Ctrl, Alt", false, false,
       Join({Taps({SDL_SCANCODE_F1, SDL_SCANCODE_F10}), With({kLShift}, {SDL_SCANCODE_F1}),
             With({kRCtrl}, {SDL_SCANCODE_F2}), With({kLAlt}, {SDL_SCANCODE_F10})}),
       "3B:00 44:00 54:00 5F:00 71:00"},
      {"F12 has no code for the keyboard read", false, false, Taps({SDL_SCANCODE_F12}), ""},
      {"keypad, Num Lock off: cursor codes; 5 gives nothing", false, false,
       Taps({SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_PERIOD}),
       "47:00 52:00 53:00"},
      {"keypad, Num Lock toggled on: digits; Shift gives the cursor code back", false, false,
       Join({Taps({kNum, SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_PERIOD}),
             With({kLShift}, {SDL_SCANCODE_KP_7})}),
       "47:37 4C:35 53:2E 47:00"},
      {"Num Lock on at start", false, true, Taps({SDL_SCANCODE_KP_1}), "4F:31"},
      {"keypad operators and Enter", false, false,
       Taps({SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_KP_MULTIPLY,
             SDL_SCANCODE_KP_DIVIDE, SDL_SCANCODE_KP_ENTER}),
       "4E:2B 4A:2D 37:2A 35:2F 1C:0D"},
      {"the cursor block is the keypad's, Num Lock or not", false, true,
       Taps({SDL_SCANCODE_HOME, SDL_SCANCODE_UP, SDL_SCANCODE_PAGEUP, SDL_SCANCODE_LEFT,
             SDL_SCANCODE_RIGHT, SDL_SCANCODE_END, SDL_SCANCODE_DOWN, SDL_SCANCODE_PAGEDOWN,
             SDL_SCANCODE_INSERT, SDL_SCANCODE_DELETE}),
       "47:00 48:00 49:00 4B:00 4D:00 4F:00 50:00 51:00 52:00 53:00"},
      {"Ctrl: control codes", false, false,
       Join({With({kLCtrl},
                  {SDL_SCANCODE_A, SDL_SCANCODE_RETURN, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_LEFT}),
             With({kRCtrl}, {SDL_SCANCODE_Z})}),
       "1E:01 1C:0A 0E:7F 73:00 2C:1A"},
      {"Alt: character 0", false, false,
       With({kLAlt}, {SDL_SCANCODE_X, SDL_SCANCODE_1, SDL_SCANCODE_F1}), "2D:00 78:00 68:00"},
      {"Alt with keypad digits gives the code when Alt goes up", false, false,
       With({kLAlt}, {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_0}), "00:82"},
      {"Alt+keypad codes 1 and 255, and 256 wraps to 0, which gives nothing", false, true,
       Join({With({kLAlt}, {SDL_SCANCODE_KP_1}),
             With({kRAlt}, {SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_5}),
             With({kLAlt}, {SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6})}),
       "00:01 00:FF"},
      {"another key under Alt drops the digits typed", false, false,
       With({kLAlt}, {SDL_SCANCODE_KP_6, SDL_SCANCODE_X, SDL_SCANCODE_KP_5}), "2D:00 00:05"},
      {"the grey cursor keys type no Alt digits", false, false,
       With({kLAlt}, {SDL_SCANCODE_END, SDL_SCANCODE_KP_2}), "00:02"},
      {"key repeat types again; a held lock key toggles once",
       false,
       false,
       {Down(SDL_SCANCODE_A),
        {SDL_SCANCODE_A, true, true},
        Up(SDL_SCANCODE_A),
        Down(kCaps),
        {kCaps, true, true},
        Up(kCaps),
        Down(SDL_SCANCODE_B),
        Up(SDL_SCANCODE_B)},
       "1E:61 1E:61 30:42"},
      {"F11 and Alt+Enter toggle fullscreen, with no code and no repeat", false, false,
       Join({Taps({SDL_SCANCODE_F11}),
             With({kLShift}, {SDL_SCANCODE_F11}),
             With({kLAlt}, {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}),
             {Down(SDL_SCANCODE_F11), {SDL_SCANCODE_F11, true, true}, Up(SDL_SCANCODE_F11)}}),
       "[full] [full] [full] [full] [full]"},
      {"Ctrl+Shift+V and Ctrl+Shift+C are the clipboard's, with no code and no repeat", false,
       false,
       Join(
           {With({kLCtrl, kLShift}, {SDL_SCANCODE_V, SDL_SCANCODE_C}),
            With({kRShift, kRCtrl}, {SDL_SCANCODE_V}),
            With({kLCtrl, kLShift}, {SDL_SCANCODE_V}),  // no repeat: the held key below pastes once
            {Down(kLCtrl),
             Down(kLShift),
             Down(SDL_SCANCODE_C),
             {SDL_SCANCODE_C, true, true},
             Up(SDL_SCANCODE_C),
             Up(kLShift),
             Up(kLCtrl)}}),
       "[paste] [copy] [paste] [paste] [copy]"},
      {"Ctrl+V, Shift+V and Ctrl+Alt+Shift+V stay the BIOS's", false, false,
       Join({With({kLCtrl}, {SDL_SCANCODE_V}), With({kLShift}, {SDL_SCANCODE_C}),
             With({kLCtrl, kLAlt, kLShift}, {SDL_SCANCODE_V})}),
       "2F:16 2E:43 2F:00"},
      {"keys the PC has not", false, false,
       Taps({SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_LGUI, SDL_SCANCODE_KP_EQUALS,
             SDL_SCANCODE_INTERNATIONAL1}),
       ""},
  };
  for (const SequenceCase& c : cases) {
    WindowKeyboard keyboard;
    keyboard.SetLocks(c.caps_lock_at_start, c.num_lock_at_start);
    EXPECT_EQ(Play(keyboard, c.steps), c.codes) << c.name;
  }
}

// The same physical key types the same codes whatever the host's layout says is on it:
// the keycode of each event is that of a US, a German and a Russian layout.
TEST(WindowKeyboard, HostLayoutDoesNotMatter) {
  struct LayoutCase {
    SDL_Scancode scancode;
    SDL_Keycode us, german, russian;
    const char* codes;  // plain, then with Shift
  };
  const LayoutCase cases[] = {
      {SDL_SCANCODE_Y, SDLK_y, SDLK_z, 0x043D /* н */, "15:79 15:59"},
      {SDL_SCANCODE_Z, SDLK_z, SDLK_y, 0x044F /* я */, "2C:7A 2C:5A"},
      {SDL_SCANCODE_Q, SDLK_q, SDLK_q, 0x0439 /* й */, "10:71 10:51"},
      {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 0x00F6 /* ö */, 0x0436 /* ж */, "27:3B 27:3A"},
      {SDL_SCANCODE_MINUS, SDLK_MINUS, 0x00DF /* ß */, SDLK_MINUS, "0C:2D 0C:5F"},
      {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, 0x00FC /* ü */, 0x0445 /* х */, "1A:5B 1A:7B"},
      {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, SDLK_CARET, 0x0451 /* ё */, "29:60 29:7E"},
      {SDL_SCANCODE_SLASH, SDLK_SLASH, SDLK_MINUS, SDLK_PERIOD, "35:2F 35:3F"},
      {SDL_SCANCODE_2, SDLK_2, SDLK_2, SDLK_2, "03:32 03:40"},
  };
  for (const LayoutCase& c : cases) {
    for (const SDL_Keycode keycode : {c.us, c.german, c.russian}) {
      WindowKeyboard keyboard;
      const std::vector<Step> steps = {
          {c.scancode, true, false, 0, keycode},  {c.scancode, false, false, 0, keycode},
          {kLShift, true, false, 0, SDLK_LSHIFT}, {c.scancode, true, false, 0, keycode},
          {c.scancode, false, false, 0, keycode}, {kLShift, false, false, 0, SDLK_LSHIFT},
      };
      EXPECT_EQ(Play(keyboard, steps), c.codes)
          << "scancode " << c.scancode << " with keycode " << keycode;
    }
  }
}

// AltGr is the right Alt key. Some hosts send a left Ctrl press of their own just before
// it, at the same moment; that Ctrl was never pressed and must not make AltGr a Ctrl+Alt.
TEST(WindowKeyboard, AltGrIsAltNeverCtrlAlt) {
  struct AltGrCase {
    const char* name;
    std::vector<Step> steps;
    bool ctrl, alt;
  };
  const AltGrCase cases[] = {
      {"right Alt alone", {{kRAlt, true, false, 100, SDLK_MODE}}, false, true},
      {"synthetic left Ctrl at the same moment",
       {{kLCtrl, true, false, 100}, {kRAlt, true, false, 100, SDLK_MODE}},
       false,
       true},
      {"synthetic left Ctrl, AltGr repeating with it",
       {{kLCtrl, true, false, 100},
        {kRAlt, true, false, 100},
        {kLCtrl, true, true, 600},
        {kRAlt, true, true, 600}},
       false,
       true},
      {"a real left Ctrl held before",
       {{kLCtrl, true, false, 100}, {kRAlt, true, false, 400}},
       true,
       true},
      {"a real left Ctrl with a key between",
       {{kLCtrl, true, false, 100}, Down(SDL_SCANCODE_A), {kRAlt, true, false, 100}},
       true,
       true},
      {"left Ctrl after AltGr is real",
       {{kRAlt, true, false, 100}, {kLCtrl, true, false, 100}},
       true,
       true},
      {"the synthetic Ctrl ends with its release; a later one is judged anew",
       {{kLCtrl, true, false, 100},
        {kRAlt, true, false, 100},
        {kLCtrl, false, false, 200},
        {kRAlt, false, false, 200},
        {kLCtrl, true, false, 900}},
       true,
       false},
  };
  for (const AltGrCase& c : cases) {
    WindowKeyboard keyboard;
    Play(keyboard, c.steps);
    EXPECT_EQ(keyboard.Modifiers().ctrl, c.ctrl) << c.name;
    EXPECT_EQ(keyboard.Modifiers().alt, c.alt) << c.name;
  }
  // Under AltGr a letter gives Alt's character 0; once both are up it types itself again.
  WindowKeyboard keyboard;
  EXPECT_EQ(Play(keyboard, {{kLCtrl, true, false, 100},
                            {kRAlt, true, false, 100},
                            Down(SDL_SCANCODE_E),
                            Up(SDL_SCANCODE_E),
                            {kRAlt, false, false, 300},
                            {kLCtrl, false, false, 300},
                            Down(SDL_SCANCODE_E)}),
            "12:00 12:65");
}

// Keys held when the focus goes elsewhere are released there, unseen here.
TEST(WindowKeyboard, FocusLossReleasesEverything) {
  WindowKeyboard keyboard;
  Play(keyboard, {Down(kLShift), Down(kLAlt), Down(SDL_SCANCODE_KP_6)});
  keyboard.ReleaseAll();
  EXPECT_EQ(Play(keyboard, {Up(kLAlt), Down(SDL_SCANCODE_A)}), "1E:61");
}

}  // namespace
