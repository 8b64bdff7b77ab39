// Started from the desktop menu (--desktop), the program works in the folder KVOR of the
// user's documents folder, made at the first start, with a home folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "program_run.h"
#include "support/host_files.h"

namespace {

namespace fs = std::filesystem;

// A new user's start that saves the configuration (layout A, 16 rows), then quits (Esc, Q).
constexpr const char* kSavingStart = "any{Esc}q";

// Runs `kvor --desktop --headless --keys=keys.txt ARGS` from the current directory with
// `environment` (NAME=VALUE entries; XDG_CONFIG_HOME is cleared unless it is given).
ProgramRun RunFromDesktop(const std::vector<std::string>& environment, const std::string& script,
                          const std::string& args = "") {
  return RunKvorProgram(script, "--desktop " + args, environment, {"XDG_CONFIG_HOME"});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  WriteHostFile(path.string(), bytes);
}

TEST(DesktopFolder, TheFolderFollowsTheUsersDocumentsFolderAndIsMadeAtTheFirstStart) {
  struct Case {
    const char* what;
    const char* user_dirs;        // user-dirs.dirs in the configuration folder, or null
    bool own_config_home;         // XDG_CONFIG_HOME names a folder of its own
    const char* expected_folder;  // relative to the home folder, or absolute
  };
  const Case cases[] = {
      {"no user-dirs.dirs", nullptr, false, "Documents/KVOR"},
      {"the documents folder of user-dirs.dirs",
       "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
       false, "Dokumente/KVOR"},
      {"user-dirs.dirs in $XDG_CONFIG_HOME, an absolute name with an escaped quote",
       "XDG_DOCUMENTS_DIR=\"@/My \\\"Papers\\\"\"\n", true, "@/My \"Papers\"/KVOR"},
      {"a line that names no folder counts as none", "XDG_DOCUMENTS_DIR=\"Papers\"\n", false,
       "Documents/KVOR"},
  };
  for (const Case& c : cases) {
    ScratchDirectory scratch;
    const fs::path home = scratch.path() / "home";
    const fs::path config_home = scratch.path() / (c.own_config_home ? "config" : "home/.config");
    fs::create_directories(home);
    std::string user_dirs = c.user_dirs ? c.user_dirs : "";
    for (size_t at = user_dirs.find('@'); at != std::string::npos; at = user_dirs.find('@')) {
      user_dirs.replace(at, 1, scratch.path().string());
    }
    if (c.user_dirs) WriteFile(config_home / "user-dirs.dirs", user_dirs);
    std::string expected = c.expected_folder;
    if (expected[0] == '@') {
      expected.replace(0, 1, scratch.path().string());
    } else {
      expected = (home / expected).string();
    }
    std::vector<std::string> environment = {"HOME=" + home.string()};
    if (c.own_config_home) environment.push_back("XDG_CONFIG_HOME=" + config_home.string());

    const ProgramRun first = RunFromDesktop(environment, kSavingStart, "--screenshot=end.png");
    EXPECT_EQ(first.exit_status, 0) << c.what << "\n" << first.err;
    EXPECT_EQ(ReadFile(expected + "/kvor.cfg"), "\r\nA\r\n16\r\n") << c.what;
    // Names given on the command line still mean the folder the program was started in.
    EXPECT_TRUE(fs::exists("end.png")) << c.what;
    // So does the text to open, which Shift+F7 saves back there, F7 in the folder.
    WriteFile("letter", "cyrillic\r\n*\"\r\n");
    const ProgramRun opened =
        RunFromDesktop(environment, "{Ins}b{Shift+F7}x{F7}kept{Enter}x{Esc}q", "letter");
    EXPECT_EQ(opened.exit_status, 0) << c.what << "\n" << opened.err;
    EXPECT_EQ(ReadFile("letter"), "cyrillic\r\n$*\"\r\n") << c.what;
    EXPECT_EQ(ReadFile(expected + "/kept"), "cyrillic\r\n$*\"\r\n") << c.what;
    // The second start finds the configuration in the folder and asks nothing.
    const ProgramRun second = RunFromDesktop(environment, "{Esc}q");
    EXPECT_EQ(second.exit_status, 0) << c.what << "\n" << second.err;
    EXPECT_EQ(second.out.find("Choose Keyboard Layout"), std::string::npos) << c.what;
  }
}

TEST(DesktopFolder, AFolderThatCannotBeMadeStopsTheStartWithTheReason) {
  struct Case {
    const char* what;
    const char* file;  // a plain file in the home folder where a folder should be
    const char* reason;
  };
  const Case cases[] = {
      {"the documents folder is a file", "Documents", "/home/Documents is not a folder"},
      {"KVOR is a file", "Documents/KVOR", "/home/Documents/KVOR is not a folder"},
  };
  for (const Case& c : cases) {
    ScratchDirectory scratch;
    WriteFile(scratch.path() / "home" / c.file, "not a folder");
    const ProgramRun run =
        RunFromDesktop({"HOME=" + (scratch.path() / "home").string()}, kSavingStart);
    EXPECT_EQ(run.exit_status, 73) << c.what;
    EXPECT_NE(run.err.find("kvor: cannot create the folder"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_EQ(run.out, "") << "the program started: " << c.what;
  }

  // A home folder where nothing can be created, not even by root: the host's reason.
  ScratchDirectory scratch;
  const ProgramRun run = RunFromDesktop({"HOME=/sys"}, kSavingStart);
  EXPECT_EQ(run.exit_status, 73);
  const std::string prefix = "kvor: cannot create the folder /sys/Documents: ";
  ASSERT_EQ(run.err.rfind(prefix, 0), 0u) << run.err;
  EXPECT_GT(run.err.size(), prefix.size() + 1) << "no reason given: " << run.err;
}

// A kvor.cfg that stops every start (a page mode that is no number) is in the folder of the
// documents, which the advice names, not in the folder the menu started the program in.
TEST(DesktopFolder, AConfigurationThatStopsTheStartIsNamedInTheFolder) {
  ScratchDirectory scratch;
  const fs::path home = scratch.path() / "home";
  WriteFile(home / "Documents/KVOR/kvor.cfg", "\r\nA\r\nxx\r\n");
  const ProgramRun run = RunFromDesktop({"HOME=" + home.string()}, "{Esc}q");
  EXPECT_EQ(run.exit_status, 106) << run.err;
  EXPECT_NE(run.err.find("\nkvor: To start KVOR, delete kvor.cfg in " +
                         (home / "Documents/KVOR").string() +
                         " (the next start asks for the layout again), or mend its line 3 to "
                         "the page mode 16, 32 or 0.\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadFile((home / "Documents/KVOR/kvor.cfg").string()), "\r\nA\r\nxx\r\n");
}

}  // namespace
