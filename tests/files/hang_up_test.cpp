// A hang-up or termination signal while the editor runs: the text goes to KVOR.SAV (or the
// first free KVOR1.SAV, KVOR2.SAV, ...) in the file format, standard error says where, and
// the program ends with 128 + the signal's number. The signals are real, raised in this
// process; the platform takes them at the next wait for a key.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <sstream>

#include "files_fixture.h"

namespace {

// What has a name of the save already: any of them means that the name is taken.
enum class Entry { File, Folder, DanglingLink, LinkToAFile, Fifo };

struct Existing {
  std::string name;
  Entry entry = Entry::File;
};

void Make(const Existing& existing) {
  namespace fs = std::filesystem;
  switch (existing.entry) {
    case Entry::File:
      WriteHostBytes(existing.name, "someone's " + existing.name);
      break;
    case Entry::Folder:
      fs::create_directory(existing.name);
      break;
    case Entry::DanglingLink:
      fs::create_symlink("nowhere/" + existing.name, existing.name);
      break;
    case Entry::LinkToAFile:
      WriteHostBytes("target", "someone's target");
      fs::create_symlink("target", existing.name);
      break;
    case Entry::Fifo:
      mkfifo(existing.name.c_str(), 0644);
      break;
  }
}

// The entry as Make left it.
void ExpectUnchanged(const Existing& existing) {
  namespace fs = std::filesystem;
  const fs::file_status status = fs::symlink_status(existing.name);
  switch (existing.entry) {
    case Entry::File:
      EXPECT_EQ(ReadHostFile(existing.name), "someone's " + existing.name);
      break;
    case Entry::Folder:
      EXPECT_TRUE(fs::is_directory(status)) << existing.name;
      EXPECT_TRUE(fs::is_empty(existing.name)) << existing.name;
      break;
    case Entry::DanglingLink:
      EXPECT_TRUE(fs::is_symlink(status)) << existing.name;
      EXPECT_FALSE(fs::exists("nowhere"));
      break;
    case Entry::LinkToAFile:
      EXPECT_TRUE(fs::is_symlink(status)) << existing.name;
      EXPECT_EQ(ReadHostFile("target"), "someone's target");
      break;
    case Entry::Fifo:
      EXPECT_EQ(status.type(), fs::file_type::fifo) << existing.name;
      break;
  }
}

struct HangUpCase {
  const char* name;
  int signal;
  std::string keys;                // the signal comes while the program waits after them
  std::vector<Existing> existing;  // there before
  std::string saved_as;
  std::vector<std::string> text;  // what the saved file holds
};

void PrintTo(const HangUpCase& c, std::ostream* out) {
  *out << c.name;
}

class HangUpTest : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(HangUpTest, SavesTheTextToAFreeNameAndEnds) {
  const HangUpCase& c = GetParam();
  ScratchDirectory scratch;
  for (const Existing& existing : c.existing) Make(existing);
  const std::set<std::string> names_before = FolderNames();
  // One key more than the case's: the signal is raised as the program waits for it, and
  // taken before the key is read.
  const std::vector<BiosKey> keys = Keys(c.keys + "x");
  int exit_code = 0;
  EditorRunHooks hooks;
  hooks.on_wait = [&] {
    auto* feeding = dynamic_cast<FeedingFrontend*>(TheMachine().frontend.get());
    if (feeding->next + 1 == feeding->keys.size()) std::raise(c.signal);
  };
  hooks.body = [&] {
    try {
      RunEditor(Commands);
    } catch (const ProgramExit& exit) {
      exit_code = exit.code;
    }
  };
  std::ostringstream errors;
  std::streambuf* const host_errors = std::cerr.rdbuf(errors.rdbuf());
  RunEditorWith({}, keys, hooks);
  std::cerr.rdbuf(host_errors);

  EXPECT_EQ(exit_code, 128 + c.signal);
  EXPECT_EQ(TextLines(), c.text);
  EXPECT_EQ(ReadHostFile(c.saved_as), FileOf(c.text));
  EXPECT_NE(errors.str().find("the text is saved in " + c.saved_as), std::string::npos)
      << errors.str();
  for (const Existing& existing : c.existing) ExpectUnchanged(existing);
  std::set<std::string> names = names_before;
  names.insert({"kvor.cfg", c.saved_as});
  EXPECT_EQ(FolderNames(), names);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, HangUpTest,
    ::testing::Values(
        HangUpCase{"termination", SIGTERM, "da{Enter}b", {}, "KVOR.SAV", {"da", "b"}},
        HangUpCase{"hang_up_with_earlier_saves_in_any_case",
                   SIGHUP,
                   "da",
                   {{"KVOR.SAV"}, {"kvor1.sav"}},
                   "KVOR2.SAV",
                   {"da"}},
        HangUpCase{"a_folder_takes_the_name",
                   SIGTERM,
                   "da",
                   {{"KVOR.SAV", Entry::Folder}},
                   "KVOR1.SAV",
                   {"da"}},
        HangUpCase{"a_link_to_nothing_takes_the_name",
                   SIGTERM,
                   "da",
                   {{"KVOR.SAV", Entry::DanglingLink}},
                   "KVOR1.SAV",
                   {"da"}},
        HangUpCase{"a_link_to_a_file_takes_the_name",
                   SIGTERM,
                   "da",
                   {{"KVOR.SAV", Entry::LinkToAFile}},
                   "KVOR1.SAV",
                   {"da"}},
        HangUpCase{
            "a_lower_case_file_takes_the_name", SIGTERM, "da", {{"kvor.sav"}}, "KVOR1.SAV", {"da"}},
        HangUpCase{"a_fifo_takes_the_name",
                   SIGTERM,
                   "da",
                   {{"KVOR.SAV", Entry::Fifo}},
                   "KVOR1.SAV",
                   {"da"}},
        HangUpCase{"each_kind_in_turn",
                   SIGHUP,
                   "da",
                   {{"KVOR.SAV", Entry::Folder},
                    {"kvor1.sav", Entry::DanglingLink},
                    {"Kvor2.Sav", Entry::Fifo}},
                   "KVOR3.SAV",
                   {"da"}},
        HangUpCase{"while_a_file_name_is_typed", SIGTERM, "da{F7}na", {}, "KVOR.SAV", {"da"}},
        HangUpCase{"at_the_quit_question", SIGHUP, "{Enter}d{Esc}", {}, "KVOR.SAV", {"", "d"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(HangUpBeforeTheEditor, EndsTheProgramWithNothingToSave) {
  ScratchDirectory scratch;
  StartHeadless();
  std::raise(SIGTERM);
  std::ostringstream errors;
  std::streambuf* const host_errors = std::cerr.rdbuf(errors.rdbuf());
  const ProgramExit exit = ExpectProgramExit([] { ReadConsoleChar(); });
  std::cerr.rdbuf(host_errors);
  EXPECT_EQ(exit.code, 128 + SIGTERM);
  EXPECT_EQ(errors.str(), "kvor: ended by a termination request (SIGTERM)\n");
  EXPECT_EQ(FolderNames(), std::set<std::string>{});
}

}  // namespace

// The program itself, in its window frontend on SDL's dummy video driver (a window-less
// frontend that waits for keys as the window does): once the key script is used up it
// waits, and a real SIGTERM from outside saves the text and ends it. The commands of the
// script end first: none may be left stuck on a FIFO or a device, where the signal would
// find no wait for a key to be taken at.
struct ProgramCase {
  const char* name;
  std::string keys;                   // then the program waits, at the shot
  std::string saved;                  // KVOR.SAV
  std::string failed_save_says = "";  // standard error's line of a failed save, before the end
};

void PrintTo(const ProgramCase& c, std::ostream* out) {
  *out << c.name;
}

class HangUpOfTheProgram : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(HangUpOfTheProgram, WhileTheWindowWaitsSavesTheText) {
  const ProgramCase& c = GetParam();
  ScratchDirectory scratch;
  ASSERT_EQ(mkfifo("fifo", 0644), 0);
  WriteHostBytes("kvor.cfg", "\r\nA\r\n16\r\n");
  WriteHostBytes("keys.txt", c.keys + "{shot=waiting.png}");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    freopen("stderr.txt", "w", stderr);
    freopen("/dev/null", "w", stdout);
    execl(KVOR_PROGRAM, KVOR_PROGRAM, "--keys=keys.txt", "--mute", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The shot is written as the program asks for the key after the script's last.
  for (int i = 0; i < 500 && !std::filesystem::exists("waiting.png"); ++i) usleep(20000);
  EXPECT_TRUE(std::filesystem::exists("waiting.png")) << ReadHostFile("stderr.txt").value_or("");
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(20000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the program did not end on SIGTERM";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_EQ(ReadHostFile("KVOR.SAV"), c.saved);
  EXPECT_EQ(ReadHostFile("stderr.txt"),
            c.failed_save_says +
                "kvor: ended by a termination request (SIGTERM)\n"
                "kvor: the text is saved in KVOR.SAV in the current directory\n");
}

INSTANTIATE_TEST_SUITE_P(
    Waits, HangUpOfTheProgram,
    ::testing::Values(
        ProgramCase{"in_the_editor", "da{Enter}b", "cyrillic\r\n*\"\r\n$\r\n"},
        ProgramCase{"after_a_save_to_a_fifo", "da{F7}fifo{Enter}", "cyrillic\r\n*\"\r\n",
                    "kvor: \"fifo\" was not written: it is a device, a FIFO or a socket, not a "
                    "file\n"},
        ProgramCase{"after_a_retrieve_of_a_fifo", "da{F8}fifo{Enter}", "cyrillic\r\n*\"\r\n"},
        ProgramCase{"after_a_retrieve_of_dev_zero", "da{F8}/dev/zero{Enter}",
                    "cyrillic\r\n*\"\r\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });
