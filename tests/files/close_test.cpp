// The window's close while the editor waits for a key, in a prompt of F7 or F8, at their
// messages, at F4's question: the frontend asks as the window does, with the Esc it pushes,
// and the quit question must come whatever was waiting, with nothing saved, retrieved or
// cleared on the way, and nothing typed before it taken as its answer.
#include <gtest/gtest.h>

#include "beyond_pc/close_request.h"
#include "files_fixture.h"

namespace {

struct CloseCase {
  const char* name;
  // Keys, with {close} where the window is closed: the Esc that the close pushes.
  std::string keys;
  std::vector<std::string> text;  // afterwards
  std::vector<int> signals;
  std::string typed_ahead = {};  // keys typed before the first close, not read yet
  bool quit = false;             // the quit question was answered Q
};

void PrintTo(const CloseCase& c, std::ostream* out) {
  *out << c.name;
}

class CloseTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseTest, AsksTheQuitQuestionAndChangesNothing) {
  const CloseCase& c = GetParam();
  ScratchDirectory scratch;
  const std::string old_file = "cyrillic\r\nold\r\n";
  WriteHostBytes("doc.txt", old_file);
  // Two messages: more than 300 lines, and a byte that names no glyph (the blank's code).
  std::string odd = "cyrillic\r\n \r\n";
  for (int i = 0; i < 300; ++i) odd += "*\r\n";
  WriteHostBytes("odd.txt", odd);
  const std::set<std::string> names = {"doc.txt", "odd.txt", "kvor.cfg"};

  std::string script;
  std::set<size_t> closes;
  std::string_view rest = c.keys;
  for (size_t at = rest.find("{close}"); at != std::string_view::npos; at = rest.find("{close}")) {
    script += rest.substr(0, at);
    closes.insert(Keys(script).size());
    script += "{Esc}";
    rest.remove_prefix(at + std::string_view("{close}").size());
  }
  script += rest;

  ScreenCheck check;
  std::string fault;
  EditorRunHooks hooks;
  hooks.check = &check;
  bool first = true;
  hooks.on_wait = [&] {
    if (fault.empty()) fault = check.Check();
    const size_t next = dynamic_cast<FeedingFrontend*>(TheMachine().frontend.get())->next;
    if (closes.count(next) == 0) return;
    // As the window does: keys typed before, then the close, with its Esc behind them.
    if (first) {
      for (const BiosKey& key : Keys(c.typed_ahead)) TheMachine().keys.Push(key);
    }
    first = false;
    RequestClose();
  };
  const EditorRun run = RunEditorWith({}, Keys(script), hooks);
  EXPECT_EQ(fault, "");
  EXPECT_EQ(run.quit, c.quit);
  EXPECT_EQ(run.signals, c.signals);
  if (!c.quit) {
    EXPECT_EQ(TextLines(), c.text);
  }
  EXPECT_FALSE(CloseRequested());
  EXPECT_EQ(FolderNames(), names);
  EXPECT_EQ(ReadHostFile("doc.txt"), old_file);
}

const std::vector<std::string> kDax = {"dax"};
const std::vector<int> kQuitQuestion = {6};

INSTANTIATE_TEST_SUITE_P(
    Waits, CloseTest,
    ::testing::Values(
        CloseCase{"in_the_editor", "da{close}rx", kDax, kQuitQuestion},
        CloseCase{"answered_Q_quits", "da{close}q", {}, kQuitQuestion, {}, true},
        CloseCase{"at_the_save_prompt", "da{F7}doc.txt{close}rx", kDax, kQuitQuestion},
        CloseCase{"at_the_retrieve_prompt", "da{F8}doc.txt{close}rx", kDax, kQuitQuestion},
        CloseCase{"at_a_message", "da{F8}none.txt{Enter}{close}rx", kDax, {11, 6}},
        // The first message waits, the second shows and waits for nothing.
        CloseCase{"at_the_first_of_two_messages",
                  "da{F8}odd.txt{Enter}{close}r",
                  [] {
                    std::vector<std::string> text(300, "d");
                    text[0] = "/";
                    return text;
                  }(),
                  {11, 11, 6}},
        CloseCase{"at_the_clear_text_question", "da{F4}{close}rx", kDax, {0, 6}},
        // An E typed ahead would erase the configuration and quit with the text unsaved.
        CloseCase{"keys_typed_before_it_at_a_prompt", "da{F7}doc.txt{close}rx", kDax, kQuitQuestion,
                  "e"},
        // The editor was reading a key when both came: it types the one typed first.
        CloseCase{
            "keys_typed_before_it_in_the_editor", "da{close}rx", {"daex"}, kQuitQuestion, "e"},
        // After R the editor goes on; a second close asks again.
        CloseCase{"twice", "da{close}r{close}rx", kDax, {6, 6}},
        CloseCase{"again_at_the_quit_question", "da{close}{close}rrx", kDax, {6, 6}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
