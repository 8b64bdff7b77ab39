#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "host/file_fault.h"
#include "host/host.h"
#include "host/regular_file.h"

namespace {

// Records the failure of `output` at `step` (the first one stays) and closes what is open;
// false, with errno the failure's.
bool Fail(OutputFile& output, OutputStep step, int error) {
  if (output.failed == OutputStep::None) {
    output.failed = step;
    output.error = HostErrno(error);
  }
  DiscardOutput(output);
  errno = output.error;
  return false;
}

// Cuts the piece being written off again, so that the file keeps its whole pieces only.
// The piece stays "in" until it is ended, so that the rest of it is refused.
void CutPiece(AppendedFile& file) {
  if (file.cut_back && ftruncate(file.fd, file.piece_start) != 0) {
    // The file keeps the piece's beginning; the failure reported says it is incomplete.
  }
}

// Opens `path` (made when it does not exist) for appending into `file`; false, with errno
// set, when it cannot be, `file` as it was.
bool OpenForAppending(const std::string& path, AppendedFile& file) {
  // Read-only whoever asks: root's open would pass.
  if (WriteProtected(path, true)) {
    errno = EACCES;
    return false;
  }
  const int fd = OpenWithoutWaiting(path, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) return false;
  struct stat status {};
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    close(fd);
    errno = error;
    return false;
  }
  file.fd = fd;
  file.cut_back = S_ISREG(status.st_mode);  // opened for appending, so written at its end
  return true;
}

}  // namespace

bool OpenOutput(const std::string& path, OutputName name, OutputFile& output) {
  output = OutputFile{};
  output.path = path;
  output.name = name;
  // A name that is there and cannot be replaced cannot be written; a name that is not there
  // cannot be created.
  const auto refused = [&output, name, &path](int error) {
    const bool taken = name == OutputName::Replace && EntryExists(path);
    output.failed = taken ? OutputStep::Write : OutputStep::Create;
    output.error = HostErrno(error);
    errno = output.error;
    return false;
  };
  switch (StartReplacement(path, name == OutputName::New, output.replacement)) {
    case ReplacementStart::Created:
      output.file = output.replacement.file;
      return true;
    case ReplacementStart::Failed:
      return refused(errno);
    case ReplacementStart::NotRegular:
      break;
  }
  // A device, or a FIFO: written as it is, never replaced nor emptied.
  const int fd = OpenWithoutWaiting(path, O_WRONLY);
  if (fd < 0) return refused(errno);
  output.file = fdopen(fd, "wb");
  if (output.file == nullptr) {
    const int error = errno;
    close(fd);
    return refused(error);
  }
  return true;
}

bool WriteOutput(OutputFile& output, const void* data, size_t size) {
  if (output.failed != OutputStep::None) {
    errno = output.error;
    return false;
  }
  errno = 0;
  if (FileFaultStrikes(FileFaultPoint::Write) || std::fwrite(data, 1, size, output.file) != size) {
    return Fail(output, OutputStep::Write, errno);
  }
  return true;
}

bool CommitOutput(OutputFile& output) {
  if (output.failed != OutputStep::None) return Fail(output, output.failed, output.error);
  if (output.file == nullptr) return Fail(output, OutputStep::Write, EBADF);
  // The buffer goes to the file before the sync, which would not see it.
  errno = 0;
  if (std::fflush(output.file) != 0) return Fail(output, OutputStep::Write, errno);
  if (output.replacement.file != nullptr) {
    output.file = nullptr;
    if (CommitReplacement(output.replacement, output.name == OutputName::New) != CommitStep::None) {
      return Fail(output, OutputStep::Write, errno);
    }
    return true;
  }
  FILE* device = output.file;
  output.file = nullptr;
  errno = 0;
  if (std::fclose(device) != 0) return Fail(output, OutputStep::Write, errno);
  return true;
}

void DiscardOutput(OutputFile& output) {
  if (output.replacement.file != nullptr) {
    DiscardReplacement(output.replacement);
  } else if (output.file != nullptr) {
    std::fclose(output.file);
  }
  output.file = nullptr;
}

bool WriteWholeOutput(const std::string& path, OutputName name, std::string_view bytes,
                      OutputFile& output) {
  if (!OpenOutput(path, name, output)) return false;
  WriteOutput(output, bytes.data(), bytes.size());
  return CommitOutput(output);
}

std::string OutputFailureText(OutputStep step, const std::string& path, int error) {
  return std::string(step == OutputStep::Create ? "cannot create " : "cannot write ") + path +
         ": " + HostErrorText(error);
}

std::string OutputFailureText(const OutputFile& output) {
  return OutputFailureText(output.failed, output.path, output.error);
}

bool OpenAppended(const std::string& path, AppendStart start, AppendedFile& file) {
  file = AppendedFile{};
  if (start == AppendStart::ReplaceWithFirstPiece) {
    switch (StartReplacement(path, false, file.first)) {
      case ReplacementStart::Created:
        file.path = path;
        file.first_pending = true;
        file.fd = fileno(file.first.file);
        return true;
      case ReplacementStart::Failed:
        return false;
      case ReplacementStart::NotRegular:
        break;  // a device or a FIFO: appended to as it takes the bytes
    }
  }
  if (!OpenForAppending(path, file)) return false;
  file.path = path;
  return true;
}

void AdoptAppended(int fd, AppendedFile& file) {
  file = AppendedFile{};
  file.fd = fd;
  struct stat status {};
  file.cut_back =
      fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      ((fcntl(fd, F_GETFL) & O_APPEND) != 0 || lseek(fd, 0, SEEK_CUR) == status.st_size);
}

bool AppendPiece(AppendedFile& file, std::string_view bytes) {
  if (!file.in_piece) {
    file.in_piece = true;
    file.error = 0;
    // A first piece refused, or one whole, left no descriptor: the next piece goes to a new
    // file again, or to the end of the one in place.
    if (file.fd < 0 && !file.path.empty()) {
      const bool opened = file.first_pending ? StartReplacement(file.path, false, file.first) ==
                                                   ReplacementStart::Created
                                             : OpenForAppending(file.path, file);
      if (opened && file.first_pending) file.fd = fileno(file.first.file);
      if (!opened) file.error = HostErrno(errno);
    }
    // Where the piece starts: the end of the file now, whoever else appended to it.
    struct stat status {};
    file.piece_start = file.cut_back && fstat(file.fd, &status) == 0 ? status.st_size : 0;
  }
  if (file.error != 0) {
    errno = file.error;
    return false;
  }
  int error = FileFaultStrikes(FileFaultPoint::Write) ? errno : 0;
  while (error == 0 && !bytes.empty()) {
    const ssize_t written = write(file.fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (written == 0 || errno != EINTR) {
      error = HostErrno(written < 0 ? errno : 0);
    }
  }
  if (error == 0) return true;
  file.error = error;
  CutPiece(file);
  errno = error;
  return false;
}

bool EndPiece(AppendedFile& file) {
  file.in_piece = false;
  if (file.first.file != nullptr) {
    // The first piece: in the file's place once whole, else gone with the old file as it
    // was. Either way its descriptor is the new file's, closed now.
    file.fd = -1;
    if (file.error != 0) {
      DiscardReplacement(file.first);
    } else if (CommitReplacement(file.first, false) != CommitStep::None) {
      file.error = HostErrno(errno);
    } else {
      file.first_pending = false;
    }
  }
  errno = file.error;
  return file.error == 0;
}

bool CloseAppended(AppendedFile& file) {
  if (file.first.file != nullptr) {
    // A first piece never ended: the old file stays as it was.
    DiscardReplacement(file.first);
    file = AppendedFile{};
    errno = 0;
    return true;
  }
  if (file.fd < 0) {
    file = AppendedFile{};
    return true;
  }
  if (file.in_piece) CutPiece(file);
  const bool closed = close(file.fd) == 0;
  const int error = errno;
  file = AppendedFile{};
  errno = closed ? 0 : error;
  return closed;
}

void TakeFileSizeLimitAsWriteError() {
#ifndef __EMSCRIPTEN__
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}
