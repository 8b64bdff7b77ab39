// Programs in one folder never touch each other's recovery copy: one that runs holds its
// own, a start keeps only the copies of runs that are over, however they ended, and which
// process numbers the host gave them matters to none.
#include "recovery_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs `kvor --headless --recovery` on `script` in the current folder to its end.
int RunHeadless(const std::string& script) {
  WriteHostFile("keys.txt", script);
  return RunToEnd(
             ProgramIn(".", {KVOR_PROGRAM, "--headless", "--recovery", "--keys=keys.txt"}, false))
      .exit_status;
}

TEST(TwoPrograms, NeverTouchEachOthersCopy) {
  ScratchDirectory scratch;
  WriteHostFile("kvor.cfg", "\r\nA\r\n16\r\n");
  // A window run that has typed and waits: it holds KVOR1.
  WriteHostFile("window-keys.txt", "d{shot=waiting.png}");
  Process window(ProgramIn(".", {KVOR_PROGRAM, "--keys=window-keys.txt", "--mute"}, true));
  ASSERT_TRUE(WaitForHostFile("waiting.png")) << ReadHostFile("stderr.txt").value_or("");
  ASSERT_EQ(ReadHostFile("KVOR1.REC"), kD);

  // A second run beside it takes KVOR2, and ends keeping its copy (its script used up).
  EXPECT_EQ(RunHeadless("b{wait=1000}"), 124);
  EXPECT_EQ(ReadHostFile("KVOR2.REC"), kB);
  EXPECT_EQ(ReadHostFile("KVOR1.REC"), kD) << "the window's copy was touched";

  // A third keeps the second's, which is over, and leaves the window's alone.
  EXPECT_EQ(RunHeadless("{Left}"), 124);
  EXPECT_EQ(ReadHostFile("KVOR.SAV"), kB);
  EXPECT_FALSE(fs::exists("KVOR2.REC"));
  EXPECT_FALSE(fs::exists("KVOR2.LCK"));
  EXPECT_EQ(ReadHostFile("KVOR1.REC"), kD) << "the window's copy was touched";

  // The window killed: the next start keeps its copy too, whatever number it runs under.
  window.Kill();
  EXPECT_EQ(RunHeadless("{Left}"), 124);
  EXPECT_EQ(ReadHostFile("KVOR1.SAV"), kD);
  EXPECT_EQ(FolderFiles(), (std::map<std::string, std::string>{
                               {"KVOR.SAV", kB},
                               {"KVOR1.SAV", kD},
                               {"keys.txt", "{Left}"},
                               {"stderr.txt", ReadHostFile("stderr.txt").value_or("")},
                               {"stdout.txt", ReadHostFile("stdout.txt").value_or("")},
                               {"waiting.png", ReadHostFile("waiting.png").value_or("")},
                               {"window-keys.txt", "d{shot=waiting.png}"}}));
}

}  // namespace
