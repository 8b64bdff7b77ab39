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
  // The run-time error report that follows says why.
  return port.output != nullptr;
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
  constexpr uint16_t kDeviceWriteFault = 160;
  if (port.failed) return kDeviceWriteFault;
  if (!port.opened && !Open()) {
    port.failed = true;
    port.failure_errno = errno;
  }
  if (!port.failed && port.destination == Destination::Rendering) {
    port.rendering.append(bytes);
    return 0;
  }
  // Each write goes out at once, so that a refusal is reported to the writer that caused it.
  if (!port.failed && (std::fwrite(bytes.data(), 1, bytes.size(), port.output) != bytes.size() ||
                       std::fflush(port.output) != 0)) {
    port.failed = true;
    port.failure_errno = errno;
  }
  if (port.failed) {
    reason = port.failure_errno != 0 ? std::strerror(port.failure_errno) : "it cannot be opened";
    reason = "the printer did not take the output (" + port.target + ": " + reason + ")";
  }
  return port.failed ? kDeviceWriteFault : 0;
}

bool FinishPrinter() {
  PrinterPort& port = Port();
  if (!port.opened) return true;  // nothing printed, nothing created
  bool complete = !port.failed;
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
        const int status = pclose(port.output);
        if (status != 0) {
          std::cerr << "kvor: the printer command " << port.target << " failed: ";
          if (status < 0) {
            std::cerr << std::strerror(errno) << "\n";
          } else if (WIFSIGNALED(status)) {
            std::cerr << "ended by signal " << WTERMSIG(status) << " ("
                      << strsignal(WTERMSIG(status)) << ")\n";
          } else {
            std::cerr << "exit status " << WEXITSTATUS(status) << "\n";
          }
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
