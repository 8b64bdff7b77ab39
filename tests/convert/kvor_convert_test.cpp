// kvor-convert through its command line: conversions both ways, the round trip, and each
// mistake with its message and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "charset/keyboard_layouts.h"
#include "support/headless_machine.h"
#include "support/host_files.h"
#include "support/launcher.h"

namespace {

namespace fs = std::filesystem;

// The bytes of a file, empty when there is none.
std::string ReadFile(const std::string& path) {
  // A missing file and an empty one look the same here, so tests that need to know whether a file
  // exists ask fs::exists or FilesHere.
  return ReadHostFile(path).value_or("");
}

void WriteFile(const std::string& path, const std::string& bytes) {
  WriteHostFile(path, bytes);
}

// `kvor-convert ARGS` (blank-separated) in the current directory.
Launch Convert(const std::string& args) {
  return Launch({KVOR_CONVERT_PROGRAM}).Args(args);
}

// Runs `kvor-convert ARGS` in the current directory to its end, standard input from `input`
// (a path), standard output to `output` (collected when it is the default) and error
// collected.
ProgramRun RunConvert(const std::string& args, const std::string& input = "/dev/null",
                      Stream output = Stream::Captured()) {
  return RunToEnd(Convert(args).Input(Stream::File(input)).Output(std::move(output)));
}

// The files of the current directory.
std::set<std::string> FilesHere() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename());
  return names;
}

// A text file of the given glyphs, 49 to a line.
std::string TextFileOf(const std::vector<int>& glyphs) {
  std::string bytes = "cyrillic\r\n";
  for (size_t k = 0; k < glyphs.size(); ++k) {
    // A glyph is stored as its number plus 32: glyph 10 becomes byte 42, '*', and glyph 108
    // becomes byte 140. Numbers above 95 give bytes past 127, hence the cast to char.
    bytes += static_cast<char>(glyphs[k] + 32);
    // The second condition ends the last, shorter line. As both share one line end, a last line of
    // exactly 49 glyphs does not gain an empty line after it. 100 glyphs give lines of 49, 49 and
    // 2.
    if (k % 49 == 48 || k + 1 == glyphs.size()) bytes += "\r\n";
  }
  return bytes;
}

// Every glyph that a key of some layout types, in code order.
std::vector<int> GlyphsTheLayoutsType() {
  std::set<int> glyphs;
  for (const LayoutTable& table : LayoutTables) {
    // The loop stops before the last entry of each table, which is not counted as a typed glyph.
    // The set drops glyphs that several keys or layouts share.
    for (size_t key = 0; key + 1 < table.size(); ++key) glyphs.insert(table[key]);
  }
  return {glyphs.begin(), glyphs.end()};
}

TEST(KvorConvert, AFileConvertedToUtf8AndBackIsTheSameByteForByte) {
  ScratchDirectory scratch;
  const std::vector<int> glyphs = GlyphsTheLayoutsType();
  ASSERT_EQ(glyphs.size(), 100u);  // 95 of layout A, and № / _ % § of B, C and D
  std::vector<int> without_93 = glyphs;
  std::erase(without_93, 93);
  const struct {
    std::string to_utf8;
    std::string from_utf8;
    std::vector<int> glyphs;
  } rows[] = {
      {"--to-utf8", "--from-utf8", glyphs},
      {"--to-utf8 --crlf", "--from-utf8", glyphs},
      {"--to-utf8 --ukrainian", "--from-utf8 --ukrainian", without_93},
      {"--to-utf8 --ukrainian --crlf", "--from-utf8 --ukrainian", without_93},
  };
  for (const auto& row : rows) {
    WriteFile("text.kvr", TextFileOf(row.glyphs));
    const ProgramRun there = RunConvert(row.to_utf8 + " text.kvr text.txt");
    ASSERT_EQ(there.exit_status, 0) << row.to_utf8 << "\n" << there.err;
    EXPECT_EQ(there.err, "") << row.to_utf8;
    const ProgramRun back = RunConvert(row.from_utf8 + " text.txt back.kvr");
    ASSERT_EQ(back.exit_status, 0) << row.to_utf8 << "\n" << back.err;
    EXPECT_EQ(ReadFile("back.kvr"), ReadFile("text.kvr")) << row.to_utf8;
  }
}

// In the Ukrainian reading glyph 93 (і of layout A) and the variant 54 both read as і,
// which converts back as 54: the conversion says so.
TEST(KvorConvert, TheUkrainianReadingWarnsOfAGlyphThatComesBackAsAnother) {
  ScratchDirectory scratch;
  WriteFile("text.kvr", "cyrillic\r\n}V}\r\n");  // glyphs 93 54 93
  const ProgramRun there = RunConvert("--to-utf8 --ukrainian text.kvr");
  EXPECT_EQ(there.exit_status, 0);
  EXPECT_EQ(there.out, "ііі\n");
  EXPECT_EQ(there.err,
            "text.kvr:2:1: warning: glyph 93 reads as U+0456 \"і\" in the Ukrainian reading, as "
            "glyph 54 does, and converts back as glyph 54\n");
}

TEST(KvorConvert, ConvertsBothWays) {
  ScratchDirectory scratch;
  const struct {
    std::string args;
    std::string input;
    std::string output;
    std::string err;
  } rows[] = {
      {"--to-utf8", "cyrillic\r\n*\"\r\n", "да\n", ""},
      {"--to-utf8 --crlf", "cyrillic\r\n*\"\r\n\r\n", "да\r\n\r\n", ""},
      {"--to-utf8", "KVOR3\r\n*\"", "да\n", ""},
      {"--to-utf8", "cyrillic\n*\r\"\x1A\x01", "д\nа\n", ""},
      {"--to-utf8", "cyrillic\r\n", "", ""},
      {"--to-utf8", "cyrillic\r\nmmum\r\n", "  ’ \n", ""},
      {"--to-utf8 --ukrainian", "cyrillic\r\nSTUVYZ_q\r\n", "ҐґІіЄєїЇ\n", ""},
      {"--to-utf8", "cyrillic\r\nSTUVYZ_q\r\n", "ЪъЫыЭэёЁ\n", ""},
      {"--from-utf8", "да", "cyrillic\r\n*\"\r\n", ""},
      {"--from-utf8", "да\r\n\r\n", "cyrillic\r\n*\"\r\n\r\n", ""},
      {"--from-utf8", "", "cyrillic\r\n\r\n", ""},
      {"--from-utf8", "\xEF\xBB\xBF", "cyrillic\r\n\r\n", ""},
      {"--from-utf8",
       "\xEF\xBB\xBF"
       "д",
       "cyrillic\r\n*\r\n", ""},
      {"--from-utf8 --ukrainian", "Ґ'і", "cyrillic\r\nSuV\r\n", ""},
      {"--from-utf8", "і", "cyrillic\r\n}\r\n", ""},
  };
  for (const auto& row : rows) {
    WriteFile("in", row.input);
    const ProgramRun run = RunConvert(row.args + " in");
    EXPECT_EQ(run.exit_status, 0) << row.args << " " << row.input << "\n" << run.err;
    EXPECT_EQ(run.out, row.output) << row.args << " " << row.input;
    EXPECT_EQ(run.err, row.err) << row.args << " " << row.input;
  }
}

TEST(KvorConvert, WrapsLongLinesAtBlanksWhenAsked) {
  ScratchDirectory scratch;
  WriteFile("in.txt",
            "Жили-были дед да баба, и была у них курочка Ряба. Снесла курочка яичко.\n"
            "Аааааааааааааааааааааааааааааааааааааааааааааааааааа!\n");
  const ProgramRun there = RunConvert("--from-utf8 --wrap in.txt out.kvr");
  EXPECT_EQ(there.exit_status, 0);
  EXPECT_EQ(there.err,
            "in.txt:2:50: warning: a word longer than 49 characters is cut before this "
            "character\n");
  const ProgramRun back = RunConvert("--to-utf8 out.kvr");
  EXPECT_EQ(back.out,
            "Жили-были дед да баба, и была у них курочка Ряба.\n"
            "Снесла курочка яичко.\n"
            "Ааааааааааааааааааааааааааааааааааааааааааааааааа\n"
            "ааа!\n");
}

// The count is of copies, not bytes: 49 times "ж" is 49 characters but 98 bytes of UTF-8. The
// limits under test count characters.
std::string Repeated(std::string_view text, size_t times) {
  std::string repeated;
  for (size_t k = 0; k < times; ++k) repeated += text;
  return repeated;
}

// This hint ends the message of each wrong command line, status 64. Mistakes in the input, status
// 66 or 1, come without it.
constexpr const char* TryHelp = "Try 'kvor-convert --help' for more information.\n";

// Each mistake: its message, its exit status, and no output file.
TEST(KvorConvert, EachMistakeHasItsMessageAndStatus) {
  ScratchDirectory scratch;
  const std::string line_of_49 = Repeated("ж", 49);
  const struct {
    const char* what;
    std::string args;
    std::string input;  // written to "in" first
    int status;
    std::string err;
  } rows[] = {
      {"no direction", "in out", "", 64,
       std::string("kvor-convert: say which way to convert: --to-utf8 or --from-utf8\n") + TryHelp},
      {"both directions", "--to-utf8 --from-utf8 in out", "", 64,
       std::string("kvor-convert: --to-utf8 and --from-utf8 exclude each other\n") + TryHelp},
      {"an unknown option", "--to-utf8 --ukranian in out", "", 64,
       std::string("kvor-convert: unknown option '--ukranian'\n") + TryHelp},
      {"--crlf the other way", "--from-utf8 --crlf in out", "", 64,
       std::string("kvor-convert: --crlf goes with --to-utf8 only (a KVOR text file always ends "
                   "lines with CR LF)\n") +
           TryHelp},
      {"--wrap the other way", "--to-utf8 --wrap in out", "", 64,
       std::string("kvor-convert: --wrap goes with --from-utf8 only\n") + TryHelp},
      {"no input", "--to-utf8", "", 64,
       std::string("kvor-convert: no input file named\n") + TryHelp},
      {"three files", "--to-utf8 in out more", "", 64,
       std::string("kvor-convert: extra operand 'more'\n") + TryHelp},
      {"an empty name", "--to-utf8 in ''", "", 64,
       std::string("kvor-convert: an empty file name\n") + TryHelp},
      {"a missing input", "--to-utf8 missing out", "", 66,
       "kvor-convert: cannot read missing: No such file or directory\n"},
      {"a folder as input", "--from-utf8 . out", "", 66,
       "kvor-convert: cannot read .: Is a directory\n"},
      {"a device as input", "--from-utf8 /dev/zero out", "", 66,
       "kvor-convert: cannot read /dev/zero: it is a device, not a file\n"},
      {"an empty file", "--to-utf8 in out", "", 1,
       "kvor-convert: in: not a KVOR text file: the first line is neither \"cyrillic\" nor "
       "\"KVOR3\"\n"},
      {"a UTF-8 text", "--to-utf8 in out", "да\n", 1,
       "kvor-convert: in: not a KVOR text file: the first line is neither \"cyrillic\" nor "
       "\"KVOR3\"\n"},
      {"bytes that name no glyph", "--to-utf8 in out", "cyrillic\r\n* \r\n\r\n\x8D\r\n", 1,
       "in:2:2: byte 32 names no glyph (glyphs are bytes 33 to 140)\n"
       "in:4:1: byte 141 names no glyph (glyphs are bytes 33 to 140)\n"},
      {"the cursor bar", "--to-utf8 in out", "cyrillic\r\n*o\r\n", 1,
       "in:2:2: glyph 79, the cursor bar, is no character of a text\n"},
      {"Latin letters and a tab", "--from-utf8 in out", "даQ\n\tя\n", 1,
       "in:1:3: no glyph for U+0051 \"Q\"\n"
       "in:2:1: no glyph for U+0009\n"},
      {"a Russian letter in the Ukrainian reading", "--from-utf8 --ukrainian in out", "бЫ", 1,
       "in:1:2: no glyph for U+042B \"Ы\" in the Ukrainian reading; the Russian reading has "
       "one\n"},
      {"windows-1251 text", "--from-utf8 in out", "\xE4\xE0", 1,
       "in:1:1: malformed UTF-8 (byte 0xE4)\n"
       "in:1:2: malformed UTF-8 (byte 0xE0)\n"},
      {"a line of 50", "--from-utf8 in out", line_of_49 + "\n" + line_of_49 + "ж\n", 1,
       "in:2: the line has 50 characters, more than 49\n"
       "kvor-convert: a text holds 300 lines of 49 characters; --wrap wraps long lines at "
       "blanks\n"},
      {"301 lines", "--from-utf8 in out", Repeated("ж\r\n", 301), 1,
       "in:301: the text has 301 lines, more than 300: line 301 begins here\n"
       "kvor-convert: a text holds 300 lines of 49 characters; --split writes a longer text as "
       "several files\n"},
      {"301 lines after wrapping", "--from-utf8 --wrap in out",
       Repeated("ж\n", 299) + line_of_49 + " " + line_of_49, 1,
       "in:300:51: the text has 301 lines, more than 300: line 301 begins here\n"
       "kvor-convert: a text holds 300 lines of 49 characters; --split writes a longer text as "
       "several files\n"},
      {"301 lines, one of 50", "--from-utf8 in out", line_of_49 + "ж\n" + Repeated("ж\n", 300), 1,
       "in:1: the line has 50 characters, more than 49\n"
       "in:301: the text has 301 lines, more than 300: line 301 begins here\n"
       "kvor-convert: a text holds 300 lines of 49 characters; --wrap wraps long lines at "
       "blanks, --split writes a longer text as several files\n"},
      {"--split the other way", "--to-utf8 --split in out", "", 64,
       std::string("kvor-convert: --split goes with --from-utf8 only\n") + TryHelp},
      {"--split to standard output", "--from-utf8 --split in", "", 64,
       std::string("kvor-convert: --split writes files named after OUT (OUT-1, OUT-2, ...): "
                   "name OUT, not standard output\n") +
           TryHelp},
      {"--split to standard output named", "--from-utf8 --split in -", "", 64,
       std::string("kvor-convert: --split writes files named after OUT (OUT-1, OUT-2, ...): "
                   "name OUT, not standard output\n") +
           TryHelp},
      // Its header's Latin letters and its bytes are not listed: which way round matters.
      {"a KVOR text file", "--from-utf8 in out", "cyrillic\r\n*\"\x90\r\n", 1,
       "kvor-convert: in is a KVOR text file; --to-utf8 converts it to UTF-8\n"},
  };
  for (const auto& row : rows) {
    WriteFile("in", row.input);
    const ProgramRun run = RunConvert(row.args);
    EXPECT_EQ(run.exit_status, row.status) << row.what;
    EXPECT_EQ(run.err, row.err) << row.what;
    EXPECT_EQ(run.out, "") << row.what;
    EXPECT_FALSE(fs::exists("out")) << row.what;
  }
}

TEST(KvorConvert, ManyProblemsAreListedUpToAHundredThenCounted) {
  ScratchDirectory scratch;
  WriteFile("in", Repeated("abc\n", 50));
  const ProgramRun run = RunConvert("--from-utf8 in out");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 101);
  EXPECT_NE(run.err.find("in:33:3: no glyph for U+0063 \"c\"\nin:34:1: no glyph for U+0061 \"a\"\n"
                         "kvor-convert: in: 50 more problems (150 in all)\n"),
            std::string::npos)
      << run.err;
}

TEST(KvorConvert, StandardInputAndOutputAreDash) {
  ScratchDirectory scratch;
  WriteFile("in.txt", "да\n");
  ProgramRun run = RunConvert("--from-utf8 - -", "in.txt");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, "cyrillic\r\n*\"\r\n");
  WriteFile("in.kvr", run.out);
  run = RunConvert("--to-utf8 -", "in.kvr");
  EXPECT_EQ(run.out, "да\n");
  run = RunConvert("--to-utf8 -- -", "in.kvr");
  EXPECT_EQ(run.out, "да\n");
  run = RunConvert("--to-utf8 -", "/dev/zero");
  EXPECT_EQ(run.exit_status, 66);
  EXPECT_EQ(run.err,
            "kvor-convert: cannot read standard input: larger than 1 MiB, far more than a text "
            "of 300 lines\n");
  // A text file given the wrong way round: the one line that helps.
  run = RunConvert("--from-utf8 - -", "in.kvr");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err,
            "kvor-convert: standard input is a KVOR text file; --to-utf8 converts it to UTF-8\n");
}

// Typographic characters convert as the glyphs that read the same, each listed as a
// warning at its place; the rest of the text stays exact.
TEST(KvorConvert, TypographicCharactersAreReplacedAndListed) {
  ScratchDirectory scratch;
  WriteFile("in.txt", "„Да…“ – «нет»\n");
  const ProgramRun run = RunConvert("--from-utf8 in.txt out.kvr");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err,
            "in.txt:1:1: warning: U+201E \"„\" replaced by '\"'\n"
            "in.txt:1:4: warning: U+2026 \"…\" replaced by '...'\n"
            "in.txt:1:5: warning: U+201C \"“\" replaced by '\"'\n"
            "in.txt:1:7: warning: U+2013 \"–\" replaced by '-'\n");
  EXPECT_EQ(RunConvert("--to-utf8 out.kvr").out, "\"Да...\" - «нет»\n");
}

// --split writes a text of any length as files of at most 300 lines, named after OUT and
// listed on standard output, each a text file of its own; every part waits for the others.
TEST(KvorConvert, SplitWritesFilesOfAtMost300LinesNamedAfterOut) {
  ScratchDirectory scratch;
  fs::create_directory("dir.d");
  std::string text;
  for (int k = 1; k <= 650; ++k) text += (k % 2 == 1 ? "да\n" : "нет\n");
  WriteFile("in.txt", text);
  const struct {
    std::string output;
    std::vector<std::string> names;
  } rows[] = {
      {"out.txt", {"out-1.txt", "out-2.txt", "out-3.txt"}},
      {"dir.d/LETTER", {"dir.d/LETTER-1", "dir.d/LETTER-2", "dir.d/LETTER-3"}},
      {".text", {".text-1", ".text-2", ".text-3"}},
      {"a.b.kvr", {"a.b-1.kvr", "a.b-2.kvr", "a.b-3.kvr"}},
  };
  for (const auto& row : rows) {
    const ProgramRun run = RunConvert("--from-utf8 --split in.txt " + row.output);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "") << row.output;
    EXPECT_EQ(run.out, row.names[0] + "\n" + row.names[1] + "\n" + row.names[2] + "\n");
    const std::string lines = Repeated("*\"\r\n:,D\r\n", 150);  // да, нет
    EXPECT_EQ(ReadFile(row.names[0]), "cyrillic\r\n" + lines) << row.output;
    EXPECT_EQ(ReadFile(row.names[1]), "cyrillic\r\n" + lines) << row.output;
    EXPECT_EQ(ReadFile(row.names[2]), "cyrillic\r\n" + Repeated("*\"\r\n:,D\r\n", 25))
        << row.output;
    EXPECT_FALSE(fs::exists(row.output)) << row.output;
  }
  // A text of up to 300 lines is one part.
  WriteFile("short.txt", "да\n");
  const ProgramRun run = RunConvert("--from-utf8 --split short.txt s.txt");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, "s-1.txt\n");
  EXPECT_EQ(ReadFile("s-1.txt"), "cyrillic\r\n*\"\r\n");
}

// A part that cannot be written leaves every target as it was: none is put in its place
// before all are written.
TEST(KvorConvert, SplitWritesNoneUnlessAllAreWritten) {
  ScratchDirectory scratch;
  WriteFile("in.txt", Repeated("да\n", 301));
  WriteFile("out-1.txt", "old");
  fs::create_directory("out-2.txt");
  ProgramRun run = RunConvert("--from-utf8 --split in.txt out.txt");
  EXPECT_EQ(run.exit_status, 73);
  EXPECT_EQ(run.err, "kvor-convert: cannot write out-2.txt: Is a directory\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFile("out-1.txt"), "old");
  EXPECT_EQ(FilesHere(), (std::set<std::string>{"in.txt", "out-1.txt", "out-2.txt"}));
  // A text that does not convert writes no part either.
  WriteFile("in.txt", Repeated("да\n", 301) + "Q\n");
  run = RunConvert("--from-utf8 --split in.txt out.txt");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "in.txt:302:1: no glyph for U+0051 \"Q\"\n");
  EXPECT_EQ(ReadFile("out-1.txt"), "old");
}

// A part that cannot take its place once the parts before it have (here the file-size limit,
// which the second part passes when it is flushed) is said, with those that were written,
// and those are listed.
TEST(KvorConvert, SplitSaysWhichPartsWereWrittenWhenOneFailsToTakeItsPlace) {
  ScratchDirectory scratch;
  WriteFile("in.txt", Repeated("д\n", 300) + Repeated(Repeated("д", 49) + "\n", 40));
  const ProgramRun run = RunToEnd(Convert("--from-utf8 --split in.txt out.txt")
                                      .Output(Stream::Captured())
                                      .Limit(RLIMIT_FSIZE, 1024));
  EXPECT_EQ(run.exit_status, 73);
  EXPECT_EQ(run.err, "kvor-convert: cannot write out-2.txt: " + std::string(std::strerror(EFBIG)) +
                         "\n"
                         "kvor-convert: only the first 1 of the 2 files were written\n");
  EXPECT_EQ(run.out, "out-1.txt\n");
  EXPECT_EQ(ReadFile("out-1.txt"), "cyrillic\r\n" + Repeated("*\r\n", 300));
  EXPECT_EQ(FilesHere(), (std::set<std::string>{"in.txt", "out-1.txt"}));
}

TEST(KvorConvert, AnOutputThatCannotBeWrittenIsStatus73AndLeavesNoFile) {
  ScratchDirectory scratch;
  WriteFile("in.txt", "да\n");
  fs::create_directory("folder");
  const struct {
    const char* what;
    std::string args;
    Stream output;  // standard output
    std::string err;
  } rows[] = {
      {"a missing folder", "in.txt missing/out.kvr", Stream::Captured(),
       "kvor-convert: cannot create missing/out.kvr: No such file or directory\n"},
      {"a folder", "in.txt folder", Stream::Captured(),
       "kvor-convert: cannot write folder: Is a directory\n"},
      {"a full disk", "in.txt", Stream::File("/dev/full"),
       "kvor-convert: cannot write standard output: No space left on device\n"},
      {"a full disk named", "in.txt /dev/full", Stream::Captured(),
       "kvor-convert: cannot write /dev/full: No space left on device\n"},
  };
  for (const auto& row : rows) {
    const ProgramRun run = RunConvert("--from-utf8 " + row.args, "/dev/null", row.output);
    EXPECT_EQ(run.exit_status, 73) << row.what;
    EXPECT_EQ(run.err, row.err) << row.what;
  }
  EXPECT_EQ(FilesHere(), (std::set<std::string>{"folder", "in.txt"}));
  EXPECT_TRUE(fs::is_empty("folder"));
}

// An input named is a regular file: what is no file is refused at once, a FIFO without
// waiting for a writer (a test that waited would be killed after 10 s), a device without
// reading it. Standard input, a pipe too, is "-".
TEST(KvorConvert, AnInputThatIsNoFileIsRefusedAtOnce) {
  ScratchDirectory scratch;
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  const struct {
    Stream in;  // the converter's standard input
    std::string input;
    int status;
    std::string err;
  } rows[] = {
      {Stream::Null(), "fifo", 66, "kvor-convert: cannot read fifo: it is a FIFO, not a file\n"},
      {Stream::Null(), "/dev/null", 66,
       "kvor-convert: cannot read /dev/null: it is a device, not a file\n"},
      {Stream::Bytes("cyrillic\r\n"), "/dev/stdin", 66,
       "kvor-convert: cannot read /dev/stdin: it is a FIFO, not a file\n"},
      {Stream::Bytes("cyrillic\r\n"), "-", 0, ""},
  };
  for (const auto& row : rows) {
    const ProgramRun run = RunToEnd(Convert("--to-utf8 " + row.input + " out.txt").Input(row.in),
                                    std::chrono::seconds(10));
    EXPECT_EQ(run.exit_status, row.status) << row.input;
    EXPECT_EQ(run.err, row.err) << row.input;
    EXPECT_EQ(fs::exists("out.txt"), row.status == 0) << row.input;
  }
}

// Under a file-size limit the converter reports the write that the limit refuses, with the
// status of an output that cannot be written (SIGXFSZ does not kill it). A file named keeps
// its old text, with nothing new beside it; a file that standard output is redirected to is
// cut back to what it held.
TEST(KvorConvert, AnOutputPastTheFileSizeLimitLeavesTheOldText) {
  ScratchDirectory scratch;
  WriteFile("in.txt", Repeated(Repeated("да ", 16) + "\n", 300));  // 15 KB as a text file
  const struct {
    const char* what;
    std::string operands;
    Stream output;         // standard output
    std::string old_text;  // out.kvr before the run
    std::string left;      // out.kvr after it
    std::string err;
  } rows[] = {
      {"a file named", "in.txt out.kvr", Stream::Captured(), "old text", "old text",
       "kvor-convert: cannot write out.kvr: " + std::string(std::strerror(EFBIG)) + "\n"},
      {"standard output appended", "in.txt", Stream::Appended("out.kvr"), "old text", "old text",
       "kvor-convert: cannot write standard output: " + std::string(std::strerror(EFBIG)) + "\n"},
      {"standard output emptied as by the shell's >", "in.txt", Stream::File("out.kvr"), "old text",
       "",
       "kvor-convert: cannot write standard output: " + std::string(std::strerror(EFBIG)) + "\n"},
  };
  for (const auto& row : rows) {
    WriteFile("out.kvr", row.old_text);
    const ProgramRun run = RunToEnd(
        Convert("--from-utf8 " + row.operands).Output(row.output).Limit(RLIMIT_FSIZE, 4096));
    EXPECT_EQ(run.exit_status, 73) << row.what;
    EXPECT_EQ(run.err, row.err) << row.what;
    EXPECT_EQ(ReadFile("out.kvr"), row.left) << row.what;
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"in.txt", "out.kvr"})) << row.what;
  }
}

// The output is replaced as the program's own saves replace a file: a read-only file stays as
// it is, also for root, and the new file's temporary name fits beside the longest name.
TEST(KvorConvert, TheOutputIsReplacedAsTheProgramSavesAFile) {
  ScratchDirectory scratch;
  WriteFile("in.txt", "да\n");
  WriteFile("ro.kvr", "old");
  fs::permissions("ro.kvr", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ProgramRun run = RunConvert("--from-utf8 in.txt ro.kvr");
  EXPECT_EQ(run.exit_status, 73);
  EXPECT_EQ(run.err, "kvor-convert: cannot write ro.kvr: Permission denied\n");
  EXPECT_EQ(ReadFile("ro.kvr"), "old");

  const std::string longest = std::string(251, 'a') + ".kvr";  // 255 bytes, the most a name has
  run = RunConvert("--from-utf8 in.txt " + longest);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(ReadFile(longest), "cyrillic\r\n*\"\r\n");
}

TEST(KvorConvert, AFailedConversionLeavesTheTargetAsItWas) {
  ScratchDirectory scratch;
  WriteFile("text.kvr", "cyrillic\r\n*\"\r\n");
  WriteFile("in.txt", "даQ\n");
  EXPECT_EQ(RunConvert("--from-utf8 in.txt text.kvr").exit_status, 1);
  EXPECT_EQ(ReadFile("text.kvr"), "cyrillic\r\n*\"\r\n");
  EXPECT_EQ(FilesHere(), (std::set<std::string>{"in.txt", "text.kvr"}));
}

TEST(KvorConvert, AReplacedTargetKeepsItsPermissionsAndLinks) {
  ScratchDirectory scratch;
  WriteFile("in.txt", "да\n");
  WriteFile("text.kvr", "old");
  fs::permissions("text.kvr",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("text.kvr", "link.kvr");
  const ProgramRun run = RunConvert("--from-utf8 in.txt link.kvr");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink("link.kvr"));
  EXPECT_EQ(ReadFile("text.kvr"), "cyrillic\r\n*\"\r\n");
  EXPECT_EQ(fs::status("text.kvr").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(FilesHere(), (std::set<std::string>{"in.txt", "link.kvr", "text.kvr"}));
}

TEST(KvorConvert, ADeviceIsWrittenToAndNotReplaced) {
  ScratchDirectory scratch;
  WriteFile("in.txt", "да\n");
  const ProgramRun run = RunConvert("--from-utf8 in.txt /dev/null");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(KvorConvert, HelpAndVersion) {
  ScratchDirectory scratch;
  ProgramRun run = RunConvert("--help");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(
      run.out.starts_with("Usage: kvor-convert --to-utf8 [--ukrainian] [--crlf] IN [OUT]\n"))
      << run.out;
  EXPECT_EQ(RunConvert("-h").out, run.out);
  run = RunConvert("--version");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "kvor-convert (KVOR) " KVOR_VERSION
                     "\n"
                     "Copyright (C) 2026 The KVOR developers.\n"
                     "License MIT: <https://opensource.org/licenses/MIT>.\n"
                     "This is free software: you are free to change and redistribute it.\n"
                     "There is NO WARRANTY, to the extent permitted by law.\n");
}

}  // namespace
