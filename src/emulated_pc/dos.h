// DOS, BIOS and run-time library services, by the names the system's code calls them.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

// The PC keys and the BIOS codes that the keyboard read gives.
#include "emulated_pc/bios_keyboard.h"

// ---------------------------------------------------------------------------------------
// Text files and streams

// How a text file object is used at the moment.
enum class TextFileMode : uint8_t { Closed, Input, Output };

// What a text file object stands for. A memory file reads bytes held in memory, or collects
// the bytes written to it, instead of a host file (OpenTextBytes, CreateTextBytes).
enum class TextFileDevice : uint8_t { Disk, Console, Printer, Memory };

// The byte that ends a DOS text file's data: reading sees nothing after it.
constexpr uint8_t EndOfDataByte = 26;

// Whether a failing operation stops the program (the default) or gives its I/O result.
// Stop: every failure takes FatalIoStop. Report: the open gives its result, later
// failures stop. ReportAll: the open gives its result, and every later read, write and
// the close of the file record their first failure in the file instead (TextFile::error):
// reads then see the end of the data, writes do nothing, and CloseTextFile gives it.
enum class IoCheck { Stop, Report, ReportAll };

// How CreateTextFile puts the file it writes where its name points.
enum class CreateKind : uint8_t {
  // DOS's create: the file is emptied at once and written in place.
  Direct,
  // A safe replacement: the bytes go to a new file in the directory of the file the name
  // names (through symbolic links), and CloseTextFile flushes it to the disk and puts it
  // in that file's place in one step, with that file's permissions. Until then, and
  // whenever a step fails, the old file stays as it was and the new one is removed. A name
  // of a device or other file that is not a regular one is written directly.
  Replacement,
  // As Replacement, for a name that must not exist: the create gives error 80 (file
  // exists) for one that does, and the commit never replaces a file that appeared since.
  NewFile,
};

// Which host files an open or a create takes.
enum class FileKinds : uint8_t {
  // Any file the name reaches, as DOS opens a device such as NUL: a FIFO or a device is
  // opened as it is, and may wait (a FIFO without a writer or reader) or never end.
  Any,
  // A regular file only, or for a create a name that does not exist yet: a device, a FIFO,
  // a socket is refused (error 5, IoFailure::BadName), found out without waiting for it.
  RegularOnly,
};

// A DOS text file variable: bound to a name, then opened for reading or writing.
// Reading takes CR, CR LF and a lone LF as a line end, gives a last line without an end as
// a line, and stops at EndOfDataByte or at the physical end; writing ends lines with CR LF.
// These are the rules of every text file, a memory file's too.
struct TextFile {
  std::string name;  // as bound: the user's spelling
  TextFileDevice device = TextFileDevice::Disk;
  TextFileMode mode = TextFileMode::Closed;
  std::string host_path;    // the host file it was found as when opened (for a
                            // replacement: the new file, until the close commits it;
                            // empty while the new file has no name)
  std::string target_path;  // a replacement: the host file it takes the place of
  CreateKind kind = CreateKind::Direct;
  IoCheck check = IoCheck::Stop;  // as the open or create was asked
  uint16_t error = 0;             // ReportAll: the first failure's DOS error number, 0 for none
  int host_errno = 0;             // the host's reason for the last failure reported
  std::string failure;            // that failure in words, with the host's reason
  void* handle = nullptr;         // the open host file
  std::string buffer;             // input: bytes read ahead; output: bytes not yet written
  size_t buffer_position = 0;     // input: next byte of `buffer`
  bool host_end = false;          // input: nothing beyond `buffer` in the host file
  uint32_t line_number = 1;       // input: line of the next byte, for error reports
  // input: the bytes of the line end passed last ("\r\n", "\n" or "\r"), "" when the end of
  // the data ended the line ReadTextLine read: what a file's own line ends were.
  std::string line_end;
  uint64_t bytes_fetched = 0;  // input: bytes taken from the host file so far
  uint64_t input_limit = 0;    // input: the most bytes the file may have, 0 for no limit
};

// The console output at the cursor, and the printer on LPT1 (open for the whole run).
extern TextFile ConsoleStream;
extern TextFile PrinterStream;

void BindFileName(TextFile& file, std::string_view name);
// Open for reading at the start / create or empty for writing. Return the I/O result,
// 0 or the DOS error number (2 file not found, 3 path not found, 5 access denied, 80 file
// exists, ...); with IoCheck::Stop a failure takes FatalIoStop instead of returning.
uint16_t OpenTextFile(TextFile& file, IoCheck check = IoCheck::Stop,
                      FileKinds kinds = FileKinds::Any);
uint16_t CreateTextFile(TextFile& file, IoCheck check = IoCheck::Stop,
                        CreateKind kind = CreateKind::Direct, FileKinds kinds = FileKinds::Any);
// Limits a file open for reading to `max_bytes`: a file that holds more fails to read once
// that much has been read (IoFailure::TooBig, error 100), so that no read takes longer
// than that much data, however large the file. Set after the open.
void LimitTextInput(TextFile& file, uint64_t max_bytes);
// Flushes and closes; a replacement is synced to the disk and put in its target's place.
// Gives 0 or, for a ReportAll file, the first failure of the file (a replacement that
// failed is removed, its target untouched); other files stop on a failure.
uint16_t CloseTextFile(TextFile& file);
// Deletes the closed file `file` was bound to.
void RemoveFile(TextFile& file);
// Gives the closed file `file` is bound to the name `new_name`, in one step and never over
// another file: 0, or the DOS error number (2 file not found, 5 access denied, 80 file
// exists: the new name is taken, in any letter case); the host's reason stays in the file
// for IoFailureOf. `file` is then bound to the new name.
uint16_t RenameFile(TextFile& file, std::string_view new_name);

// Opens `file` for reading over `bytes`, as a disk file holding them reads: for code that
// reads the text file format from data it holds. Nothing of a host file takes part (no
// fault seam, no limit), so nothing fails. Ends with CloseTextBytes.
void OpenTextBytes(TextFile& file, std::string bytes);
// Opens `file` for writing into memory, to be closed with CloseTextBytes; nothing fails.
void CreateTextBytes(TextFile& file);
// Closes a memory file and gives the bytes written to it (none for one opened for reading).
std::string CloseTextBytes(TextFile& file);

// The rest of the current line, cut to `max_length`; the rest and the line end are skipped.
std::string ReadTextLine(TextFile& file, size_t max_length);
// The next character of the current line. At a line end it gives 13 (CR) and stays there,
// so that SkipToNextLine passes that line end; at the end of the data it gives 26.
uint8_t ReadTextChar(TextFile& file);
// A decimal integer after blanks, tabs and line ends; 0 when the data ends first. A word
// that is not a whole number stops the program with run-time error 106.
int32_t ReadTextNumber(TextFile& file);
// Moves past the next line end.
void SkipToNextLine(TextFile& file);
// True at the end of the data or at a byte 26.
bool AtEndOfText(TextFile& file);
// At the end of the data (AtEndOfText): whether it ended at a byte 26 that the file holds
// more after, bytes that reading never reaches. A run of 26s to the file's end, with which
// some DOS programs filled a file's last block, holds nothing more. Reads on past the 26s:
// the file is then at no place to read text from.
bool DataAfterEndOfText(TextFile& file);

// Appends text, a character, or an integer in decimal without leading blanks. Note that
// uint8_t is a number here: write a byte as `char`.
void WriteText(TextFile& file, std::string_view text);
void WriteText(TextFile& file, char ch);
template <std::integral T>
requires(!std::same_as<T, char> && !std::same_as<T, bool>) void WriteText(TextFile& file,
                                                                          T number) {
  WriteText(file, std::string_view(std::to_string(static_cast<int64_t>(number))));
}
// The same, then CR LF.
void WriteLine(TextFile& file);
template <typename T>
void WriteLine(TextFile& file, const T& value) {
  WriteText(file, value);
  WriteLine(file);
}

// Ends the program at once with the run-time error report for `error` (a DOS or run-time
// error number) on the console and on standard error, and `error` as the exit status.
// `file` names the file concerned (may be null); `detail` says what exactly is wrong.
[[noreturn]] void FatalIoStop(uint16_t error, const TextFile* file, std::string_view detail = {});

// The meaning of a run-time error number, as the report states it.
std::string_view RunTimeErrorText(uint16_t error);

// What the last failure reported on `file` comes down to, for a message to the user.
enum class IoFailure : uint8_t {
  None,
  BadName,       // no file can have this name: empty, a folder, a folder missing on the way
  Exists,        // a new file was asked for and the name is taken
  SeveralMatch,  // several files match the name but for letter case, none exactly
  AccessDenied,  // the file or its folder may not be written (or read)
  DiskFull,      // no space left, or the user's quota used up
  TooBig,        // the file would pass the size a file may have
  ReadOnlyDisk,  // the disk or file system takes no writes
  ReadError,     // the disk failed to give the data
  WriteError,    // the disk failed to take the data
};
IoFailure IoFailureOf(const TextFile& file);

// Tells the platform that `file`, a ReportAll file that the program was to write, was not
// written (its create or its close failed): standard error gets the name and the reason,
// and the run ends with exit status 1 however well it ends otherwise, as after a print job
// that the printer did not take.
void ReportUnwrittenFile(const TextFile& file);

// ---------------------------------------------------------------------------------------
// Print jobs on PrinterStream

// A print job: from BeginPrintJob to EndPrintJob a write to PrinterStream that the printer
// refuses does not stop the program. The refusal is kept as the job's result, and every
// later write of the job sends nothing, so that no byte follows a refused one. Outside a
// job a refused write takes FatalIoStop, as every other stream does.
void BeginPrintJob();
// 0 while the printer has taken every write of the job, else the DOS error number of the
// refusal (160 device write fault).
uint16_t PrintJobResult();
// Ends the job once the printer has taken its bytes (a pipe's command is given the end of
// its input and must exit with status 0, so that each job prints on its own) and gives the
// job's result; a failure is also said, with the host's reason, on standard error. After a
// failure the next job tries the printer anew: a file that could not be opened is opened
// again, one that refused a write is written on at its end, a pipe's command starts again.
uint16_t EndPrintJob();

// ---------------------------------------------------------------------------------------
// Console and keyboard

// Text screen blank, cursor top left.
void ClearConsole();

// Register block of CallInterrupt; only AX is used by the keyboard read.
struct Registers {
  uint8_t al = 0, ah = 0;
  uint8_t bl = 0, bh = 0;
  uint8_t cl = 0, ch = 0;
  uint8_t dl = 0, dh = 0;
};

// Software interrupt `number`. Only 16h with AH = 0 does something: it waits for a key and
// returns its character code in AL (0 for function and cursor keys) and scan code in AH.
void CallInterrupt(uint8_t number, Registers& registers);

// Waits for a key, without echo, and gives its character code; a key without one gives 0,
// and its scan code at the next call.
uint8_t ReadConsoleChar();

// a to z become A to Z, others unchanged.
uint8_t ToUpper(uint8_t ch);

// ---------------------------------------------------------------------------------------
// Speaker and time

void StartSpeaker(uint16_t frequency_hz);
void StopSpeaker();
void WaitMilliseconds(uint16_t count_ms);

// ---------------------------------------------------------------------------------------
// Process

// The words of the command line after the program name, split at blanks and tabs as DOS
// does, without the platform's own options.
uint16_t CommandLineCount();
std::string CommandLineArgument(uint16_t index);  // 1-based; empty past the last word

// The interrupt vector table: what each vector points to, as a far address.
void SetInterruptVector(uint8_t number, uint32_t address);
uint32_t GetInterruptVector(uint8_t number);
// The vector as the run-time library found it at program start, before it took over
// vectors of its own (among them 24h, the critical-error handler).
uint32_t StartupInterruptVector(uint8_t number);

// Run-time error 203: memory that cannot be had.
constexpr uint16_t HeapOverflowError = 203;

// Memory for the program's lifetime; a request that cannot be met stops the program with
// run-time error 203 (heap overflow). Never given back.
uint8_t* GetMem(uint32_t size);

// Runs the exit steps and returns to DOS with `exit_code`.
[[noreturn]] void EndProgram(uint8_t exit_code);
