// InputLine on the prompt row: the characters it gives back, and the screen with and
// without its caret.
#include "editor/line_input.h"

#include <gtest/gtest.h>

#include "emulated_pc/screen_image.h"
#include "support/editor_fixture.h"

namespace {

// One row of the table. `keys` has to end with its only Enter, because the test takes the wait
// before the last key as the moment to look at the caret. `signals` may be left out where none is
// expected.
struct InputCase {
  const char* name;
  std::string keys;  // the last key is Enter
  std::string result;
  std::vector<int> signals = {};
};

// GoogleTest finds this by argument-dependent lookup and shows the name with a case.
void PrintTo(const InputCase& c, std::ostream* out) {
  *out << c.name;
}

// The screen as `before` with `text` written from (x, y) in TextColor.
std::vector<uint8_t> WithText(const std::vector<uint8_t>& before, int16_t x, int16_t y,
                              const std::string& text) {
  std::vector<uint8_t>& screen = ScreenPixels();
  // A copy, since the expected picture is drawn on the live screen itself; pixels and colour are
  // put back afterwards.
  const std::vector<uint8_t> actual = screen;
  const uint16_t color = GetColor();
  screen = before;
  SetColor(TextColor);
  MoveTo(x, y);
  OutText(text);
  std::vector<uint8_t> expected = ScreenPixels();  // the text held back written too
  screen = actual;
  SetColor(color);
  return expected;
}

class LineInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(LineInput, GivesTheCharactersAndLeavesThemDrawnWithoutTheCaret) {
  const InputCase& c = GetParam();
  ScratchDirectory scratch;
  const std::vector<BiosKey> keys = Keys(c.keys);
  std::vector<uint8_t> before;
  int16_t x = 0;
  int16_t y = 0;
  std::string text;
  size_t waits = 0;
  bool caret_shown = false;
  EditorRunHooks hooks;
  hooks.body = [&] {
    OpenPromptRow();
    SetColor(TextColor);
    OutText("   Name: ");
    x = GetX();
    y = GetY();
    // Taken after the label, so that a comparison differs only by what InputLine draws.
    before = ScreenPixels();
    InputLine(text);
  };
  hooks.on_wait = [&] {
    // Before the Enter: the text so far with the caret after it.
    if (++waits == keys.size()) {
      // With "ab{Backspace}c{Enter}" there are five keys, so the fifth wait must show "ac_". If
      // that wait never comes, the flag stays false and the test fails.
      caret_shown = ScreenPixels() == WithText(before, x, y, c.result + "_");
    }
  };
  const EditorRun run = RunEditorWith({}, keys, hooks);
  ASSERT_TRUE(run.quit) << "InputLine did not return";
  EXPECT_EQ(text, c.result);
  EXPECT_TRUE(caret_shown);
  EXPECT_TRUE(ScreenPixels() == WithText(before, x, y, c.result));
  EXPECT_EQ(GetX(), x + TextWidth(c.result));
  EXPECT_EQ(GetY(), y);
  // WithText puts back the colour it found, so this is still the one InputLine left.
  EXPECT_EQ(GetColor(), TextColor);
  EXPECT_EQ(run.signals, c.signals);
}

// In the last case 255 characters fill the line, x and y are refused with one signal 1 each,
// Backspace leaves 254, and z makes 255 again. Ctrl+Backspace arrives as character 127 and is kept
// as text.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineInput,
    ::testing::Values(
        InputCase{"enter_at_once_gives_nothing", "{Enter}", ""},
        InputCase{"backspace_before_any_character_is_ignored", "{Backspace}ab{Enter}", "ab"},
        InputCase{"backspace_takes_back_by_the_width_of_the_character", "ab{Backspace}c{Enter}",
                  "ac"},
        InputCase{"backspace_to_the_start_and_on", "wM{Backspace}{Backspace}{Backspace}i{Enter}",
                  "i"},
        InputCase{"escape_tab_and_control_codes_are_ignored",
                  "a{Esc}{Tab}{Ctrl+Enter}{scan=2E char=03}b{Enter}", "ab"},
        InputCase{"keys_without_a_character_type_nothing",
                  "a{Left}{Up}{F7}{PgDn}{Home}{Del}b{Enter}", "ab"},
        InputCase{"codes_128_to_255_are_characters", "{Alt+130}{Alt+255}{Ctrl+Backspace}{Enter}",
                  "\x82\xFF\x7F"},
        InputCase{"characters_are_neither_folded_nor_mapped", "AbC:\\x.Txt{Enter}", "AbC:\\x.Txt"},
        InputCase{"past_255_characters_each_is_refused",
                  std::string(255, 'n') + "xy{Backspace}z{Enter}",
                  std::string(254, 'n') + "z",
                  {1, 1}}));

}  // namespace
