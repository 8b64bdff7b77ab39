// kvor: the entry point. Sets up the platform from its options, runs the program, and
// turns how it ended into the host's exit status.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>

#include "main/startup.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "platform/key_script.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/window_module.h"

namespace {

// Exit statuses of the platform's own refusals, apart from the system's run-time errors.
constexpr int kOutputFailedExitCode = 1;
constexpr int kUsageExitCode = 64;
constexpr int kScriptErrorExitCode = 65;
constexpr int kNoInputExitCode = 66;
constexpr int kNoDisplayExitCode = 69;
constexpr int kInternalErrorExitCode = 70;
constexpr uint16_t kHeapOverflow = 203;

// Writes `text` to standard output: the exit status, 1 (with the reason) when it failed.
int PrintToStandardOutput(const std::string& text) {
  errno = 0;
  std::cout << text << std::flush;
  if (std::cout) return 0;
  std::cerr << "kvor: cannot write to standard output: " << std::strerror(errno != 0 ? errno : EIO)
            << "\n";
  return kOutputFailedExitCode;
}

int Run(int argc, char** argv) {
  ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  switch (parsed.action) {
    case ParsedCommandLine::Action::Help:
      return PrintToStandardOutput(UsageText());
    case ParsedCommandLine::Action::Version:
      return PrintToStandardOutput("kvor 4.0 (a rebuild of KVOR WORD PROCESSOR 4.0, Feb. 1989)\n");
    case ParsedCommandLine::Action::Error:
      std::cerr << "kvor: " << parsed.error << "\nTry 'kvor --help'.\n";
      return kUsageExitCode;
    case ParsedCommandLine::Action::Run:
      break;
  }

  LoadedKeyScript script;
  if (const std::string& path = parsed.options.keys_path; !path.empty()) {
    script = LoadKeyScript(path);
    switch (script.outcome) {
      case LoadedKeyScript::Outcome::Loaded:
        break;
      case LoadedKeyScript::Outcome::Unreadable:
        std::cerr << "kvor: cannot read the key script " << path << ": " << script.reason << "\n";
        return kNoInputExitCode;
      case LoadedKeyScript::Outcome::SyntaxError:
      case LoadedKeyScript::Outcome::PasteUnreadable:
        std::cerr << path << ":" << script.error.line << ":" << script.error.column << ": "
                  << script.error.message << "\n";
        return script.outcome == LoadedKeyScript::Outcome::SyntaxError ? kScriptErrorExitCode
                                                                       : kNoInputExitCode;
    }
  }

  std::unique_ptr<Frontend> frontend;
  if (parsed.options.headless) {
    frontend = std::make_unique<HeadlessFrontend>(std::cout);
  } else {
    std::string error;
    frontend = OpenWindowFrontend(parsed.options, error);
    if (!frontend) {
      std::cerr << "kvor: cannot open a window: " << error
                << "\nFor scripted use without a display, run kvor --headless --keys=FILE.\n";
      return kNoDisplayExitCode;
    }
  }

  return RunSystem(std::move(parsed.options), std::move(frontend), std::move(script.items));
}

}  // namespace

int main(int argc, char** argv) {
  ReserveStandardStreams();
  // Nothing may escape: an exception leaving main would abort with a core instead of the
  // report and the exit status that scripts rely on.
  try {
    return Run(argc, argv);
  } catch (const ProgramExit& exit) {
    return exit.code;
  } catch (const std::bad_alloc&) {
    return ReportRunTimeError(kHeapOverflow, nullptr, "not enough memory").code;
  } catch (const std::exception& error) {
    std::cerr << "kvor: internal error: " << error.what() << "\n";
    return kInternalErrorExitCode;
  } catch (...) {
    std::cerr << "kvor: internal error: an unknown exception\n";
    return kInternalErrorExitCode;
  }
}
