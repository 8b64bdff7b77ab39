// F8 of a UTF-8 text: read by the one rule as the converter reads it, wrapped, keeping what
// it can, under each layout and in both readings, with what the text does not hold of the
// file told once each, in order, as F8 tells it of a KVOR file; and what is no text refused
// as ever. The screen is checked after every key.
#include <gtest/gtest.h>

#include "config/configuration.h"
#include "files/text_reading.h"
#include "files_fixture.h"

namespace {

std::string Repeated(std::string_view text, size_t times) {
  std::string repeated;
  for (size_t k = 0; k < times; ++k) repeated += text;
  return repeated;
}

// "   WORDS ... Press any key ", as the prompt row shows a notice.
std::string Notice(const std::string& words) {
  return "   " + words + " ... Press any key ";
}

struct Utf8RetrieveCase {
  const char* name;
  char layout;
  bool ukrainian;
  std::string bytes;                  // the file doc.txt
  std::vector<std::string> text;      // after F8, key characters of the layout
  std::vector<std::string> messages;  // on the prompt row, one after another
};

void PrintTo(const Utf8RetrieveCase& c, std::ostream* out) {
  *out << c.name;
}

class Utf8RetrieveTest : public ::testing::TestWithParam<Utf8RetrieveCase> {};

// The text "ab" is typed first: a refused file leaves it, with the cursor after it.
TEST_P(Utf8RetrieveTest, ReadsTheTextByTheRuleAndSaysWhatItChanged) {
  const Utf8RetrieveCase& c = GetParam();
  ScratchDirectory scratch;
  WriteHostBytes("doc.txt", c.bytes);
  const std::string retrieve = "ab{F8}doc.txt{Enter}";
  std::string keys = retrieve;
  for (size_t i = 0; i < c.messages.size(); ++i) keys += "{Home}";
  std::vector<std::vector<uint8_t>> rows;
  const size_t first_message_key = Keys(retrieve).size();
  ScreenCheck check;
  std::string fault;
  EditorRunHooks hooks;
  hooks.check = &check;
  hooks.on_wait = [&] {
    if (fault.empty()) fault = check.Check();
    const size_t next = dynamic_cast<FeedingFrontend*>(TheMachine().frontend.get())->next;
    if (next >= first_message_key && next < first_message_key + c.messages.size()) {
      rows.push_back(PromptRowPixels());
    }
  };
  // The reading is the font's; the glyphs' shapes do not matter here.
  hooks.body = [&] {
    UkrainianFont = c.ukrainian;
    RunEditor(Commands);
  };
  const EditorRun run = RunEditorWith({.layout = c.layout}, Keys(keys), hooks);
  EXPECT_EQ(fault, "");
  EXPECT_EQ(TextLines(), c.text);
  ASSERT_EQ(rows.size(), c.messages.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i], PromptRowShowing(c.messages[i])) << c.messages[i];
  }
  EXPECT_EQ(run.signals, std::vector<int>(c.messages.size(), 11));
  const bool refused = c.text == std::vector<std::string>{"ab"};
  EXPECT_EQ(CursorColumn, refused ? 3 : 1);
  EXPECT_EQ(CursorRow, 1);
  EXPECT_EQ(Editor.CurrentLine, 1);
}

const std::vector<std::string> kRefused = {"ab"};
const std::string kNotCorrect = "   File doc.txt not correct format ... Press any key ";
const std::string kWord60 = Repeated("д", 60);

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8RetrieveTest,
    ::testing::Values(
        Utf8RetrieveCase{"Russian under A", 'A', false, "да\nа\n", {"da", "a"}, {}},
        Utf8RetrieveCase{"Russian under B", 'B', false, "да\nа\n", {"lf", "f"}, {}},
        // ’ « » — as F8 reads them of a KVOR file: layout B has no keys for them.
        Utf8RetrieveCase{"marks fixed up under B",
                         'B',
                         false,
                         "«да» — ’\n",
                         {"4lf4 2 4"},
                         {Notice("4 quotes and dashes read as \" and -")}},
        Utf8RetrieveCase{"a mark fixed up under D",
                         'D',
                         false,
                         "—\n",
                         {"2"},
                         {Notice("1 quote or dash read as \" or -")}},
        Utf8RetrieveCase{"marks kept under A", 'A', false, "«да» — ’\n", {"<da> ? @"}, {}},
        Utf8RetrieveCase{"empty lines at the end", 'A', false, "да\n\n\n", {"da", "", ""}, {}},
        // Ґ and і on the keys of Ъ and ы under layout A; ’ is the apostrophe of both readings.
        Utf8RetrieveCase{"Ukrainian under A", 'A', true, "Ґі’\n", {"}-@"}, {}},
        Utf8RetrieveCase{"a Russian letter in the Ukrainian reading",
                         'A',
                         true,
                         "Ыа\n",
                         {"/a"},
                         {Notice("1 character without a glyph read as ?")}},
        Utf8RetrieveCase{
            "CR LF and a byte order mark", 'A', false, "\xEF\xBB\xBFда\r\nа", {"da", "a"}, {}},
        // A lone CR ends a line in every file the system reads, a UTF-8 one at F8 too.
        Utf8RetrieveCase{"a lone CR", 'A', false, "да\rа", {"da", "a"}, {}},
        Utf8RetrieveCase{"a long line wrapped",
                         'A',
                         false,
                         "а " + kWord60 + "\n",
                         {"a", std::string(49, 'd'), std::string(11, 'd')},
                         {Notice("1 line wrapped at 49 characters")}},
        // Under A the quotation mark is on #, the question mark on /.
        Utf8RetrieveCase{"typographic characters",
                         'A',
                         false,
                         "„да…“\n",
                         {"#da...#"},
                         {Notice("3 typographic characters replaced")}},
        Utf8RetrieveCase{"Latin letters",
                         'A',
                         false,
                         "даQz\n",
                         {"da//"},
                         {Notice("2 characters without a glyph read as ?")}},
        Utf8RetrieveCase{
            "a tab", 'A', false, "\tда\n", {"        da"}, {Notice("1 tab read as blanks")}},
        Utf8RetrieveCase{"400 lines",
                         'A',
                         false,
                         Repeated("д\n", 400),
                         std::vector<std::string>(300, "d"),
                         {Notice("Only the first 300 lines were read")}},
        Utf8RetrieveCase{
            "all of them, in order",
            'B',
            false,
            "а " + kWord60 + "\n„Q\t\n" + Repeated("д\n", 300),
            [] {
              std::vector<std::string> text = {"f", std::string(49, 'l'), std::string(11, 'l'),
                                               "49      "};
              text.resize(300, "l");
              return text;
            }(),
            {Notice("Only the first 300 lines were read"),
             Notice("1 line wrapped at 49 characters"), Notice("1 typographic character replaced"),
             Notice("1 tab read as blanks"), Notice("1 character without a glyph read as ?")}},
        // What is neither format is refused as ever, and the text stays.
        Utf8RetrieveCase{"ASCII alone", 'A', false, "hello\n", kRefused, {kNotCorrect}},
        Utf8RetrieveCase{"a PNG",
                         'A',
                         false,
                         std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
                         kRefused,
                         {kNotCorrect}},
        Utf8RetrieveCase{"windows-1251", 'A', false, "\xE4\xE0\r\n", kRefused, {kNotCorrect}},
        Utf8RetrieveCase{"a control byte", 'A', false, "да\x01\n", kRefused, {kNotCorrect}},
        Utf8RetrieveCase{
            "a bad line after good ones", 'A', false, "да\nа\n\xFF\n", kRefused, {kNotCorrect}}),
    [](const auto& param_info) {
      std::string id = param_info.param.name;
      for (char& ch : id) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return id;
    });

// The longest notice, with the largest count a text can have, stays within the prompt row's
// 49 cells on the narrowest cells (VGA) and on the widest (Hercules).
TEST(Utf8RetrieveNotices, FitThePromptRow) {
  const std::string latin = Repeated("Q", 49) + "\n";
  for (const char* adapter : {"vga", "herc"}) {
    ScratchDirectory scratch;
    WriteHostBytes("doc.txt", "д" + Repeated("Q", 48) + "\n" + Repeated(latin, 300));
    const std::string retrieve = "ab{F8}doc.txt{Enter}";
    std::vector<std::vector<uint8_t>> rows;
    const size_t first = Keys(retrieve).size();
    const auto [run, fault] = RunCheckedLooking(
        retrieve + "{Home}{Home}",
        [&](size_t next) {
          if (next >= first && next < first + 2) rows.push_back(PromptRowPixels());
        },
        {}, adapter);
    EXPECT_EQ(fault, "") << adapter;
    ASSERT_EQ(rows.size(), 2u) << adapter;
    EXPECT_EQ(rows[0], PromptRowShowing(Notice("Only the first 300 lines were read"))) << adapter;
    EXPECT_EQ(rows[1], PromptRowShowing(Notice("14699 characters without a glyph read as ?")))
        << adapter;
    for (const std::vector<uint8_t>& row : rows) EXPECT_EQ(PixelsPastTheRow(row), 0) << adapter;
  }
}

}  // namespace
