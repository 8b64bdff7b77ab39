/*
 * Small helpers on POSIX calls for the process's descriptors, error numbers and file names.
 */
#include "host/host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

void ReserveStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open gives the lowest free number, which is this one.
    const int opened = open("/dev/null", O_RDONLY);
    // A lower number is still free if its own open failed; the descriptor is then moved up to fd.
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

int HostErrno(int error) {
  return error != 0 ? error : EIO;
}

const char* HostErrorText(int error) {
  return std::strerror(HostErrno(error));
}

bool EntryExists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}
