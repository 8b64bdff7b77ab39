#include "emulated_pc/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "emulated_pc/frontend.h"
#include "emulated_pc/machine.h"
#include "host/ending_signals.h"
#include "host/host.h"
#include "host/host_message.h"
#include "host/output_file.h"
#include "printer_emulator/printout_files.h"

namespace {

PrinterPort& Port() {
  return TheMachine().printer;
}
using Destination = PrinterPort::Destination;

constexpr uint16_t kDeviceWriteFault = 160;

extern "C" char** environ;

// Starts `command` under /bin/sh with a pipe to its standard input, as popen does, but with
// SIGPIPE and SIGXFSZ back at their defaults in the command: the program ignores both for
// itself (a command that stops reading, or a file-size limit, must give it an error, not
// kill it), and an ignored signal would otherwise be inherited by every program of the
// command's pipeline. The command is a process group of its own, so that the program can
// end the whole pipeline when it gives up on it or ends first; the terminal's Ctrl+C is
// then the program's to take, not the command's. Null with errno set when the command
// cannot be started.
FILE* StartCommand(const std::string& command, int& pid) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  const char* const argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t child = -1;
  const int error = posix_spawn(&child, "/bin/sh", &actions, &attributes,
                                const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(ends[0]);
  if (error != 0) {
    close(ends[1]);
    errno = error;
    return nullptr;
  }
  // The program's own writes to the command never wait blindly (see WriteToCommand).
  fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  FILE* input = fdopen(ends[1], "w");
  if (input == nullptr) {
    const int saved = errno;
    close(ends[1]);
    waitpid(child, nullptr, 0);
    errno = saved;
    return nullptr;
  }
  pid = child;
  return input;
}

// A printer command that stops reading, or never ends, must not keep the program from a
// request to end (a hang-up, Ctrl+C, a shutdown): the program would wait in it with the
// text unsaved (the signals restart interrupted calls). So the command's input does not
// block, and each wait for it is a short poll that gives up as soon as such a request is
// pending.
constexpr int kCommandPollMs = 50;

// How long the program waits for a command that makes no progress (takes no byte of the
// printout, or does not end once it has it all) before it gives the command up, as a
// printer that is not ready: a printer's own pause between two lines is far shorter.
int command_stall_limit_ms = 30'000;

// How long a command given up has to end on SIGTERM before SIGKILL ends it.
constexpr int kCommandEndGraceMs = 1000;

using Clock = std::chrono::steady_clock;

bool StalledSince(Clock::time_point progress) {
  return Clock::now() - progress >= std::chrono::milliseconds(command_stall_limit_ms);
}

// Waits up to `limit_ms` for the command `pid` to end, and leaves it to be reaped: true
// once it has ended (or there is nothing to wait for).
bool EndedWithin(int pid, int limit_ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limit_ms);
  for (;;) {
    siginfo_t info{};
    const int looked = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (looked == 0 && info.si_pid == pid) return true;
    if (looked < 0 && errno != EINTR) return true;
    if (Clock::now() >= deadline) return false;
    poll(nullptr, 0, 10);
  }
}

// Ends the command's whole process group, given up on: SIGTERM, SIGKILL for what is still
// there after a grace time, and the shell reaped, so that nothing of the command outlives
// the program (a process left behind would belong to PID 1, and print or wait on).
void EndCommandGroup(int pid) {
  kill(-pid, SIGTERM);
  EndedWithin(pid, kCommandEndGraceMs);
  // Until the shell is reaped its number is no other group's: what is left of the group
  // (programs of its pipeline that outlived it) is ended with it.
  kill(-pid, SIGKILL);
  if (EndedWithin(pid, kCommandEndGraceMs)) waitpid(pid, nullptr, 0);
}

// Writes all of `bytes` to the command's input; false with errno set when it fails: EINTR
// when a request to end came first, ETIME when the command took no more for the stall
// limit.
bool WriteToCommand(FILE* input, std::string_view bytes) {
  const int fd = fileno(input);
  Clock::time_point progress = Clock::now();
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
      progress = Clock::now();
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (HangUpPending()) {
      errno = EINTR;
      return false;
    }
    if (StalledSince(progress)) {
      errno = ETIME;
      return false;
    }
    pollfd ready{fd, POLLOUT, 0};
    poll(&ready, 1, kCommandPollMs);
  }
  return true;
}

// How a command's end came out: its wait status, as pclose gives it, or -1 with `error`
// when there was no command to wait for or it was given up, and why.
struct CommandEnd {
  enum class GivenUp : uint8_t { No, ForARequestToEnd, Stalled };
  int status = -1;
  int error = 0;
  GivenUp given_up = GivenUp::No;
};

// Ends the command's input and waits for it. It is given up, and ended, when a request to
// end comes first or when it does not end within the stall limit.
CommandEnd EndCommand(FILE* input, int& pid) {
  std::fclose(input);
  CommandEnd end;
  const Clock::time_point progress = Clock::now();
  while (pid > 0) {
    const pid_t ended = waitpid(pid, &end.status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) {
      end.status = -1;
      end.error = errno;
      break;
    }
    using GivenUp = CommandEnd::GivenUp;
    end.given_up = HangUpPending()          ? GivenUp::ForARequestToEnd
                   : StalledSince(progress) ? GivenUp::Stalled
                                            : GivenUp::No;
    if (end.given_up != GivenUp::No) {
      EndCommandGroup(pid);
      end.status = -1;
      break;
    }
    poll(nullptr, 0, kCommandPollMs);
  }
  pid = -1;
  return end;
}

// A length of time in words: whole seconds, else milliseconds.
std::string DurationWords(int ms) {
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
  return std::to_string(ms) + " ms";
}

// The printer file is a stream: the run's first printout takes the place of the file of an
// earlier run once it is whole, and every later byte is written to it at once. A printout
// that it does not take whole is cut off again (a first one leaves the earlier file as it
// was), so that the file holds the whole printouts of the run, which the next try adds to.
void CloseOutput(PrinterPort& port) {
  CloseAppended(port.file);
  if (port.output == nullptr) return;
  std::fclose(port.output);
  // A command left by a program that stopped in the middle of a job is not waited for.
  if (port.destination == Destination::Pipe && port.command_pid > 0) {
    EndCommandGroup(port.command_pid);
    port.command_pid = -1;
  }
  port.output = nullptr;
}

// The job's refusal, once: the first reason stays.
void Fail(PrinterPort& port, const std::string& reason) {
  if (port.failure.empty()) port.failure = reason;
}

bool Failed(const PrinterPort& port) {
  return !port.failure.empty();
}

std::string Refusal(const PrinterPort& port, int error) {
  return "the printer did not take the output (" + port.target + ": " + std::strerror(error) + ")";
}

// A rendered printout is on disk, whole, when its job ends: the pages that the job went on
// are written again, each file through the safe replacement, so that a reader never finds
// a part of one. A job whose pages cannot be written is refused and cut off the stream
// again, as a printer file's is; the files stay as the jobs before left them.
void WritePages(PrinterPort& port, size_t job_start) {
  PrintReport report;
  std::string error;
  const bool written = port.pages->Write(port.rendering, job_start, report, error);
  for (const std::string& warning : report.warnings) {
    std::cerr << "kvor: printer output: warning: " << warning << "\n";
  }
  if (written) return;
  port.rendering.resize(job_start);
  Fail(port, error);
}

bool Open() {
  PrinterPort& port = Port();
  port.opened = true;
  switch (port.destination) {
    case Destination::File:
      // Never waiting for a FIFO's reader; a device is written as it is.
      if (OpenAppended(port.target, AppendStart::ReplaceWithFirstPiece, port.file)) return true;
      Fail(port, Refusal(port, errno));
      return false;
    case Destination::Pipe:
      port.output = StartCommand(port.target, port.command_pid);
      break;
    case Destination::Rendering:
#ifdef __EMSCRIPTEN__
      // The web page shows, prints and saves every printout's pages in its print view, and
      // takes the printer's file for the stream that it shows them from.
      Fail(port, "the web page writes no printed pages to " + port.target +
                     ": its print view shows them");
      return false;
#else
      return true;
#endif
  }
  if (port.output == nullptr) {
    Fail(port, Refusal(port, errno));
    return false;
  }
  // Unbuffered, so that each write goes out at once and a refusal is reported to the writer
  // that caused it, with nothing of it left in a buffer to go out later, out of order.
  std::setvbuf(port.output, nullptr, _IONBF, 0);
  return true;
}

// How a pipe's command ended, from pclose's status (not 0).
std::string CommandEnding(const CommandEnd& end) {
  if (end.status < 0) return std::strerror(end.error);
  if (WIFSIGNALED(end.status)) {
    return "ended by signal " + std::to_string(WTERMSIG(end.status)) + " (" +
           strsignal(WTERMSIG(end.status)) + ")";
  }
  return "exit status " + std::to_string(WEXITSTATUS(end.status));
}

std::string CommandFailure(const CommandEnd& end) {
  const std::string command = "the printer command " + Port().target;
  switch (end.given_up) {
    case CommandEnd::GivenUp::Stalled:
      return command + " did not end for " + DurationWords(command_stall_limit_ms) +
             " after the whole printout, and is ended";
    case CommandEnd::GivenUp::ForARequestToEnd:
      return command + " is ended with the program";
    case CommandEnd::GivenUp::No:
      break;
  }
  return command + " failed: " + CommandEnding(end);
}

// Sends `bytes` to the destination, opening it first if this is the first byte; a refusal
// marks the port failed, with its reason.
void Send(std::string_view bytes) {
  PrinterPort& port = Port();
  if (!port.opened && !Open()) return;
  switch (port.destination) {
    case Destination::Rendering:
      port.rendering.append(bytes);
      // Out of a print job each write is a printout of its own.
      if (!port.in_job) WritePages(port, port.rendering.size() - bytes.size());
      return;
    case Destination::Pipe:
      if (WriteToCommand(port.output, bytes)) return;
      if (errno != ETIME) {
        Fail(port, Refusal(port, errno));
        return;
      }
      // A command that takes nothing is not waited for again at the job's end.
      EndCommandGroup(port.command_pid);
      port.command_pid = -1;
      Fail(port, "the printer command " + port.target + " took no more of the printout for " +
                     DurationWords(command_stall_limit_ms) + ", and is ended");
      return;
    case Destination::File:
      if (!AppendPiece(port.file, bytes)) Fail(port, Refusal(port, errno));
      // Out of a print job each write is a printout of its own.
      if (!port.in_job && !EndPiece(port.file)) Fail(port, Refusal(port, errno));
      return;
  }
}

}  // namespace

void SetPrinterStallLimit(int ms) {
  command_stall_limit_ms = ms;
}

void ResetPrinter() {
  PrinterPort& port = Port();
  // A printer command that ends early must give the writer an error, not kill the program.
  std::signal(SIGPIPE, SIG_IGN);
  CloseOutput(port);
  port.opened = false;
  port.failure.clear();
  port.in_job = false;
  port.job_lost = false;
  port.rendering.clear();
  port.pages.reset();
  const std::string& option = TheMachine().options.printer;
  if (!option.empty() && option[0] == '|') {
    port.destination = Destination::Pipe;
    port.target = option.substr(1);
  } else if (const std::optional<PageFormat> format = PageFormatOfName(option)) {
    port.destination = Destination::Rendering;
    port.target = option;
    port.pages = std::make_shared<PrintoutFiles>(option, *format);
  } else {
    port.destination = Destination::File;
    port.target = option;
  }
}

uint16_t PrinterWrite(std::string_view bytes, std::string& reason) {
  PrinterPort& port = Port();
  if (!Failed(port)) {
    Send(bytes);
    // The frontend is shown what the printer took (the web page shows its pages).
    Frontend* frontend = TheMachine().frontend.get();
    if (frontend != nullptr && !Failed(port)) frontend->PrinterOutput(bytes);
  }
  // In a print job a refusal waits for EndPrintJob, and nothing more goes out until then.
  if (!Failed(port) || port.in_job) return 0;
  reason = port.failure;
  return kDeviceWriteFault;
}

void BeginPrintJob() {
  PrinterPort& port = Port();
  port.in_job = true;
  port.job_start = port.rendering.size();
}

uint16_t PrintJobResult() {
  return Failed(Port()) ? kDeviceWriteFault : 0;
}

uint16_t EndPrintJob() {
  PrinterPort& port = Port();
  port.in_job = false;
  // The printout is in the file whole, or (refused) cut off again; its pages are written.
  if (port.destination == Destination::File && !EndPiece(port.file)) {
    Fail(port, Refusal(port, errno));
  }
  if (port.destination == Destination::Rendering) {
    if (Failed(port)) {
      port.rendering.resize(port.job_start);
    } else if (port.rendering.size() > port.job_start) {
      WritePages(port, port.job_start);
    }
  }
  if (port.destination == Destination::Pipe && port.output != nullptr) {
    // The command learns that the job is whole only at the end of its input; its exit
    // status says whether it printed. A command given up while it was written to has been
    // ended already.
    const bool given_up = port.command_pid <= 0;
    const CommandEnd end = EndCommand(port.output, port.command_pid);
    port.output = nullptr;
    port.opened = false;
    // A refused write is explained better by the command's ending, which replaces it.
    if (!given_up && end.status != 0) port.failure = CommandFailure(end);
  }
  if (Frontend* frontend = TheMachine().frontend.get()) frontend->PrintJobEnded(!Failed(port));
  if (!Failed(port)) return 0;
  SayToUser("the printer is not ready: " + port.failure);
  port.job_lost = true;
  // The next job tries the printer anew: a destination that never opened is opened again,
  // an open one is written on at its end (a file whose first printout failed takes the
  // next one in its place).
  if (port.output == nullptr && !port.file.open()) {
    port.opened = false;
  } else if (port.output != nullptr) {
    std::clearerr(port.output);
  }
  port.failure.clear();
  return kDeviceWriteFault;
}

bool FinishPrinter() {
  PrinterPort& port = Port();
  // A failed print job was said when it ended. Nothing printed (since the last pipe job):
  // nothing to close, and no file created.
  if (!port.opened) return !port.job_lost;
  bool complete = !Failed(port) && !port.job_lost;
  switch (port.destination) {
    case Destination::File:
      if (!CloseAppended(port.file)) {
        std::cerr << "kvor: the printer destination " << port.target
                  << " cannot be closed: " << HostErrorText(errno) << "\n";
        complete = false;
      }
      break;
    case Destination::Pipe:
      if (port.output != nullptr) {
        if (const CommandEnd end = EndCommand(port.output, port.command_pid); end.status != 0) {
          std::cerr << "kvor: " << CommandFailure(end) << "\n";
          complete = false;
        }
      }
      break;
    case Destination::Rendering:
      // Each print job's pages were written when it ended; a job that the run's end broke
      // off is not printed, as a printer file's is cut off.
      break;
  }
  port.output = nullptr;
  port.opened = false;
  return complete;
}
