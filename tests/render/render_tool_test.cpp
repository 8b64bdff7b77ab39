// kvor-render through its command line: usage mistakes, unreadable and unwritable files,
// and streams rendered to PDF and PNG pages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/headless_machine.h"
#include "support/host_files.h"
#include "support/launcher.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The bytes of a file, empty when there is none.
std::string ReadFile(const std::string& path) {
  // A missing file reads the same as an empty one, so a comparison with the expected bytes fails
  // in the normal way instead of reading an absent value. Where absence itself matters, the tests
  // ask fs::exists.
  return ReadHostFile(path).value_or("");
}

void WriteFile(const std::string& path, const std::string& bytes) {
  WriteHostFile(path, bytes);
}

// `kvor-render ARGS` (blank-separated) in the current directory.
Launch Tool(const std::string& args) {
  // Returned unstarted, so that a caller can still set standard input or a resource limit before
  // RunToEnd starts it. Blanks separate the arguments, so the file names used in these tests hold
  // none.
  return Launch({KVOR_RENDER}).Args(args);
}

// Runs `kvor-render ARGS`, as Tool, to its end, standard input from `input` if given.
ProgramRun RunTool(const std::string& args, const char* input = nullptr) {
  // Without an input file the tool gets the null stream, so a case cannot read, or wait on, the
  // standard input of the test run itself.
  return RunToEnd(Tool(args).Input(input != nullptr ? Stream::File(input) : Stream::Null()));
}

// One dot and a character: a stream that prints one page.
const std::string OnePage = "\x1bL\1\0\x80"s + "A";

class RenderToolTest : public ::testing::Test {
 protected:
  // The member scratch_ is constructed before SetUp runs, so s.prn lands in the scratch directory
  // and not where the tests were started.
  void SetUp() override { WriteFile("s.prn", OnePage); }
  ScratchDirectory scratch_;
};

struct MistakeCase {
  const char* name;
  const char* args;
  // In the cases below, 64 goes with a mistake in the command line and 1 with an input or output
  // that the tool could not use. The test also demands the help hint when this is 64.
  int exit_status;
  // Held without its line end and compared whole, so a change of wording in the tool has to be
  // made here too.
  const char* message;  // the first line of standard error
};

// Test names and failures show the case by its name.
void PrintTo(const MistakeCase& c, std::ostream* out) {
  *out << c.name;
}

// The base fixture is already a Test, so the parameter comes from WithParamInterface:
// TestWithParam would bring in a second Test base.
class RenderToolMistakeTest : public RenderToolTest,
                              public ::testing::WithParamInterface<MistakeCase> {};

TEST_P(RenderToolMistakeTest, IsReportedWithTheReason) {
  // The folder, the FIFO and the empty file are made for each case, though few name them, so that
  // a case needs nothing beyond its arguments.
  fs::create_directory("folder");
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  WriteFile("empty.prn", "");
  const ProgramRun run = RunTool(GetParam().args);
  EXPECT_EQ(run.exit_status, GetParam().exit_status);
  // With no line end in the output, find gives npos and substr takes everything, so a message that
  // lacks its line end passes as well.
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')), GetParam().message);
  if (GetParam().exit_status == 64) {
    EXPECT_NE(run.err.find("Try 'kvor-render --help'"), std::string::npos);
  }
  EXPECT_EQ(run.out, "");
  // The output names that the cases use, with the page number that PNG output adds: `a` can become
  // a-1.png. A refused run must not leave even an empty file under one of them.
  for (const char* left : {"out.pdf", "out-1.png", "a-1.png", "a.pdf", "a", "out.prn"}) {
    EXPECT_FALSE(fs::exists(left)) << left;
  }
}

// The case names become part of the test names, so they must be unique and hold letters and digits
// alone. TwoCharts gives its second layout as `b` and expects B in the message: the letter is
// taken in either case. The .prn name is refused without --prn, while .pdf and .png are enough to
// pick a format.
INSTANTIATE_TEST_SUITE_P(
    Tool, RenderToolMistakeTest,
    ::testing::Values(
        MistakeCase{"NoOperands", "", 64, "kvor-render: missing the input and the output"},
        MistakeCase{"NoOutput", "s.prn", 64, "kvor-render: missing the output after 's.prn'"},
        MistakeCase{"ExtraOperand", "s.prn out.pdf more", 64, "kvor-render: extra operand 'more'"},
        MistakeCase{"UnknownOption", "--colour s.prn out.pdf", 64,
                    "kvor-render: unrecognized option '--colour'"},
        MistakeCase{"UnknownFormat", "s.prn out.txt", 64,
                    "kvor-render: cannot tell the format of 'out.txt': name a .pdf or .png file, "
                    "or give --pdf, --png or --prn"},
        MistakeCase{"TwoFormats", "--pdf --png s.prn a", 64,
                    "kvor-render: --pdf and --png exclude each other"},
        MistakeCase{"StreamAndPages", "--prn --pdf s.prn a", 64,
                    "kvor-render: --prn and --pdf exclude each other"},
        MistakeCase{"StreamOutputByName", "s.prn out.prn", 64,
                    "kvor-render: cannot tell the format of 'out.prn': name a .pdf or .png file, "
                    "or give --pdf, --png or --prn"},
        MistakeCase{"TextAndStream", "--text --stream s.prn out.pdf", 64,
                    "kvor-render: --text and --stream exclude each other"},
        MistakeCase{"UkrainianStream", "--stream u s.prn out.pdf", 64,
                    "kvor-render: --ukrainian picks the glyph shapes of a text or a chart: a "
                    "printer stream brings its own bit images"},
        MistakeCase{"UnknownLayout", "--chart=E out.pdf", 64,
                    "kvor-render: invalid layout 'E': give --chart=A, B, C or D"},
        MistakeCase{"LayoutOfTwoLetters", "--chart=AB out.pdf", 64,
                    "kvor-render: invalid layout 'AB': give --chart=A, B, C or D"},
        MistakeCase{"TwoCharts", "--chart=A --chart=b out.pdf", 64,
                    "kvor-render: one chart at a time: --chart=A and --chart=B"},
        MistakeCase{"ChartWithAnInput", "--chart=A s.prn out.pdf", 64,
                    "kvor-render: extra operand 'out.pdf': --chart takes the output alone"},
        MistakeCase{"ChartWithoutOutput", "--chart=D u", 64, "kvor-render: missing the output"},
        MistakeCase{"ChartOfAText", "--chart=A --text out.pdf", 64,
                    "kvor-render: --chart prints no input: it excludes --text"},
        MistakeCase{"NoTextGivenText", "--text s.prn out.pdf", 1,
                    "kvor-render: s.prn: not a text: neither a KVOR text file (its first line "
                    "cyrillic or KVOR3) nor UTF-8 text without control bytes but line ends and "
                    "tabs"},
        MistakeCase{"EmptyText", "--text empty.prn out.pdf", 1,
                    "kvor-render: empty.prn: the file is empty: there is no text to print"},
        MistakeCase{"ChartInMissingFolder", "--chart=A missing/out.png", 1,
                    "kvor-render: cannot create missing/out-1.png: No such file or directory"},
        MistakeCase{"StreamOnFullDisk", "--prn --chart=C /dev/full", 1,
                    "kvor-render: cannot write /dev/full: No space left on device"},
        MistakeCase{"ResolutionTooLow", "--dpi=71 s.prn a.png", 64,
                    "kvor-render: invalid resolution '71': give 72 to 600 pixels an inch"},
        MistakeCase{"ResolutionNotANumber", "--dpi=240x s.prn a.png", 64,
                    "kvor-render: invalid resolution '240x': give 72 to 600 pixels an inch"},
        MistakeCase{"MissingStream", "missing.prn out.pdf", 1,
                    "kvor-render: missing.prn: No such file or directory"},
        MistakeCase{"FolderAsStream", "folder out.pdf", 1, "kvor-render: folder: Is a directory"},
        // Refused at once: a FIFO without a writer is not waited for, a device not read.
        MistakeCase{"FifoAsStream", "fifo out.pdf", 1,
                    "kvor-render: fifo: it is a FIFO, not a file"},
        MistakeCase{"FifoAsText", "--text fifo out.pdf", 1,
                    "kvor-render: fifo: it is a FIFO, not a file"},
        MistakeCase{"DeviceAsStream", "/dev/zero out.pdf", 1,
                    "kvor-render: /dev/zero: it is a device, not a file"},
        MistakeCase{"EmptyStream", "empty.prn out.pdf", 1,
                    "kvor-render: empty.prn: the stream is empty: there is no page to render"},
        MistakeCase{"OutputInMissingFolder", "s.prn missing/out.pdf", 1,
                    "kvor-render: cannot create missing/out.pdf: No such file or directory"},
        MistakeCase{"FolderAsOutput", "s.prn folder --pdf", 1,
                    "kvor-render: cannot write folder: Is a directory"},
        MistakeCase{"FullDisk", "s.prn /dev/full --pdf", 1,
                    "kvor-render: cannot write /dev/full: No space left on device"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(RenderToolTest, RefusesAStreamOver64MB) {
  {
    // The inner block closes the file, and so flushes it, before the tool opens it.
    std::ofstream big("big.prn", std::ios::binary);
    // Seeking to 64 << 20 = 67108864 and putting one byte there makes a file of 67108865 bytes,
    // one over the limit. The gap is never written, so on a file system with sparse files it takes
    // hardly any room.
    big.seekp((64 << 20));
    big.put('A');
  }
  const ProgramRun run = RunTool("big.prn out.pdf");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "kvor-render: big.prn: larger than 64 MB, too large for a printer stream\n");
  EXPECT_FALSE(fs::exists("out.pdf"));
}

// Pages that pass the file-size limit: the tool says so with its status for an output that
// cannot be written (SIGXFSZ does not kill it), and the files of those names stay as they
// were, with nothing new beside them.
TEST_F(RenderToolTest, PagesPastTheFileSizeLimitLeaveTheOldFiles) {
  const struct {
    const char* output;
    // In page order: the error message is expected to name the first, so for out.png that is
    // out-1.png, the page and not the operand.
    std::vector<std::string> files;  // the files of the output, of an earlier run
  } cases[] = {
      {"out.pdf", {"out.pdf"}},
      {"out.png", {"out-1.png", "out-2.png"}},
  };
  for (const auto& c : cases) {
    // A fresh directory inside the loop hides the fixture's s.prn and the files of the case
    // before; the exact listing below would otherwise hold names that are not expected.
    ScratchDirectory scratch;
    WriteFile("two.prn", OnePage + "\f" + OnePage);
    for (const std::string& file : c.files) WriteFile(file, "old " + file);
    // The limit of 1000 bytes is set for the launched tool and not for the test, which goes on
    // writing its own files. It has to stay below the size of the first output file, or the write
    // would succeed.
    const ProgramRun run = RunToEnd(Tool("two.prn "s + c.output).Limit(RLIMIT_FSIZE, 1000));
    EXPECT_EQ(run.exit_status, 1) << c.output;
    EXPECT_EQ(run.err,
              "kvor-render: cannot write " + c.files[0] + ": " + std::strerror(EFBIG) + "\n");
    std::set<std::string> left;
    // The whole directory is listed, rather than the known names looked up, so that a partial or
    // temporary file under an unforeseen name is noticed too.
    for (const auto& entry : fs::directory_iterator(".")) left.insert(entry.path().filename());
    std::set<std::string> expected(c.files.begin(), c.files.end());
    expected.insert("two.prn");
    EXPECT_EQ(left, expected) << c.output;
    // The names alone would not show a file cut short or replaced, so the old bytes are compared
    // as well.
    for (const std::string& file : c.files) EXPECT_EQ(ReadFile(file), "old " + file);
  }
}

struct OutputCase {
  const char* name;
  const char* args;
  std::vector<const char*> files;  // what the run writes
  // Exactly four bytes, since the test compares the first four of each file.
  const char* signature;           // how each file begins
  // Last and with a default, so that cases without standard input can leave it out.
  const char* input = nullptr;     // the file on standard input, if any
};

// Test names and failures show the case by its name.
void PrintTo(const OutputCase& c, std::ostream* out) {
  *out << c.name;
}

class RenderToolOutputTest : public RenderToolTest,
                             public ::testing::WithParamInterface<OutputCase> {};

TEST_P(RenderToolOutputTest, WritesThePages) {
  WriteFile("two.prn", OnePage + "\f" + OnePage);
  // The leading dash would make this name read as an option; the OperandsAfterDashes case reaches
  // it after `--`.
  WriteFile("-dash.prn", OnePage);
  const ProgramRun run = RunTool(GetParam().args, GetParam().input);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* file : GetParam().files) {
    // A file that was not written reads as empty and fails here under its own name.
    EXPECT_EQ(ReadFile(file).substr(0, 4), GetParam().signature) << file;
  }
}

// PDF output is one file under the name as given, even without an extension, while PNG output gets
// a number for each page: out.png becomes out-1.png and out-2.png, OUT.PNG keeps its capitals, and
// a bare `page` gains the extension too. PdfByOption also shows an option accepted after the
// operands.
INSTANTIATE_TEST_SUITE_P(
    Tool, RenderToolOutputTest,
    ::testing::Values(
        OutputCase{"PdfByName", "two.prn out.pdf", {"out.pdf"}, "%PDF"},
        OutputCase{"PngByName", "two.prn out.png", {"out-1.png", "out-2.png"}, "\x89PNG"},
        OutputCase{"NameInCapitals", "s.prn OUT.PNG", {"OUT-1.PNG"}, "\x89PNG"},
        OutputCase{"PngByOption", "--png --dpi=72 s.prn page", {"page-1.png"}, "\x89PNG"},
        OutputCase{"PdfByOption", "s.prn printout --pdf", {"printout"}, "%PDF"},
        OutputCase{"StandardInput", "- out.pdf", {"out.pdf"}, "%PDF", "s.prn"},
        OutputCase{"OperandsAfterDashes", "-- -dash.prn out.pdf", {"out.pdf"}, "%PDF"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(RenderToolTest, WarnsAndStillRenders) {
  // The offsets in the warnings count from 0: A is 0, ESC z is 1 and 2, B is 3, 0xC1 is 4 and ESC
  // L starts at 5. Its count bytes 5 and 0 announce 5 + 0 * 256 = 5 columns, but just 0x80
  // follows. The s suffix keeps the zero byte, at which a plain C string would end.
  WriteFile("odd.prn", "A\x1bzB\xC1\x1bL\5\0\x80"s);
  const ProgramRun run = RunTool("odd.prn out.pdf");
  // Warnings leave the status at 0, so a caller learns of skipped bytes from standard error alone.
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err,
            "kvor-render: odd.prn: warning: unknown escape sequence ESC z at byte offset 1 "
            "skipped\n"
            "kvor-render: odd.prn: warning: unprintable byte 0xC1 at byte offset 4 skipped\n"
            "kvor-render: odd.prn: warning: the stream ends inside the bit image ESC L at byte "
            "offset 5: 1 of 5 dot columns arrived\n");
  EXPECT_TRUE(fs::exists("out.pdf"));
}

TEST_F(RenderToolTest, HelpAndVersion) {
  const ProgramRun help = RunTool("--help");
  EXPECT_EQ(help.exit_status, 0);
  // Searching backwards from position 0 can match nowhere but at the start, so this tests for a
  // prefix.
  EXPECT_EQ(help.out.rfind("Usage: kvor-render [OPTIONS] [u] INPUT OUTPUT\n", 0), 0u);
  EXPECT_NE(help.out.find("OUTPUT-1.png, OUTPUT-2.png"), std::string::npos);
  // Help wins over the operands: the missing output after s.prn is not reported.
  EXPECT_EQ(RunTool("-h s.prn").out, help.out);

  const ProgramRun version = RunTool("--version");
  EXPECT_EQ(version.exit_status, 0);
  std::istringstream lines(version.out);
  std::string line;
  std::getline(lines, line);
  // KVOR_VERSION is a macro for a string literal, joined to the text before it at compile time.
  EXPECT_EQ(line, "kvor-render (KVOR) " KVOR_VERSION);
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("Copyright (C) ", 0), 0u);
  std::getline(lines, line);
  EXPECT_EQ(line, "License MIT: <https://opensource.org/licenses/MIT>.");
  EXPECT_NE(version.out.find("There is NO WARRANTY"), std::string::npos);
}

}  // namespace
