// A hang-up or termination signal while the editor runs: the text goes to KVOR.SAV (or the
// first free KVOR1.SAV, KVOR2.SAV, ...) in the file format, standard error says where, and
// the program ends with 128 + the signal's number. The signals are real, raised in this
// process; the platform takes them at the next wait for a key.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>

#include "files_fixture.h"
#include "host/file_fault.h"
#include "support/host_files.h"
#include "support/launcher.h"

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
  int second = 0;                 // a signal right after the first, before it is taken
};

const char* EndedBy(int signal) {
  switch (signal) {
    case SIGHUP:
      return "kvor: ended by a hang-up (SIGHUP)\n";
    case SIGINT:
      return "kvor: ended by an interrupt (SIGINT)\n";
    case SIGQUIT:
      return "kvor: ended by a quit request (SIGQUIT)\n";
    default:
      return "kvor: ended by a termination request (SIGTERM)\n";
  }
}

void PrintTo(const HangUpCase& c, std::ostream* out) {
  *out << c.name;
}

// The editor run in-process on `script` and one key more: as the program waits for that
// key, `arrange` runs and `signals` are raised in turn, and the first is taken before the
// key is read. The status the program ended with, and what it said on standard error.
struct SignalledRun {
  int exit_code = 0;
  std::string err;
};

SignalledRun RunUntilSignalled(const std::string& script, const std::vector<int>& signals,
                               const std::function<void()>& arrange = {}) {
  const std::vector<BiosKey> keys = Keys(script + "x");
  SignalledRun run;
  EditorRunHooks hooks;
  hooks.on_wait = [&] {
    auto* feeding = dynamic_cast<FeedingFrontend*>(TheMachine().frontend.get());
    if (feeding->next + 1 != feeding->keys.size()) return;
    if (arrange) arrange();
    for (const int signal : signals) std::raise(signal);
  };
  hooks.body = [&] {
    try {
      RunEditor(Commands);
    } catch (const ProgramExit& exit) {
      run.exit_code = exit.code;
    }
  };
  std::ostringstream errors;
  std::streambuf* const host_errors = std::cerr.rdbuf(errors.rdbuf());
  RunEditorWith({}, keys, hooks);
  std::cerr.rdbuf(host_errors);
  run.err = errors.str();
  return run;
}

class HangUpTest : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(HangUpTest, SavesTheTextToAFreeNameAndEnds) {
  const HangUpCase& c = GetParam();
  ScratchDirectory scratch;
  for (const Existing& existing : c.existing) Make(existing);
  const std::set<std::string> names_before = FolderNames();
  std::vector<int> signals = {c.signal};
  if (c.second != 0) signals.push_back(c.second);
  const SignalledRun run = RunUntilSignalled(c.keys, signals);

  EXPECT_EQ(run.exit_code, 128 + c.signal);
  EXPECT_EQ(TextLines(), c.text);
  EXPECT_EQ(ReadHostFile(c.saved_as), FileOf(c.text));
  EXPECT_EQ(run.err, std::string(EndedBy(c.signal)) + "kvor: the text is saved in " + c.saved_as +
                         " in the current directory\n");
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
        HangUpCase{"at_the_quit_question", SIGHUP, "{Enter}d{Esc}", {}, "KVOR.SAV", {"", "d"}},
        // The shutdown that follows a hang-up is the same request again.
        HangUpCase{"two_signals_in_a_row_end_as_the_first",
                   SIGHUP,
                   "da",
                   {},
                   "KVOR.SAV",
                   {"da"},
                   SIGTERM}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Where the current folder takes no file (every name taken, a full disk, a read-only disk)
// the text goes to the user's state folder, and standard error says where. A text that
// cannot be saved there either is lost: the exit status says so with the current folder's
// failure's DOS error number instead of 128 + the signal's, which would say that it is
// safe. A full disk and a read-only one cannot be made on a test machine (root writes where
// it likes): the file layer's fault seam fails the save's write and its commit as they
// would. STATE/ in a case stands for the test's state folder, STATE_HOME for the folder
// XDG_STATE_HOME names.
struct LostCase {
  const char* name;
  std::function<void()> arrange;  // just before the signal
  int status;
  std::string said;                             // on standard error after "ended by"
  std::map<std::string, std::string> in_state;  // the state folder's files after the run
  bool state_blocked = false;                   // a file where the state folder's parent should be
};

void PrintTo(const LostCase& c, std::ostream* out) {
  *out << c.name;
}

class LostTextTest : public ::testing::TestWithParam<LostCase> {};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST_P(LostTextTest, GoesToTheStateFolderOrEndsWithTheFailuresStatus) {
  const LostCase& c = GetParam();
  ScratchDirectory scratch;
  const std::filesystem::path state_home = scratch.path() / "state";
  if (c.state_blocked) WriteHostBytes("state", "in the way");
  const StateHome home(state_home.string());
  const std::string state = (state_home / "kvor").string() + "/";
  std::set<std::string> names_before;
  const SignalledRun run = RunUntilSignalled("da", {SIGTERM}, [&] {
    c.arrange();
    names_before = FolderNames();
  });

  EXPECT_EQ(run.exit_code, c.status);
  EXPECT_EQ(run.err,
            std::string(EndedBy(SIGTERM)) + "kvor: " +
                Replaced(Replaced(c.said, "STATE/", state), "STATE_HOME", state_home.string()) +
                "\n");
  // Nothing half-written is left, and what was there stays.
  names_before.erase("state");
  std::set<std::string> names_after = FolderNames();
  names_after.erase("state");
  EXPECT_EQ(names_after, names_before);
  std::map<std::string, std::string> in_state;
  if (!c.state_blocked) {
    for (const auto& entry : std::filesystem::directory_iterator(state)) {
      in_state[entry.path().filename().string()] =
          ReadHostFile(entry.path().string()).value_or("(not a file)");
    }
  }
  EXPECT_EQ(in_state, c.in_state);
}

const std::string kSavedDa = "cyrillic\r\n*\"\r\n";

INSTANTIATE_TEST_SUITE_P(
    Failures, LostTextTest,
    ::testing::Values(
        LostCase{"every_name_taken",
                 [] {
                   for (int n = 0; n < 1000; ++n) {
                     WriteHostBytes(n == 0 ? "KVOR.SAV" : "KVOR" + std::to_string(n) + ".SAV",
                                    "an earlier save");
                   }
                 },
                 128 + SIGTERM,
                 "the text is saved in STATE/KVOR.SAV: the current directory takes no file "
                 "(KVOR.SAV to KVOR999.SAV all exist)",
                 {{"KVOR.SAV", kSavedDa}}},
        LostCase{"a_full_disk_for_one_file",
                 [] { SetFileFault(FileFaultPoint::Write, 1, false, ENOSPC); },
                 128 + SIGTERM,
                 "the text is saved in STATE/KVOR.SAV: the current directory takes no file "
                 "(KVOR.SAV: disk full)",
                 {{"KVOR.SAV", kSavedDa}}},
        LostCase{"a_full_disk",
                 [] { SetFileFault(FileFaultPoint::Write, 1, true, ENOSPC); },
                 101,
                 "the text could not be saved in KVOR.SAV: disk full, nor in STATE/KVOR.SAV: "
                 "disk full",
                 {}},
        LostCase{"a_read_only_disk",
                 [] { SetFileFault(FileFaultPoint::Rename, 1, true, EROFS); },
                 5,
                 "the text could not be saved in KVOR.SAV: read-only disk, nor in "
                 "STATE/KVOR.SAV: read-only disk",
                 {}},
        LostCase{"the_second_name_failing",
                 [] {
                   WriteHostBytes("KVOR.SAV", "an earlier save");
                   SetFileFault(FileFaultPoint::Write, 1, true, ENOSPC);
                 },
                 101,
                 "the text could not be saved in KVOR1.SAV: disk full, nor in STATE/KVOR.SAV: "
                 "disk full",
                 {}},
        LostCase{"no_state_folder",
                 [] { SetFileFault(FileFaultPoint::Write, 1, true, ENOSPC); },
                 101,
                 "the text could not be saved in KVOR.SAV: disk full, nor in the state folder: "
                 "STATE_HOME is not a folder",
                 {},
                 true}),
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

// The program on `keys.txt` in its window on SDL's dummy driver, standard error to `err`.
Launch WindowProgram(const std::string& err, const std::string& program = KVOR_PROGRAM) {
  return Launch({program, "--keys=keys.txt", "--mute"})
      .Set("SDL_VIDEODRIVER=dummy")
      .Set("SDL_AUDIODRIVER=dummy")
      .Output(Stream::Null())
      .Errors(Stream::File(err));
}

// Starts the program on `keys` in the current folder, in its window on SDL's dummy driver,
// with `ignored` ignored from its start (as a shell starts a background job), every other
// ending signal at its default; gives its process once it waits after the keys.
Process StartWaitingProgram(const std::string& keys, const std::vector<int>& ignored = {}) {
  WriteHostBytes("kvor.cfg", "\r\nA\r\n16\r\n");
  WriteHostBytes("keys.txt", keys + "{shot=waiting.png}");
  Launch launch = WindowProgram("stderr.txt");
  for (const int signal : ignored) launch.Ignore(signal);
  Process program(launch);
  // The shot is written as the program asks for the key after the script's last.
  EXPECT_TRUE(WaitForHostFile("waiting.png")) << ReadHostFile("stderr.txt").value_or("");
  return program;
}

// How the program ended, within 10 s (killed when it does not).
ProgramRun EndOf(Process& program) {
  return program.Wait(std::chrono::seconds(10));
}

TEST_P(HangUpOfTheProgram, WhileTheWindowWaitsSavesTheText) {
  const ProgramCase& c = GetParam();
  ScratchDirectory scratch;
  ASSERT_EQ(mkfifo("fifo", 0644), 0);
  Process program = StartWaitingProgram(c.keys);
  ASSERT_TRUE(program.Started());
  program.Signal(SIGTERM);
  const ProgramRun end = EndOf(program);
  ASSERT_GE(end.exit_status, 0) << "the program did not end on SIGTERM: " << end.Ending();
  EXPECT_EQ(end.exit_status, 128 + SIGTERM);
  EXPECT_EQ(ReadHostFile("KVOR.SAV"), c.saved);
  EXPECT_EQ(ReadHostFile("stderr.txt"),
            c.failed_save_says +
                "kvor: ended by a termination request (SIGTERM)\n"
                "kvor: the text is saved in KVOR.SAV in the current directory\n");
  // The window kept a recovery copy, which the save made needless: nothing of it is left.
  EXPECT_EQ(FolderNames(), (std::set<std::string>{"KVOR.SAV", "fifo", "keys.txt", "kvor.cfg",
                                                  "stderr.txt", "waiting.png"}));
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

// Every signal that ends the program from the terminal or the system saves the text, with
// 128 + its number: Ctrl+C (SIGINT) and Ctrl+\ (SIGQUIT) as a hang-up or a shutdown. A
// signal the program was started with ignored, as a shell starts a background job with
// SIGINT and SIGQUIT and nohup with SIGHUP, stays ignored: the run goes on until another
// ends it.
struct SignalCase {
  const char* name;
  int signal;
  bool ignored_at_start;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.name;
}

class EndingSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndingSignal, SavesTheTextUnlessIgnoredFromTheStart) {
  const SignalCase& c = GetParam();
  ScratchDirectory scratch;
  Process program = StartWaitingProgram(
      "da", c.ignored_at_start ? std::vector<int>{c.signal} : std::vector<int>{});
  ASSERT_TRUE(program.Started());
  program.Signal(c.signal);
  int ending = c.signal;
  if (c.ignored_at_start) {
    usleep(300000);
    EXPECT_FALSE(program.Ended()) << "the ignored signal ended the program";
    EXPECT_FALSE(std::filesystem::exists("KVOR.SAV"));
    ending = SIGTERM;
    program.Signal(ending);
  }
  const ProgramRun end = EndOf(program);
  ASSERT_GE(end.exit_status, 0) << "the program did not end: " << end.Ending();
  EXPECT_EQ(end.exit_status, 128 + ending);
  EXPECT_EQ(ReadHostFile("KVOR.SAV"), "cyrillic\r\n*\"\r\n");
  EXPECT_EQ(ReadHostFile("stderr.txt"),
            std::string(EndedBy(ending)) +
                "kvor: the text is saved in KVOR.SAV in the current directory\n");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndingSignal,
    ::testing::Values(SignalCase{"interrupt", SIGINT, false}, SignalCase{"quit", SIGQUIT, false},
                      SignalCase{"hang_up", SIGHUP, false},
                      SignalCase{"interrupt_of_a_background_job", SIGINT, true},
                      SignalCase{"quit_of_a_background_job", SIGQUIT, true},
                      SignalCase{"hang_up_under_nohup", SIGHUP, true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A folder that takes no file, for real: the program in its window, run as nobody when the
// test runs as root (whom permissions do not bite), in a folder it may read but not write.
// The recovery copy is kept in the user's state folder, and the text saved there, both said;
// where the state folder cannot be made either, the text is lost, and the status says so.
TEST(HangUpInAReadOnlyFolder, SavesTheTextInTheStateFolderOrEndsWithAccessDenied) {
  const bool as_nobody = geteuid() == 0;
  for (const bool state_folder : {true, false}) {
    SCOPED_TRACE(state_folder ? "a state folder" : "no state folder");
    ScratchDirectory scratch;
    // The program writes its shot, standard error and the state folder here, and may read
    // the folder below.
    std::filesystem::permissions(scratch.path(), std::filesystem::perms::all);
    const std::filesystem::path folder = scratch.path() / "read-only";
    std::filesystem::create_directory(folder);
    WriteHostBytes((folder / "kvor.cfg").string(), "\r\nA\r\n16\r\n");
    const std::string shot = (scratch.path() / "waiting.png").string();
    WriteHostBytes((folder / "keys.txt").string(), "da{shot=" + shot + "}");
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                    std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                    std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    const std::filesystem::path state_home = (state_folder ? scratch.path() : folder) / "state";
    const std::string state = (state_home / "kvor").string() + "/";
    Launch launch = WindowProgram((scratch.path() / "stderr.txt").string(), ProgramForNobody());
    launch.InFolder(folder.string()).Set("XDG_STATE_HOME=" + state_home.string());
    if (as_nobody) launch.AsUser("nobody");
    Process program(launch);
    ASSERT_TRUE(program.Started());
    EXPECT_TRUE(WaitForHostFile(shot))
        << ReadHostFile((scratch.path() / "stderr.txt").string()).value_or("");
    program.Signal(SIGTERM);
    const ProgramRun end = EndOf(program);
    ASSERT_GE(end.exit_status, 0) << "the program did not end on SIGTERM: " << end.Ending();
    const std::string denied = std::strerror(EACCES);
    const std::string no_state =
        "the state folder: cannot create the folder " + state_home.string() + ": " + denied;
    const std::string said = ReadHostFile((scratch.path() / "stderr.txt").string()).value_or("");
    if (state_folder) {
      EXPECT_EQ(end.exit_status, 128 + SIGTERM);
      EXPECT_EQ(said, "kvor: the recovery copy of the text is kept in " + state +
                          "KVOR1.REC: the current directory takes no file (KVOR1.LCK: " + denied +
                          ")\n"
                          "kvor: ended by a termination request (SIGTERM)\n"
                          "kvor: the text is saved in " +
                          state +
                          "KVOR.SAV: the current directory takes no file (KVOR.SAV: access "
                          "denied)\n");
      // The copy went with the save.
      EXPECT_EQ(FolderNames(state), (std::set<std::string>{"KVOR.SAV"}));
      EXPECT_EQ(ReadHostFile(state + "KVOR.SAV"), "cyrillic\r\n*\"\r\n");
    } else {
      EXPECT_EQ(end.exit_status, 5);
      EXPECT_EQ(said,
                "kvor: no recovery copy of the text can be kept in the current directory: "
                "KVOR1.LCK: " +
                    denied + "; nor in " + no_state +
                    "\n"
                    "kvor: ended by a termination request (SIGTERM)\n"
                    "kvor: the text could not be saved in KVOR.SAV: access denied, nor in " +
                    no_state + "\n");
    }
    EXPECT_EQ(FolderNames(folder), (std::set<std::string>{"keys.txt", "kvor.cfg"}));
  }
}
