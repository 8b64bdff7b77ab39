#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// False for a regular file; else true with `reason` saying what the name is instead.
bool NotAFile(const struct stat& status, std::string& reason) {
  if (S_ISREG(status.st_mode)) return false;
  if (S_ISDIR(status.st_mode)) {
    reason = std::strerror(EISDIR);
  } else if (S_ISFIFO(status.st_mode)) {
    reason = "it is a FIFO, not a file";
  } else if (S_ISSOCK(status.st_mode)) {
    reason = "it is a socket, not a file";
  } else {
    reason = "it is a device, not a file";
  }
  return true;
}

}  // namespace

int OpenRegularInput(const std::string& path, std::string& reason) {
  // The name is looked at before it is opened, so that no device is even opened.
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && NotAFile(status, reason)) return -1;
  // Without waiting, should the name have become a FIFO since the look.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    reason = std::strerror(errno);
    return -1;
  }
  // What was opened counts.
  if (fstat(fd, &status) != 0) {
    reason = std::strerror(errno);
    close(fd);
    return -1;
  }
  if (NotAFile(status, reason)) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}
