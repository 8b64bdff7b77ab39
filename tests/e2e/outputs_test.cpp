// The program's outputs on a disk that takes no more: under a real file-size limit each
// output that cannot be written is said on standard error and makes the exit status 1; a
// file written whole keeps its old contents, one appended to its whole lines or printouts,
// and nothing new is left beside them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

const std::string kTooLarge = std::strerror(EFBIG);

// The configuration that skips the start-up questions, and the keys that quit.
constexpr const char* kConfiguration = "\r\nA\r\n16\r\n";

// Runs the program headless on `keys` with `args` under a file-size limit of `limit_bytes`,
// standard output thrown away: its exit status.
int RunLimited(const std::string& keys, const std::string& args, rlim_t limit_bytes) {
  std::ofstream("keys.txt", std::ios::binary) << keys;
  return RunToEnd(Launch({KVOR_PROGRAM, "--headless", "--keys=keys.txt"})
                      .Args(args)
                      .Output(Stream::Null())
                      .Errors(Stream::File("stderr.txt"))
                      .Limit(RLIMIT_FSIZE, limit_bytes))
      .exit_status;
}

// The files of the current folder and their bytes, but for the run's own.
std::map<std::string, std::string> FilesLeft() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name != "keys.txt" && name != "stdout.txt" && name != "stderr.txt" && name != "kvor.cfg") {
      files[name] = ReadFile(name);
    }
  }
  return files;
}

// Typed lines of 49 letters: 98 bytes each as the UTF-8 a copy takes.
std::string TypedLines(int count) {
  std::string keys;
  for (int n = 0; n < count; ++n) keys += std::string(49, 'a') + "{Enter}";
  return keys;
}

TEST(ProgramOutputs, PastTheFileSizeLimitLeaveTheirFilesAsTheyWere) {
  const std::string old_log = std::string(1019, 'x') + "\n";
  const struct {
    const char* what;
    std::string args;
    std::string keys;
    std::map<std::string, std::string> files;  // before the run, and so after it
    std::string said;
  } cases[] = {
      {"the screenshot at the end",
       "--screenshot=shot.png",
       "{Esc}q",
       {{"shot.png", "old shot"}},
       "kvor: screenshot shot.png: cannot write shot.png: " + kTooLarge},
      {"a screenshot of the script",
       "",
       "{shot=shot.png}{Esc}q",
       {{"shot.png", "old shot"}},
       "kvor: screenshot shot.png: cannot write shot.png: " + kTooLarge},
      {"a copy of the script",
       "",
       TypedLines(15) + "{copy=copy.txt}{Esc}q",
       {{"copy.txt", "old copy"}},
       "kvor: copy copy.txt: " + kTooLarge},
      // The printer file of an earlier run stays until this run's first printout is whole.
      {"the printer file's first printout",
       "",
       "{F9}x{Esc}q",
       {{"LPT1.PRN", std::string(2000, 'p')}},
       "kvor: the printer is not ready: the printer did not take the output (LPT1.PRN: " +
           kTooLarge + ")"},
      // The log is appended to; the line that does not fit is not left cut.
      {"the tone log",
       "--tones=tones.log",
       "{Esc}q",
       {{"tones.log", old_log}},
       "kvor: the tone log tones.log is incomplete: " + kTooLarge},
  };
  for (const auto& c : cases) {
    ScratchDirectory scratch;
    std::ofstream("kvor.cfg", std::ios::binary) << kConfiguration;
    for (const auto& [name, bytes] : c.files) std::ofstream(name, std::ios::binary) << bytes;
    EXPECT_EQ(RunLimited(c.keys, c.args, 1024), 1) << c.what;
    EXPECT_NE(ReadFile("stderr.txt").find(c.said + "\n"), std::string::npos)
        << c.what << "\n"
        << ReadFile("stderr.txt");
    EXPECT_EQ(FilesLeft(), c.files) << c.what;
  }
}

// The printer file is a stream, replaced by the run's first whole printout; a printout that
// it does not take whole is cut off again, so that it holds the whole printouts only.
TEST(ProgramOutputs, ThePrinterFileKeepsItsWholePrintouts) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg", std::ios::binary) << kConfiguration;
  const ProgramRun one = RunKvorProgram("{F9}{Esc}q");
  ASSERT_EQ(one.exit_status, 0) << one.err;
  const std::string chart = ReadFile("LPT1.PRN");
  ASSERT_GT(chart.size(), 10'000u);
  // Room for one chart and a half: the second is refused, the third too.
  const rlim_t limit = chart.size() * 3 / 2;
  EXPECT_EQ(RunLimited("{F9}{F9}x{F9}x{Esc}q", "", limit), 1);
  EXPECT_NE(ReadFile("stderr.txt")
                .find("kvor: the printer is not ready: the printer did not take the output "
                      "(LPT1.PRN: " +
                      kTooLarge + ")\n"),
            std::string::npos)
      << ReadFile("stderr.txt");
  const std::map<std::string, std::string> left = FilesLeft();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left.begin()->first, "LPT1.PRN");
  EXPECT_EQ(left.begin()->second.size(), chart.size());
  EXPECT_TRUE(left.begin()->second == chart) << "the one whole chart";
}

// Pages that cannot be written when the print job ends refuse the job, as a printer that is
// not ready, with the reason: the old pages stay, and the run's exit status says that its
// printout is incomplete.
TEST(ProgramOutputs, PagesThatCannotBeWrittenLeaveTheOldFiles) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg", std::ios::binary) << kConfiguration;
  ASSERT_EQ(RunKvorProgram("{F9}{Esc}q").exit_status, 0);
  const std::string stream = ReadFile("LPT1.PRN");
  fs::remove("LPT1.PRN");
  const std::map<std::string, std::string> old = {{"out-1.png", "old page"}};
  for (const auto& [name, bytes] : old) std::ofstream(name, std::ios::binary) << bytes;

  // The stream would fit, the page does not: a page at 240 dots an inch takes far more
  // bytes than the stream that prints it.
  EXPECT_EQ(RunLimited("{F9}x{Esc}q", "--printer=out.png", stream.size() + 100), 1);
  const std::string said = ReadFile("stderr.txt");
  EXPECT_NE(
      said.find("kvor: the printer is not ready: cannot write out-1.png: " + kTooLarge + "\n"),
      std::string::npos)
      << said;
  EXPECT_EQ(FilesLeft(), old);
}

// A folder that takes no file, not even root's (/sys): the output is said and fails the run.
TEST(ProgramOutputs, AFolderThatTakesNoFileFailsTheRun) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg", std::ios::binary) << kConfiguration;
  const struct {
    std::string args;
    std::string keys;
    std::string said;
  } cases[] = {
      {"--screenshot=/sys/shot.png", "{Esc}q",
       "kvor: screenshot /sys/shot.png: cannot create /sys/shot.png: "},
      {"", "{copy=/sys/copy.txt}{Esc}q", "kvor: copy /sys/copy.txt: "},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunKvorProgram(c.keys, c.args);
    EXPECT_EQ(run.exit_status, 1) << c.args << c.keys << "\n" << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
}

// A file without any write permission is refused by every output, whoever runs the program
// (root too, whose writes the host would let pass), and stays as it was.
TEST(ProgramOutputs, AWriteProtectedFileIsRefusedWhoeverRuns) {
  const struct {
    std::string args;
    std::string keys;
    std::string file;
    std::string said;
  } cases[] = {
      {"--screenshot=shot.png", "{Esc}q", "shot.png",
       "kvor: screenshot shot.png: cannot write shot.png: Permission denied"},
      {"", "{copy=copy.txt}{Esc}q", "copy.txt", "kvor: copy copy.txt: Permission denied"},
      {"--tones=tones.log", "{Esc}q", "tones.log",
       "kvor: cannot open the tone log tones.log: Permission denied"},
      {"", "{F9}x{Esc}q", "LPT1.PRN",
       "kvor: the printer is not ready: the printer did not take the output (LPT1.PRN: "
       "Permission denied)"},
      // The printed pages, written whole when the print command ends.
      {"--printer=out.pdf", "{F9}x{Esc}q", "out.pdf",
       "kvor: the printer is not ready: cannot write out.pdf: Permission denied"},
      {"--printer=out.png", "{F9}x{Esc}q", "out-1.png",
       "kvor: the printer is not ready: cannot write out-1.png: Permission denied"},
  };
  for (const auto& c : cases) {
    ScratchDirectory scratch;
    std::ofstream("kvor.cfg", std::ios::binary) << kConfiguration;
    std::ofstream(c.file, std::ios::binary) << "as it was";
    fs::permissions(c.file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ProgramRun run = RunKvorProgram(c.keys, c.args);
    EXPECT_EQ(run.exit_status, 1) << c.file << "\n" << run.err;
    EXPECT_NE(run.err.find(c.said + "\n"), std::string::npos) << run.err;
    EXPECT_EQ(FilesLeft(), (std::map<std::string, std::string>{{c.file, "as it was"}})) << c.file;
  }
}

// An output to a FIFO that no program reads is refused at once, not waited for (a run that
// waited would be killed after 10 s).
TEST(ProgramOutputs, AFifoWithoutAReaderIsNotWaitedFor) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg", std::ios::binary) << kConfiguration;
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  const std::string no_reader = std::strerror(ENXIO);
  const struct {
    std::string args;
    std::string keys;
    std::string said;
  } cases[] = {
      {"--screenshot=fifo", "{Esc}q", "kvor: screenshot fifo: cannot write fifo: " + no_reader},
      {"--tones=fifo", "{Esc}q", "kvor: cannot open the tone log fifo: " + no_reader},
      {"", "{copy=fifo}{Esc}q", "kvor: copy fifo: " + no_reader},
      {"--printer=fifo", "{F9}x{Esc}q",
       "kvor: the printer is not ready: the printer did not take the output (fifo: " + no_reader +
           ")"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunKvorProgram(c.keys, c.args, {}, {}, std::chrono::seconds(10));
    EXPECT_EQ(run.exit_status, 1) << c.args << c.keys << "\n" << run.err;
    EXPECT_NE(run.err.find(c.said + "\n"), std::string::npos) << run.err;
  }
}

}  // namespace
