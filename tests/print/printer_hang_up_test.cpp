// A printer command that stops reading, or never ends, does not keep the program from a
// termination request: the print job gives up, the command is ended with the program
// (none of it is left running, orphaned), and the text is saved as at any other wait.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/headless_machine.h"
#include "support/host_files.h"
#include "support/launcher.h"

namespace {

TEST(PrinterHangUp, ACommandThatNeverReadsDoesNotHoldUpATermination) {
  ScratchDirectory scratch;
  WriteHostFile("kvor.cfg", "\r\nA\r\n16\r\n");
  // 40 full lines print more than a pipe holds (about 97 KB against 64 KB), so the print
  // job waits on the command, which sleeps and reads nothing.
  std::string keys;
  for (int line = 0; line < 40; ++line) keys += std::string(49, 'a') + "{Enter}";
  WriteHostFile("keys.txt", keys + "{F6}x{Esc}q");
  Process program(Launch({KVOR_PROGRAM, "--headless", "--keys=keys.txt",
                          "--printer=|echo $$ > command.pid; exec sleep 3600"})
                      .Output(Stream::Null())
                      .Errors(Stream::File("stderr.txt")));
  ASSERT_TRUE(program.Started());
  std::this_thread::sleep_for(std::chrono::seconds(1));
  program.Signal(SIGTERM);
  const ProgramRun run = program.Wait(std::chrono::seconds(10));
  if (run.timed_out) FAIL() << "the program did not end on SIGTERM while printing";
  ASSERT_GE(run.exit_status, 0) << run.Ending();
  EXPECT_EQ(run.exit_status, 128 + SIGTERM);
  const std::string saved = ReadHostFile("KVOR.SAV").value_or("");
  // The header, 40 full lines and the empty 41st.
  EXPECT_EQ(saved.size(), 10u + 40 * 51 + 2) << ReadHostFile("stderr.txt").value_or("");
  const std::string said = ReadHostFile("stderr.txt").value_or("");
  EXPECT_NE(said.find("kvor: ended by a termination request (SIGTERM)\n"), std::string::npos)
      << said;
  const int command = std::stoi(ReadHostFile("command.pid").value_or("0"));
  ASSERT_GT(command, 0);
  EXPECT_EQ(kill(command, 0), -1) << "the printer command outlived the program";
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace
