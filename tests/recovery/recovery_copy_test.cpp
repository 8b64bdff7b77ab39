// When the recovery copy is written (once the text has changed, at most once a second of
// the virtual clock, at the waits for a key) and when it goes (Q, E, a save), and what a
// start does with the copies that runs which could not save left behind.
#include "beyond_pc/recovery_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "beyond_pc/hang_up_handler.h"
#include "commands/commands.h"
#include "files/ending.h"
#include "host/file_fault.h"
#include "host/host_message.h"
#include "recovery_fixture.h"
#include "run/machine_run.h"
#include "support/editor_fixture.h"

namespace {

struct CopyCase {
  const char* name;
  std::string script;
  int status;
  // What the run leaves besides kvor.cfg: the copy KVOR1.REC with its lock KVOR1.LCK, or
  // nothing of either, and other files.
  std::optional<std::string> copy;
  std::map<std::string, std::string> others = {};
};

void PrintTo(const CopyCase& c, std::ostream* out) {
  *out << c.name;
}

class RecoveryCopyTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(RecoveryCopyTest, HoldsTheTextOfAtMostASecondAgo) {
  const CopyCase& c = GetParam();
  ScratchDirectory scratch;
  const RecoveringRun run = RunRecovering(c.script);
  EXPECT_EQ(run.status, c.status) << run.err;
  std::map<std::string, std::string> expected = c.others;
  if (c.copy) {
    expected["KVOR1.REC"] = *c.copy;
    expected["KVOR1.LCK"] = "";
  }
  EXPECT_EQ(FolderFiles(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RecoveryCopyTest,
    ::testing::Values(
        CopyCase{"nothing_typed_leaves_nothing", "{Left}{wait=2000}", 124, std::nullopt},
        // The first change is written at the next wait; the next one a second after it.
        CopyCase{"the_first_change_at_once", "da", 124, kD},
        CopyCase{"the_next_not_within_the_second", "da{wait=999}", 124, kD},
        CopyCase{"the_next_a_second_after", "da{wait=1000}", 124, kDa},
        CopyCase{"long_after_at_once", "d{wait=5000}a", 124, kDa},
        CopyCase{"while_a_prompt_waits", "da{F7}{wait=1000}", 124, kDa},
        // The text as it started, or as saved, again is safe without a copy.
        CopyCase{"a_text_emptied_again", "d{wait=1000}{Backspace}", 124, std::nullopt},
        CopyCase{"a_text_cleared_by_f4", "da{wait=1000}{F4}y{wait=1000}", 124, std::nullopt},
        CopyCase{"a_save_makes_it_needless",
                 "da{wait=1000}{F7}t{Enter}x",
                 124,
                 std::nullopt,
                 {{"t", kDa}}},
        CopyCase{"typing_after_a_save_is_kept",
                 "da{wait=1000}{F7}t{Enter}x{Enter}b{wait=1000}",
                 124,
                 kDaB,
                 {{"t", kDa}}},
        // A save under the copy's own name is the user's file, which stays.
        CopyCase{"a_save_in_its_place_stays",
                 "da{wait=1000}{F7}KVOR1.REC{Enter}x",
                 124,
                 std::nullopt,
                 {{"KVOR1.REC", kDa}}},
        CopyCase{"a_failed_save_keeps_it", "da{wait=1000}{F7}no/such/t{Enter}x", 124, kDa},
        CopyCase{"quit_gives_it_up", "da{wait=1000}{Esc}q", 0, std::nullopt},
        CopyCase{"quit_and_erase_too", "da{wait=1000}{Esc}e", 0, std::nullopt},
        CopyCase{"return_keeps_it", "da{wait=1000}{Esc}r", 124, kDa},
        CopyCase{"the_saved_text_retrieved_again",
                 "da{F7}t{Enter}x{Enter}b{wait=1000}{F8}t{Enter}{wait=1000}",
                 124,
                 std::nullopt,
                 {{"t", kDa}}},
        // A text retrieved is as its file holds it: no copy until it changes.
        CopyCase{"another_text_retrieved",
                 "b{F7}u{Enter}x{F4}yda{F7}t{Enter}x{F8}u{Enter}{wait=1000}",
                 124,
                 std::nullopt,
                 {{"t", kDa}, {"u", kB}}},
        CopyCase{"a_retrieved_text_changed",
                 "b{F7}u{Enter}x{F4}yda{F8}u{Enter}a{wait=1000}",
                 124,
                 kA,
                 {{"u", kB}}},
        CopyCase{"a_retrieved_text_changed_and_changed_back",
                 "b{F7}u{Enter}x{F4}yda{F8}u{Enter}a{wait=1000}{Left}b{wait=1000}",
                 124,
                 std::nullopt,
                 {{"u", kB}}},
        // After F4 the empty text differs from the file it belongs to.
        CopyCase{"a_retrieved_text_cleared",
                 "b{F7}u{Enter}x{F4}yd{F8}u{Enter}{wait=1000}{F4}y{wait=1000}",
                 124,
                 kEmptyText,
                 {{"u", kB}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The copy's write, a sync to the disk, comes once the frontend has shown the answer to the
// last key: a window's frame does not wait for the disk.
TEST(RecoveryCopy, IsWrittenOnceTheScreenIsShown) {
  // Looks, each time it is asked to show the screen, at what the copy holds.
  class ShowingFrontend : public HeadlessFrontend {
   public:
    using HeadlessFrontend::HeadlessFrontend;
    void ShowDrawing() override { copies.push_back(ReadHostFile("KVOR1.REC").value_or("none")); }
    std::vector<std::string> copies;
  };
  ScratchDirectory scratch;
  ShowingFrontend* showing = nullptr;
  const RecoveringRun run = RunRecovering("d{wait=1000}a{wait=1000}", showing);
  EXPECT_EQ(run.status, 124) << run.err;
  // Asked before each of the two writes, while the copy held the text before them.
  EXPECT_EQ(showing->copies, (std::vector<std::string>{"none", kD})) << run.err;
  EXPECT_EQ(ReadHostFile("KVOR1.REC"), kDa);
}

// A scripted run keeps no copy unless asked, nor looks for any left behind.
TEST(RecoveryCopy, AHeadlessRunWithoutTheOptionLeavesEverythingAsItIs) {
  ScratchDirectory scratch;
  WriteHostFile("KVOR1.LCK", "");
  WriteHostFile("KVOR1.REC", kDa);
  const RecoveringRun run = RunRecovering("da{wait=2000}", false);
  EXPECT_EQ(run.status, 124);
  EXPECT_EQ(run.console.find("ended without saving"), std::string::npos) << run.console;
  EXPECT_EQ(FolderFiles(),
            (std::map<std::string, std::string>{{"KVOR1.LCK", ""}, {"KVOR1.REC", kDa}}));
}

// A copy that the current folder does not take (a full disk) is kept in the user's state
// folder from then on, said on standard error (and in the window's title); where that takes
// none either, it is said once and tried again a second later while the text is changed,
// the old copy as it was meanwhile.
TEST(RecoveryCopy, AWriteThatFailsGoesToTheStateFolderOrIsTriedAgain) {
  for (const bool lasting : {false, true}) {
    SCOPED_TRACE(lasting ? "every write fails" : "one write fails");
    ScratchDirectory scratch;
    const StateHome home((scratch.path() / "state").string());
    const std::string state = (scratch.path() / "state" / "kvor").string() + "/";
    WriteHostFile("kvor.cfg", "\r\nA\r\n16\r\n");
    MachineOptions options;
    options.recovery = true;
    StartHeadless("da{wait=1000}{wait=1000}", options);
    StartUp();
    SetFileFault(FileFaultPoint::Write, 1, lasting, ENOSPC);
    ::testing::internal::CaptureStderr();
    ExpectProgramExit([] { RunEditor(Commands); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string full = std::strerror(ENOSPC);
    const std::string used_up =
        "kvor: the key script is used up while the program waits for a key\n";
    const std::map<std::string, std::string> in_state = FolderFiles(state);
    if (lasting) {
      EXPECT_EQ(err, "kvor: the recovery copy KVOR1.REC cannot be written: " + full +
                         "; nor in the state folder: " + full + "\n" + used_up);
      EXPECT_EQ(FolderFiles(),
                (std::map<std::string, std::string>{{"KVOR1.LCK", ""}, {"state", "(not a file)"}}));
      EXPECT_TRUE(in_state.empty());
    } else {
      EXPECT_EQ(err, "kvor: the recovery copy KVOR1.REC cannot be written: " + full +
                         "; it is kept in " + state + "KVOR1.REC\n" + used_up);
      EXPECT_EQ(FolderFiles(), (std::map<std::string, std::string>{{"state", "(not a file)"}}));
      EXPECT_EQ(in_state,
                (std::map<std::string, std::string>{{"KVOR1.LCK", ""}, {"KVOR1.REC", kDa}}));
    }
  }
}

// A headless machine whose every wait asks what the copy is to hold now, as the web page
// that is being hidden does while the program waits: the answers, in order.
class AskingFrontend : public HeadlessFrontend {
 public:
  using HeadlessFrontend::HeadlessFrontend;
  void Sleep(uint32_t ms) override {
    HeadlessFrontend::Sleep(ms);
    answers.push_back({RecoveryCopyNumber(), RecoveryCopyNow()});
  }
  std::vector<std::pair<int, std::optional<std::string>>> answers;
};

// What the copy is to hold is the text as it stands, within the second that the file lags
// behind, and nothing once the text needs no copy; the files are the copy's own.
TEST(RecoveryCopy, WhatItIsToHoldNowIsTheTextAsItStands) {
  struct NowCase {
    const char* script;
    std::optional<std::string> now;   // at the script's last wait
    std::optional<std::string> file;  // KVOR1.REC at the end
  };
  const NowCase cases[] = {
      {"da{wait=100}", kDa, kD},
      {"d{wait=500}{Backspace}{wait=100}", std::nullopt, kD},
      {"da{wait=1000}{F7}t{Enter}x{wait=100}", std::nullopt, std::nullopt},
  };
  for (const NowCase& c : cases) {
    SCOPED_TRACE(c.script);
    ScratchDirectory scratch;
    AskingFrontend* asked = nullptr;
    EXPECT_EQ(RunRecovering(c.script, asked).status, 124);
    ASSERT_FALSE(asked->answers.empty());
    EXPECT_EQ(asked->answers.back().first, 1);
    EXPECT_EQ(asked->answers.back().second, c.now);
    EXPECT_EQ(ReadHostFile("KVOR1.REC"), c.file);
  }
}

// What is said of the copy stands for the window's title too, as the host's other words do,
// until the next key is read.
TEST(RecoveryCopy, WhatIsSaidOfItStandsInTheTitleUntilTheNextKey) {
  ScratchDirectory scratch;
  const StateHome home((scratch.path() / "state").string());
  WriteHostFile("kvor.cfg", "\r\nA\r\n16\r\n");
  auto frontend = std::make_unique<FeedingFrontend>();
  frontend->keys = Keys("dab");
  std::vector<std::string> shown;
  frontend->on_wait = [&shown] { shown.push_back(HostMessage()); };
  MachineOptions options;
  options.headless = true;
  options.recovery = true;
  ResetSystem(std::move(options), std::move(frontend));
  StartUp();
  SetFileFault(FileFaultPoint::Write, 1, false, ENOSPC);
  ::testing::internal::CaptureStderr();
  ExpectProgramExit([] { RunEditor(Commands); });
  ::testing::internal::GetCapturedStderr();
  const std::string moved =
      "the recovery copy KVOR1.REC cannot be written: " + std::string(std::strerror(ENOSPC)) +
      "; it is kept in " + (scratch.path() / "state" / "kvor" / "KVOR1.REC").string();
  EXPECT_EQ(shown, (std::vector<std::string>{"", moved, "", ""}));
}

// Runs that ended without a chance to save (killed, crashed) left KVORn.REC beside their
// KVORn.LCK, whose lock no process holds any more. A start keeps each under the first free
// save name, says so, and waits for a key; copies of runs still going on, and files it did
// not make, it leaves alone.
struct LeftCase {
  const char* name;
  std::map<std::string, std::string> before;
  std::vector<std::string> held;  // lock files that a running program holds
  std::string script;             // the notice's key, then the editor's
  std::string notice;             // on the console after the banner
  std::string err;
  std::map<std::string, std::string> after;
};

void PrintTo(const LeftCase& c, std::ostream* out) {
  *out << c.name;
}

class LeftBehindTest : public ::testing::TestWithParam<LeftCase> {};

const std::string kGoOn = "   F8 in the editor retrieves it by that name. Press any key ... \n\n";
std::string KeptIn(const std::string& name) {
  return "   The text of a run that ended without saving is kept in " + name + ".\n";
}
std::string SaidKept(const std::string& copy, const std::string& name) {
  return "kvor: the recovery copy " + copy + " of a run that ended without saving is kept in " +
         name + " in the current directory; F8 retrieves it\n";
}
const std::string kUsedUp = "kvor: the key script is used up while the program waits for a key\n";

TEST_P(LeftBehindTest, KeepsThemUnderFreeSaveNames) {
  const LeftCase& c = GetParam();
  ScratchDirectory scratch;
  for (const auto& [name, bytes] : c.before) WriteHostFile(name, bytes);
  std::vector<int> holds;
  for (const std::string& lock : c.held) {
    holds.push_back(open(lock.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(flock(holds.back(), LOCK_EX | LOCK_NB), 0);
  }
  const RecoveringRun run = RunRecovering(c.script);
  for (const int fd : holds) close(fd);
  EXPECT_EQ(run.status, 124);
  EXPECT_EQ(run.console.substr(0, kBanner.size() + c.notice.size()), kBanner + c.notice);
  if (c.notice.empty()) {
    EXPECT_EQ(run.console.find("ended without saving"), std::string::npos) << run.console;
  }
  EXPECT_EQ(run.err, c.err + kUsedUp);
  EXPECT_EQ(FolderFiles(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, LeftBehindTest,
    ::testing::Values(
        LeftCase{"one",
                 {{"KVOR1.LCK", ""}, {"KVOR1.REC", kDa}},
                 {},
                 "x",
                 KeptIn("KVOR.SAV") + kGoOn,
                 SaidKept("KVOR1.REC", "KVOR.SAV"),
                 {{"KVOR.SAV", kDa}}},
        LeftCase{"earlier_saves_keep_their_names",
                 {{"kvor.sav", "an earlier save"}, {"KVOR4.LCK", ""}, {"KVOR4.REC", kDa}},
                 {},
                 "x",
                 KeptIn("KVOR1.SAV") + kGoOn,
                 SaidKept("KVOR4.REC", "KVOR1.SAV"),
                 {{"kvor.sav", "an earlier save"}, {"KVOR1.SAV", kDa}}},
        LeftCase{"two_in_their_order",
                 {{"KVOR2.LCK", ""}, {"KVOR2.REC", kB}, {"KVOR10.LCK", ""}, {"KVOR10.REC", kDa}},
                 {},
                 "x",
                 KeptIn("KVOR.SAV") + KeptIn("KVOR1.SAV") + kGoOn,
                 SaidKept("KVOR2.REC", "KVOR.SAV") + SaidKept("KVOR10.REC", "KVOR1.SAV"),
                 {{"KVOR.SAV", kB}, {"KVOR1.SAV", kDa}}},
        LeftCase{"retrieved_with_f8",
                 {{"KVOR1.LCK", ""}, {"KVOR1.REC", kDa}},
                 {},
                 "{F8}{F8}KVOR.SAV{Enter}{wait=1000}",
                 KeptIn("KVOR.SAV") + kGoOn,
                 SaidKept("KVOR1.REC", "KVOR.SAV"),
                 // The retrieved text is safe in its file, unchanged: no copy of it.
                 {{"KVOR.SAV", kDa}}},
        LeftCase{"a_running_programs_copy_is_not_touched",
                 {{"KVOR1.LCK", ""}, {"KVOR1.REC", kDa}},
                 {"KVOR1.LCK"},
                 "b",
                 "",
                 "",
                 {{"KVOR1.LCK", ""}, {"KVOR1.REC", kDa}, {"KVOR2.LCK", ""}, {"KVOR2.REC", kB}}},
        LeftCase{"a_copy_without_its_lock_is_somebody_elses",
                 {{"KVOR1.REC", "somebody's"}},
                 {},
                 "b",
                 "",
                 "",
                 {{"KVOR1.REC", "somebody's"}, {"KVOR2.LCK", ""}, {"KVOR2.REC", kB}}},
        LeftCase{"a_lock_without_a_copy_goes",
                 {{"KVOR1.LCK", ""}, {"KVOR2.LCK", ""}},
                 {},
                 "b",
                 "",
                 "",
                 {{"KVOR1.LCK", ""}, {"KVOR1.REC", kB}}},
        LeftCase{"names_not_of_a_copy_are_not_looked_at",
                 {{"KVOR01.LCK", ""}, {"KVOR01.REC", kDa}, {"kvor1.lck", ""}, {"kvor1.rec", kDa}},
                 {},
                 "",
                 "",
                 "",
                 {{"KVOR01.LCK", ""}, {"KVOR01.REC", kDa}, {"kvor1.lck", ""}, {"kvor1.rec", kDa}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The names of a run's copy and lock, as the program makes them and tells them apart (the
// web page asks it both): n from 1 to the last number, in decimal without leading zeros.
TEST(RecoveryFileNames, AreMadeAndToldByOneRule) {
  for (const int n : {1, 9, 10, 99, 100, kLastRecoveryNumber}) {
    const std::string copy = RecoveryFileName(n, kRecoveryCopyExtension);
    EXPECT_EQ(RecoveryFileNumber(copy, kRecoveryCopyExtension), n) << copy;
    EXPECT_EQ(RecoveryFileNumber(copy, kRecoveryLockExtension), 0) << copy;
    EXPECT_EQ(
        RecoveryFileNumber(RecoveryFileName(n, kRecoveryLockExtension), kRecoveryLockExtension), n);
  }
  EXPECT_EQ(RecoveryFileName(7, kRecoveryCopyExtension), "KVOR7.REC");
  EXPECT_EQ(RecoveryFileName(7, kRecoveryLockExtension), "KVOR7.LCK");
  for (const int n : {0, -1, kLastRecoveryNumber + 1}) {
    EXPECT_EQ(RecoveryFileName(n, kRecoveryCopyExtension), "") << n;
  }
  for (const char* name :
       {"KVOR.REC", "KVOR0.REC", "KVOR01.REC", "KVOR1000.REC", "KVOR-1.REC", "KVOR+1.REC",
        "KVOR1x.REC", "kvor1.rec", "KVOR1.REC.REC", "XKVOR1.REC", "KVOR99999999999.REC"}) {
    EXPECT_EQ(RecoveryFileNumber(name, kRecoveryCopyExtension), 0) << name;
  }
}

// Copies left behind in the user's state folder, by runs in folders that took no file, are
// found by any start, wherever it runs, and kept there under the first free save name, which
// F8 retrieves.
TEST(LeftBehind, ACopyInTheStateFolderIsKeptThere) {
  ScratchDirectory scratch;
  const StateHome home((scratch.path() / "state").string());
  const std::string state = (scratch.path() / "state" / "kvor").string() + "/";
  WriteHostFile(state + "KVOR.SAV", "an earlier save");
  WriteHostFile(state + "KVOR1.LCK", "");
  WriteHostFile(state + "KVOR1.REC", kDa);
  WriteHostFile("KVOR1.LCK", "");
  WriteHostFile("KVOR1.REC", kB);
  const RecoveringRun run = RunRecovering("x{F8}" + state + "KVOR1.SAV{Enter}{copy=copy.txt}");
  EXPECT_EQ(run.console.substr(0, run.console.find(kGoOn) + kGoOn.size()),
            kBanner + KeptIn("KVOR.SAV") + KeptIn(state + "KVOR1.SAV") + kGoOn);
  EXPECT_EQ(run.err, SaidKept("KVOR1.REC", "KVOR.SAV") + "kvor: the recovery copy " + state +
                         "KVOR1.REC of a run that ended without saving is kept in " + state +
                         "KVOR1.SAV; F8 retrieves it\n" + kUsedUp);
  EXPECT_EQ(ReadHostFile("copy.txt"), "да\n") << "the text retrieved from the state folder";
  EXPECT_EQ(FolderFiles(), (std::map<std::string, std::string>{
                               {"KVOR.SAV", kB}, {"copy.txt", "да\n"}, {"state", "(not a file)"}}));
  EXPECT_EQ(FolderFiles(state), (std::map<std::string, std::string>{{"KVOR.SAV", "an earlier save"},
                                                                    {"KVOR1.SAV", kDa}}));
}

// A copy that cannot be given a save name stays where it is, still found by the next start,
// and the notice names it.
TEST(LeftBehind, ACopyThatCannotBeKeptStaysAsItIs) {
  ScratchDirectory scratch;
  for (int n = 0; n < 1000; ++n) {
    WriteHostFile(n == 0 ? "KVOR.SAV" : "KVOR" + std::to_string(n) + ".SAV", "an earlier save");
  }
  WriteHostFile("KVOR1.LCK", "");
  WriteHostFile("KVOR1.REC", kDa);
  const RecoveringRun run = RunRecovering("x");
  EXPECT_EQ(
      run.console.substr(0, run.console.find(kGoOn) + kGoOn.size()),
      kBanner + "   The text of a run that ended without saving stays in KVOR1.REC.\n" + kGoOn);
  EXPECT_EQ(run.err,
            "kvor: the recovery copy KVOR1.REC of a run that ended without saving cannot be "
            "kept: KVOR.SAV to KVOR999.SAV all exist; it stays as it is, and F8 retrieves it\n" +
                kUsedUp);
  EXPECT_EQ(ReadHostFile("KVOR1.REC"), kDa);
  EXPECT_EQ(ReadHostFile("KVOR1.LCK"), "");
  EXPECT_EQ(FolderFiles().size(), 1002u);
}

// A copy that the start cannot rename (a folder it may not write, through the file layer's
// fault seam) stays as it is, said on the console and on standard error.
TEST(LeftBehind, ACopyThatCannotBeRenamedStaysAsItIs) {
  ScratchDirectory scratch;
  WriteHostFile("kvor.cfg", "\r\nA\r\n16\r\n");
  WriteHostFile("KVOR1.LCK", "");
  WriteHostFile("KVOR1.REC", kDa);
  MachineOptions options;
  options.recovery = true;
  std::ostringstream& console = StartHeadless("x", options);
  SetFileFault(FileFaultPoint::Rename, 1, true, EACCES);
  ::testing::internal::CaptureStderr();
  KeepLeftBehindCopies();
  const std::string err = ::testing::internal::GetCapturedStderr();
  ClearFileFault();
  EXPECT_EQ(console.str(),
            "   The text of a run that ended without saving stays in KVOR1.REC.\n" + kGoOn);
  EXPECT_EQ(err,
            "kvor: the recovery copy KVOR1.REC of a run that ended without saving cannot be kept "
            "in KVOR.SAV: access denied; it stays as it is, and F8 retrieves it\n");
  EXPECT_EQ(FolderFiles(),
            (std::map<std::string, std::string>{{"KVOR1.LCK", ""}, {"KVOR1.REC", kDa}}));
}

// The hang-up save takes the text to safety: the copy goes with the run.
TEST(RecoveryCopy, AHangUpSaveMakesItNeedless) {
  ScratchDirectory scratch;
  WriteHostFile("kvor.cfg", "\r\nA\r\n16\r\n");
  MachineOptions options;
  options.recovery = true;
  StartHeadless("da{wait=1000}", options);
  StartUp();
  const ProgramExit exit = ExpectProgramExit([] { RunEditor(Commands); });
  ASSERT_EQ(ReadHostFile("KVOR1.REC"), kDa);
  ::testing::internal::CaptureStderr();
  const HangUpSave save = SaveTextOnHangUp();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(save.lost, 0);
  FinishMachine(exit);
  EXPECT_EQ(FolderFiles(), (std::map<std::string, std::string>{{"KVOR.SAV", kDa}}));
}

}  // namespace
