/*
 * Words a run-time error, shows it to the user and hands back the ProgramExit that ends the run.
 * The same report goes to the console, into the machine's error_report and to standard error.
 * FatalIoStop throws that exit, while ReportHeapOverflow returns it and leaves the ending to its
 * caller. Apart from this, IoFailureOf sorts a file's error state into a kind of failure and
 * changes nothing.
 */
#include "emulated_pc/run_time_error.h"

#include <cerrno>
#include <iostream>
#include <string>

#include "emulated_pc/console.h"
#include "emulated_pc/dos.h"
#include "emulated_pc/machine.h"

namespace {

// Writes the run-time error report for `error` on the console and on standard error, and
// gives the exit that ends the run with it.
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
  // The full stop is added only to a text that has something in it, since the tests for empty
  // below decide whether a second sentence is written. Error 2 on a file named A.TXT, without
  // detail, gives "Runtime error 2: file not found. File A.TXT."
  if (!concerning.empty()) concerning += ".";
  // The console may be hidden behind graphics mode; the frontend shows it for the report.
  ConsoleWrite("\r\n" + report + "\r\n");
  if (!concerning.empty()) ConsoleWrite(concerning + "\r\n");
  TheMachine().error_report = report + (concerning.empty() ? "" : " ") + concerning;
  std::cerr << "kvor: " << TheMachine().error_report << "\n";
  return ProgramExit{error, true};
}

}  // namespace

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
    // An unlisted number gets this general text; the report still shows the number itself.
    default:
      return "run-time error";
  }
}

// The host's errno decides wherever it is listed; the DOS error number counts only in the default
// case.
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
    case ENOTUNIQ:  // the name is not unique: several files match it but for letter case
      return IoFailure::SeveralMatch;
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
      // Also reached with host_errno 0 and only the DOS error set: 101 on a file not open for
      // input gives WriteError, while 100 gives ReadError in whatever mode.
      return file.error == 100 || file.mode == TextFileMode::Input ? IoFailure::ReadError
                                                                   : IoFailure::WriteError;
  }
}

ProgramExit ReportHeapOverflow() {
  return ReportRunTimeError(HeapOverflowError, nullptr, "not enough memory");
}

// Does not return: GetMem relies on the throw, without which it would go on to allocate past the
// heap limit.
void FatalIoStop(uint16_t error, const TextFile* file, std::string_view detail) {
  throw ReportRunTimeError(error, file, detail);
}
