// The text a run is given (kvor FILE), the file the text belongs to and whether it is
// changed, as the window's title shows them, and Shift+F7, which saves the text back to
// that file: whole runs in-process on the headless machine, from the command line on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "beyond_pc/edited_text.h"
#include "editor/text_buffer.h"
#include "emulated_pc/machine.h"
#include "files/text_commands.h"
#include "files/text_source.h"
#include "files_fixture.h"
#include "graphics_library/graph.h"
#include "host/host_message.h"
#include "main/startup.h"
#include "run/headless.h"
#include "run/options.h"
#include "screen/graphics_setup.h"
#include "screen/screen_layout.h"
#include "support/headless_machine.h"
#include "support/host_files.h"

namespace {

const std::string kConfiguration = "\r\nA\r\n16\r\n";
const std::string kD = "cyrillic\r\n*\r\n";     // д under layout A: d
const std::string kDa = "cyrillic\r\n*\"\r\n";  // да under layout A: d and a
const std::string kB = "cyrillic\r\n$\r\n";     // б: b
const std::string kUtf8Da = "да\n";             // the same as a UTF-8 text
// A KVOR text line of 60 bytes, of which the text holds 49.
const std::string kLong = "cyrillic\r\n" + std::string(60, '*') + "\r\n";
// A UTF-8 line of 59 characters, wrapped at 49 into two, and the file it is saved back as.
std::string Words(int count) {
  std::string words;
  for (int i = 0; i < count; ++i) words += i == 0 ? "да" : " да";
  return words;
}
const std::string kToWrap = Words(20) + "\n";
const std::string kWrapped = Words(16) + "\n" + Words(4) + "\n";

struct WholeRun {
  int status = -1;
  std::string err;
  std::string title;  // the window's title as the run left it
  std::vector<std::string> lines;
};

// `kvor --headless WORDS` on `script` in the current folder, layout A set, as main runs it.
WholeRun RunWords(const std::vector<std::string>& words, const std::string& script) {
  WriteHostFile("kvor.cfg", kConfiguration);
  std::vector<const char*> argv = {"kvor", "--headless", "--keys=keys"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  ParsedCommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(parsed.action, ParsedCommandLine::Action::Run) << parsed.error;
  std::ostringstream console;
  std::ostringstream errors;
  std::streambuf* const host_errors = std::cerr.rdbuf(errors.rdbuf());
  WholeRun run;
  run.status = RunSystem(std::move(parsed.options), std::make_unique<HeadlessFrontend>(console),
                         ParseTestScript(script));
  std::cerr.rdbuf(host_errors);
  run.err = errors.str();
  run.title = WindowTitle(false);
  for (uint16_t i = 1; i <= Editor.LineCount; ++i) run.lines.emplace_back(TextBuffer[i].Text());
  return run;
}

const std::string kUsedUp = "kvor: the key script is used up while the program waits for a key\n";

// The title names the file the text was opened from, retrieved from or saved to last, and
// marks the text while it differs from what it was then: the text is compared, so a key
// typed and taken back leaves it unchanged.
struct TitleCase {
  const char* name;
  std::vector<std::string> words;
  std::string script;
  std::string title;
};

void PrintTo(const TitleCase& c, std::ostream* out) {
  *out << c.name;
}

class TitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleTest, NamesTheTextsFileAndMarksItWhileChanged) {
  ScratchDirectory scratch;
  WriteHostFile("a", kDa);
  WriteHostFile("docs/b", kB);
  const WholeRun run = RunWords(GetParam().words, GetParam().script);
  EXPECT_EQ(run.status, 124) << run.err;
  EXPECT_EQ(run.title, GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TitleTest,
    ::testing::Values(
        TitleCase{"nothing_typed", {}, "", "KVOR"},
        TitleCase{"a_key_typed", {}, "d", "KVOR \u2022"},
        TitleCase{"a_key_typed_and_taken_back", {}, "d{Backspace}", "KVOR"},
        TitleCase{"a_line_added_and_deleted", {}, "{Enter}{F2}", "KVOR"},
        TitleCase{"only_the_cursor_moved", {"a"}, "{Right}{End}{Down}", "KVOR \u2014 a"},
        TitleCase{"saved", {}, "da{F7}t{Enter}x", "KVOR \u2014 t"},
        TitleCase{"saved_into_a_folder", {}, "da{F7}docs\\t{Enter}x", "KVOR \u2014 t"},
        TitleCase{"saved_then_typed", {}, "da{F7}t{Enter}xb", "KVOR \u2014 t \u2022"},
        TitleCase{"a_save_that_failed", {}, "da{F7}no/such/t{Enter}x", "KVOR \u2022"},
        TitleCase{"opened", {"a"}, "", "KVOR \u2014 a"},
        TitleCase{"opened_then_typed", {"a"}, "b", "KVOR \u2014 a \u2022"},
        TitleCase{"opened_then_cleared", {"a"}, "{F4}y", "KVOR \u2014 a \u2022"},
        TitleCase{"retrieved", {"a"}, "b{F8}docs/b{Enter}", "KVOR \u2014 b"},
        TitleCase{"a_retrieve_that_failed", {"a"}, "b{F8}c{Enter}x", "KVOR \u2014 a \u2022"},
        TitleCase{"not_found_at_the_start", {"c"}, "x", "KVOR"},
        TitleCase{"in_the_ukrainian_reading", {"u"}, "", "KVOR (Ukrainian)"},
        TitleCase{"opened_in_the_ukrainian_reading",
                  {"a", "u"},
                  "b",
                  "KVOR \u2014 a \u2022 (Ukrainian)"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The host's message takes the text's place until the next key; the visual bell's marks
// stand around the text's title.
TEST(WindowTitle, TheHostsMessageAndTheBellStandAsEver) {
  ScratchDirectory scratch;
  WriteHostFile("a", kDa);
  RunWords({"a"}, "b");
  EXPECT_EQ(WindowTitle(true), "\u266A KVOR \u2014 a \u2022 \u266A");
  SayToUser("the printer is not ready: why");
  EXPECT_EQ(WindowTitle(false), "KVOR - the printer is not ready: why");
  EXPECT_EQ(WindowTitle(true), "\u266A KVOR \u266A - the printer is not ready: why");
}

// The text named on the command line is read once the editor shows its first page, as F8
// reads a file: its messages on the prompt row, where a key goes on, and on standard error;
// a file that cannot be read leaves the empty text.
struct StartCase {
  const char* name;
  std::vector<std::string> words;
  std::string script;
  std::vector<std::string> lines;  // the text at the end
  std::string err;                 // standard error before the script's end
};

void PrintTo(const StartCase& c, std::ostream* out) {
  *out << c.name;
}

class StartFileTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartFileTest, IsReadAsF8ReadsAFile) {
  ScratchDirectory scratch;
  WriteHostFile("a", kDa);
  WriteHostFile("docs/b", kB);
  WriteHostFile("html", "<html>\r\n");
  WriteHostFile("long", "cyrillic\r\n" + std::string(60, '*') + "\r\n");
  WriteHostFile("da.txt", kUtf8Da);
  std::string words;
  for (int i = 0; i < 20; ++i) words += "да ";
  WriteHostFile("words.txt", words + "\n");
  WriteHostFile("picture.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR");
  const StartCase& c = GetParam();
  const WholeRun run = RunWords(c.words, c.script);
  EXPECT_EQ(run.status, 124);
  EXPECT_EQ(run.lines, c.lines);
  EXPECT_EQ(run.err, c.err + kUsedUp);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StartFileTest,
    ::testing::Values(
        StartCase{"a_kvor_text", {"a"}, "", {"da"}, ""},
        StartCase{"in_a_folder_in_other_letter_case", {"DOCS/B"}, "", {"b"}, ""},
        StartCase{"with_the_u_after_it", {"a", "u"}, "", {"da"}, ""},
        StartCase{"missing", {"Ukr"}, "x", {""}, "kvor: Cannot find Ukr\n"},
        StartCase{"a_folder", {"docs"}, "x", {""}, "kvor: Cannot find docs\n"},
        StartCase{"not_a_text", {"html"}, "x", {""}, "kvor: File html not correct format\n"},
        StartCase{"a_line_cut",
                  {"long"},
                  "x",
                  {std::string(49, 'd')},
                  "kvor: long: 1 line cut at 49 characters\n"},
        StartCase{"a_utf8_text", {"da.txt"}, "", {"da"}, ""},
        StartCase{"a_utf8_text_wrapped",
                  {"words.txt"},
                  "x",
                  {"da da da da da da da da da da da da da da da da", "da da da da"},
                  "kvor: words.txt: 1 line wrapped at 49 characters\n"},
        StartCase{
            "no_text", {"picture.png"}, "x", {""}, "kvor: File picture.png not correct format\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Shift+F7 saves the text to the file it belongs to, in its format, with F7's messages; a
// text without a file asks for the name as F7 does.
struct BackCase {
  const char* name;
  std::vector<std::string> words;
  std::string script;
  std::map<std::string, std::string> files;  // what the folder holds at the end
  std::string title;
};

void PrintTo(const BackCase& c, std::ostream* out) {
  *out << c.name;
}

class SaveBackTest : public ::testing::TestWithParam<BackCase> {};

TEST_P(SaveBackTest, WritesTheFileTheTextBelongsTo) {
  ScratchDirectory scratch;
  WriteHostFile("a", kDa);
  WriteHostFile("u8", "да\nда\n");
  WriteHostFile("crlf", "\xEF\xBB\xBFда\r\nда\r\n");
  WriteHostFile("open", "да\nда");
  WriteHostFile("a ", kDa);
  WriteHostFile("a\\b", kDa);
  WriteHostFile("typo", "„да“ – да…\n");
  WriteHostFile("wrap", kToWrap);
  WriteHostFile("long", kLong);
  const BackCase& c = GetParam();
  const WholeRun run = RunWords(c.words, c.script);
  EXPECT_EQ(run.status, 124) << run.err;
  for (const auto& [name, bytes] : c.files) EXPECT_EQ(ReadHostFile(name), bytes) << name;
  EXPECT_EQ(run.title, c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SaveBackTest,
    ::testing::Values(
        BackCase{"to_the_file_opened",
                 {"a"},
                 "{Ins}b{Shift+F7}x",
                 {{"a", "cyrillic\r\n$*\"\r\n"}},
                 "KVOR \u2014 a"},
        BackCase{"without_a_file_it_asks_as_f7",
                 {},
                 "b{Shift+F7}t{Enter}x",
                 {{"t", kB}},
                 "KVOR \u2014 t"},
        BackCase{"to_the_file_saved_last",
                 {"a"},
                 "{F7}t{Enter}xb{Shift+F7}x",
                 {{"a", kDa}, {"t", "cyrillic\r\n$\"\r\n"}},
                 "KVOR \u2014 t"},
        BackCase{"to_the_file_retrieved_last",
                 {},
                 "b{F7}t{Enter}x{F8}a{Enter}{Del}{Shift+F7}x",
                 {{"a", "cyrillic\r\n\"\r\n"}, {"t", kB}},
                 "KVOR \u2014 a"},
        // A UTF-8 text stays UTF-8, in its file's form: line ends, byte order mark, the last
        // line's end or none.
        BackCase{"a_utf8_text", {"u8"}, "a{Shift+F7}x", {{"u8", "аа\nда\n"}}, "KVOR \u2014 u8"},
        BackCase{"a_utf8_text_with_cr_lf_and_a_byte_order_mark",
                 {"crlf"},
                 "a{Shift+F7}x",
                 {{"crlf", "\xEF\xBB\xBFаа\r\nда\r\n"}},
                 "KVOR \u2014 crlf"},
        BackCase{"a_utf8_text_without_its_last_line_end",
                 {"open"},
                 "a{Shift+F7}x",
                 {{"open", "аа\nда"}},
                 "KVOR \u2014 open"},
        BackCase{"a_utf8_text_unchanged_is_written_as_it_was",
                 {"crlf"},
                 "{Shift+F7}x",
                 {{"crlf", "\xEF\xBB\xBFда\r\nда\r\n"}},
                 "KVOR \u2014 crlf"},
        BackCase{"a_utf8_text_saved_with_f7_is_a_kvor_text_from_then_on",
                 {"u8"},
                 "{F7}t{Enter}xb{Shift+F7}x",
                 {{"u8", "да\nда\n"}, {"t", "cyrillic\r\n$\"\r\n*\"\r\n"}},
                 "KVOR \u2014 t"},
        // A host file's name that no DOS name is, as the file manager gives it, is the file
        // spelt so, not the one that DOS would make of it; the title shows it as a DOS name.
        BackCase{"a_name_with_a_blank_at_its_end",
                 {"a "},
                 "{Ins}b{Shift+F7}x",
                 {{"a ", "cyrillic\r\n$*\"\r\n"}, {"a", kDa}},
                 "KVOR \u2014 a"},
        BackCase{"a_name_with_a_backslash",
                 {"a\\b"},
                 "{Ins}b{Shift+F7}x",
                 {{"a\\b", "cyrillic\r\n$*\"\r\n"}, {"a", kDa}},
                 "KVOR \u2014 b"},
        // What the reading changed but kept the meaning of is written as the text holds it.
        BackCase{"a_utf8_text_with_typographic_characters",
                 {"typo"},
                 "x{Shift+F7}x",
                 {{"typo", "\"да\" - да...\n"}},
                 "KVOR \u2014 typo"},
        BackCase{"a_utf8_text_wrapped",
                 {"wrap"},
                 "x{Shift+F7}x",
                 {{"wrap", kWrapped}},
                 "KVOR \u2014 wrap"},
        // A text that lost part of its file is saved back once it belongs to another file.
        BackCase{"a_text_not_read_whole_saved_with_f7",
                 {"long"},
                 "x{F7}t{Enter}xb{Shift+F7}x",
                 {{"long", kLong}, {"t", "cyrillic\r\n$" + std::string(48, '*') + "\r\n"}},
                 "KVOR \u2014 t"},
        BackCase{"a_text_not_read_whole_then_another_retrieved",
                 {"long"},
                 "x{F8}a{Enter}{Del}{Shift+F7}x",
                 {{"long", kLong}, {"a", "cyrillic\r\n\"\r\n"}},
                 "KVOR \u2014 a"},
        BackCase{"a_missing_start_file_is_no_file_of_the_text",
                 {"new"},
                 "xb{Shift+F7}t{Enter}x",
                 {{"t", kB}},
                 "KVOR \u2014 t"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A text that does not hold the whole file it was read from is not written over it, which
// would take what the text lost from the file for good: the file stays byte for byte, the
// refusal is said on the prompt row, and on standard error with what was lost, and the run's
// status tells of a text not saved, as for any save that failed.
struct RefusalCase {
  const char* name;
  std::string bytes;  // the file's
  std::string script;
  std::string lost;           // what standard error says was lost
  std::string said_at_start;  // the notices at the start, on standard error
  bool changed = false;       // the script changes the text
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class SaveBackRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SaveBackRefusalTest, LeavesAFileNotReadWholeAsItWas) {
  ScratchDirectory scratch;
  const RefusalCase& c = GetParam();
  WriteHostFile("doc", c.bytes);
  const WholeRun run = RunWords({"doc"}, c.script + "{Shift+F7}x{Esc}q");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadHostFile("doc"), c.bytes);
  EXPECT_EQ(FolderNames(), (std::set<std::string>{"doc", "kvor.cfg"}));
  EXPECT_EQ(run.title, c.changed ? "KVOR \u2014 doc \u2022" : "KVOR \u2014 doc");
  EXPECT_EQ(run.err, c.said_at_start +
                         "kvor: \"doc\" was not written: the text does not hold all of the file (" +
                         c.lost +
                         "): saved back, the file would lose the rest; F7 saves the text under "
                         "another name\n");
}

std::string RussianLines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += "строка " + std::to_string(i + 1) + "\n";
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveBackRefusalTest,
    ::testing::Values(
        RefusalCase{"a_utf8_text_of_400_lines", RussianLines(400), "x",
                    "only the first 300 lines were read",
                    "kvor: doc: Only the first 300 lines were read\n"},
        RefusalCase{"a_utf8_text_with_latin_letters", "привет hello\n", "x",
                    "5 characters without a glyph read as ?",
                    "kvor: doc: 5 characters without a glyph read as ?\n"},
        RefusalCase{"a_kvor_text_with_a_line_of_60", kLong, "x", "1 line cut at 49 characters",
                    "kvor: doc: 1 line cut at 49 characters\n"},
        RefusalCase{"a_kvor_text_with_bytes_without_a_glyph", "cyrillic\r\n*\x8D\r\n", "x",
                    "1 byte without a glyph read as ?",
                    "kvor: doc: 1 byte without a glyph read as ?\n"},
        RefusalCase{"a_utf8_text_with_more_after_a_byte_26", "да\n\x1Aда\n", "x",
                    "only the text before a byte 26 was read",
                    "kvor: doc: Only the text before a byte 26 was read\n"},
        RefusalCase{"every_loss_said", RussianLines(299) + "a\n" + RussianLines(1), "xx",
                    "only the first 300 lines were read, 1 character without a glyph read as ?",
                    "kvor: doc: Only the first 300 lines were read\n"
                    "kvor: doc: 1 character without a glyph read as ?\n"},
        // Changed since the read, the text is refused all the same.
        RefusalCase{"typed_at", kLong, "xb", "1 line cut at 49 characters",
                    "kvor: doc: 1 line cut at 49 characters\n", true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The refusal on the prompt row, a long name cut from its front as every message cuts one,
// within the row's 49 cells on the narrowest cells (VGA) and the widest (Hercules); with
// the bottom area back nothing of it is left.
TEST(SaveBack, TheRefusalFitsThePromptRow) {
  const std::string tail = " was not read whole: F7 saves the text ... Press any key ... ";
  for (const char* adapter : {"vga", "herc"}) {
    for (const size_t length : {8, 120}) {
      ScratchDirectory scratch;
      std::string name;
      while (name.size() < length) name += "MWmw0123il";
      name.resize(length);
      WriteHostBytes(name, kLong);
      const std::string script = "{F8}" + name + "{Enter}{Home}{Shift+F7}";
      std::vector<uint8_t> row;
      const auto [run, fault] = RunCheckedLooking(
          script + "{Home}{End}",
          [&](size_t next) {
            if (next == Keys(script).size()) row = PromptRowPixels();
          },
          {}, adapter);
      EXPECT_EQ(fault, "") << adapter << " " << length;
      EXPECT_EQ(PixelsPastTheRow(row), 0) << adapter << " " << length;
      // The whole name, or the longest end of it behind "..." that ends within the row.
      std::string expected;
      for (size_t cut = 0; cut <= name.size(); ++cut) {
        expected = "   " + (cut == 0 ? name : "..." + name.substr(cut)) + tail;
        if (TextWidth(expected) <= MaxLineLength * CellWidth) break;
      }
      EXPECT_EQ(expected.find(name) != std::string::npos, length == 8) << adapter;
      EXPECT_EQ(row, PromptRowShowing(expected)) << adapter << " " << length << " " << expected;
      EXPECT_EQ(run.signals, (std::vector<int>{11, 1})) << adapter << " " << length;
      EXPECT_EQ(ReadHostFile(name), kLong);
    }
  }
}

// A save back that fails says why, as F7 does, and leaves the file and the text's state as
// they were.
TEST(SaveBack, AFileThatCannotBeWrittenStaysAndTheTextStaysChanged) {
  ScratchDirectory scratch;
  WriteHostFile("a", kDa);
  ASSERT_EQ(chmod("a", 0444), 0);
  const WholeRun run = RunWords({"a"}, "b{Shift+F7}x");
  EXPECT_EQ(run.status, 124);
  EXPECT_EQ(ReadHostFile("a"), kDa);
  EXPECT_EQ(run.title, "KVOR \u2014 a \u2022");
  EXPECT_NE(run.err.find("kvor: \"a\" was not written"), std::string::npos) << run.err;
}

// A name from outside the program, which the keyboard cannot type, shows on the prompt row
// with a '?' for each character that the row's font has not.
TEST(SaveBack, SaysANameBeyondAsciiWithAMarkForEachCharacter) {
  ScratchDirectory scratch;
  RunEditorWith({}, Keys("d"));
  TextBelongsTo("Письмо.txt", TextFileFormat{});
  const std::vector<uint8_t> row = RunCommandShowing(SaveTextBack, "x");
  EXPECT_EQ(row, PromptRowShowing("   Saved ??????.txt .. Press any key ... "));
  EXPECT_EQ(ReadHostFile("Письмо.txt"), kD);
}

// A UTF-8 text that would not read back as the text is not written: in the Ukrainian
// reading the і of layout A's | key and the і that the - key types in place of ы are one
// character. The file stays as it was, the prompt row says where, standard error why, and
// the run's status tells of the text not saved.
TEST(SaveBack, AUtf8TextThatWouldReadBackOtherwiseIsRefused) {
  ScratchDirectory scratch;
  WriteHostFile("uk.txt", "ґанок\n");
  const WholeRun run = RunWords({"uk.txt", "u"}, "{End}{Ins}|-{Shift+F7}x{Esc}q");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadHostFile("uk.txt"), "ґанок\n");
  EXPECT_EQ(run.title, "KVOR \u2014 uk.txt \u2022 (Ukrainian)");
  EXPECT_EQ(run.err,
            "kvor: \"uk.txt\" was not written: the text cannot be written back as UTF-8: line 1, "
            "column 5: glyph 93, \"\u0456\", reads back as glyph 54\n");
}

}  // namespace
