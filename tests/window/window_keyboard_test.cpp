/*
 * Feeds hand-made SDL keyboard events to a PcKeyboard and checks, as text, what comes out, with no
 * window opened and no use of SDL's event queue. A test case is a list of steps; Play turns each
 * step into an SDL_KeyboardEvent, translates that with PcKeyEventFor and hands the result to
 * HandleKey, and ActionsOf gives the text to compare. In that text a key is its scan code and
 * character in hexadecimal, so 1E:61 is the A key giving a. The keyboard remembers shift and lock
 * keys from step to step, so the order of steps matters and each case starts with a keyboard of
 * its own.
 */
#include "window/window_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_actions.h"

namespace {

// One step of a key sequence: a press or release of a physical key.
struct Step {
  SDL_Scancode scancode;
  bool press;
  // Set for the further presses that a host sends while a key is held down.
  bool repeat = false;
  // Matters only where a case depends on the time between two keys; elsewhere it stays 0.
  uint32_t timestamp_ms = 0;
  SDL_Keycode keycode = SDLK_UNKNOWN;  // what the host's layout puts there; must not matter
};

SDL_KeyboardEvent EventFor(const Step& step) {
  // Zeroed first, so the modifier field keysym.mod stays empty: Shift, Ctrl, Alt and the locks can
  // be known only from the presses and releases in the steps.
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
  // With left Shift held and A as the key, the steps are Shift down, A down, A up, Shift up.
  for (const Step& step : Taps(keys)) steps.push_back(step);
  for (SDL_Scancode s : held) steps.push_back(Up(s));
  return steps;
}

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> steps;
  // Nothing is released between the parts: a key that one part leaves down is still down in the
  // next.
  for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

// What a sequence delivers through the PC keyboard.
std::string Play(PcKeyboard& keyboard, const std::vector<Step>& steps) {
  // The keyboard is captured by reference, so what one step changes, such as Caps Lock going on,
  // holds for the steps after it.
  return ActionsOf(steps, [&keyboard](const Step& step) {
    return keyboard.HandleKey(PcKeyEventFor(EventFor(step)));
  });
}

struct SequenceCase {
  const char* name;
  std::vector<Step> steps;
  // The expected text in order, parted by blanks; empty when the keys must deliver nothing. A key
  // without a result adds nothing: F1, F10, F11 and F12 give "3B:00 44:00 [full]", with no entry
  // for F12.
  const char* codes;
};

constexpr SDL_Scancode kLShift = SDL_SCANCODE_LSHIFT, kRShift = SDL_SCANCODE_RSHIFT,
                       kLCtrl = SDL_SCANCODE_LCTRL, kRCtrl = SDL_SCANCODE_RCTRL,
                       kLAlt = SDL_SCANCODE_LALT, kRAlt = SDL_SCANCODE_RALT,
                       kCaps = SDL_SCANCODE_CAPSLOCK, kNum = SDL_SCANCODE_NUMLOCKCLEAR;

// Each SDL scancode is the PC key at its position, and the SDL event's state, repeat and
// time stamp reach the PC keyboard.
TEST(WindowKeyboard, ScancodesArePcKeyPositions) {
  // In the last case left Ctrl and right Alt both go down at 100 ms, so that Ctrl counts as
  // invented and A gives 61 though Ctrl is not yet up; the second time they are 200 ms apart, at
  // 200 and 400, so Ctrl is real and A gives 01.
  const SequenceCase cases[] = {
      {"letters and digits", Taps({SDL_SCANCODE_A, SDL_SCANCODE_Z, SDL_SCANCODE_1, SDL_SCANCODE_0}),
       "1E:61 2C:7A 02:31 0B:30"},
      {"punctuation",
       Taps({SDL_SCANCODE_MINUS, SDL_SCANCODE_EQUALS, SDL_SCANCODE_LEFTBRACKET,
             SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_APOSTROPHE,
             SDL_SCANCODE_GRAVE, SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_COMMA, SDL_SCANCODE_PERIOD,
             SDL_SCANCODE_SLASH, SDL_SCANCODE_SPACE}),
       "0C:2D 0D:3D 1A:5B 1B:5D 27:3B 28:27 29:60 2B:5C 33:2C 34:2E 35:2F 39:20"},
      {"ISO keys: the one left of Enter is backslash, the 102nd its own",
       Taps({SDL_SCANCODE_NONUSHASH, SDL_SCANCODE_NONUSBACKSLASH}), "2B:5C 56:5C"},
      {"editing keys",
       Taps({SDL_SCANCODE_RETURN, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_TAB, SDL_SCANCODE_ESCAPE}),
       "1C:0D 0E:08 0F:09 01:1B"},
      {"function keys",
       Taps({SDL_SCANCODE_F1, SDL_SCANCODE_F10, SDL_SCANCODE_F11, SDL_SCANCODE_F12}),
       "3B:00 44:00 [full]"},
      {"keypad", Taps({SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_PERIOD}),
       "47:00 52:00 53:00"},
      {"keypad operators and Enter",
       Taps({SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_KP_MULTIPLY,
             SDL_SCANCODE_KP_DIVIDE, SDL_SCANCODE_KP_ENTER}),
       "4E:2B 4A:2D 37:2A 35:2F 1C:0D"},
      {"the cursor block",
       Taps({SDL_SCANCODE_HOME, SDL_SCANCODE_UP, SDL_SCANCODE_PAGEUP, SDL_SCANCODE_LEFT,
             SDL_SCANCODE_RIGHT, SDL_SCANCODE_END, SDL_SCANCODE_DOWN, SDL_SCANCODE_PAGEDOWN,
             SDL_SCANCODE_INSERT, SDL_SCANCODE_DELETE}),
       "47:00 48:00 49:00 4B:00 4D:00 4F:00 50:00 51:00 52:00 53:00"},
      {"the shift keys, each by its own position; a release lets go",
       Join({With({kLShift}, {SDL_SCANCODE_A}), With({kRShift}, {SDL_SCANCODE_A}),
             With({kLCtrl}, {SDL_SCANCODE_A}), With({kRCtrl}, {SDL_SCANCODE_A}),
             With({kLAlt}, {SDL_SCANCODE_A}), With({kRAlt}, {SDL_SCANCODE_A}),
             Taps({SDL_SCANCODE_A})}),
       "1E:41 1E:41 1E:01 1E:01 1E:00 1E:00 1E:61"},
      {"the lock keys toggle",
       Taps({kCaps, SDL_SCANCODE_A, kNum, SDL_SCANCODE_KP_1, kCaps, kNum, SDL_SCANCODE_A,
             SDL_SCANCODE_KP_1}),
       "1E:41 4F:31 1E:61 4F:00"},
      {"keys the PC has not",
       Taps({SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_LGUI, SDL_SCANCODE_KP_EQUALS,
             SDL_SCANCODE_INTERNATIONAL1}),
       ""},
      {"a held key repeats, a held F11 does not",
       {Down(SDL_SCANCODE_A),
        {SDL_SCANCODE_A, true, true},
        Up(SDL_SCANCODE_A),
        Down(SDL_SCANCODE_F11),
        {SDL_SCANCODE_F11, true, true},
        Up(SDL_SCANCODE_F11)},
       "1E:61 1E:61 [full]"},
      {"the time stamps tell AltGr's invented left Ctrl from a real one",
       {{kLCtrl, true, false, 100},
        {kRAlt, true, false, 100},
        {kRAlt, false, false, 150},
        {SDL_SCANCODE_A, true, false, 160},
        {kLCtrl, false, false, 170},
        {kLCtrl, true, false, 200},
        {kRAlt, true, false, 400},
        {kRAlt, false, false, 450},
        {SDL_SCANCODE_A, true, false, 460},
        {kLCtrl, false, false, 470}},
       "1E:61 1E:01"},
  };
  for (const SequenceCase& c : cases) {
    // A new keyboard for each case, since a case may end with a key still down, as A is in the
    // last one.
    PcKeyboard keyboard;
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
  // SDL's keycode for a printable key is its Unicode code point, hence the hexadecimal Cyrillic
  // and German letters. The Y position carries y, z or н, yet must give 15:79 under all three.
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
      PcKeyboard keyboard;
      // The key is tapped alone, then with left Shift held. Shift itself delivers nothing, so six
      // steps give two codes.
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

}  // namespace
