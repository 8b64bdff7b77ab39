#include "emulated_pc/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "emulated_pc/dos.h"
#include "emulated_pc/machine.h"
#include "host/dos_path.h"
#include "host/file_fault.h"
#include "host/host.h"
#include "host/quoted_text.h"
#include "host/regular_file.h"
#include "host/replacement_file.h"

namespace {

// Every host file open through a TextFile, so that a reset of the machine closes what a
// stopped program left open; for a replacement, with what it is (no target for a file
// opened directly), whose new file goes too.
std::map<FILE*, Replacement>& OpenHostFiles() {
  static std::map<FILE*, Replacement> files;
  return files;
}

// Closes an open host file, an unfinished replacement discarded, its target untouched.
void CloseOpenHostFile(FILE* host, Replacement& replacement) {
  if (replacement.file == nullptr) {
    std::fclose(host);
  } else {
    DiscardReplacement(replacement);
  }
}

// A failed open or create: the error is given, or the program stops.
uint16_t Failed(TextFile& file, uint16_t error, int host_errno, std::string_view detail) {
  file.host_errno = host_errno;
  file.failure = std::string(detail);
  if (file.check == IoCheck::Stop) FatalIoStop(error, &file, detail);
  file.error = error;
  return error;
}

// The host's error number that stands for a name that several files match but for letter
// case: that the name is not unique.
constexpr int kSeveralMatchErrno = ENOTUNIQ;

// What a name that is not a regular file is refused with. ENXIO is also what the host
// gives for a FIFO without a reader and for a socket, opened without waiting.
constexpr int kNotRegularErrno = ENXIO;
constexpr std::string_view kNotRegularDetail = "it is a device, a FIFO or a socket, not a file";

// Opens `path` as a regular file only, without waiting for a FIFO's other end or a device,
// and empties a file opened for writing only once it is known to be one. Null, with errno
// set, on a failure; `not_regular` tells that the name is something else.
FILE* OpenRegularFile(const std::string& path, bool reading, bool& not_regular) {
  mode_t type = 0;
  const int fd = OpenRegular(path, reading ? O_RDONLY : O_WRONLY | O_CREAT, type);
  // ENXIO is also a FIFO without a reader or a socket, opened for writing.
  not_regular = fd < 0 && (type != 0 || errno == ENXIO);
  if (fd < 0) return nullptr;
  if (!reading && ftruncate(fd, 0) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return nullptr;
  }
  FILE* host = fdopen(fd, reading ? "rb" : "wb");
  if (host == nullptr) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return host;
}

}  // namespace

void DiscardHostFile(TextFile& file) {
  FILE* host = HostFile(file);
  if (const auto open = OpenHostFiles().find(host);
      host != nullptr && open != OpenHostFiles().end()) {
    CloseOpenHostFile(host, open->second);
    OpenHostFiles().erase(open);
  }
  file.handle = nullptr;
}

uint16_t OpenHostFile(TextFile& file, TextFileMode mode, IoCheck check, CreateKind kind,
                      FileKinds kinds) {
  if (file.mode != TextFileMode::Closed) DiscardHostFile(file);
  // Every open starts the file's state afresh; only what it is bound to stays.
  TextFile fresh;
  fresh.name = std::move(file.name);
  fresh.device = file.device;
  fresh.check = check;
  file = std::move(fresh);
  const bool reading = mode == TextFileMode::Input;
  const DosPath dos_path = ResolveDosPath(file.name);
  file.host_path = dos_path.path;
  // An empty name (or a blank one) would mean the console's standard input or output,
  // which a text command has no use for.
  if (file.host_path.empty()) {
    return Failed(file, reading ? 2 : 3, ENOENT, "no file name was given");
  }
  // Files that differ only in letter case, none spelt as the name: which one is meant cannot
  // be told, so none is read or replaced, and a new file's name counts as taken. A direct
  // create makes the name as written, beside them, and touches none of them either.
  if (!dos_path.several.empty()) {
    std::string detail = "several files match it but for letter case: ";
    for (const std::string& path : dos_path.several) {
      detail += (&path == &dos_path.several.front() ? "" : ", ") + path;
    }
    if (reading || kind == CreateKind::Replacement) {
      return Failed(file, 5, kSeveralMatchErrno, detail);
    }
    if (kind == CreateKind::NewFile) return Failed(file, 80, EEXIST, detail);
  }
  // A new file's name must be free of anything, a folder or a link to nothing as well.
  if (!reading && kind == CreateKind::NewFile && EntryExists(file.host_path)) {
    return Failed(file, 80, EEXIST, std::strerror(EEXIST));
  }
  std::error_code error;
  if (std::filesystem::is_directory(file.host_path, error)) {
    return Failed(file, 5, EISDIR, std::strerror(EISDIR));
  }
  const bool regular_only = kinds == FileKinds::RegularOnly;
  FILE* host = nullptr;
  Replacement replacement;
  if (!reading && kind != CreateKind::Direct) {
    switch (StartReplacement(file.host_path, kind == CreateKind::NewFile, replacement)) {
      case ReplacementStart::Created:
        host = replacement.file;
        file.kind = kind;
        file.target_path = replacement.target;
        file.host_path = replacement.temporary;  // empty while the new file has no name
        break;
      case ReplacementStart::NotRegular:
        if (regular_only) return Failed(file, 5, kNotRegularErrno, kNotRegularDetail);
        break;  // a device: written directly, below
      case ReplacementStart::Failed: {
        const int start_error = errno;
        return Failed(file, DosErrorForOpen(start_error, file.host_path), start_error,
                      std::strerror(start_error));
      }
    }
  }
  // DOS's create refuses a read-only file; the host would let root empty it.
  if (!reading && kind == CreateKind::Direct && WriteProtected(file.host_path, true)) {
    return Failed(file, DosErrorForOpen(EACCES, file.host_path), EACCES, std::strerror(EACCES));
  }
  if (host == nullptr && regular_only) {
    bool not_regular = false;
    host = OpenRegularFile(file.host_path, reading, not_regular);
    if (not_regular) return Failed(file, 5, kNotRegularErrno, kNotRegularDetail);
  } else if (host == nullptr) {
    host = std::fopen(file.host_path.c_str(), reading ? "rb" : "wb");
  }
  if (!host) {
    const int open_error = errno;
    return Failed(file, DosErrorForOpen(open_error, file.host_path), open_error,
                  std::strerror(open_error));
  }
  OpenHostFiles().emplace(host, std::move(replacement));
  file.handle = host;
  file.mode = mode;
  return 0;
}

std::string HostReason(std::string_view what) {
  return std::string(what) + ": " + HostErrorText(errno);
}

FILE* HostFile(const TextFile& file) {
  return static_cast<FILE*>(file.handle);
}

uint16_t FailLater(TextFile& file, uint16_t error, int host_errno, std::string_view detail) {
  file.host_errno = host_errno;
  if (file.check != IoCheck::ReportAll) FatalIoStop(error, &file, detail);
  if (file.error == 0) {
    file.error = error;
    file.failure = std::string(detail);
  }
  return file.error;
}

void ReportUnwrittenFile(const TextFile& file) {
  constexpr size_t kNameShown = 255;  // a DOS string's most: the whole name
  std::cerr << "kvor: " << QuotedForMessage(file.name, kNameShown) << " was not written: "
            << (file.failure.empty() ? RunTimeErrorText(file.error) : file.failure) << "\n";
  TheMachine().file_unwritten = true;
}

void CloseHostFiles() {
  for (auto& [host, replacement] : OpenHostFiles()) CloseOpenHostFile(host, replacement);
  OpenHostFiles().clear();
}

bool HostFileOpen(const TextFile& file) {
  return OpenHostFiles().count(HostFile(file)) != 0;
}

uint16_t CloseHostFile(TextFile& file) {
  FILE* host = HostFile(file);
  const bool reading = file.mode == TextFileMode::Input;
  Replacement replacement;
  if (const auto open = OpenHostFiles().find(host); open != OpenHostFiles().end()) {
    replacement = std::move(open->second);
    OpenHostFiles().erase(open);
  }
  file.handle = nullptr;
  file.mode = TextFileMode::Closed;
  file.buffer.clear();
  if (file.kind != CreateKind::Direct) {
    if (file.error != 0) {
      DiscardReplacement(replacement);
      return file.error;
    }
    switch (CommitReplacement(replacement, file.kind == CreateKind::NewFile)) {
      case CommitStep::None:
        file.host_path = file.target_path;
        return 0;
      case CommitStep::Sync:
        return FailLater(file, 101, errno, HostReason("it cannot be written to the disk"));
      case CommitStep::Close:
        return FailLater(file, 101, errno, HostReason("it cannot be closed"));
      case CommitStep::Rename: {
        const int rename_error = errno;
        return FailLater(file, DosErrorForOpen(rename_error, file.target_path), rename_error,
                         HostReason("it cannot take the place of the old file"));
      }
      case CommitStep::CopyAside:
        return FailLater(file, 101, errno,
                         HostReason("the old file cannot be copied aside to be written in place"));
      case CommitStep::InPlace: {
        const int write_error = errno;
        const std::string what =
            replacement.kept.empty()
                ? "it cannot be written in place of the old file, which is put back"
                : "it cannot be written in place of the old file, whose old contents are kept "
                  "in " +
                      replacement.kept;
        errno = write_error;
        return FailLater(file, 101, write_error, HostReason(what));
      }
    }
  }
  errno = 0;
  const bool failed = std::fclose(host) != 0 || FileFaultStrikes(FileFaultPoint::Close);
  // A file read to its end that then fails to close may not have given all its data: a
  // read error, not a write error.
  if (failed) {
    return FailLater(file, reading ? 100 : 101, HostErrno(errno),
                     HostReason("it cannot be closed"));
  }
  return file.error;
}
