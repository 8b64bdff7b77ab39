// DOS text files: line ends, Ctrl-Z, cut lines, numbers, opens and their errors, files in memory.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "emulated_pc/dos.h"
#include "emulated_pc/process.h"
#include "host/file_fault.h"
#include "support/headless_machine.h"
#include "support/host_files.h"

namespace {

// Binary mode keeps each CR, LF and Ctrl-Z as given. The stream is a temporary that closes at the
// end of the statement, so the bytes can be read back as soon as the call returns.
void WriteHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadless(); }

  // Binds and opens `bytes` as the file "data.txt".
  TextFile& Open(const std::string& bytes) {
    WriteHostFile("data.txt", bytes);
    BindFileName(file_, "data.txt");
    // IoCheck::Report makes a failed open return its DOS error number instead of stopping the
    // program. This is an EXPECT because the ASSERT macros need a function that returns void, and
    // this one returns the file.
    EXPECT_EQ(OpenTextFile(file_, IoCheck::Report), 0);
    return file_;
  }

  // Declared before file_, so it is destroyed after it. The tests use relative names, and some
  // count the entries of the current directory, so files left there by another test would upset
  // them.
  ScratchDirectory scratch_;
  TextFile file_;
};

// One input for both reading tests below, from the disk and from memory.
struct LineCase {
  const char* name;
  std::string bytes;
  // Longest line the reader may return. The rest of a longer line is dropped up to its line end:
  // with 3, "abcdefgh" gives "abc" and the next read starts at the following line.
  size_t max_length;
  std::vector<std::string> lines;  // what ReadTextLine gives until AtEndOfText
};

// The test library finds this by argument lookup and prints the case's name in its messages in
// place of a dump of the struct.
void PrintTo(const LineCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadLinesTest : public TextFileTest, public ::testing::WithParamInterface<LineCase> {};

// The lines of `file` that ReadTextLine gives until AtEndOfText, then the check that
// reading on at the end gives empty lines and stays at the end.
std::vector<std::string> ReadAllLines(TextFile& file, size_t max_length) {
  // The limit of 10 lines in the loop ends the test if the reader fails to reach the end of the
  // text. The longest case has 3 lines, so the limit does not cut a correct result.
  std::vector<std::string> lines;
  while (!AtEndOfText(file) && lines.size() < 10) lines.push_back(ReadTextLine(file, max_length));
  EXPECT_EQ(ReadTextLine(file, max_length), "");
  EXPECT_TRUE(AtEndOfText(file));
  return lines;
}

TEST_P(ReadLinesTest, GivesTheLinesUntilTheEnd) {
  const LineCase& c = GetParam();
  TextFile& file = Open(c.bytes);
  EXPECT_EQ(ReadAllLines(file, c.max_length), c.lines) << c.name;
  CloseTextFile(file);
}

// The same bytes held in memory read as the file on the disk.
TEST_P(ReadLinesTest, FromMemoryGivesTheSameLines) {
  const LineCase& c = GetParam();
  TextFile file;
  OpenTextBytes(file, c.bytes);
  EXPECT_EQ(ReadAllLines(file, c.max_length), c.lines) << c.name;
  // CloseTextBytes returns what was written to a memory file. This one was opened for reading, so
  // there is nothing to return.
  EXPECT_EQ(CloseTextBytes(file), "");
  EXPECT_EQ(file.mode, TextFileMode::Closed);
}

// The literals with \x1A are split because a hex escape takes every hex digit that follows, and
// "cd" would become part of it. In "a\r\r\nb" the first CR ends "a" and the CR LF after it ends an
// empty line. In the last case the 4095 letters and the CR fill 4096 bytes, so the LF is the first
// byte of the next block and must still count as part of the same line end.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ReadLinesTest,
    ::testing::Values(LineCase{"CR LF", "ab\r\ncd\r\n", 255, {"ab", "cd"}},
                      LineCase{"lone LF", "ab\ncd\n", 255, {"ab", "cd"}},
                      LineCase{"lone CR", "ab\rcd\r", 255, {"ab", "cd"}},
                      LineCase{"no final line end", "ab\r\ncd", 255, {"ab", "cd"}},
                      LineCase{"empty lines", "\r\n\r\nx\r\n", 255, {"", "", "x"}},
                      LineCase{"CR then CR LF", "a\r\r\nb", 255, {"a", "", "b"}},
                      LineCase{"Ctrl-Z inside a line",
                               "ab\x1A"
                               "cd\r\nef\r\n",
                               255,
                               {"ab"}},
                      LineCase{"Ctrl-Z at a line start", "ab\r\n\x1A\r\nzz", 255, {"ab"}},
                      LineCase{"over-long line", "abcdefgh\r\nxy\r\n", 3, {"abc", "xy"}},
                      LineCase{"over-long last line", "abcdefgh", 3, {"abc"}},
                      LineCase{"empty file", "", 255, {}},
                      LineCase{"bytes above 127 pass", "\x81\xFE\r\n", 255, {"\x81\xFE"}},
                      LineCase{"a block boundary inside CR LF",
                               std::string(4095, 'a') + "\r\nb",
                               5000,
                               {std::string(4095, 'a'), "b"}}),
    [](const auto& param_info) {
      // Test names may hold only letters, digits and underscores, so "CR LF" becomes "CR_LF". Two
      // cases must not end up with the same name after this change.
      std::string name = param_info.param.name;
      for (char& ch : name) {
        // isalnum is undefined for negative values, which a plain char can have; hence the cast.
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST_F(TextFileTest, ReadTextCharGivesCharactersThenCrAtTheLineEndThenCtrlZ) {
  TextFile& file = Open("B\r\nx");
  EXPECT_EQ(ReadTextChar(file), 'B');
  EXPECT_EQ(ReadTextChar(file), '\r');
  EXPECT_EQ(ReadTextChar(file), '\r');  // it stays at the line end
  // The reads above left the line end in place; this call takes the CR and LF together, so the
  // next character is 'x' and not the LF.
  SkipToNextLine(file);
  EXPECT_EQ(ReadTextChar(file), 'x');
  // 26 is Ctrl-Z, given here because the data has run out, although the file holds no such byte.
  EXPECT_EQ(ReadTextChar(file), 26);
  EXPECT_TRUE(AtEndOfText(file));
}

TEST_F(TextFileTest, AnEmptyLineGivesCrAndSkippingItKeepsTheNextLine) {
  // The configuration's layout line may be empty: its page-mode line must still be read.
  TextFile& file = Open("path\r\n\r\n32\r\n");
  EXPECT_EQ(ReadTextLine(file, 255), "path");
  // Reading the CR must not use it up. If it did, SkipToNextLine would pass over the "32" line as
  // well, and the number read below would be 0.
  EXPECT_EQ(ReadTextChar(file), '\r');
  SkipToNextLine(file);
  EXPECT_EQ(ReadTextNumber(file), 32);
}

struct NumberCase {
  const char* bytes;
  int32_t number;
};

void PrintTo(const NumberCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.bytes));
}

class ReadNumberTest : public TextFileTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ReadNumberTest, SkipsBlanksAndLineEnds) {
  TextFile& file = Open(GetParam().bytes);
  EXPECT_EQ(ReadTextNumber(file), GetParam().number) << GetParam().bytes;
}

// Blanks, tabs and line ends before the number are skipped, even across several lines, and the
// number ends at the next blank: " \t 7 8" gives 7. Where no word comes before the end of the text
// the result is 0. Ctrl-Z counts as that end, so a Ctrl-Z before "12" gives 0, while "12", Ctrl-Z,
// "3" gives 12.
INSTANTIATE_TEST_SUITE_P(Bytes, ReadNumberTest,
                         ::testing::Values(NumberCase{"16", 16}, NumberCase{"  32\r\n", 32},
                                           NumberCase{"\r\n\r\n \t 7 8", 7},
                                           NumberCase{"\n\n300", 300}, NumberCase{"-5", -5},
                                           NumberCase{"+9", 9}, NumberCase{"", 0},
                                           NumberCase{"   \r\n  ", 0},
                                           NumberCase{"\x1A"
                                                      "12",
                                                      0},
                                           NumberCase{"12\x1A"
                                                      "3",
                                                      12}));

TEST_F(TextFileTest, AWordThatIsNotANumberStopsWithError106NamingFileLineAndWord) {
  // The two out-of-range words test both sides of the 32-bit range; -2147483649 is one below the
  // lowest value. In the last word the escape byte, "[2J", the two high bytes, the quote and the
  // backslash make 8 bytes, so 12 of the 40 x's fit into the 20 that are shown.
  const struct {
    std::string word;
    std::string said;  // how the report quotes the word, and what it says is wrong
  } cases[] = {
      {"abc", "\"abc\" is not a whole number"},
      {"12x", "\"12x\" is not a whole number"},
      {"1.5", "\"1.5\" is not a whole number"},
      {"-", "\"-\" is not a whole number"},
      {"+-5", "\"+-5\" is not a whole number"},
      {"99999999999", "\"99999999999\" is out of range (-2147483648 to 2147483647)"},
      {"-2147483649", "\"-2147483649\" is out of range"},
      // At most 20 bytes of the word, and none that would upset a terminal.
      {"\x1b[2J\xD0\xB0\"\\" + std::string(40, 'x'),
       "\"\\x1B[2J\\xD0\\xB0\\\"\\\\xxxxxxxxxxxx...\" is not a whole number"},
  };
  for (const auto& c : cases) {
    std::ostringstream& console = StartHeadless();
    TextFile& file = Open("a\r\nB\r\n" + c.word + "\r\n");
    ReadTextLine(file, 255);
    ReadTextLine(file, 255);
    const ProgramExit exit = ExpectProgramExit([&] { ReadTextNumber(file); });
    EXPECT_EQ(exit.code, 106) << c.word;
    EXPECT_TRUE(exit.error_report);
    EXPECT_NE(console.str().find("Runtime error 106"), std::string::npos) << console.str();
    // The search is for a part of the report, so an expected text may stop early, as the one for
    // -2147483649 does before the range.
    EXPECT_NE(console.str().find("data.txt, line 3: " + c.said), std::string::npos)
        << console.str();
  }
}

TEST_F(TextFileTest, WritingEndsLinesWithCrLfAndWritesNumbersWithoutBlanks) {
  BindFileName(file_, "out.txt");
  ASSERT_EQ(CreateTextFile(file_), 0);
  WriteLine(file_, "cyrillic");
  WriteText(file_, 'B');
  WriteLine(file_);
  // uint8_t is a character type in C++, yet it must come out as the number "32" and not as the
  // character with code 32, a blank. The plain char 'B' above is written as a character.
  WriteLine(file_, static_cast<uint8_t>(32));
  WriteText(file_, -7);
  // An empty text adds only the line end, which here finishes the line begun with -7.
  WriteLine(file_, "");
  CloseTextFile(file_);
  EXPECT_EQ(ReadHostFile("out.txt"), "cyrillic\r\nB\r\n32\r\n-7\r\n");
}

// Past a block of the disk files, and with every write of the file layer failing: a
// memory file has no host file to flush to or fail.
TEST_F(TextFileTest, AMemoryFileCollectsEveryByteWritten) {
  SetFileFault(FileFaultPoint::Write, 1, true, ENOSPC);
  // Longer than a 4096-byte block, so a memory file that kept only its last block would lose the
  // start of the text.
  const std::string long_line(5000, 'x');
  TextFile file;
  CreateTextBytes(file);
  WriteLine(file, "cyrillic");
  WriteLine(file, long_line);
  WriteText(file, -7);
  // The text after the last line end comes back as it is, with no CR LF added by the close.
  EXPECT_EQ(CloseTextBytes(file), "cyrillic\r\n" + long_line + "\r\n-7");
  EXPECT_EQ(file.mode, TextFileMode::Closed);
  // Ends the fault, so that later writes in this process work again.
  ClearFileFault();
}

TEST_F(TextFileTest, CreatingEmptiesAnOldFile) {
  WriteHostFile("out.txt", "old contents that are longer");
  BindFileName(file_, "out.txt");
  ASSERT_EQ(CreateTextFile(file_), 0);
  WriteText(file_, "new");
  CloseTextFile(file_);
  // Comparing the whole file shows that no tail of the longer old text is left behind the three
  // new bytes.
  EXPECT_EQ(ReadHostFile("out.txt"), "new");
}

// One open or create, with the DOS error it must return, or 0 for success.
struct OpenCase {
  const char* name;
  bool create;
  uint16_t result;
};

void PrintTo(const OpenCase& c, std::ostream* out) {
  *out << (c.create ? "create " : "open ") << ::testing::PrintToString(std::string(c.name));
}

class OpenResultTest : public TextFileTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenResultTest, ReportedOpensReturnTheDosError) {
  std::filesystem::create_directory("adir");
  WriteHostFile("here.txt", "x");
  const OpenCase& c = GetParam();
  BindFileName(file_, c.name);
  const uint16_t result =
      c.create ? CreateTextFile(file_, IoCheck::Report) : OpenTextFile(file_, IoCheck::Report);
  EXPECT_EQ(result, c.result) << c.name;
  // After a failure the file must be Closed, not left half open in the mode that was asked for.
  EXPECT_EQ(file_.mode, result == 0 ? (c.create ? TextFileMode::Output : TextFileMode::Input)
                                    : TextFileMode::Closed);
}

// The errors are DOS's own: 2 is file not found, 3 path not found, 5 access denied. A missing
// directory gives 3 both ways, and a directory used as a file gives 5. An empty name gives 2 when
// opened but 3 when created.
INSTANTIATE_TEST_SUITE_P(Names, OpenResultTest,
                         ::testing::Values(OpenCase{"here.txt", false, 0},
                                           OpenCase{"missing.txt", false, 2},
                                           OpenCase{"nodir/missing.txt", false, 3},
                                           OpenCase{"adir", false, 5}, OpenCase{"", false, 2},
                                           OpenCase{"new.txt", true, 0},
                                           OpenCase{"nodir/new.txt", true, 3},
                                           OpenCase{"adir", true, 5}, OpenCase{"", true, 3}));

TEST_F(TextFileTest, AnUnreportedOpenThatFailsStopsWithTheErrorNumber) {
  std::ostringstream& console = StartHeadless();
  BindFileName(file_, "missing.txt");
  // Without an IoCheck argument a failed open does not return: it ends the program with the DOS
  // error as the exit code.
  const ProgramExit exit = ExpectProgramExit([&] { OpenTextFile(file_); });
  EXPECT_EQ(exit.code, 2);
  EXPECT_NE(console.str().find("Runtime error 2: file not found."), std::string::npos);
  EXPECT_NE(console.str().find("File missing.txt"), std::string::npos);
}

TEST_F(TextFileTest, NamesTakeBackslashesAndFindOtherLetterCase) {
  std::filesystem::create_directory("Docs");
  WriteHostFile("Docs/Letter.TXT", "hello\r\n");
  BindFileName(file_, "docs\\letter.txt");
  ASSERT_EQ(OpenTextFile(file_, IoCheck::Report), 0);
  EXPECT_EQ(ReadTextLine(file_, 255), "hello");
  CloseTextFile(file_);

  // Creating a name that exists with other letter case replaces that file, as DOS would.
  BindFileName(file_, "DOCS\\LETTER.TXT");
  ASSERT_EQ(CreateTextFile(file_), 0);
  WriteText(file_, "new");
  CloseTextFile(file_);
  EXPECT_EQ(ReadHostFile("Docs/Letter.TXT"), "new");
  // A second directory here would mean that the name was used as spelt. The check needs a host
  // file system that tells letter case apart, since elsewhere "DOCS" would find "Docs".
  EXPECT_FALSE(std::filesystem::exists("DOCS"));

  // A new file in an existing directory spelt in other case lands in that directory.
  BindFileName(file_, "DOCS\\Second.txt");
  ASSERT_EQ(CreateTextFile(file_), 0);
  CloseTextFile(file_);
  EXPECT_TRUE(std::filesystem::exists("Docs/Second.txt"));
}

TEST_F(TextFileTest, RemoveFileDeletesTheClosedFile) {
  WriteHostFile("KVOR.CFG", "x");
  BindFileName(file_, "kvor.cfg");
  ASSERT_EQ(OpenTextFile(file_, IoCheck::Report), 0);
  CloseTextFile(file_);
  // Closing keeps the name bound, so the file can be removed without binding it again. The
  // lower-case name must find KVOR.CFG here too.
  RemoveFile(file_);
  EXPECT_FALSE(std::filesystem::exists("KVOR.CFG"));
  // Deleting it again finds nothing: error 2.
  EXPECT_EQ(ExpectProgramExit([&] { RemoveFile(file_); }).code, 2);
}

// The order of steps sets up each error. A file that is bound but not open gives 103 for writing,
// reading and closing; one open for writing gives 104 when read; one open for reading gives 105
// when written.
TEST_F(TextFileTest, MisusedFilesStopWithTheirErrors) {
  BindFileName(file_, "x.txt");
  EXPECT_EQ(ExpectProgramExit([&] { WriteText(file_, "a"); }).code, 103);
  EXPECT_EQ(ExpectProgramExit([&] { ReadTextLine(file_, 10); }).code, 103);
  EXPECT_EQ(ExpectProgramExit([&] { CloseTextFile(file_); }).code, 103);
  ASSERT_EQ(CreateTextFile(file_), 0);
  EXPECT_EQ(ExpectProgramExit([&] { ReadTextLine(file_, 10); }).code, 104);
  CloseTextFile(file_);
  ASSERT_EQ(OpenTextFile(file_), 0);
  EXPECT_EQ(ExpectProgramExit([&] { WriteText(file_, "a"); }).code, 105);
}

TEST_F(TextFileTest, AFullDiskStopsWithError101) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  BindFileName(file_, "/dev/full");
  ASSERT_EQ(CreateTextFile(file_), 0);
  // This short line stays in the buffer, so the full disk shows only when the close writes it out.
  WriteLine(file_, "more than the disk takes");
  EXPECT_EQ(ExpectProgramExit([&] { CloseTextFile(file_); }).code, 101);
}

// Replacements: the target keeps its bytes until the close commits the new file.
TEST_F(TextFileTest, AReplacementTouchesItsTargetOnlyWhenClosed) {
  WriteHostFile("Doc.txt", "old");
  BindFileName(file_, "DOC.TXT");
  ASSERT_EQ(CreateTextFile(file_, IoCheck::ReportAll, CreateKind::Replacement), 0);
  // Passing the block size forces a write before the close, which would already have changed the
  // target if the new bytes went straight to it.
  WriteText(file_, std::string(5000, 'n'));  // more than a block: some of it is written
  EXPECT_EQ(ReadHostFile("Doc.txt"), "old");
  EXPECT_EQ(CloseTextFile(file_), 0);
  EXPECT_EQ(ReadHostFile("Doc.txt"), std::string(5000, 'n'));
  EXPECT_FALSE(std::filesystem::exists("DOC.TXT"));
  // A single entry shows that the commit left no working file beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1);
}

// Whatever takes the file over while a replacement is open discards the replacement: the
// target keeps its old text and no other file stays.
TEST_F(TextFileTest, AReplacementLeftOpenIsDiscardedWhenTheFileIsTakenOver) {
  WriteHostFile("doc.txt", "old");
  // Each action gets file_ while its replacement is still open, with one block or more already
  // written.
  const struct {
    const char* what;
    void (*take_over)(TextFile&);
  } cases[] = {
      {"a rebind", [](TextFile& file) { BindFileName(file, "other.txt"); }},
      {"a machine start", [](TextFile&) { StartHeadless(); }},
      {"a memory file written", [](TextFile& file) { CreateTextBytes(file); }},
      {"a memory file read", [](TextFile& file) { OpenTextBytes(file, "x"); }},
  };
  for (const auto& c : cases) {
    // Also takes file_ over from the case before, which may have left it open as a memory file.
    BindFileName(file_, "doc.txt");
    ASSERT_EQ(CreateTextFile(file_, IoCheck::ReportAll, CreateKind::Replacement), 0);
    WriteText(file_, std::string(5000, 'n'));
    c.take_over(file_);
    EXPECT_EQ(ReadHostFile("doc.txt"), "old") << "after " << c.what;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1)
        << "after " << c.what;
  }
  BindFileName(file_, "");
}

// A memory file started again over one still open starts empty.
TEST_F(TextFileTest, AMemoryFileStartedAgainStartsEmpty) {
  TextFile file;
  CreateTextBytes(file);
  WriteText(file, "lost");
  CreateTextBytes(file);
  WriteText(file, "kept");
  EXPECT_EQ(CloseTextBytes(file), "kept");
}

TEST_F(TextFileTest, ANewFileNeverReplacesOne) {
  WriteHostFile("kvor.sav", "someone's");
  BindFileName(file_, "KVOR.SAV");
  // 80 is the DOS error for a file that exists. The check ignores letter case, so KVOR.SAV is
  // refused because of kvor.sav.
  EXPECT_EQ(CreateTextFile(file_, IoCheck::ReportAll, CreateKind::NewFile), 80);
  EXPECT_EQ(IoFailureOf(file_), IoFailure::Exists);
  // A file that takes the name between the create and the close stays too.
  BindFileName(file_, "new.sav");
  ASSERT_EQ(CreateTextFile(file_, IoCheck::ReportAll, CreateKind::NewFile), 0);
  WriteText(file_, "mine");
  WriteHostFile("new.sav", "theirs");
  // The name is checked again at the close, because the create found it free and could not know of
  // the file made since. The new text is given up, and the two entries counted below are kvor.sav
  // and the other file's new.sav.
  EXPECT_EQ(CloseTextFile(file_), 80);
  EXPECT_EQ(ReadHostFile("new.sav"), "theirs");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(TextFileTest, AReportAllFileGivesItsFailuresInsteadOfStopping) {
  // A device is written directly, not replaced.
  if (std::filesystem::exists("/dev/full")) {
    BindFileName(file_, "/dev/full");
    ASSERT_EQ(CreateTextFile(file_, IoCheck::ReportAll, CreateKind::Replacement), 0);
    WriteLine(file_, "more than the disk takes");
    // With ReportAll the close returns 101, the error that stops the program in the full-disk test
    // above. The kind of failure can still be asked for after the close.
    EXPECT_EQ(CloseTextFile(file_), 101);
    EXPECT_EQ(IoFailureOf(file_), IoFailure::DiskFull);
  }
  // A read error ends the data.
  BindFileName(file_, "/proc/self/mem");
  ASSERT_EQ(OpenTextFile(file_, IoCheck::ReportAll), 0);
  EXPECT_EQ(ReadTextLine(file_, 255), "");
  EXPECT_TRUE(AtEndOfText(file_));
  EXPECT_EQ(CloseTextFile(file_), 100);
  EXPECT_EQ(IoFailureOf(file_), IoFailure::ReadError);
}

TEST(HeapTest, ARequestThatCannotBeMetStopsWithError203) {
  StartHeadless();
  // The first 600 bytes fit and leave at most 400 of the 1000, so the second request for 600
  // cannot be met. It ends the program instead of returning a null pointer.
  SetHeapLimit(1000);
  EXPECT_NE(GetMem(600), nullptr);
  const ProgramExit exit = ExpectProgramExit([] { GetMem(600); });
  EXPECT_EQ(exit.code, 203);
  EXPECT_TRUE(exit.error_report);
}

}  // namespace
