#include "main/entry.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>

#include "platform/host.h"
#include "platform/machine.h"
#include "platform/run_time_error.h"
#include "platform/version.h"

namespace {

// Writes `text` to standard output: the exit status, 1 (with the reason) when it failed.
int PrintToStandardOutput(const std::string& text) {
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

std::optional<int> LoadKeyScriptOrSay(const std::string& path, KeyScript& loaded) {
  if (path.empty()) return std::nullopt;
  LoadedKeyScript script = LoadKeyScript(path);
  switch (script.outcome) {
    case LoadedKeyScript::Outcome::Loaded:
      loaded = std::move(script.script);
      return std::nullopt;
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
  return kInternalErrorExitCode;
}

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
