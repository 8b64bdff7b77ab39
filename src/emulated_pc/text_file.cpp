#include "emulated_pc/text_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "emulated_pc/console.h"
#include "emulated_pc/dos.h"
#include "emulated_pc/host_file.h"
#include "emulated_pc/printer.h"
#include "host/dos_path.h"
#include "host/file_fault.h"
#include "host/host.h"
#include "host/quoted_text.h"
#include "host/regular_file.h"
#include "host/replacement_file.h"

TextFile ConsoleStream;
TextFile PrinterStream;

namespace {

constexpr size_t kBlockSize = 4096;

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
  return byte < 0 || byte == EndOfDataByte;
}
bool IsLineEnd(int byte) {
  return byte == '\r' || byte == '\n';
}

// Passes the line end at the current position: CR, CR LF or a lone LF.
void PassLineEnd(TextFile& file) {
  file.line_end = static_cast<char>(PeekByte(file));
  if (PeekByte(file) == '\r') {
    Advance(file);
    if (PeekByte(file) == '\n') {
      Advance(file);
      file.line_end += '\n';
    }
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
    case TextFileDevice::Memory:
      if (file.mode != TextFileMode::Output) {
        FatalIoStop(file.mode == TextFileMode::Closed ? 103 : 105, &file);
      }
      if (file.device == TextFileDevice::Memory) {
        file.buffer.append(bytes);
        return;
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

}  // namespace

void ResetTextFiles() {
  CloseHostFiles();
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

void LimitTextInput(TextFile& file, uint64_t max_bytes) {
  file.input_limit = max_bytes;
}

void BindFileName(TextFile& file, std::string_view name) {
  if (file.mode != TextFileMode::Closed) DiscardHostFile(file);
  file = TextFile{};
  file.name = std::string(name);
}

uint16_t OpenTextFile(TextFile& file, IoCheck check, FileKinds kinds) {
  return OpenHostFile(file, TextFileMode::Input, check, CreateKind::Direct, kinds);
}

uint16_t CreateTextFile(TextFile& file, IoCheck check, CreateKind kind, FileKinds kinds) {
  return OpenHostFile(file, TextFileMode::Output, check, kind, kinds);
}

uint16_t CloseTextFile(TextFile& file) {
  if (file.device != TextFileDevice::Disk) return 0;  // devices stay open for the whole run
  if (file.mode == TextFileMode::Closed || !HostFileOpen(file)) {
    file.mode = TextFileMode::Closed;
    FatalIoStop(103, &file);
  }
  if (file.mode == TextFileMode::Output) FlushOutput(file);
  return CloseHostFile(file);
}

void RemoveFile(TextFile& file) {
  const std::string path = file.host_path.empty() ? ResolveDosPath(file.name).path : file.host_path;
  std::error_code error;
  // DOS refuses to erase a read-only file; the host asks only the folder's permission.
  if (!file.name.empty() && WriteProtected(path, false)) {
    error = std::make_error_code(std::errc::permission_denied);
  }
  if (file.name.empty() || error || !std::filesystem::remove(path, error)) {
    FatalIoStop(
        error ? DosErrorForOpen(error.value(), path) : 2, &file,
        "it cannot be deleted: " + (error ? error.message() : std::string(std::strerror(ENOENT))));
  }
}

uint16_t RenameFile(TextFile& file, std::string_view new_name) {
  const std::string from = file.host_path.empty() ? ResolveDosPath(file.name).path : file.host_path;
  // A name taken in any letter case is found as that file; one that several files take
  // but for letter case is taken too.
  const DosPath resolved = ResolveDosPath(new_name);
  const std::string& to = resolved.path;
  file.error = 0;
  file.host_errno = 0;
  int error = 0;
  if (from.empty() || to.empty()) {
    error = ENOENT;
  } else if (!resolved.several.empty() || EntryExists(to)) {
    error = EEXIST;
  } else if (FileFaultStrikes(FileFaultPoint::Rename) ||
             RenameWithoutReplacing(from.c_str(), to.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    file.host_errno = error;
    file.error = DosErrorForOpen(error, error == ENOENT ? from : to);
    return file.error;
  }
  BindFileName(file, new_name);
  return 0;
}

namespace {

// `file` made a memory file in `mode`, nothing of what it was bound to kept: a host file
// still open is discarded as a rebind discards it, an unfinished replacement with it.
void StartMemoryFile(TextFile& file, TextFileMode mode) {
  BindFileName(file, {});
  file.device = TextFileDevice::Memory;
  file.mode = mode;
  file.check = IoCheck::ReportAll;
}

}  // namespace

void OpenTextBytes(TextFile& file, std::string bytes) {
  StartMemoryFile(file, TextFileMode::Input);
  // All the data is read ahead: PeekByte never asks a host file for more.
  file.buffer = std::move(bytes);
  file.host_end = true;
}

void CreateTextBytes(TextFile& file) {
  StartMemoryFile(file, TextFileMode::Output);
}

std::string CloseTextBytes(TextFile& file) {
  std::string bytes = file.mode == TextFileMode::Output ? std::move(file.buffer) : std::string();
  file = TextFile{};
  return bytes;
}

std::string ReadTextLine(TextFile& file, size_t max_length) {
  std::string line;
  file.line_end.clear();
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
  if (AtLogicalEnd(byte)) return EndOfDataByte;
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

bool DataAfterEndOfText(TextFile& file) {
  if (PeekByte(file) != EndOfDataByte) return false;
  while (PeekByte(file) == EndOfDataByte) Advance(file);
  return PeekByte(file) >= 0;
}

void WriteText(TextFile& file, std::string_view text) {
  Append(file, text);
}

void WriteText(TextFile& file, char ch) {
  Append(file, std::string_view(&ch, 1));
}

void WriteLine(TextFile& file) {
  Append(file, "\r\n");
}
