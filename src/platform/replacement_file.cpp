#include "platform/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include "platform/file_fault.h"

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

// A name for the new file that no other file has, beside `target`. Short, whatever the
// target's length, so that it fits where the target's name fits.
std::string TemporaryNameBeside(const std::string& target) {
  static std::mt19937 random{std::random_device{}()};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".kvor-save-";
  for (int i = 0; i < 8; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  const fs::path directory = fs::path(target).parent_path();
  return (directory.empty() ? fs::path(name) : directory / name).string();
}

}  // namespace

int RenameWithoutReplacing(const char* from, const char* to) {
#if defined(RENAME_NOREPLACE) && !defined(__EMSCRIPTEN__)
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // A file system without the no-replace rename: a hard link fails where the name is taken.
  if (link(from, to) != 0) return -1;
  unlink(from);
  return 0;
}

namespace {

// The directory's entries to the disk, so that the rename survives a power cut. Failing
// here loses nothing: the data is in place, only the order of writes is less sure.
void SyncDirectoryOf(const std::string& path) {
  const fs::path directory = fs::path(path).parent_path();
  const int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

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
    // A file without any write permission is read-only, whoever asks: root's write would
    // pass the probe below.
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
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
  int fd = -1;
  std::string temporary;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryNameBeside(target);
    // A new name: 0666 under the umask, as the file itself would be created. A replacement
    // starts as the user's alone and gets the old file's mode below, so that no other user
    // can open it meanwhile when the old file is private.
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
              exists ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) return ReplacementStart::Failed;
  }
  if (fd < 0) return ReplacementStart::Failed;
  if (exists) {
    // Owner first: a change of owner clears the set-user-ID bits that the mode then puts
    // back. Only root may give a file away; for others the owner is theirs already.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
      if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Not a group of the user's: the new file has the user's own, as any file made.
      }
    }
    if (fchmod(fd, old.st_mode & 07777) != 0) {
      // Only the file's owner may fail here, and the new file is the user's own.
    }
  }
  FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    close(fd);
    unlink(temporary.c_str());
    errno = error;
    return ReplacementStart::Failed;
  }
  replacement.target = target;
  replacement.temporary = temporary;
  replacement.file = file;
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
    const char* from = replacement.temporary.c_str();
    const char* to = replacement.target.c_str();
    if (FileFaultStrikes(FileFaultPoint::Rename) ||
        (new_only ? RenameWithoutReplacing(from, to) : std::rename(from, to)) != 0) {
      failed = CommitStep::Rename;
      error = errno;
    }
  }
  if (failed != CommitStep::None) {
    unlink(replacement.temporary.c_str());
    errno = error;
    return failed;
  }
  SyncDirectoryOf(replacement.target);
  return CommitStep::None;
}

void DiscardReplacement(Replacement& replacement) {
  if (replacement.file != nullptr) std::fclose(replacement.file);
  replacement.file = nullptr;
  if (!replacement.temporary.empty()) unlink(replacement.temporary.c_str());
  replacement.temporary.clear();
}
