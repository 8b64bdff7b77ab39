#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>

#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/dos_path.h"
#include "platform/machine.h"

TextFile ConsoleStream;
TextFile PrinterStream;

namespace {

constexpr uint8_t kEndOfFileMark = 26;  // Ctrl-Z ends the data of a DOS text file
constexpr size_t kBlockSize = 4096;

// Every host file open through a TextFile, so that a reset of the machine closes what a
// stopped program left open.
std::set<FILE*>& OpenHostFiles() {
  static std::set<FILE*> files;
  return files;
}

// "WHAT: REASON" with the host's reason for the failure that errno holds.
std::string HostReason(std::string_view what) {
  return std::string(what) + ": " + std::strerror(errno != 0 ? errno : EIO);
}

FILE* HostFile(const TextFile& file) {
  return static_cast<FILE*>(file.handle);
}

// Closes the host file of `file`, unless a machine reset has closed it already.
void CloseHostFile(TextFile& file) {
  if (FILE* host = HostFile(file); host != nullptr && OpenHostFiles().erase(host) == 1) {
    std::fclose(host);
  }
  file.handle = nullptr;
}

// ---- reading

// The next byte of the host file, or -1 at its physical end.
int PeekByte(TextFile& file) {
  if (file.mode != TextFileMode::Input) {
    FatalIoStop(file.mode == TextFileMode::Closed ? 103 : 104, &file);
  }
  if (file.buffer_position == file.buffer.size()) {
    if (file.host_end) return -1;
    file.buffer.resize(kBlockSize);
    const size_t count = std::fread(file.buffer.data(), 1, kBlockSize, HostFile(file));
    file.buffer.resize(count);
    file.buffer_position = 0;
    if (count < kBlockSize) {
      if (std::ferror(HostFile(file))) FatalIoStop(100, &file, HostReason("it cannot be read"));
      file.host_end = true;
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

void FlushOutput(TextFile& file) {
  if (file.buffer.empty()) return;
  const size_t written = std::fwrite(file.buffer.data(), 1, file.buffer.size(), HostFile(file));
  const bool failed = written != file.buffer.size() || std::fflush(HostFile(file)) != 0;
  file.buffer.clear();
  if (failed) FatalIoStop(101, &file, HostReason("it cannot be written"));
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
      file.buffer.append(bytes);
      if (file.buffer.size() >= kBlockSize) FlushOutput(file);
      return;
  }
}

uint16_t Failed(TextFile& file, uint16_t error, IoCheck check, std::string_view detail) {
  if (check == IoCheck::Stop) FatalIoStop(error, &file, detail);
  return error;
}

}  // namespace

std::string QuotedForMessage(std::string_view text, size_t max_chars) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string quoted = "\"";
  for (size_t i = 0; i < text.size() && i < max_chars; ++i) {
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    if (byte < 0x20 || byte >= 0x7F) {
      quoted += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    } else {
      if (byte == '"' || byte == '\\') quoted += '\\';
      quoted += static_cast<char>(byte);
    }
  }
  quoted += text.size() > max_chars ? "...\"" : "\"";
  return quoted;
}

void ResetTextFiles() {
  for (FILE* host : OpenHostFiles()) std::fclose(host);
  OpenHostFiles().clear();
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

// Opens the host file of `file` for reading or writing, as the DOS open and create do.
uint16_t OpenHostFile(TextFile& file, TextFileMode mode, IoCheck check) {
  if (file.mode != TextFileMode::Closed) CloseHostFile(file);
  file.mode = TextFileMode::Closed;
  file.buffer.clear();
  file.buffer_position = 0;
  file.host_end = false;
  file.line_number = 1;
  const bool reading = mode == TextFileMode::Input;
  // An empty name would mean the console's standard input or output, which a text
  // command has no use for.
  if (file.name.empty()) return Failed(file, reading ? 2 : 3, check, "no file name was given");
  file.host_path = ResolveDosPath(file.name);
  std::error_code error;
  if (std::filesystem::is_directory(file.host_path, error)) {
    return Failed(file, 5, check, std::strerror(EISDIR));
  }
  FILE* host = std::fopen(file.host_path.c_str(), reading ? "rb" : "wb");
  if (!host) {
    const int open_error = errno;
    return Failed(file, DosErrorForOpen(open_error, file.host_path), check,
                  std::strerror(open_error));
  }
  OpenHostFiles().insert(host);
  file.handle = host;
  file.mode = mode;
  return 0;
}

}  // namespace

uint16_t OpenTextFile(TextFile& file, IoCheck check) {
  return OpenHostFile(file, TextFileMode::Input, check);
}

uint16_t CreateTextFile(TextFile& file, IoCheck check) {
  return OpenHostFile(file, TextFileMode::Output, check);
}

void CloseTextFile(TextFile& file) {
  if (file.device != TextFileDevice::Disk) return;  // devices stay open for the whole run
  FILE* host = HostFile(file);
  if (file.mode == TextFileMode::Closed || OpenHostFiles().count(host) == 0) {
    file.mode = TextFileMode::Closed;
    FatalIoStop(103, &file);
  }
  if (file.mode == TextFileMode::Output) FlushOutput(file);
  OpenHostFiles().erase(host);
  file.handle = nullptr;
  const bool failed = std::fclose(host) != 0;
  file.mode = TextFileMode::Closed;
  file.buffer.clear();
  if (failed) FatalIoStop(101, &file, HostReason("it cannot be closed"));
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
