#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dos_path.h"
#include "platform/file_fault.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "platform/quoted_text.h"
#include "platform/replacement_file.h"
#include "platform/test_hooks.h"

TextFile ConsoleStream;
TextFile PrinterStream;

namespace {

constexpr uint8_t kEndOfFileMark = 26;  // Ctrl-Z ends the data of a DOS text file
constexpr size_t kBlockSize = 4096;

// Every host file open through a TextFile, so that a reset of the machine closes what a
// stopped program left open; for a replacement, with its new file, which goes too.
std::map<FILE*, std::string>& OpenHostFiles() {
  static std::map<FILE*, std::string> files;
  return files;
}

// "WHAT: REASON" with the host's reason for the failure that errno holds.
std::string HostReason(std::string_view what) {
  return std::string(what) + ": " + HostErrorText(errno);
}

FILE* HostFile(const TextFile& file) {
  return static_cast<FILE*>(file.handle);
}

// Closes the host file of `file`, unless a machine reset has closed it already; an
// unfinished replacement is discarded, its target untouched.
void CloseHostFile(TextFile& file) {
  if (FILE* host = HostFile(file); host != nullptr && OpenHostFiles().erase(host) == 1) {
    std::fclose(host);
    if (file.kind != CreateKind::Direct) std::remove(file.host_path.c_str());
  }
  file.handle = nullptr;
}

// A failure of an operation on `file` after its open: for a ReportAll file the first one
// is kept in the file, else the program stops. Gives the error kept.
uint16_t FailLater(TextFile& file, uint16_t error, int host_errno, std::string_view detail) {
  file.host_errno = host_errno;
  if (file.check != IoCheck::ReportAll) FatalIoStop(error, &file, detail);
  if (file.error == 0) file.error = error;
  return file.error;
}

// ---- reading

// The next byte of the host file, or -1 at its physical end.
int PeekByte(TextFile& file) {
  if (file.mode != TextFileMode::Input) {
    FatalIoStop(file.mode == TextFileMode::Closed ? 103 : 104, &file);
  }
  if (file.buffer_position == file.buffer.size()) {
    if (file.host_end) return -1;
    // Under a limit, no more than one byte past it is asked for: that byte tells that the
    // file is larger.
    size_t wanted = kBlockSize;
    if (file.input_limit != 0) {
      wanted = static_cast<size_t>(
          std::min<uint64_t>(wanted, file.input_limit + 1 - file.bytes_fetched));
    }
    file.buffer.resize(wanted);
    errno = 0;
    const bool fault = FileFaultStrikes(FileFaultPoint::Read);
    const size_t count = fault ? 0 : std::fread(file.buffer.data(), 1, wanted, HostFile(file));
    file.buffer.resize(count);
    file.buffer_position = 0;
    file.bytes_fetched += count;
    if (file.input_limit != 0 && file.bytes_fetched > file.input_limit) {
      // A ReportAll file reads on as if the data ended here.
      file.host_end = true;
      file.buffer.clear();
      FailLater(file, 100, EFBIG,
                "it is larger than " + std::to_string(file.input_limit) + " bytes");
      return -1;
    }
    if (count < wanted) {
      file.host_end = true;
      if (fault || std::ferror(HostFile(file))) {
        // A ReportAll file reads on as if the data ended here.
        FailLater(file, 100, HostErrno(errno), HostReason("it cannot be read"));
        file.buffer.clear();
        return -1;
      }
    }
    if (count == 0) return -1;
  }
  return static_cast<uint8_t>(file.buffer[file.buffer_position]);
}

void Advance(TextFile& file) {
  ++file.buffer_position;
}

bool AtLogicalEnd(int byte) {
  return byte < 0 || byte == kEndOfFileMark;
}
bool IsLineEnd(int byte) {
  return byte == '\r' || byte == '\n';
}

// Passes the line end at the current position: CR, CR LF or a lone LF.
void PassLineEnd(TextFile& file) {
  if (PeekByte(file) == '\r') {
    Advance(file);
    if (PeekByte(file) == '\n') Advance(file);
  } else {
    Advance(file);
  }
  ++file.line_number;
}

// ---- writing

// Hands the buffered bytes to the host file; false when that failed (reported or stopped).
bool FlushOutput(TextFile& file) {
  if (file.buffer.empty()) return file.error == 0;
  errno = 0;
  const bool failed = FileFaultStrikes(FileFaultPoint::Flush) ||
                      std::fwrite(file.buffer.data(), 1, file.buffer.size(), HostFile(file)) !=
                          file.buffer.size() ||
                      std::fflush(HostFile(file)) != 0;
  file.buffer.clear();
  if (failed) FailLater(file, 101, HostErrno(errno), HostReason("it cannot be written"));
  return !failed;
}

void Append(TextFile& file, std::string_view bytes) {
  switch (file.device) {
    case TextFileDevice::Console:
      ConsoleWrite(bytes);
      return;
    case TextFileDevice::Printer:
      if (std::string reason; const uint16_t error = PrinterWrite(bytes, reason)) {
        FatalIoStop(error, &file, reason);
      }
      return;
    case TextFileDevice::Disk:
      if (file.mode != TextFileMode::Output) {
        FatalIoStop(file.mode == TextFileMode::Closed ? 103 : 105, &file);
      }
      if (file.error != 0) return;  // a reported failure: nothing more is written
      if (FileFaultStrikes(FileFaultPoint::Write)) {
        FailLater(file, 101, errno, HostReason("it cannot be written"));
        return;
      }
      file.buffer.append(bytes);
      if (file.buffer.size() >= kBlockSize) FlushOutput(file);
      return;
  }
}

// A failed open or create: the error is given, or the program stops.
uint16_t Failed(TextFile& file, uint16_t error, int host_errno, std::string_view detail) {
  file.host_errno = host_errno;
  if (file.check == IoCheck::Stop) FatalIoStop(error, &file, detail);
  file.error = error;
  return error;
}

}  // namespace

void ResetTextFiles() {
  for (const auto& [host, replacement_path] : OpenHostFiles()) {
    std::fclose(host);
    if (!replacement_path.empty()) std::remove(replacement_path.c_str());
  }
  OpenHostFiles().clear();
  ClearFileFault();
  ConsoleStream = TextFile{};
  ConsoleStream.name = "CON";
  ConsoleStream.device = TextFileDevice::Console;
  ConsoleStream.mode = TextFileMode::Output;
  PrinterStream = TextFile{};
  PrinterStream.name = "LPT1";
  PrinterStream.device = TextFileDevice::Printer;
  PrinterStream.mode = TextFileMode::Output;
}

void BindFileName(TextFile& file, std::string_view name) {
  if (file.mode != TextFileMode::Closed) CloseHostFile(file);
  file = TextFile{};
  file.name = std::string(name);
}

namespace {

// What a name that is not a regular file is refused with. ENXIO is also what the host
// gives for a FIFO without a reader and for a socket, opened without waiting.
constexpr int kNotRegularErrno = ENXIO;
constexpr std::string_view kNotRegularDetail = "it is a device, a FIFO or a socket, not a file";

bool IsRegular(const struct stat& status) {
  return S_ISREG(status.st_mode);
}

// Opens `path` as a regular file only, without waiting for a FIFO's other end or a device:
// the open does not block, and what it opened is looked at before it is used. Null, with
// errno set, on a failure; `not_regular` tells that the name is something else.
FILE* OpenRegularFile(const std::string& path, bool reading, bool& not_regular) {
  not_regular = false;
  struct stat status {};
  // An existing name is looked at first, so that no device is even opened.
  if (stat(path.c_str(), &status) == 0 && !IsRegular(status)) {
    not_regular = true;
    errno = kNotRegularErrno;
    return nullptr;
  }
  const int flags = (reading ? O_RDONLY : O_WRONLY | O_CREAT) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  const int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) {
    not_regular = errno == ENXIO;
    return nullptr;
  }
  // The name may have changed hands since the look: what was opened counts.
  const bool looked = fstat(fd, &status) == 0;
  if (!looked || !IsRegular(status)) {
    const int error = looked ? kNotRegularErrno : errno;
    close(fd);
    not_regular = looked;
    errno = error;
    return nullptr;
  }
  // Only now is a file emptied for writing: never a device's or a FIFO's.
  if (!reading && ftruncate(fd, 0) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* host = fdopen(fd, reading ? "rb" : "wb");
  if (host == nullptr) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return host;
}

// True when `path` names any entry, a link to nothing included.
bool EntryExists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// Opens the host file of `file` for reading or writing, as the DOS open and create do; a
// replacement is created beside its target.
uint16_t OpenHostFile(TextFile& file, TextFileMode mode, IoCheck check, CreateKind kind,
                      FileKinds kinds) {
  if (file.mode != TextFileMode::Closed) CloseHostFile(file);
  // Every open starts the file's state afresh; only what it is bound to stays.
  TextFile fresh;
  fresh.name = std::move(file.name);
  fresh.device = file.device;
  fresh.check = check;
  file = std::move(fresh);
  const bool reading = mode == TextFileMode::Input;
  file.host_path = ResolveDosPath(file.name);
  // An empty name (or a blank one) would mean the console's standard input or output,
  // which a text command has no use for.
  if (file.host_path.empty()) {
    return Failed(file, reading ? 2 : 3, ENOENT, "no file name was given");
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
  if (!reading && kind != CreateKind::Direct) {
    Replacement replacement;
    switch (StartReplacement(file.host_path, kind == CreateKind::NewFile, replacement)) {
      case ReplacementStart::Created:
        host = replacement.file;
        file.kind = kind;
        file.target_path = replacement.target;
        file.host_path = replacement.temporary;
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
  OpenHostFiles().emplace(host, file.kind == CreateKind::Direct ? "" : file.host_path);
  file.handle = host;
  file.mode = mode;
  return 0;
}

}  // namespace

uint16_t OpenTextFile(TextFile& file, IoCheck check, FileKinds kinds) {
  return OpenHostFile(file, TextFileMode::Input, check, CreateKind::Direct, kinds);
}

uint16_t CreateTextFile(TextFile& file, IoCheck check, CreateKind kind, FileKinds kinds) {
  return OpenHostFile(file, TextFileMode::Output, check, kind, kinds);
}

void LimitTextInput(TextFile& file, uint64_t max_bytes) {
  file.input_limit = max_bytes;
}

uint16_t CloseTextFile(TextFile& file) {
  if (file.device != TextFileDevice::Disk) return 0;  // devices stay open for the whole run
  FILE* host = HostFile(file);
  if (file.mode == TextFileMode::Closed || OpenHostFiles().count(host) == 0) {
    file.mode = TextFileMode::Closed;
    FatalIoStop(103, &file);
  }
  const bool reading = file.mode == TextFileMode::Input;
  if (!reading) FlushOutput(file);
  OpenHostFiles().erase(host);
  file.handle = nullptr;
  file.mode = TextFileMode::Closed;
  file.buffer.clear();
  if (file.kind != CreateKind::Direct) {
    Replacement replacement{file.target_path, file.host_path, host};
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

void RemoveFile(TextFile& file) {
  const std::string path = file.host_path.empty() ? ResolveDosPath(file.name) : file.host_path;
  std::error_code error;
  if (file.name.empty() || !std::filesystem::remove(path, error)) {
    FatalIoStop(
        error ? DosErrorForOpen(error.value(), path) : 2, &file,
        "it cannot be deleted: " + (error ? error.message() : std::string(std::strerror(ENOENT))));
  }
}

std::string ReadTextLine(TextFile& file, size_t max_length) {
  std::string line;
  for (int byte = PeekByte(file); !AtLogicalEnd(byte); byte = PeekByte(file)) {
    if (IsLineEnd(byte)) {
      PassLineEnd(file);
      break;
    }
    if (line.size() < max_length) line += static_cast<char>(byte);
    Advance(file);
  }
  return line;
}

uint8_t ReadTextChar(TextFile& file) {
  const int byte = PeekByte(file);
  if (AtLogicalEnd(byte)) return kEndOfFileMark;
  if (IsLineEnd(byte)) return '\r';
  Advance(file);
  return static_cast<uint8_t>(byte);
}

int32_t ReadTextNumber(TextFile& file) {
  int byte = PeekByte(file);
  while (byte == ' ' || byte == '\t' || IsLineEnd(byte)) {
    if (IsLineEnd(byte)) {
      PassLineEnd(file);
    } else {
      Advance(file);
    }
    byte = PeekByte(file);
  }
  if (AtLogicalEnd(byte)) return 0;
  const uint32_t line = file.line_number;
  std::string word;
  while (!AtLogicalEnd(byte) && !IsLineEnd(byte) && byte != ' ' && byte != '\t') {
    word += static_cast<char>(byte);
    Advance(file);
    byte = PeekByte(file);
  }
  const char* first = word.data();
  const char* last = word.data() + word.size();
  if (*first == '+') ++first;  // from_chars takes a minus sign but not a plus sign
  int32_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  const bool digits = first != last && (first == word.data() || *first != '-');
  if (digits && error == std::errc::result_out_of_range && end == last) {
    FatalIoStop(106, &file,
                "line " + std::to_string(line) + ": " + QuotedForMessage(word) +
                    " is out of range (" + std::to_string(INT32_MIN) + " to " +
                    std::to_string(INT32_MAX) + ")");
  }
  if (!digits || error != std::errc() || end != last) {
    FatalIoStop(
        106, &file,
        "line " + std::to_string(line) + ": " + QuotedForMessage(word) + " is not a whole number");
  }
  return value;
}

void SkipToNextLine(TextFile& file) {
  for (int byte = PeekByte(file); !AtLogicalEnd(byte); byte = PeekByte(file)) {
    if (IsLineEnd(byte)) {
      PassLineEnd(file);
      return;
    }
    Advance(file);
  }
}

bool AtEndOfText(TextFile& file) {
  return AtLogicalEnd(PeekByte(file));
}

void WriteText(TextFile& file, std::string_view text) {
  Append(file, text);
}

void WriteText(TextFile& file, char ch) {
  Append(file, std::string_view(&ch, 1));
}

void WriteDecimal(TextFile& file, int64_t number) {
  Append(file, std::to_string(number));
}

void WriteLine(TextFile& file) {
  Append(file, "\r\n");
}

std::string_view RunTimeErrorText(uint16_t error) {
  switch (error) {
    case 2:
      return "file not found";
    case 3:
      return "path not found";
    case 4:
      return "too many open files";
    case 5:
      return "file access denied";
    case 6:
      return "invalid file handle";
    case 12:
      return "invalid file access code";
    case 15:
      return "invalid drive number";
    case 100:
      return "disk read error";
    case 101:
      return "disk write error";
    case 102:
      return "file not assigned";
    case 103:
      return "file not open";
    case 104:
      return "file not open for input";
    case 105:
      return "file not open for output";
    case 80:
      return "file exists";
    case 106:
      return "invalid numeric format";
    case 150:
      return "disk is write-protected";
    case 152:
      return "drive not ready";
    case 159:
      return "printer out of paper";
    case 160:
      return "device write fault";
    case 161:
      return "device read fault";
    case 162:
      return "hardware failure";
    case 203:
      return "heap overflow error";
    default:
      return "run-time error";
  }
}

IoFailure IoFailureOf(const TextFile& file) {
  if (file.error == 0 && file.host_errno == 0) return IoFailure::None;
  switch (file.host_errno) {
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
    case ENXIO:  // a device, a FIFO or a socket: no file
    case ENODEV:
      return IoFailure::BadName;
    case EEXIST:
      return IoFailure::Exists;
    case EACCES:
    case EPERM:
    case ETXTBSY:
      return IoFailure::AccessDenied;
    case ENOSPC:
    case EDQUOT:
      return IoFailure::DiskFull;
    case EFBIG:
      return IoFailure::TooBig;
    case EROFS:
      return IoFailure::ReadOnlyDisk;
    default:
      return file.error == 100 || file.mode == TextFileMode::Input ? IoFailure::ReadError
                                                                   : IoFailure::WriteError;
  }
}

ProgramExit ReportHeapOverflow() {
  return ReportRunTimeError(HeapOverflowError, nullptr, "not enough memory");
}

ProgramExit ReportRunTimeError(uint16_t error, const TextFile* file, std::string_view detail) {
  std::string report =
      "Runtime error " + std::to_string(error) + ": " + std::string(RunTimeErrorText(error)) + ".";
  std::string concerning;
  if (file != nullptr) {
    concerning = "File " + (file->name.empty() ? std::string("(no name)") : file->name);
    if (!detail.empty()) concerning += ", " + std::string(detail);
  } else {
    concerning = std::string(detail);
  }
  if (!concerning.empty()) concerning += ".";
  // The console may be hidden behind graphics mode; the frontend shows it for the report.
  ConsoleWrite("\r\n" + report + "\r\n");
  if (!concerning.empty()) ConsoleWrite(concerning + "\r\n");
  std::cerr << "kvor: " << report << (concerning.empty() ? "" : " ") << concerning << "\n";
  return ProgramExit{error, true};
}

void FatalIoStop(uint16_t error, const TextFile* file, std::string_view detail) {
  throw ReportRunTimeError(error, file, detail);
}
