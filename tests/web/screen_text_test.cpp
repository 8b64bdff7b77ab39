// The screen as text, which the web page's mirror reads out: whole headless runs of the
// program, the text taken where the program waits for its last key, against what the screen
// shows then (the current line in Cyrillic, the prompt row's question, file name or message).
#include "beyond_pc/screen_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "main/startup.h"
#include "run/headless.h"
#include "run/key_wait.h"
#include "support/headless_machine.h"

namespace {

// The headless frontend, noting the screen's text each time the program waits for a key.
class NotingFrontend : public HeadlessFrontend {
 public:
  NotingFrontend(std::ostream& console, std::optional<ScreenText>& last)
      : HeadlessFrontend(console), last_(last) {}
  bool ShowsScreenText() const override { return true; }
  void WaitForKey() override {
    last_ = CurrentScreenText();
    HeadlessFrontend::WaitForKey();
  }

 private:
  std::optional<ScreenText>& last_;
};

struct TextCase {
  const char* keys;  // after the start-up dialogue: layout A, 16 lines, not saved
  const char* line;
  const char* prompt;
  uint16_t line_number;
  uint16_t line_count;
  uint16_t column;
  bool insert_mode;
};

void PrintTo(const TextCase& c, std::ostream* out) {
  *out << c.keys;
}

class ScreenTextRun : public ::testing::TestWithParam<TextCase> {};

TEST_P(ScreenTextRun, IsWhatTheScreenShowsAtTheLastKey) {
  const TextCase& c = GetParam();
  ScratchDirectory folder;
  std::optional<ScreenText> last;
  std::ostringstream console;
  MachineOptions options;
  options.headless = true;
  RunSystem(std::move(options), std::make_unique<NotingFrontend>(console, last),
            ParseTestScript(std::string("ann") + c.keys));
  ASSERT_TRUE(last.has_value()) << "no text: the editor did not run";
  EXPECT_EQ(last->line, c.line);
  EXPECT_EQ(last->prompt, c.prompt);
  EXPECT_EQ(last->line_number, c.line_number);
  EXPECT_EQ(last->line_count, c.line_count);
  EXPECT_EQ(last->column, c.column);
  EXPECT_EQ(last->insert_mode, c.insert_mode);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ScreenTextRun,
    ::testing::Values(
        TextCase{"", "", "", 1, 1, 1, false},
        TextCase{"[pnvet, mnp!", "привет, мир!", "", 1, 1, 13, false},
        TextCase{"da{Enter}net{Up}{Right}{Ins}", "да", "", 1, 2, 2, true},
        // The file name as it is typed, with the caret behind it; the characters rubbed out
        // are gone.
        TextCase{"da{F7}", "да", "Enter path & file name: _", 1, 1, 3, false},
        TextCase{"da{F7}txy{Backspace}", "да", "Enter path & file name: tx_", 1, 1, 3, false},
        TextCase{"da{F7}t.txt{Enter}", "да", "Saved t.txt .. Press any key ...", 1, 1, 3, false},
        TextCase{"{F8}none{Enter}", "", "Cannot find none ... Press any key", 1, 1, 1, false},
        // The message dismissed, the strip and the legend back: no prompt.
        TextCase{"da{F7}t.txt{Enter} ", "да", "", 1, 1, 3, false},
        TextCase{"{F4}", "", "Clear all text? Are you sure (Y/N) ?", 1, 1, 1, false},
        TextCase{"{Esc}", "",
                 "Press Q to quit, E to quit & erase config.file, R to return to program : _", 1, 1,
                 1, false}));

TEST(ScreenText, IsNoneBeforeTheEditorRuns) {
  StartHeadless();
  EXPECT_FALSE(CurrentScreenText().has_value());
}

}  // namespace
