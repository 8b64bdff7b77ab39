#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/devices.h"
#include "platform/machine.h"
#include "platform/module_loader.h"

namespace {

enum class Destination { File, Pipe, Rendering };

// The printer's destination for this run, opened when the first byte is sent.
Destination destination = Destination::File;
std::string target;  // file name, shell command, or the PDF/PNG to render
bool opened = false;
FILE* output = nullptr;  // File and Pipe
std::string rendering;   // Rendering: the whole stream, rendered at the end
bool failed = false;     // a write was refused; the run's printout is incomplete
int failure_errno = 0;   // why the first write was refused
PrinterRenderer renderer = nullptr;

bool EndsWith(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char c = text[text.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

bool Open() {
  opened = true;
  switch (destination) {
    case Destination::File:
      output = std::fopen(target.c_str(), "wb");
      break;
    case Destination::Pipe:
      output = popen(target.c_str(), "w");
      break;
    case Destination::Rendering:
      return true;
  }
  // The run-time error report that follows says why.
  return output != nullptr;
}

}  // namespace

void SetPrinterRenderer(PrinterRenderer printer_renderer) {
  renderer = printer_renderer;
}

void ResetPrinter() {
  // A printer command that ends early must give the writer an error, not kill the program.
  std::signal(SIGPIPE, SIG_IGN);
  if (output != nullptr) {
    destination == Destination::Pipe ? pclose(output) : std::fclose(output);
  }
  output = nullptr;
  opened = false;
  failed = false;
  failure_errno = 0;
  rendering.clear();
  const std::string& option = TheMachine().options.printer;
  if (!option.empty() && option[0] == '|') {
    destination = Destination::Pipe;
    target = option.substr(1);
  } else {
    destination = EndsWith(option, ".pdf") || EndsWith(option, ".png") ? Destination::Rendering
                                                                       : Destination::File;
    target = option;
  }
}

uint16_t PrinterWrite(std::string_view bytes, std::string& reason) {
  constexpr uint16_t kDeviceWriteFault = 160;
  if (failed) return kDeviceWriteFault;
  if (!opened && !Open()) {
    failed = true;
    failure_errno = errno;
  }
  if (!failed && destination == Destination::Rendering) {
    rendering.append(bytes);
    return 0;
  }
  // Each write goes out at once, so that a refusal is reported to the writer that caused it.
  if (!failed && (std::fwrite(bytes.data(), 1, bytes.size(), output) != bytes.size() ||
                  std::fflush(output) != 0)) {
    failed = true;
    failure_errno = errno;
  }
  if (failed) {
    reason = failure_errno != 0 ? std::strerror(failure_errno) : "it cannot be opened";
    reason = "the printer did not take the output (" + target + ": " + reason + ")";
  }
  return failed ? kDeviceWriteFault : 0;
}

bool FinishPrinter() {
  if (!opened) return true;  // nothing printed, nothing created
  bool complete = !failed;
  switch (destination) {
    case Destination::File:
      if (output != nullptr && std::fclose(output) != 0) {
        std::cerr << "kvor: the printer destination " << target
                  << " cannot be closed: " << std::strerror(errno) << "\n";
        complete = false;
      }
      break;
    case Destination::Pipe:
      if (output != nullptr) {
        const int status = pclose(output);
        if (status != 0) {
          std::cerr << "kvor: the printer command " << target << " failed: ";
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
        std::cerr << "kvor: cannot render the printer output to " << target << ": " << error
                  << "\n";
        complete = false;
      } else if (!renderer(rendering, target, error)) {
        std::cerr << "kvor: cannot render the printer output to " << target << ": " << error
                  << "\n";
        complete = false;
      }
      break;
    }
  }
  output = nullptr;
  opened = false;
  return complete;
}
