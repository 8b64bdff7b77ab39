// The program as a whole, run headless through its command line.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/png_image.h"
#include "program_run.h"

namespace {

TEST(Program, ANewUserChoosesALayoutSavesTheConfigurationAndQuits) {
  ScratchDirectory scratch;
  const ProgramRun run = RunKvorProgram("byy{shot=start.png}{Esc}q", "--screenshot=end.png");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_NE(run.out.find("Press letter : B\n"), std::string::npos) << run.out;
  EXPECT_EQ(ReadFile("kvor.cfg"), "\r\nB\r\n32\r\n");
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  std::string error;
  ASSERT_TRUE(ReadPngRgb("start.png", width, height, pixels, error)) << error;
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 350);
  // The program ends in text mode, with the console untouched since: the last screen shown
  // is the graphics screen.
  ASSERT_TRUE(ReadPngRgb("end.png", width, height, pixels, error)) << error;
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 350);
}

TEST(Program, TheSavedConfigurationIsUsedWithoutQuestions) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg") << "\r\nC\r\n16\r\n";
  const ProgramRun run = RunKvorProgram("{Esc}q", "u");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out,
            "        KVOR WORD PROCESSOR (4.0 - Feb.1989)\n"
            "        Using Cyrillic (Ukrainian) Font.   See KVOR4.DOC file for details.\n\n");
}

// How a run ends, its status among it, is the session cases' to state (tests/sessions);
// here the process ends with that status: the one of a used-up key script, for one.
TEST(Program, TheRunsStatusIsTheProcesssExitStatus) {
  ScratchDirectory scratch;
  const ProgramRun run = RunKvorProgram("b");
  EXPECT_EQ(run.exit_status, kScriptEndedExitCode) << run.err;
}

TEST(Program, NoAdapterStopsWithTheMessage) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg") << "\r\nA\r\n16\r\n";
  const ProgramRun run = RunKvorProgram("", "--adapter=none --tones=tones.txt");
  EXPECT_NE(run.out.find("Graphics not adequate for this program. Aborting program.\n"),
            std::string::npos);
  EXPECT_EQ(ReadFile("tones.txt").substr(0, 10), "0 523 100\n");
}

TEST(Program, AKeyScriptErrorIsReportedBeforeTheStartWithLineAndColumn) {
  ScratchDirectory scratch;
  const ProgramRun run = RunKvorProgram("ab\n  {Hyper}");
  EXPECT_EQ(run.exit_status, 65);
  EXPECT_NE(run.err.find("keys.txt:2:3:"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "") << "the program did not start";
}

TEST(Program, AConfigurationThatCannotBeReadStopsWithTheRunTimeErrorReport) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg") << "\r\nA\r\nxx\r\n";
  const ProgramRun run = RunKvorProgram("");
  EXPECT_EQ(run.exit_status, 106);
  EXPECT_NE(run.out.find("Runtime error 106: invalid numeric format."), std::string::npos);
  EXPECT_NE(run.err.find("kvor.cfg, line 3"), std::string::npos) << run.err;
}

// A text named on the command line is opened, and a second is not: standard error says so,
// and the word stays the system's, where it counts (two words: no u). Shift+F7 writes the
// first back.
TEST(Program, TheFirstFileNamedIsOpenedAndTheOthersAreSaidNotToBe) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg") << "\r\nA\r\n16\r\n";
  std::ofstream("a.txt") << "cyrillic\r\n*\"\r\n";
  const ProgramRun run = RunKvorProgram("{Ins}b{Shift+F7}x{Esc}q", "u a.txt b.txt");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "kvor: only the first file is opened: a.txt (not b.txt)\n");
  EXPECT_NE(run.out.find("Using Cyrillic (Russian) Font."), std::string::npos) << run.out;
  EXPECT_EQ(ReadFile("a.txt"), "cyrillic\r\n$*\"\r\n");
  EXPECT_FALSE(std::filesystem::exists("b.txt")) << "never made";
}

TEST(Program, OptionsAreCheckedAndHelpIsThere) {
  ScratchDirectory scratch;
  EXPECT_EQ(RunKvorProgram("", "--adapter=xga").exit_status, 64);
  const ProgramRun help = RunKvorProgram("", "--help");
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  EXPECT_EQ(RunKvorProgram("", "--keys=missing.txt").exit_status, 66);
}

}  // namespace
