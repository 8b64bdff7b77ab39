/*
 * Handles what surrounds a run: answers that need none, loading the key script, and exceptions
 * that end it. The two functions that return an optional share one convention: nullopt means carry
 * on, a value is the exit status to stop with.
 */
#include "main/entry.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>

#include "emulated_pc/machine.h"
#include "emulated_pc/run_time_error.h"
#include "host/host.h"
#include "run/version.h"

namespace {

// Writes `text` to standard output: the exit status, 1 (with the reason) when it failed.
int PrintToStandardOutput(const std::string& text) {
  // Cleared so that the reason printed is not left from an earlier call. The flush makes a failed
  // write show in the stream's state here, before the status is chosen.
  errno = 0;
  std::cout << text << std::flush;
  if (std::cout) return 0;
  std::cerr << "kvor: cannot write to standard output: " << HostErrorText(errno) << "\n";
  return kOutputFailedExitCode;
}

}  // namespace

std::optional<int> AnswerWithoutRunning(const ParsedCommandLine& parsed) {
  switch (parsed.action) {
    case ParsedCommandLine::Action::Help:
      return PrintToStandardOutput(UsageText());
    case ParsedCommandLine::Action::Version:
      return PrintToStandardOutput(VersionText("kvor"));
    case ParsedCommandLine::Action::Error:
      std::cerr << "kvor: " << parsed.error << "\nTry 'kvor --help'.\n";
      return kUsageExitCode;
    case ParsedCommandLine::Action::Run:
      break;
  }
  return std::nullopt;
}

std::optional<int> LoadKeyScriptOrSay(const std::string& path, KeyScript& loaded,
                                      std::string* said) {
  if (path.empty()) return std::nullopt;
  LoadedKeyScript script = LoadKeyScript(path);
  std::string message;
  int status = kInternalErrorExitCode;
  switch (script.outcome) {
    case LoadedKeyScript::Outcome::Loaded:
      loaded = std::move(script.script);
      return std::nullopt;
    case LoadedKeyScript::Outcome::Unreadable:
      message = "cannot read the key script " + path + ": " + script.reason;
      std::cerr << "kvor: " << message << "\n";
      status = kNoInputExitCode;
      break;
    // Both give a place in the script, as in "keys.txt:3:7: reason", without "kvor: ". The status
    // tells them apart: 65 for bad syntax, 66 for a paste that cannot be read.
    case LoadedKeyScript::Outcome::SyntaxError:
    case LoadedKeyScript::Outcome::PasteUnreadable:
      message = path + ":" + std::to_string(script.error.line) + ":" +
                std::to_string(script.error.column) + ": " + script.error.message;
      std::cerr << message << "\n";
      status = script.outcome == LoadedKeyScript::Outcome::SyntaxError ? kScriptErrorExitCode
                                                                       : kNoInputExitCode;
      break;
  }
  if (said != nullptr) *said = message;
  return status;
}

// The order of the handlers matters: bad_alloc derives from std::exception, so after that handler
// it would end as an internal error, not a heap overflow. The last two handlers only print and
// fall through to status 70.
int RunCatchingEverything(int (*run)(int, char**), int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const ProgramExit& exit) {
    return exit.code;
  } catch (const std::bad_alloc&) {
    return ReportHeapOverflow().code;
  } catch (const std::exception& error) {
    std::cerr << "kvor: internal error: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "kvor: internal error: an unknown exception\n";
  }
  return kInternalErrorExitCode;
}
