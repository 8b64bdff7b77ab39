/*
 * Opens in layers: OpenRegularInput calls OpenRegular, which looks at the type before and after
 * OpenWithoutWaiting. A name of the wrong type comes back as that type, put into words only by
 * OpenRegularInput; other failures travel in errno. ReadWholeInput reads the descriptor to its end
 * and closes it, but leaves standard input open; the other callers close what they are given.
 */
#include "host/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// What a name of the type `type` is instead of a file.
std::string WhatItIs(mode_t type) {
  switch (type) {
    case S_IFDIR:
      return std::strerror(EISDIR);
    case S_IFIFO:
      return "it is a FIFO, not a file";
    case S_IFSOCK:
      return "it is a socket, not a file";
    default:
      return "it is a device, not a file";
  }
}

}  // namespace

bool WriteProtected(mode_t mode) {
  // 0444 is protected, 0464 is not: one write bit, whosesoever, is enough.
  return S_ISREG(mode) && (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool WriteProtected(const std::string& path, bool follow_links) {
  struct stat status {};
  const int looked = follow_links ? stat(path.c_str(), &status) : lstat(path.c_str(), &status);
  // A name that cannot be looked at gives false, as a writable file does.
  return looked == 0 && WriteProtected(status.st_mode);
}

int OpenWithoutWaiting(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return -1;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int OpenRegular(const std::string& path, int flags, mode_t& not_regular) {
  not_regular = 0;
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    not_regular = status.st_mode & S_IFMT;
    errno = ENXIO;
    return -1;
  }
  const int fd = OpenWithoutWaiting(path, flags);
  if (fd < 0) return -1;
  const bool looked = fstat(fd, &status) == 0;
  if (looked && S_ISREG(status.st_mode)) return fd;
  // Kept before close(), which may change errno.
  const int error = looked ? ENXIO : errno;
  if (looked) not_regular = status.st_mode & S_IFMT;
  close(fd);
  errno = error;
  return -1;
}

int OpenRegularInput(const std::string& path, std::string& reason) {
  mode_t not_regular = 0;
  const int fd = OpenRegular(path, O_RDONLY, not_regular);
  if (fd < 0) reason = not_regular != 0 ? WhatItIs(not_regular) : std::strerror(errno);
  return fd;
}

WholeInput ReadWholeInput(const std::string& path, size_t max_bytes, std::string& bytes,
                          std::string& reason) {
  bytes.clear();
  const bool standard_input = path == "-";
  const int fd = standard_input ? STDIN_FILENO : OpenRegularInput(path, reason);
  if (fd < 0) return WholeInput::Failed;
  WholeInput result = WholeInput::Read;
  char block[1 << 16];
  for (;;) {
    const ssize_t count = read(fd, block, sizeof block);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      reason = std::strerror(errno);
      // What was read before the failure stays in `bytes`.
      result = WholeInput::Failed;
      break;
    }
    if (count == 0) break;
    bytes.append(block, static_cast<size_t>(count));
    // Looked at after the append: an input of exactly `max_bytes` goes on to its end and is Read,
    // and one byte more makes it TooLarge.
    if (bytes.size() > max_bytes) {
      result = WholeInput::TooLarge;
      break;
    }
  }
  if (!standard_input) close(fd);
  return result;
}
