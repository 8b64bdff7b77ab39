// Saves that fail on real files, through the program itself: each leaves the old file as it
// was and no temporary file, and the text in memory saves afterwards to a file that can be
// written; the run ends with exit status 1, the reason on standard error. Permissions bite only for
// a user other than root, so as root (CI) the program is run as nobody.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "files_fixture.h"
#include "support/headless_machine.h"
#include "support/host_files.h"
#include "support/launcher.h"

namespace fs = std::filesystem;

namespace {

const std::string kDaFile = "cyrillic\r\n*\"\r\n";  // the text "da" under layout A
const std::string kOldFile = "cyrillic\r\nold\r\n";

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path) {
  return ReadHostFile(path.string()).value_or("<none>");
}

// The temporary files of saves anywhere below `root`.
std::vector<std::string> Leftovers(const fs::path& root) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().filename().string().rfind(".kvor-save-", 0) == 0) {
      found.push_back(entry.path().string());
    }
  }
  return found;
}

// The frequencies of the tone log, in order.
std::vector<int> Tones(const fs::path& log) {
  std::vector<int> hz;
  std::istringstream lines(Read(log));
  long start = 0;
  int frequency = 0;
  long duration = 0;
  while (lines >> start >> frequency >> duration) hz.push_back(frequency);
  return hz;
}

// Who the program runs as: nobody stands for a user whom permissions bite, when the test
// runs as root.
enum class As { Root, Nobody };

// The program headless in `dir` with `keys` (layout A) and its tone log tones.txt, its
// console thrown away.
Launch Program(const fs::path& dir, const std::string& keys, As as) {
  Write(dir / "kvor.cfg", "\r\nA\r\n16\r\n");
  Write(dir / "keys.txt", keys);
  const bool as_nobody = as == As::Nobody && geteuid() == 0;
  Launch program({as_nobody ? ProgramForNobody() : KVOR_PROGRAM, "--headless", "--keys=keys.txt",
                  "--tones=tones.txt"});
  program.InFolder(dir.string()).Output(Stream::Null());
  if (as_nobody) program.AsUser("nobody");
  return program;
}

ProgramRun RunProgram(const fs::path& dir, const std::string& keys, As as) {
  return RunToEnd(Program(dir, keys, as));
}

// Signal 1 (the falling fifth), signal 0 (the rising fifth), signal 6 of the quit question.
const std::vector<int> kFailedThenSaved = {392, 262, 262, 392, 262, 330, 392, 523};

struct FailureCase {
  const char* name;
  As as;
  std::function<void(const fs::path&)> set_up;  // in the scratch folder, as root
  std::string saved_name;                       // typed at the failing save
  std::string target;                           // the file that must stay as it was
  std::string reason;                           // what standard error says of the save
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class RealFileFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RealFileFailureTest, LeavesTheFileAndTheTextSavesElsewhere) {
  const FailureCase& c = GetParam();
  ScratchDirectory scratch;
  const fs::path dir = scratch.path();
  fs::permissions(dir, fs::perms::all);  // nobody writes its outputs here
  c.set_up(dir);
  const std::string before = Read(dir / c.target);
  const ProgramRun run =
      RunProgram(dir, "da{F7}" + c.saved_name + "{Enter}{F8}{F7}ok.txt{Enter}{F9}{Esc}q", c.as);
  // The run ends with its save lost: exit status 1, and the reason on standard error.
  EXPECT_EQ(run.exit_status, 1) << run.err;
  EXPECT_EQ(run.err, "kvor: " + c.reason + "\n");
  EXPECT_EQ(Read(dir / c.target), before);
  EXPECT_EQ(Read(dir / "ok.txt"), kDaFile);
  EXPECT_EQ(Tones(dir / "tones.txt"), kFailedThenSaved);
  EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Files, RealFileFailureTest,
    ::testing::Values(
        FailureCase{"a_read_only_file", As::Nobody,
                    [](const fs::path& dir) {
                      Write(dir / "doc.txt", kOldFile);
                      chown((dir / "doc.txt").c_str(), 65534, 65534);
                      fs::permissions(dir / "doc.txt", fs::perms::owner_read |
                                                           fs::perms::group_read |
                                                           fs::perms::others_read);
                    },
                    "doc.txt", "doc.txt", "\"doc.txt\" was not written: Permission denied"},
        // Root could write it, but a file without a write permission is read-only.
        FailureCase{"a_read_only_file_for_root", As::Root,
                    [](const fs::path& dir) {
                      Write(dir / "doc.txt", kOldFile);
                      fs::permissions(dir / "doc.txt", fs::perms::owner_read |
                                                           fs::perms::group_read |
                                                           fs::perms::others_read);
                    },
                    "doc.txt", "doc.txt", "\"doc.txt\" was not written: Permission denied"},
        FailureCase{
            "a_folder_that_cannot_be_written", As::Nobody,
            [](const fs::path& dir) {
              fs::create_directory(dir / "sub");
              Write(dir / "sub/doc.txt", kOldFile);
              fs::permissions(dir / "sub/doc.txt", fs::perms::all & ~fs::perms::owner_exec &
                                                       ~fs::perms::group_exec &
                                                       ~fs::perms::others_exec);
              fs::permissions(dir / "sub", fs::perms::owner_all | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read |
                                               fs::perms::others_exec);
            },
            "sub\\doc.txt", "sub/doc.txt", "\"sub\\\\doc.txt\" was not written: Permission denied"},
        FailureCase{"a_missing_folder", As::Root, [](const fs::path&) {}, "nodir/doc.txt", "nodir",
                    "\"nodir/doc.txt\" was not written: No such file or directory"},
        FailureCase{"a_folder_as_the_name", As::Root,
                    [](const fs::path& dir) { fs::create_directory(dir / "sub"); }, "SUB", "sub",
                    "\"SUB\" was not written: Is a directory"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A file-size limit refuses the write that passes it: the program must not die of SIGXFSZ
// with the text unsaved. Three lines of 49 characters are 163 bytes, over the limit; after
// two lines are deleted, the one left fits.
TEST(RealFileLimits, AFileSizeLimitRefusesTheSaveAndTheTextStays) {
  ScratchDirectory scratch;
  const fs::path dir = scratch.path();
  Write(dir / "doc.txt", kOldFile);
  const std::string line(49, 'c');
  const ProgramRun run =
      RunToEnd(Program(dir,
                       line + "{Enter}" + line + "{Enter}" + line +
                           "{F7}doc.txt{Enter}{F8}{F2}{F2}{F7}ok.txt{Enter}{F9}{Esc}q",
                       As::Root)
                   .Limit(RLIMIT_FSIZE, 120));
  EXPECT_EQ(run.exit_status, 1) << run.err;
  EXPECT_EQ(run.err, "kvor: \"doc.txt\" was not written: it cannot be written: " +
                         std::string(std::strerror(EFBIG)) + "\n");
  EXPECT_EQ(Read(dir / "doc.txt"), kOldFile);
  EXPECT_EQ(Read(dir / "ok.txt"), "cyrillic\r\n" + std::string(49, 'B') + "\r\n");
  EXPECT_EQ(Tones(dir / "tones.txt"), kFailedThenSaved);
  EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
}

// A full disk: a small file system filled up, in a mount namespace of the program's own so
// that nothing stays mounted. Needs root and mount rights.
TEST(RealFileLimits, AFullDiskRefusesTheSaveAndTheTextStays) {
  if (geteuid() != 0 || !OnPath("unshare")) GTEST_SKIP() << "needs root and unshare";
  ScratchDirectory scratch;
  const fs::path dir = scratch.path();
  fs::create_directory(dir / "disk");
  if (RunToEnd(
          CommandLine("unshare -m mount -t tmpfs -o size=64k tmpfs " + (dir / "disk").string()))
          .exit_status != 0) {
    GTEST_SKIP() << "a tmpfs cannot be mounted here";
  }
  // The program, the shell's "$0" "$@", on the disk filled up in the namespace.
  Launch program =
      Program(dir, "da{F7}disk/doc.txt{Enter}{F8}{F7}ok.txt{Enter}{F9}{Esc}q", As::Root);
  program.command.insert(
      program.command.begin(),
      {"unshare", "-m", "sh", "-c",
       "mount -t tmpfs -o size=64k tmpfs disk && "
       "printf \"cyrillic\\r\\nold\\r\\n\" >disk/doc.txt && "
       "{ dd if=/dev/zero of=disk/fill bs=4k 2>/dev/null; "
       "\"$0\" \"$@\"; s=$?; cp disk/doc.txt doc.after; ls -A disk >listing; exit $s; }"});
  const ProgramRun run = RunToEnd(program);
  EXPECT_EQ(run.exit_status, 1) << run.err;
  EXPECT_EQ(run.err, "kvor: \"disk/doc.txt\" was not written: it cannot be written: " +
                         std::string(std::strerror(ENOSPC)) + "\n");
  EXPECT_EQ(Read(dir / "doc.after"), kOldFile);
  EXPECT_EQ(Read(dir / "listing"), "doc.txt\nfill\n");
  EXPECT_EQ(Read(dir / "ok.txt"), kDaFile);
  EXPECT_EQ(Tones(dir / "tones.txt"), kFailedThenSaved);
}

// Saves that work, on files that need care.
TEST(RealFileSaves, GoThroughASymbolicLinkToTheFileItNames) {
  ScratchDirectory scratch;
  const fs::path dir = scratch.path();
  fs::create_directory(dir / "real");
  Write(dir / "real/doc.txt", kOldFile);
  fs::create_symlink("real/doc.txt", dir / "link.txt");
  fs::create_symlink("real/new.txt", dir / "dangling.txt");
  const ProgramRun run =
      RunProgram(dir, "da{F7}link.txt{Enter}{F8}{F7}dangling.txt{Enter}{F8}{Esc}q", As::Root);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.txt"));
  EXPECT_EQ(Read(dir / "real/doc.txt"), kDaFile);
  EXPECT_EQ(Read(dir / "real/new.txt"), kDaFile);
  EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
}

TEST(RealFileSaves, KeepTheFilesModeUnderAnyUmask) {
  ScratchDirectory scratch;
  const fs::path dir = scratch.path();
  Write(dir / "doc.txt", kOldFile);
  fs::permissions(dir / "doc.txt", fs::perms::owner_read | fs::perms::owner_write |
                                       fs::perms::group_read | fs::perms::others_read);
  Launch program = Program(dir, "da{F7}doc.txt{Enter}{F8}{F7}new.txt{Enter}{F8}{Esc}q", As::Root);
  program.command.insert(program.command.begin(), {"sh", "-c", "umask 077; exec \"$0\" \"$@\""});
  const ProgramRun run = RunToEnd(program);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(Read(dir / "doc.txt"), kDaFile);
  struct stat old_file {};
  struct stat new_file {};
  ASSERT_EQ(stat((dir / "doc.txt").c_str(), &old_file), 0);
  ASSERT_EQ(stat((dir / "new.txt").c_str(), &new_file), 0);
  EXPECT_EQ(old_file.st_mode & 07777, 0644u);
  EXPECT_EQ(new_file.st_mode & 07777, 0600u);  // a new file as the umask has it
}

}  // namespace

namespace {

struct stat StatOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status;
}

// A save over a file that a rename would change: one with other hard links, one of another
// owner or group than the user saving it. It is written in place, so that every name shows
// the new text and the file stays whose it was, with its mode; nothing else is left.
struct InPlaceCase {
  const char* name;
  As as;
  uid_t owner;
  gid_t group;
  bool linked;  // a second name, link.txt, for the file
};

void PrintTo(const InPlaceCase& c, std::ostream* out) {
  *out << c.name;
}

class InPlaceSaveTest : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(InPlaceSaveTest, KeepsTheFileItsLinksAndItsOwner) {
  const InPlaceCase& c = GetParam();
  if (c.as == As::Nobody && geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  ScratchDirectory scratch;
  const fs::path dir = scratch.path();
  fs::permissions(dir, fs::perms::all);  // nobody writes its outputs here
  Write(dir / "doc.txt", kOldFile);
  if (c.linked) fs::create_hard_link(dir / "doc.txt", dir / "link.txt");
  ASSERT_EQ(chown((dir / "doc.txt").c_str(), c.owner, c.group), 0);
  fs::permissions(dir / "doc.txt", fs::perms::owner_read | fs::perms::owner_write |
                                       fs::perms::group_read | fs::perms::group_write |
                                       fs::perms::others_read | fs::perms::others_write);
  const struct stat before = StatOf(dir / "doc.txt");
  std::set<std::string> names = FolderNames(dir);
  const ProgramRun run = RunProgram(dir, "da{F7}doc.txt{Enter}{F8}{Esc}q", c.as);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Read(dir / "doc.txt"), kDaFile);
  if (c.linked) {
    EXPECT_EQ(Read(dir / "link.txt"), kDaFile);
  }
  const struct stat after = StatOf(dir / "doc.txt");
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, before.st_nlink);
  EXPECT_EQ(after.st_uid, c.owner);
  EXPECT_EQ(after.st_gid, c.group);
  EXPECT_EQ(after.st_mode & 07777, 0666u);
  names.insert({"keys.txt", "kvor.cfg", "tones.txt"});
  EXPECT_EQ(FolderNames(dir), names);
}

INSTANTIATE_TEST_SUITE_P(
    Files, InPlaceSaveTest,
    ::testing::Values(InPlaceCase{"a_file_with_another_hard_link", As::Root, 0, 0, true},
                      InPlaceCase{"a_file_of_another_owner", As::Nobody, 0, 0, false},
                      InPlaceCase{"a_file_of_another_group", As::Nobody, 65534, 0, false},
                      InPlaceCase{"a_linked_file_of_another_owner", As::Nobody, 0, 0, true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A file that the user owns and that has no other name is replaced by a rename, as ever: a
// new file in its place, with its mode.
TEST(InPlaceSave, IsNotForAFileThatARenameKeeps) {
  ScratchDirectory scratch;
  const fs::path dir = scratch.path();
  Write(dir / "doc.txt", kOldFile);
  const struct stat before = StatOf(dir / "doc.txt");
  const ProgramRun run = RunProgram(dir, "da{F7}doc.txt{Enter}{F8}{Esc}q", As::Root);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(Read(dir / "doc.txt"), kDaFile);
  EXPECT_NE(StatOf(dir / "doc.txt").st_ino, before.st_ino);
}

}  // namespace

namespace {

// The hidden files of saves in `dir` (not below it): new files, and old contents kept aside.
std::vector<std::string> HiddenOfSaves(const fs::path& dir, std::string_view prefix) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with(prefix)) {
      found.push_back(entry.path().filename());
    }
  }
  return found;
}

// A new file of a save that no run holds is a dead run's: the next save in its folder
// removes it. One that a run holds locked is that run's, being written; old contents kept
// aside are removed only where their file holds them still; folders, links and the files
// of other folders are left alone.
TEST(LeftoversOfDeadRuns, AreTakenUpByTheNextSaveInTheirFolder) {
  ScratchDirectory scratch;
  const fs::path dir = scratch.path();
  fs::create_directory(dir / "sub");
  for (const char* name : {".kvor-save-dead0001", ".kvor-save-dead0002", "sub/.kvor-save-dead0003",
                           ".kvor-save-live0001", ".kvor-keep-old00001", "other.txt"}) {
    Write(dir / name, kOldFile);
  }
  // Copies of old contents aside, named after their file's inode: one that its file holds
  // still is needed no more; one whose file differs may be the only whole text.
  const auto copy_of = [&](const char* file) {
    std::ostringstream name;
    name << ".kvor-keep-" << std::hex << StatOf(dir / file).st_ino << "-0a1b2c3d";
    return name.str();
  };
  Write(dir / "same.txt", kOldFile);
  Write(dir / copy_of("same.txt"), kOldFile);
  Write(dir / copy_of("other.txt"), kDaFile);
  fs::create_directory(dir / ".kvor-save-folder01");
  fs::create_symlink("other.txt", dir / ".kvor-save-link0001");
  const int live = open((dir / ".kvor-save-live0001").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);  // as a run writing it would hold it
  const ProgramRun run = RunProgram(dir, "da{F7}doc.txt{Enter}{F8}{Esc}q", As::Root);
  close(live);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(Read(dir / "doc.txt"), kDaFile);
  EXPECT_EQ(HiddenOfSaves(dir, ".kvor-save-").size(), 3u);
  EXPECT_TRUE(fs::exists(dir / ".kvor-save-live0001"));
  EXPECT_TRUE(fs::is_directory(dir / ".kvor-save-folder01"));
  EXPECT_TRUE(fs::is_symlink(dir / ".kvor-save-link0001"));
  EXPECT_EQ(Read(dir / "other.txt"), kOldFile);
  EXPECT_EQ(Read(dir / ".kvor-keep-old00001"), kOldFile);
  EXPECT_FALSE(fs::exists(dir / copy_of("same.txt")));
  EXPECT_EQ(Read(dir / copy_of("other.txt")), kDaFile);
  EXPECT_TRUE(fs::exists(dir / "sub/.kvor-save-dead0003"));
  // A save in the other folder takes up its own.
  const ProgramRun in_sub = RunProgram(dir, "da{F7}sub/doc.txt{Enter}{F8}{Esc}q", As::Root);
  EXPECT_EQ(in_sub.exit_status, 0) << in_sub.err;
  EXPECT_EQ(HiddenOfSaves(dir / "sub", ".kvor-save-"), std::vector<std::string>{});
}

// The program killed at random moments while it saves again and again: the file is always
// one text or the other, whole, and the saves leave no new file behind that the next save
// does not take up. Written in place (a file with another hard link), a kill may leave the
// old contents aside, whole, and the file one text or the other.
TEST(LeftoversOfDeadRuns, KilledSavesLeaveTheFileWholeAndNothingThatStays) {
  for (const bool linked : {false, true}) {
    ScratchDirectory scratch;
    const fs::path dir = scratch.path();
    Write(dir / "kvor.cfg", "\r\nA\r\n16\r\n");
    Write(dir / "doc.txt", kOldFile);
    if (linked) fs::create_hard_link(dir / "doc.txt", dir / "link.txt");
    std::string keys = "da";
    for (int i = 0; i < 100; ++i) keys += "{F7}doc.txt{Enter}{F8}";
    Write(dir / "keys.txt", keys + "{Esc}q");
    std::mt19937 random(20260101);
    for (int kill_number = 0; kill_number < 40; ++kill_number) {
      Process program(Launch({KVOR_PROGRAM, "--headless", "--keys=keys.txt"})
                          .InFolder(dir.string())
                          .Output(Stream::Null())
                          .Errors(Stream::Inherited()));
      ASSERT_TRUE(program.Started());
      usleep(std::uniform_int_distribution<useconds_t>(5000, 150000)(random));
      program.Kill();
      const std::string text = Read(dir / "doc.txt");
      EXPECT_TRUE(text == kOldFile || text == kDaFile) << "after kill " << kill_number;
      for (const std::string& kept : HiddenOfSaves(dir, ".kvor-keep-")) {
        const std::string old = Read(dir / kept);
        EXPECT_TRUE(old == kOldFile || old == kDaFile) << kept;
      }
    }
    // What the kills left, the next save takes up.
    const ProgramRun run = RunProgram(dir, "da{F7}doc.txt{Enter}{F8}{Esc}q", As::Root);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(HiddenOfSaves(dir, ".kvor-save-"), std::vector<std::string>{});
    EXPECT_EQ(Read(dir / "doc.txt"), kDaFile);
    if (linked) {
      EXPECT_EQ(Read(dir / "link.txt"), kDaFile);
    } else {
      EXPECT_EQ(HiddenOfSaves(dir, ".kvor-keep-"), std::vector<std::string>{});
    }
  }
}

}  // namespace
