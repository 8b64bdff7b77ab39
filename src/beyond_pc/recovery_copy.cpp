// The recovery copy. Each run that keeps one takes a number n, the first free from 1: the
// copy is KVORn.REC in the current folder (in the user's state folder when the current
// folder takes no file), written whole through a safe replacement, so
// that whatever ends the run leaves either the last copy or the one before, never a torn
// one. Beside it is KVORn.LCK, which the run holds an exclusive flock on from the editor's
// start to its end: the host lets go of the lock when the process ends however it ends
// (killed, crashed), and a lock that can be taken is a run that is over. A start finds the
// copies left behind so, and no two runs ever touch each other's files, whatever process
// numbers the host hands out: nothing depends on one. The lock goes on the lock file and
// not on the copy, which each write replaces by another file.
//
// A lock file is removed only by whoever holds its lock, and whoever takes a lock checks
// that the file locked is still the one of that name: a lock taken on a file that another
// run removed meanwhile is worth nothing.
//
// In the web page flock takes every lock at once: the page runs one program on its folder
// at a time (web/src/one_tab.js holds a lock of the browser's for it while the page is
// open), so every KVORn.LCK that a start finds there is of a run that is over.
#include "beyond_pc/recovery_copy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "beyond_pc/edited_text.h"
#include "beyond_pc/hang_up_handler.h"
#include "beyond_pc/recovery_copy_hooks.h"
#include "emulated_pc/dos.h"
#include "emulated_pc/machine.h"
#include "host/host.h"
#include "host/host_message.h"
#include "host/replacement_file.h"
#include "host/user_folders.h"

namespace {

struct RecoveryCopy {
  RecoveryTextHook hook = nullptr;  // from the editor's start to its end
  std::string folder;               // where its files are: "" for the current folder, else
                                    // the state folder, with a slash at its end
  int number = 0;                   // this run's n, once it holds KVORn.LCK
  int lock_fd = -1;
  bool claim_said = false;   // no number could be had, and standard error was told
  bool copy_exists = false;  // KVORn.REC holds `copied`,
  std::string copied;
  dev_t copy_device = 0;  // and is this file, which this run wrote last
  ino_t copy_inode = 0;
  bool written = false;        // a write has been tried in this run
  uint64_t last_write_ms = 0;  // when, on the frontend's clock
  bool may_have_changed = false;
  bool failing = false;  // the last write failed, and standard error was told
  // The locks on the copies of LeftBehindRecoveryCopies, by the copy's name, until each is
  // released.
  std::map<std::string, int> left_behind;
};

RecoveryCopy state;

// The names of KVORn.LCK and KVORn.REC in `folder` ("" or ending in a slash).
std::string LockName(int number, const std::string& folder) {
  return folder + RecoveryFileName(number, kRecoveryLockExtension);
}

std::string CopyName(int number, const std::string& folder) {
  return folder + RecoveryFileName(number, kRecoveryCopyExtension);
}

// This run's copy.
std::string CopyName() {
  return CopyName(state.number, state.folder);
}

bool Keeping() {
  return TheMachine().options.recovery;
}

// Takes the lock on `fd`, open on the file `path`, without waiting: true when this run
// holds it and the file is still the one of that name.
bool LockIsTaken(int fd, const std::string& path) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
  struct stat locked {};
  struct stat named {};
  return fstat(fd, &locked) == 0 && S_ISREG(locked.st_mode) && stat(path.c_str(), &named) == 0 &&
         locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

// A number taken in a folder, and the lock held on its lock file.
struct Claim {
  int number = 0;
  int lock_fd = -1;
};

// Takes the first number in `folder` whose lock file is new, locked, and has no copy beside
// it (a file of that name that no run of ours made is somebody else's). False, with
// `error`, when the folder takes no lock file.
bool ClaimNumber(const std::string& folder, Claim& claim, std::string& error) {
  for (int number = 1; number <= kLastRecoveryNumber; ++number) {
    const std::string lock = LockName(number, folder);
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = lock + ": " + std::strerror(errno);
      return false;
    }
    // Another start may have taken the new file for one left behind, and removed it.
    if (!LockIsTaken(fd, lock)) {
      close(fd);
      continue;
    }
    if (EntryExists(CopyName(number, folder))) {
      unlink(lock.c_str());
      close(fd);
      continue;
    }
    claim = {number, fd};
    return true;
  }
  error = LockName(1, "") + " to " + LockName(kLastRecoveryNumber, "") + " all exist";
  return false;
}

void LetGoOf(const Claim& claim, const std::string& folder, bool remove) {
  if (claim.lock_fd < 0) return;
  if (remove) unlink(LockName(claim.number, folder).c_str());
  close(claim.lock_fd);
}

void LetGoOfLock(bool remove) {
  LetGoOf({state.number, state.lock_fd}, state.folder, remove);
  state.lock_fd = -1;
  state.number = 0;
}

std::string TextBytes() {
  TextFile memory;
  CreateTextBytes(memory);
  state.hook(memory);
  return CloseTextBytes(memory);
}

// Removes this run's copy, unless the file of that name is no longer the one it wrote: a
// text saved with F7 under the copy's name is the user's.
void RemoveCopy() {
  if (!state.copy_exists) return;
  state.copy_exists = false;
  const std::string name = CopyName();
  struct stat status {};
  if (lstat(name.c_str(), &status) == 0 && status.st_dev == state.copy_device &&
      status.st_ino == state.copy_inode) {
    unlink(name.c_str());
    // As lasting as the save that made it needless: a start after a power cut (in the web
    // page, a reload before the folder is written back) would keep a copy of a saved text.
    SyncDirectoryOf(name);
  }
}

// Writes `bytes` to the copy `name` through a safe replacement: true once they are whole in
// its place; else false, the copy as it was, and the host's reason in `reason`.
bool WriteCopy(const std::string& name, const std::string& bytes, std::string& reason) {
  TextFile copy;
  BindFileName(copy, name);
  if (CreateTextFile(copy, IoCheck::ReportAll, CreateKind::Replacement, FileKinds::RegularOnly) ==
      0) {
    WriteText(copy, bytes);
    if (CloseTextFile(copy) == 0) return true;
  }
  reason = std::strerror(copy.host_errno);
  return false;
}

// Notes that this run's copy, just written, holds `bytes`.
void NoteCopyWritten(const std::string& bytes) {
  state.copied = bytes;
  struct stat status {};
  state.copy_exists = lstat(CopyName().c_str(), &status) == 0;
  state.copy_device = status.st_dev;
  state.copy_inode = status.st_ino;
}

// The current folder took no copy: `bytes` go to a copy in the state folder, which this run
// keeps from now on; the current folder's copy and lock go. False, with `reason`, and the
// state folder left as it was, when it takes none either.
bool MoveToStateFolder(const std::string& bytes, std::string& reason) {
  const std::string folder = StateFolderForTheText(reason);
  Claim claim;
  if (folder.empty() || !ClaimNumber(folder, claim, reason)) return false;
  if (!WriteCopy(CopyName(claim.number, folder), bytes, reason)) {
    LetGoOf(claim, folder, true);
    return false;
  }
  RemoveCopy();
  LetGoOfLock(true);
  state.folder = folder;
  state.number = claim.number;
  state.lock_fd = claim.lock_fd;
  NoteCopyWritten(bytes);
  return true;
}

}  // namespace

std::string RecoveryFileName(int number, std::string_view extension) {
  if (number < 1 || number > kLastRecoveryNumber) return {};
  return std::string(kRecoveryStem) + std::to_string(number) + std::string(extension);
}

int RecoveryFileNumber(std::string_view name, std::string_view extension) {
  if (name.size() <= kRecoveryStem.size() + extension.size() || !name.starts_with(kRecoveryStem) ||
      !name.ends_with(extension)) {
    return 0;
  }
  const std::string_view digits =
      name.substr(kRecoveryStem.size(), name.size() - kRecoveryStem.size() - extension.size());
  // In decimal without leading zeros or a sign, as RecoveryFileName writes it.
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (digits[0] < '1' || digits[0] > '9' || error != std::errc() ||
      end != digits.data() + digits.size() || number > kLastRecoveryNumber) {
    return 0;
  }
  return number;
}

void ResetRecoveryCopy() {
  // As a process that ends: the locks are let go, the files stay.
  if (state.lock_fd >= 0) close(state.lock_fd);
  for (const auto& [name, fd] : state.left_behind) close(fd);
  state = RecoveryCopy{};
}

void SetRecoveryTextHook(RecoveryTextHook hook) {
  if (!Keeping()) return;
  if (hook == nullptr) {
    // The text is given up: nothing of this run is to be found afterwards.
    RemoveCopy();
    LetGoOfLock(true);
    state.hook = nullptr;
    return;
  }
  state.hook = hook;
  state.copy_exists = false;
  state.may_have_changed = false;
  if (state.number != 0 || state.claim_said) return;
  // A current folder that takes no file (read-only) has the copy kept in the state folder;
  // either way the user is told, in the window's title too.
  Claim claim;
  std::string error;
  if (ClaimNumber("", claim, error)) {
    state.number = claim.number;
    state.lock_fd = claim.lock_fd;
    return;
  }
  std::string state_error;
  const std::string folder = StateFolderForTheText(state_error);
  if (!folder.empty() && ClaimNumber(folder, claim, state_error)) {
    state.folder = folder;
    state.number = claim.number;
    state.lock_fd = claim.lock_fd;
    SayToUser("the recovery copy of the text is kept in " + CopyName() +
              ": the current directory takes no file (" + error + ")");
    return;
  }
  SayToUser("no recovery copy of the text can be kept in the current directory: " + error +
            "; nor in the state folder: " + state_error);
  state.claim_said = true;
}

void RecoveryCopyNotNeeded() {
  if (state.hook == nullptr) return;
  state.may_have_changed = false;
  RemoveCopy();
}

void NoteKeyRead() {
  if (state.hook != nullptr && state.number != 0) state.may_have_changed = true;
}

int64_t MsToRecoveryCopy() {
  if (!state.may_have_changed) return -1;
  if (!state.written) return 0;
  const uint64_t due = state.last_write_ms + kRecoveryCopyIntervalMs;
  const uint64_t now = TheMachine().frontend->NowMs();
  return now >= due ? 0 : static_cast<int64_t>(due - now);
}

void KeepRecoveryCopy() {
  if (MsToRecoveryCopy() != 0) return;
  state.may_have_changed = false;
  // A text as it was last opened, retrieved or saved (or as it started) is safe without a
  // copy: the system says when it is changed, as the window's title shows it.
  if (!CurrentEditedText().changed) {
    RemoveCopy();
    return;
  }
  const std::string bytes = TextBytes();
  if (state.copy_exists && bytes == state.copied) return;
  state.written = true;
  state.last_write_ms = TheMachine().frontend->NowMs();
  const std::string name = CopyName();
  std::string reason;
  if (WriteCopy(name, bytes, reason)) {
    if (state.failing) SayToUser("the recovery copy " + name + " is written again");
    state.failing = false;
    NoteCopyWritten(bytes);
    return;
  }
  // A current folder that takes no more (a full disk) has the copy kept in the state folder.
  std::string moved_reason;
  if (state.folder.empty() && MoveToStateFolder(bytes, moved_reason)) {
    SayToUser("the recovery copy " + name + " cannot be written: " + reason + "; it is kept in " +
              CopyName());
    state.failing = false;
    return;
  }
  // Tried again a whole interval later, while the text is changed.
  state.may_have_changed = true;
  if (!state.failing) {
    SayToUser("the recovery copy " + name + " cannot be written: " + reason +
              (moved_reason.empty() ? "" : "; nor in the state folder: " + moved_reason));
  }
  state.failing = true;
}

std::optional<std::string> RecoveryCopyNow() {
  // As KeepRecoveryCopy decides: a copy only while the text is changed.
  if (state.hook == nullptr || state.number == 0 || !CurrentEditedText().changed) {
    return std::nullopt;
  }
  return TextBytes();
}

int RecoveryCopyNumber() {
  return state.hook != nullptr ? state.number : 0;
}

void FinishRecoveryCopy() {
  LetGoOfLock(!state.copy_exists);
}

std::vector<std::string> LeftBehindRecoveryCopies() {
  std::vector<std::string> copies;
  if (!Keeping()) return copies;
  // The current folder's, then the state folder's (not made for the look), unless the
  // current folder is the state folder.
  std::vector<std::string> folders = {""};
  std::error_code error;
  if (const std::string state_folder = KvorStateFolder();
      !state_folder.empty() && std::filesystem::is_directory(state_folder, error) &&
      !std::filesystem::equivalent(".", state_folder, error)) {
    folders.push_back(state_folder + "/");
  }
  for (const std::string& folder : folders) {
    std::vector<int> numbers;
    for (const auto& entry :
         std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
      if (const int number =
              RecoveryFileNumber(entry.path().filename().string(), kRecoveryLockExtension);
          number != 0) {
        numbers.push_back(number);
      }
    }
    std::sort(numbers.begin(), numbers.end());
    for (const int number : numbers) {
      const std::string lock = LockName(number, folder);
      const std::string copy = CopyName(number, folder);
      if ((number == state.number && folder == state.folder) ||
          state.left_behind.count(copy) != 0) {
        continue;
      }
      // Without waiting: the name may have become a FIFO meanwhile.
      const int fd = open(lock.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) continue;
      // Held: that run goes on.
      if (!LockIsTaken(fd, lock)) {
        close(fd);
        continue;
      }
      struct stat status {};
      if (lstat(copy.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        state.left_behind[copy] = fd;
        copies.push_back(copy);
      } else {
        // A run that ended before it wrote a copy, or whose copy someone took away.
        unlink(lock.c_str());
        close(fd);
      }
    }
  }
  return copies;
}

void ReleaseLeftBehindCopy(const std::string& name) {
  const auto found = state.left_behind.find(name);
  if (found == state.left_behind.end()) return;
  if (!EntryExists(name)) {
    // The lock beside the copy: the name's folder, and its number.
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    unlink(LockName(RecoveryFileNumber(name.substr(folder.size()), kRecoveryCopyExtension), folder)
               .c_str());
  }
  close(found->second);
  state.left_behind.erase(found);
}
