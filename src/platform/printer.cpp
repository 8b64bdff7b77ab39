#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/ascii.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "platform/module_loader.h"

namespace {

PrinterPort& Port() {
  return TheMachine().printer;
}
using Destination = PrinterPort::Destination;

// Renders .pdf and .png destinations: set by SetPrinterRenderer, else loaded as a module
// when first needed. It outlives machine starts.
PrinterRenderer renderer = nullptr;

constexpr uint16_t kDeviceWriteFault = 160;

bool Open() {
  PrinterPort& port = Port();
  port.opened = true;
  switch (port.destination) {
    case Destination::File:
      port.output = std::fopen(port.target.c_str(), "wb");
      break;
    case Destination::Pipe:
      port.output = popen(port.target.c_str(), "w");
      break;
    case Destination::Rendering:
      return true;
  }
  // Unbuffered, so that each write goes out at once and a refusal is reported to the writer
  // that caused it, with nothing of it left in a buffer to go out later, out of order.
  if (port.output != nullptr) std::setvbuf(port.output, nullptr, _IONBF, 0);
  // errno says why, for the report.
  return port.output != nullptr;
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
  if (!port.opened && !Open()) {
    port.failed = true;
    port.failure_errno = errno;
  }
  if (!port.failed && port.destination == Destination::Rendering) {
    port.rendering.append(bytes);
    return;
  }
  if (!port.failed && std::fwrite(bytes.data(), 1, bytes.size(), port.output) != bytes.size()) {
    port.failed = true;
    port.failure_errno = errno;
  }
  if (port.failed) {
    const std::string reason =
        port.failure_errno != 0 ? std::strerror(port.failure_errno) : "it cannot be opened";
    port.failure = "the printer did not take the output (" + port.target + ": " + reason + ")";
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
  if (port.output != nullptr) {
    port.destination == Destination::Pipe ? pclose(port.output) : std::fclose(port.output);
  }
  port.output = nullptr;
  port.opened = false;
  port.failed = false;
  port.failure_errno = 0;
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
  if (!port.failed) Send(bytes);
  // In a print job a refusal waits for EndPrintJob, and nothing more goes out until then.
  if (!port.failed || port.in_job) return 0;
  reason = port.failure;
  return kDeviceWriteFault;
}

void BeginPrintJob() {
  Port().in_job = true;
}

uint16_t PrintJobResult() {
  return Port().failed ? kDeviceWriteFault : 0;
}

uint16_t EndPrintJob() {
  PrinterPort& port = Port();
  port.in_job = false;
  if (port.destination == Destination::Pipe && port.output != nullptr) {
    // The command learns that the job is whole only at the end of its input; its exit
    // status says whether it printed. A refused write is explained better by it too.
    const int status = pclose(port.output);
    port.output = nullptr;
    port.opened = false;
    if (status != 0) {
      port.failed = true;
      port.failure = CommandFailure(status);
    }
  }
  if (!port.failed) return 0;
  std::cerr << "kvor: the printer is not ready: " << port.failure << "\n";
  port.job_lost = true;
  // The next job tries the printer anew: a destination that never opened is opened again
  // (a file is created only then, which empties nothing that this run printed), an open one
  // is written on at its end.
  if (port.output == nullptr) {
    port.opened = false;
  } else {
    std::clearerr(port.output);
  }
  port.failed = false;
  port.failure_errno = 0;
  port.failure.clear();
  return kDeviceWriteFault;
}

bool FinishPrinter() {
  PrinterPort& port = Port();
  // A failed print job was said when it ended. Nothing printed (since the last pipe job):
  // nothing to close, and no file created.
  if (!port.opened) return !port.job_lost;
  bool complete = !port.failed && !port.job_lost;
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
        if (const int status = pclose(port.output); status != 0) {
          std::cerr << "kvor: " << CommandFailure(status) << "\n";
          complete = false;
        }
      }
      break;
    case Destination::Rendering: {
      std::string error;
      if (renderer == nullptr) {
        renderer = reinterpret_cast<PrinterRenderer>(
            LoadModuleSymbol(kPrinterModuleName, kPrinterModuleEntry, error));
      }
      if (renderer == nullptr) {
        std::cerr << "kvor: cannot render the printer output to " << port.target << ": " << error
                  << "\n";
        complete = false;
      } else if (!renderer(port.rendering, port.target, error)) {
        std::cerr << "kvor: cannot render the printer output to " << port.target << ": " << error
                  << "\n";
        complete = false;
      }
      break;
    }
  }
  port.output = nullptr;
  port.opened = false;
  return complete;
}
