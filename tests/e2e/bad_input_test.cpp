// The program meets bad input and failing hosts: each ends with a clear message, with
// the reason, and the exit status that scripts rely on; nothing it wrote is spoiled.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "beyond_pc/clipboard.h"
#include "program_run.h"
#include "run/key_script.h"
#include "support/sanitizer.h"

namespace {

// The program with `args` (blank-separated), in the current directory.
Launch Kvor(const std::string& args) {
  return Launch({KVOR_PROGRAM}).Args(args);
}

void SaveConfiguration() {
  std::ofstream("kvor.cfg") << "\r\nA\r\n16\r\n";
}

TEST(BadInput, WrongOptionsAndUnfitKeyScriptsAreRefusedBeforeTheStart) {
  ScratchDirectory scratch;
  std::filesystem::create_directory("folder");
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  std::ofstream("keys.txt") << "{Esc}";
  std::ofstream("pastes-fifo.txt") << "a{paste=fifo}";
  const struct {
    const char* args;
    int status;
    const char* said;
  } cases[] = {
      {"--headless --keys=folder", 66, "kvor: cannot read the key script folder: Is a directory"},
      // What is no file is refused at once: a device is not read, a FIFO not waited for.
      {"--headless --keys=/dev/zero", 66, "/dev/zero: it is a device, not a file"},
      {"--headless --keys=fifo", 66,
       "kvor: cannot read the key script fifo: it is a FIFO, not a file"},
      {"--headless --keys=pastes-fifo.txt", 66,
       "pastes-fifo.txt:1:2: cannot read the file to paste fifo: it is a FIFO, not a file"},
      {"--headless --keys=missing.txt", 66, "missing.txt: No such file or directory"},
      {"--headles --keys=keys.txt", 64, "unknown option \"--headles\"\nTry 'kvor --help'."},
      {"--headless", 64, "--headless has no key script"},
      {"--headless --keys=keys.txt --adapter=bogus", 64, "the adapters are none, cga, mcga"},
  };
  // A run that waited for the FIFO would be killed after 10 s.
  for (const auto& c : cases) {
    const ProgramRun run = RunToEnd(Kvor(c.args), std::chrono::seconds(10));
    EXPECT_EQ(run.exit_status, c.status) << c.args << "\n" << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.args << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.args << ": the program did not start";
  }
  EXPECT_FALSE(std::filesystem::exists("kvor.cfg"));
}

TEST(BadInput, HelpIsAlsoDashH) {
  ScratchDirectory scratch;
  const ProgramRun run = RunToEnd(Kvor("-h"));
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out.rfind("Usage: kvor", 0), 0u);
}

// Standard output that takes nothing: the run says so and fails, and a closed descriptor
// is not taken over by a file the program writes (here the configuration it saves).
TEST(BadInput, AConsoleThatCannotBeWrittenFailsTheRun) {
  const struct {
    const char* redirect;
    Stream out;
    const char* reason;
  } cases[] = {
      {">/dev/full", Stream::File("/dev/full"), "No space left on device"},
      {">&-", Stream::Closed(), "Bad file descriptor"},
  };
  for (const auto& c : cases) {
    ScratchDirectory scratch;
    std::ofstream("keys.txt") << "byy{Esc}q";
    const ProgramRun run = RunToEnd(Kvor("--headless --keys=keys.txt").Output(c.out));
    EXPECT_EQ(run.exit_status, 1) << c.redirect << "\n" << run.err;
    EXPECT_NE(run.err.find(std::string("kvor: the console could not be written to standard "
                                       "output: ") +
                           c.reason),
              std::string::npos)
        << c.redirect << "\n"
        << run.err;
    EXPECT_EQ(ReadFile("kvor.cfg"), "\r\nB\r\n32\r\n") << c.redirect;
    const ProgramRun help = RunToEnd(Kvor("--help").Output(c.out));
    EXPECT_EQ(help.exit_status, 1) << c.redirect;
    EXPECT_NE(help.err.find(c.reason), std::string::npos) << c.redirect << "\n" << help.err;
  }
}

TEST(BadInput, KeysLeftWhenTheProgramEndsAreCounted) {
  ScratchDirectory scratch;
  SaveConfiguration();
  const ProgramRun run = RunKvorProgram("{Esc}q\n\tab{shot=never.png}c");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_NE(run.err.find("kvor: the program ended with 3 keys and 1 screenshot of the key "
                         "script left, from keys.txt:2:2"),
            std::string::npos)
      << run.err;
}

// The sanitizer reserves more address space than any limit.
constexpr bool kSanitized = kSanitizedBuild;

TEST(BadInput, MemoryThatCannotBeHadEndsWithRunTimeError203) {
  if (kSanitized) GTEST_SKIP() << "needs a limit on the address space";
  ScratchDirectory scratch;
  // 250 files to paste of 1 MB each, read with the script: more than the 200 MB allowed.
  std::string script;
  for (int n = 0; n < 250; ++n) {
    const std::string name = "paste" + std::to_string(n) + ".txt";
    std::ofstream(name, std::ios::binary).close();
    std::filesystem::resize_file(name, kPasteMaxBytes);
    script += "{paste=" + name + "}";
  }
  std::ofstream("keys.txt") << script;
  const ProgramRun run =
      RunToEnd(Kvor("--headless --keys=keys.txt").Limit(RLIMIT_AS, rlim_t{200000} * 1024));
  EXPECT_EQ(run.exit_status, 203) << run.err;
  EXPECT_NE(run.err.find("kvor: Runtime error 203: heap overflow error."), std::string::npos)
      << run.err;
}

// A key script costs its own size: 32 MB of keys play within 150 MB of address space, where
// each key once took some 88 bytes (2.8 GB for these).
TEST(BadInput, ALargeKeyScriptRunsInLittleMemory) {
  if (kSanitized) GTEST_SKIP() << "needs a limit on the address space";
  ScratchDirectory scratch;
  SaveConfiguration();
  std::ofstream("keys.txt") << "{Esc}q" << std::string(32 << 20, 'a');
  const ProgramRun run =
      RunToEnd(Kvor("--headless --keys=keys.txt").Limit(RLIMIT_AS, rlim_t{150000} * 1024));
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_NE(run.err.find("kvor: the program ended with 33554432 keys of the key script left, "
                         "from keys.txt:1:7"),
            std::string::npos)
      << run.err;
}

}  // namespace
