#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/ascii.h"
#include "platform/frontend.h"
#include "platform/hang_up.h"
#include "platform/host_message.h"
#include "platform/machine.h"
#include "platform/module_loader.h"
#include "platform/printer_renderer.h"
#include "platform/test_hooks.h"

namespace {

PrinterPort& Port() {
  return TheMachine().printer;
}
using Destination = PrinterPort::Destination;

// Renders .pdf and .png destinations: set by SetPrinterRenderer, else loaded as a module
// when first needed. It outlives machine starts.
PrinterRenderer renderer = nullptr;

constexpr uint16_t kDeviceWriteFault = 160;

extern "C" char** environ;

// Starts `command` under /bin/sh with a pipe to its standard input, as popen does, but with
// SIGPIPE and SIGXFSZ back at their defaults in the command: the program ignores both for
// itself (a command that stops reading, or a file-size limit, must give it an error, not
// kill it), and an ignored signal would otherwise be inherited by every program of the
// command's pipeline. Null with errno set when the command cannot be started.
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
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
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
// hang-up or termination request: the program would wait in it with the text unsaved (the
// signals restart interrupted calls). So the command's input does not block, and each wait
// for it is a short poll that gives up as soon as such a request is pending.
constexpr int kCommandPollMs = 50;

// Writes all of `bytes` to the command's input; false with errno set when it fails, EINTR
// when a hang-up or termination request came first.
bool WriteToCommand(FILE* input, std::string_view bytes) {
  const int fd = fileno(input);
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (HangUpPending()) {
      errno = EINTR;
      return false;
    }
    pollfd ready{fd, POLLOUT, 0};
    poll(&ready, 1, kCommandPollMs);
  }
  return true;
}

// Ends the command's input and waits for it: its wait status, as pclose gives it (-1 with
// errno when there is no command to wait for, or when a hang-up or termination request
// came first; the command is then left to end by itself).
int EndCommand(FILE* input, int& pid) {
  std::fclose(input);
  int status = -1;
  while (pid > 0) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid || (ended < 0 && errno != EINTR)) break;
    if (HangUpPending()) {
      status = -1;
      errno = EINTR;
      break;
    }
    poll(nullptr, 0, kCommandPollMs);
  }
  pid = -1;
  return status;
}

void CloseOutput(PrinterPort& port) {
  if (port.output == nullptr) return;
  if (port.destination == Destination::Pipe) {
    EndCommand(port.output, port.command_pid);
  } else {
    std::fclose(port.output);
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

PrinterRenderer LoadRenderer(std::string& error) {
  if (renderer == nullptr) {
    renderer = reinterpret_cast<PrinterRenderer>(
        LoadModuleSymbol(kPrinterModuleName, kPrinterModuleEntry, error));
  }
  return renderer;
}

// The printout that could not be rendered is not thrown away: the stream goes to the
// target's name with .prn for its extension, which kvor-render can render later.
void KeepUnrenderedStream(const PrinterPort& port) {
  if (port.rendering.empty()) return;
  const std::string kept = std::filesystem::path(port.target).replace_extension(".prn").string();
  std::ofstream out(kept, std::ios::binary | std::ios::trunc);
  out.write(port.rendering.data(), static_cast<std::streamsize>(port.rendering.size()));
  out.close();
  if (out) {
    std::cerr << "kvor: the printer output is kept in " << kept << " (kvor-render " << kept << " "
              << port.target << " renders it)\n";
  } else {
    std::cerr << "kvor: the printer output cannot be kept in " << kept
              << " either: " << std::strerror(errno) << "; it is lost\n";
  }
}

// A rendered printout is drawn only at the end of the run; whether its pages can be written
// then is found out at the first byte, so that a print command can say "not ready" while the
// user is still there: the renderer must load, and the folder of the pages must take a file.
bool RenderingPossible() {
  PrinterPort& port = Port();
  std::string probe =
      (std::filesystem::path(port.target).parent_path() / ".kvor-print-XXXXXX").string();
  const int fd = mkstemp(probe.data());
  if (fd < 0) {
    Fail(port, Refusal(port, errno));
    return false;
  }
  close(fd);
  unlink(probe.c_str());
  std::string error;
  if (LoadRenderer(error) == nullptr) {
    Fail(port, "the printer renderer cannot be loaded: " + error);
    return false;
  }
  return true;
}

bool Open() {
  PrinterPort& port = Port();
  port.opened = true;
  switch (port.destination) {
    case Destination::File:
      port.output = std::fopen(port.target.c_str(), "wb");
      break;
    case Destination::Pipe:
      port.output = StartCommand(port.target, port.command_pid);
      break;
    case Destination::Rendering:
      return RenderingPossible();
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
std::string CommandEnding(int status) {
  if (status < 0) return std::strerror(errno);
  if (WIFSIGNALED(status)) {
    return "ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  }
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

std::string CommandFailure(int status) {
  return "the printer command " + Port().target + " failed: " + CommandEnding(status);
}

// Sends `bytes` to the destination, opening it first if this is the first byte; a refusal
// marks the port failed, with its reason.
void Send(std::string_view bytes) {
  PrinterPort& port = Port();
  if (!port.opened && !Open()) return;
  switch (port.destination) {
    case Destination::Rendering:
      port.rendering.append(bytes);
      return;
    case Destination::Pipe:
      if (!WriteToCommand(port.output, bytes)) Fail(port, Refusal(port, errno));
      return;
    case Destination::File:
      if (std::fwrite(bytes.data(), 1, bytes.size(), port.output) != bytes.size()) {
        Fail(port, Refusal(port, errno));
      }
      return;
  }
}

}  // namespace

void SetPrinterRenderer(PrinterRenderer printer_renderer) {
  renderer = printer_renderer;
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
  const std::string& option = TheMachine().options.printer;
  if (!option.empty() && option[0] == '|') {
    port.destination = Destination::Pipe;
    port.target = option.substr(1);
  } else {
    port.destination =
        EndsWithIgnoringAsciiCase(option, ".pdf") || EndsWithIgnoringAsciiCase(option, ".png")
            ? Destination::Rendering
            : Destination::File;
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
  Port().in_job = true;
}

uint16_t PrintJobResult() {
  return Failed(Port()) ? kDeviceWriteFault : 0;
}

uint16_t EndPrintJob() {
  PrinterPort& port = Port();
  port.in_job = false;
  if (port.destination == Destination::Pipe && port.output != nullptr) {
    // The command learns that the job is whole only at the end of its input; its exit
    // status says whether it printed. A refused write is explained better by it too.
    const int status = EndCommand(port.output, port.command_pid);
    port.output = nullptr;
    port.opened = false;
    // A refused write is explained better by the command's ending, which replaces it.
    if (status != 0) port.failure = CommandFailure(status);
  }
  if (Frontend* frontend = TheMachine().frontend.get()) frontend->PrintJobEnded(!Failed(port));
  if (!Failed(port)) return 0;
  SayToUser("the printer is not ready: " + port.failure);
  port.job_lost = true;
  // The next job tries the printer anew: a destination that never opened is opened again
  // (a file is created only then, which empties nothing that this run printed), an open one
  // is written on at its end.
  if (port.output == nullptr) {
    port.opened = false;
  } else {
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
      if (port.output != nullptr && std::fclose(port.output) != 0) {
        std::cerr << "kvor: the printer destination " << port.target
                  << " cannot be closed: " << std::strerror(errno) << "\n";
        complete = false;
      }
      break;
    case Destination::Pipe:
      if (port.output != nullptr) {
        if (const int status = EndCommand(port.output, port.command_pid); status != 0) {
          std::cerr << "kvor: " << CommandFailure(status) << "\n";
          complete = false;
        }
      }
      break;
    case Destination::Rendering: {
      std::string error;
      if (LoadRenderer(error) == nullptr || !renderer(port.rendering, port.target, error)) {
        std::cerr << "kvor: cannot render the printer output to " << port.target << ": " << error
                  << "\n";
        KeepUnrenderedStream(port);
        complete = false;
      }
      break;
    }
  }
  port.output = nullptr;
  port.opened = false;
  return complete;
}
