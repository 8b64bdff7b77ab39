#include "host/replacement_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string_view>
#include <vector>

#include "host/file_fault.h"
#include "host/regular_file.h"

namespace fs = std::filesystem;

namespace {

// The file that writing `path` reaches: each symbolic link followed to what it names, a
// relative link from its own directory. A link to nothing gives the path it names, where
// the file will be created. Empty, with errno ELOOP, for a chain that does not end.
std::string FollowLinks(std::string path) {
  constexpr int kMaxLinks = 40;  // as the kernel allows
  for (int i = 0; i < kMaxLinks; ++i) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    const fs::path link = fs::read_symlink(path, error);
    if (error) return path;  // the open that follows reports what is wrong
    path = link.is_absolute() ? link.string() : (fs::path(path).parent_path() / link).string();
  }
  errno = ELOOP;
  return {};
}

// Hidden names beside the target: a new file being written (kNewFilePrefix; a dead run's is
// removed), and the old contents copied aside while a file is written in place (a dead run's
// is removed only where its file holds them still: else it may hold the only whole copy of a
// text).
constexpr std::string_view kKeptPrefix = ".kvor-keep-";

// The directory of `path`, "." for a bare name.
std::string DirectoryOf(const std::string& path) {
  const fs::path directory = fs::path(path).parent_path();
  return directory.empty() ? "." : directory.string();
}

// A name of `prefix` that no other file has, beside `target`. Short, whatever the target's
// length, so that it fits where the target's name fits.
std::string NameBeside(const std::string& target, std::string_view prefix) {
  static std::mt19937 random{std::random_device{}()};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name(prefix);
  for (int i = 0; i < 8; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  const fs::path directory = fs::path(target).parent_path();
  return (directory.empty() ? fs::path(name) : directory / name).string();
}

// The name's start of a copy of the file `inode`'s old contents: the prefix, the inode in
// hexadecimal and a dash.
std::string KeptPrefixOf(ino_t inode) {
  std::array<char, 24> hex{};
  std::snprintf(hex.data(), hex.size(), "%llx-", static_cast<unsigned long long>(inode));
  return std::string(kKeptPrefix) + hex.data();
}

// The inode that a copy's name of KeptPrefixOf tells, 0 for another name.
ino_t InodeOfKeptName(std::string_view name) {
  if (!name.starts_with(kKeptPrefix)) return 0;
  name.remove_prefix(kKeptPrefix.size());
  unsigned long long inode = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), inode, 16);
  return error == std::errc() && end != name.data() && end < name.data() + name.size() &&
                 *end == '-'
             ? static_cast<ino_t>(inode)
             : 0;
}

// The lock that tells a live run's file from a dead run's: a run holds it from the file's
// making until its end, and the host lets it go when the run dies. The web page's one
// program never meets another.
void Lock(int fd) {
#ifndef __EMSCRIPTEN__
  flock(fd, LOCK_EX);
#endif
  static_cast<void>(fd);
}

bool NoRunHolds(int fd) {
#ifndef __EMSCRIPTEN__
  return flock(fd, LOCK_EX | LOCK_NB) == 0;
#else
  static_cast<void>(fd);
  return true;
#endif
}

#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
// Whether a file can be made without a name and named later (through /proc/self/fd), so
// that a run that dies while it writes leaves nothing.
bool CanMakeUnnamed() {
  static const bool can = access("/proc/self/fd", X_OK) == 0;
  return can;
}
#endif

// Gives the unnamed file open on `fd` the name `path`; fails with EEXIST where it is taken.
int NameUnnamed(int fd, const std::string& path) {
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
#else
  static_cast<void>(fd);
  static_cast<void>(path);
  errno = ENOSYS;
  return -1;
#endif
}

// Names the unnamed file open on `fd` beside `target`, with `prefix`; false, errno set, on
// a failure.
bool GiveName(int fd, const std::string& target, std::string_view prefix, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = NameBeside(target, prefix);
    if (NameUnnamed(fd, path) == 0) {
      name = std::move(path);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// A new file beside `target` with `mode` under the umask, open for reading and writing and
// locked: without a name where the host can make one (`name` left empty), else under a new
// name of `prefix`. -1, errno set, on a failure.
int CreateBeside(const std::string& target, std::string_view prefix, mode_t mode,
                 std::string& name) {
  name.clear();
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
  if (CanMakeUnnamed()) {
    const int fd = open(DirectoryOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd >= 0) {
      Lock(fd);
      return fd;
    }
    // A file system without unnamed files says so with one of these; else the folder refuses.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  }
#endif
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = NameBeside(target, prefix);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0) {
      // Locked at once. Should another run look at it before the lock, it takes it for a
      // dead run's and removes it: this commit then fails, and the target stays as it was.
      Lock(fd);
      name = std::move(path);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// True when the files open on `a` and `b` hold the same bytes.
bool SameContents(int a, int b) {
  std::vector<char> block_a(1 << 16);
  std::vector<char> block_b(1 << 16);
  for (off_t at = 0;;) {
    const ssize_t got_a = pread(a, block_a.data(), block_a.size(), at);
    const ssize_t got_b = pread(b, block_b.data(), block_b.size(), at);
    if (got_a < 0 || got_a != got_b) return false;
    if (got_a == 0) return true;
    if (!std::equal(block_a.begin(), block_a.begin() + got_a, block_b.begin())) return false;
    at += got_a;
  }
}

// True when the copy open on `copy`, of the file `inode` on the copy's device, is needed no
// more: that file, in `directory`, holds the same bytes (a run died before it changed it).
bool CopyNeededNoMore(const std::string& directory, int copy, dev_t device, ino_t inode) {
  std::error_code error;
  fs::directory_iterator entries(directory, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    struct stat status {};
    const std::string path = entries->path().string();
    if (lstat(path.c_str(), &status) != 0 || status.st_ino != inode || status.st_dev != device ||
        !S_ISREG(status.st_mode)) {
      continue;
    }
    const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0) return false;
    const bool same = SameContents(copy, file);
    close(file);
    return same;
  }
  return false;
}

// Removes what runs that died left in `directory`: the new files that no run holds, and the
// copies of old contents that no run holds and whose file holds those contents. A file that
// a run is writing, or about to rename, is locked by it; one that is renamed away meanwhile
// is not removed, as the name no longer leads to the file looked at. A copy whose file
// differs may hold the only whole text: it stays.
void RemoveDeadLeftovers(const std::string& directory) {
  std::error_code error;
  fs::directory_iterator entries(directory, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    const bool new_file = name.starts_with(kNewFilePrefix);
    const ino_t copy_of = InodeOfKeptName(name);
    if (!new_file && copy_of == 0) continue;
    const std::string path = entries->path().string();
    struct stat named {};
    if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) continue;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;  // another user's, perhaps: not to be judged
    struct stat held {};
    if (fstat(fd, &held) == 0 && NoRunHolds(fd) && lstat(path.c_str(), &named) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino &&
        (new_file || CopyNeededNoMore(directory, fd, held.st_dev, copy_of))) {
      unlink(path.c_str());
    }
    close(fd);
  }
}

// Whether this run has not yet swept the folder `directory` (and counts it swept now): what
// a dead run left is taken up by the first replacement in its folder, not looked for again
// at every save, output and recovery copy of the run.
bool FirstInFolder(const std::string& directory) {
  static std::set<std::string> swept;
  std::error_code error;
  const fs::path folder = fs::absolute(directory, error);
  return swept.insert(error ? directory : folder.lexically_normal().string()).second;
}

// The contents of the file open on `from` made those of the file open on `to`: written
// over it from its start, then cut to their length, so that the file never holds less than
// before while it is written. False, errno set, on a failure.
bool CopyContents(int from, int to) {
  std::vector<char> block(1 << 16);
  off_t at = 0;
  for (;;) {
    const ssize_t got = pread(from, block.data(), block.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    for (ssize_t put = 0; put < got;) {
      const ssize_t wrote =
          pwrite(to, block.data() + put, static_cast<size_t>(got - put), at + put);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) return false;
      put += wrote;
    }
    at += got;
  }
  return ftruncate(to, at) == 0;
}

}  // namespace

int RenameWithoutReplacing(const char* from, const char* to) {
#ifdef __EMSCRIPTEN__
  // The web page's file system has no hard links. It is the page's own, in its memory, and
  // its one program's; the page's changes to it (uploads, deletions) run only while the
  // program waits for an event: no other file can take the name between the look and the
  // rename.
  struct stat status {};
  if (lstat(to, &status) == 0) {
    errno = EEXIST;
    return -1;
  }
  return std::rename(from, to);
#else
#if defined(RENAME_NOREPLACE)
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // A file system without the no-replace rename: a hard link fails where the name is taken.
  if (link(from, to) != 0) return -1;
  unlink(from);
  return 0;
#endif
}

namespace {

// Gives the file `name` a new name of `prefix` beside `target`, never one that is taken;
// `name` stays as it was should that fail.
void RenameBeside(const std::string& target, std::string_view prefix, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string renamed = NameBeside(target, prefix);
    if (RenameWithoutReplacing(name.c_str(), renamed.c_str()) == 0) {
      name = std::move(renamed);
      return;
    }
    if (errno != EEXIST) return;
  }
}

// Writes the new file of `replacement` into its target, the target's old contents copied
// aside first and put back should the writing fail. The fault seam's Rename strikes as the
// new contents are in and as the old ones are put back.
CommitStep WriteInPlace(Replacement& replacement, int& error) {
  const int target = open(replacement.target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  struct stat status {};
  if (target < 0 || fstat(target, &status) != 0) {
    error = errno;
    if (target >= 0) close(target);
    return CommitStep::CopyAside;
  }
  // The copy's name tells which file it is of, so that a dead run's copy can be known to
  // be no longer needed.
  const std::string kept_prefix = KeptPrefixOf(status.st_ino);
  std::string kept_name;
  const int kept = CreateBeside(replacement.target, kept_prefix, 0600, kept_name);
  // The copy is whole on the disk, under a name, before the target is touched: should the
  // run die while it writes, the old contents are there.
  const bool aside =
      kept >= 0 && CopyContents(target, kept) && fsync(kept) == 0 &&
      (!kept_name.empty() || GiveName(kept, replacement.target, kept_prefix, kept_name));
  if (!aside) {
    error = errno;
    close(target);
    if (kept >= 0) close(kept);
    if (!kept_name.empty()) unlink(kept_name.c_str());
    return CommitStep::CopyAside;
  }
  SyncDirectoryOf(kept_name);
  bool written =
      CopyContents(replacement.lock, target) && !FileFaultStrikes(FileFaultPoint::Rename);
  // With the new contents all handed to the host, a run that dies leaves the file whole: the
  // copy is then no more than a new file of a dead run, for the next replacement here to
  // take up. This run holds it until the new contents are on the disk.
  if (written) RenameBeside(replacement.target, kNewFilePrefix, kept_name);
  written = written && fsync(target) == 0;
  CommitStep step = CommitStep::None;
  if (!written) {
    error = errno;
    step = CommitStep::InPlace;
    const bool back = !FileFaultStrikes(FileFaultPoint::Rename) && CopyContents(kept, target) &&
                      fsync(target) == 0;
    if (!back) {
      if (kept_name.find(kNewFilePrefix) != std::string::npos) {
        RenameBeside(replacement.target, kept_prefix, kept_name);
      }
      replacement.kept = kept_name;
    }
  }
  close(target);
  close(kept);
  if (replacement.kept.empty()) unlink(kept_name.c_str());
  return step;
}

// Puts the new file of `replacement` in its target's place: an unnamed one is named first
// (with `new_only`, as the target itself, which fails where the name is taken).
CommitStep PutInPlace(Replacement& replacement, bool new_only, int& error) {
  const char* to = replacement.target.c_str();
  bool done = !FileFaultStrikes(FileFaultPoint::Rename);
  if (done && replacement.temporary.empty()) {
    if (new_only) {
      done = NameUnnamed(replacement.lock, replacement.target) == 0;
      if (done) return CommitStep::None;
    } else {
      done = GiveName(replacement.lock, replacement.target, kNewFilePrefix, replacement.temporary);
    }
  }
  const char* from = replacement.temporary.c_str();
  if (done) done = (new_only ? RenameWithoutReplacing(from, to) : std::rename(from, to)) == 0;
  if (!done) {
    error = errno;
    return CommitStep::Rename;
  }
  replacement.temporary.clear();  // the target's name now
  return CommitStep::None;
}

}  // namespace

void SyncDirectoryOf(const std::string& path) {
  const fs::path directory = fs::path(path).parent_path();
  const int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

ReplacementStart StartReplacement(const std::string& host_path, bool new_only,
                                  Replacement& replacement) {
  replacement = Replacement{};
  struct stat old {};
  if (new_only) {
    // Whatever has the name is somebody's: a file, a folder, a link, even one to nothing
    // (whose target the new file would otherwise become).
    if (lstat(host_path.c_str(), &old) == 0) {
      errno = EEXIST;
      return ReplacementStart::Failed;
    }
  }
  const std::string target = new_only ? host_path : FollowLinks(host_path);
  if (target.empty()) return ReplacementStart::Failed;
  const bool exists = !new_only && stat(target.c_str(), &old) == 0;
  if (exists) {
    if (S_ISDIR(old.st_mode)) {
      errno = EISDIR;
      return ReplacementStart::Failed;
    }
    if (!S_ISREG(old.st_mode)) return ReplacementStart::NotRegular;
    // Read-only whoever asks: root's write would pass the probe below.
    if (WriteProtected(old.st_mode)) {
      errno = EACCES;
      return ReplacementStart::Failed;
    }
    // A file that may not be written is not replaced either, though its directory would
    // allow the rename. Opening it for writing, without emptying it, asks the host the
    // question exactly (effective user, read-only mounts, immutable files).
    const int probe = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (probe < 0) return ReplacementStart::Failed;
    close(probe);
  }
  if (const std::string folder = DirectoryOf(target); FirstInFolder(folder)) {
    RemoveDeadLeftovers(folder);
  }
  // A new name: 0666 under the umask, as the file itself would be created. A replacement
  // starts as the user's alone and gets the old file's mode below, so that no other user
  // can open it meanwhile when the old file is private.
  std::string temporary;
  const int fd = CreateBeside(target, kNewFilePrefix, exists ? 0600 : 0666, temporary);
  if (fd < 0) return ReplacementStart::Failed;
  // The new file's name would take the place of only this one of the old file's names.
  bool in_place = exists && old.st_nlink > 1;
  if (exists && !in_place) {
    // Owner first: a change of owner clears the set-user-ID bits that the mode then puts
    // back. Only root may give a file away; for others the owner is theirs already.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
      if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Not a group of the user's: the new file has the user's own, as any file made.
      }
    }
    // A file of another owner or group would become the user's: it is written in place.
    struct stat made {};
    in_place = fstat(fd, &made) != 0 || made.st_uid != old.st_uid || made.st_gid != old.st_gid;
    if (!in_place && fchmod(fd, old.st_mode & 07777) != 0) {
      // Only the file's owner may fail here, and the new file is the user's own.
    }
  }
  const int lock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  FILE* file = lock >= 0 ? fdopen(fd, "wb") : nullptr;
  if (file == nullptr) {
    const int error = errno;
    close(fd);
    if (lock >= 0) close(lock);
    if (!temporary.empty()) unlink(temporary.c_str());
    errno = error;
    return ReplacementStart::Failed;
  }
  replacement.target = target;
  replacement.temporary = temporary;
  replacement.file = file;
  replacement.lock = lock;
  replacement.in_place = in_place;
  return ReplacementStart::Created;
}

CommitStep CommitReplacement(Replacement& replacement, bool new_only) {
  CommitStep failed = CommitStep::None;
  int error = 0;
  if (FileFaultStrikes(FileFaultPoint::Sync) || fsync(fileno(replacement.file)) != 0) {
    failed = CommitStep::Sync;
    error = errno;
  }
  const bool closed = std::fclose(replacement.file) == 0;
  replacement.file = nullptr;
  const bool close_fault = FileFaultStrikes(FileFaultPoint::Close);
  if (failed == CommitStep::None && (!closed || close_fault)) {
    failed = CommitStep::Close;
    error = errno;
  }
  if (failed == CommitStep::None) {
    failed = replacement.in_place ? WriteInPlace(replacement, error)
                                  : PutInPlace(replacement, new_only, error);
  }
  // Written in place or not, the new file goes; renamed, it is the target now.
  if (!replacement.temporary.empty()) unlink(replacement.temporary.c_str());
  replacement.temporary.clear();
  close(replacement.lock);
  replacement.lock = -1;
  if (failed == CommitStep::None && !replacement.in_place) SyncDirectoryOf(replacement.target);
  errno = error;
  return failed;
}

void DiscardReplacement(Replacement& replacement) {
  if (replacement.file != nullptr) std::fclose(replacement.file);
  replacement.file = nullptr;
  if (!replacement.temporary.empty()) unlink(replacement.temporary.c_str());
  replacement.temporary.clear();
  if (replacement.lock >= 0) close(replacement.lock);
  replacement.lock = -1;
}
