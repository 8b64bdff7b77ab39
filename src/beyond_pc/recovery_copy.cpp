// The recovery copy. Each run that keeps one takes a number n, the first free from 1: the
// copy is KVORn.REC in the current folder, written whole through a safe replacement, so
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
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "beyond_pc/edited_text.h"
#include "beyond_pc/recovery_copy_hooks.h"
#include "emulated_pc/dos.h"
#include "emulated_pc/machine.h"
#include "host/host.h"
#include "host/replacement_file.h"

namespace {

struct RecoveryCopy {
  RecoveryTextHook hook = nullptr;  // from the editor's start to its end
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
  // The locks on the copies of LeftBehindRecoveryCopies, by number, until each is released.
  std::map<int, int> left_behind;
};

RecoveryCopy state;

std::string LockName(int number) {
  return std::string(kRecoveryStem) + std::to_string(number) + std::string(kRecoveryLockExtension);
}

std::string CopyName(int number) {
  return std::string(kRecoveryStem) + std::to_string(number) + std::string(kRecoveryCopyExtension);
}

// The n of a name KVORn.LCK (of KVORn.REC with the copy's `extension`), 0 for any other.
int NumberOf(const std::string& name, std::string_view extension) {
  if (name.size() <= kRecoveryStem.size() + extension.size() || name.rfind(kRecoveryStem, 0) != 0 ||
      name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
    return 0;
  }
  const std::string digits =
      name.substr(kRecoveryStem.size(), name.size() - kRecoveryStem.size() - extension.size());
  if (digits.size() > 3 || digits[0] == '0' ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  return std::stoi(digits);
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

// Takes the first number whose lock file is new, locked, and has no copy beside it (a file
// of that name that no run of ours made is somebody else's). False, with `error`, when the
// folder takes no lock file.
bool ClaimNumber(std::string& error) {
  for (int number = 1; number <= kLastRecoveryNumber; ++number) {
    const std::string lock = LockName(number);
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
    if (EntryExists(CopyName(number))) {
      unlink(lock.c_str());
      close(fd);
      continue;
    }
    state.number = number;
    state.lock_fd = fd;
    return true;
  }
  error = LockName(1) + " to " + LockName(kLastRecoveryNumber) + " all exist";
  return false;
}

void LetGoOfLock(bool remove) {
  if (state.lock_fd < 0) return;
  if (remove) unlink(LockName(state.number).c_str());
  close(state.lock_fd);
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
  const std::string name = CopyName(state.number);
  struct stat status {};
  if (lstat(name.c_str(), &status) == 0 && status.st_dev == state.copy_device &&
      status.st_ino == state.copy_inode) {
    unlink(name.c_str());
    // As lasting as the save that made it needless: a start after a power cut (in the web
    // page, a reload before the folder is written back) would keep a copy of a saved text.
    SyncDirectoryOf(name);
  }
}

// Writes `bytes` to this run's copy through a safe replacement: true once they are whole in
// its place; else false, the copy as it was, and the host's reason in `reason`.
bool WriteCopy(const std::string& bytes, std::string& reason) {
  TextFile copy;
  BindFileName(copy, CopyName(state.number));
  if (CreateTextFile(copy, IoCheck::ReportAll, CreateKind::Replacement, FileKinds::RegularOnly) ==
      0) {
    WriteText(copy, bytes);
    if (CloseTextFile(copy) == 0) return true;
  }
  reason = std::strerror(copy.host_errno);
  return false;
}

}  // namespace

void ResetRecoveryCopy() {
  // As a process that ends: the locks are let go, the files stay.
  if (state.lock_fd >= 0) close(state.lock_fd);
  for (const auto& [number, fd] : state.left_behind) close(fd);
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
  if (std::string error; !ClaimNumber(error)) {
    std::cerr << "kvor: no recovery copy of the text can be kept in the current directory: "
              << error << "\n";
    state.claim_said = true;
  }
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
  const std::string name = CopyName(state.number);
  if (std::string reason; !WriteCopy(bytes, reason)) {
    // Tried again a whole interval later, while the text differs.
    state.may_have_changed = true;
    if (!state.failing) {
      std::cerr << "kvor: the recovery copy " << name << " cannot be written: " << reason << "\n";
    }
    state.failing = true;
    return;
  }
  if (state.failing) std::cerr << "kvor: the recovery copy " << name << " is written again\n";
  state.failing = false;
  state.copied = bytes;
  struct stat status {};
  state.copy_exists = lstat(name.c_str(), &status) == 0;
  state.copy_device = status.st_dev;
  state.copy_inode = status.st_ino;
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
  std::error_code error;
  std::vector<int> numbers;
  for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
    if (const int number = NumberOf(entry.path().filename().string(), kRecoveryLockExtension);
        number != 0) {
      numbers.push_back(number);
    }
  }
  std::sort(numbers.begin(), numbers.end());
  for (const int number : numbers) {
    if (number == state.number || state.left_behind.count(number) != 0) continue;
    const std::string lock = LockName(number);
    // Without waiting: the name may have become a FIFO meanwhile.
    const int fd = open(lock.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    // Held: that run goes on.
    if (!LockIsTaken(fd, lock)) {
      close(fd);
      continue;
    }
    struct stat copy {};
    if (lstat(CopyName(number).c_str(), &copy) == 0 && S_ISREG(copy.st_mode)) {
      state.left_behind[number] = fd;
      copies.push_back(CopyName(number));
    } else {
      // A run that ended before it wrote a copy, or whose copy someone took away.
      unlink(lock.c_str());
      close(fd);
    }
  }
  return copies;
}

void ReleaseLeftBehindCopy(const std::string& name) {
  const int number = NumberOf(name, kRecoveryCopyExtension);
  const auto found = state.left_behind.find(number);
  if (found == state.left_behind.end()) return;
  if (!EntryExists(name)) unlink(LockName(number).c_str());
  close(found->second);
  state.left_behind.erase(found);
}
