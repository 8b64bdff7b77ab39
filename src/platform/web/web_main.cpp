// kvor in a web page: the entry point. As the program's own (main/main.cpp), it sets up the
// platform from its options, which come from the page's address, runs the program and turns
// how it ended into an exit status, which it also tells the page.
#include <iostream>

#include "main/startup.h"
#include "platform/key_script.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/version.h"
#include "platform/web/web_frontend.h"

namespace {

constexpr int kUsageExitCode = 64;
constexpr int kScriptErrorExitCode = 65;
constexpr int kNoInputExitCode = 66;
constexpr int kInternalErrorExitCode = 70;

int Run(int argc, char** argv) {
  ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  switch (parsed.action) {
    case ParsedCommandLine::Action::Help:
      std::cout << UsageText() << std::flush;
      return 0;
    case ParsedCommandLine::Action::Version:
      std::cout << VersionText("kvor");
      return 0;
    case ParsedCommandLine::Action::Error:
      std::cerr << "kvor: " << parsed.error << "\n";
      return kUsageExitCode;
    case ParsedCommandLine::Action::Run:
      break;
  }
  if (parsed.options.headless) {
    std::cerr << "kvor: the web page has no headless mode; run the program for that\n";
    return kUsageExitCode;
  }

  // A key script from the page's storage is played first, then the keyboard, as in a window.
  LoadedKeyScript script;
  if (const std::string& path = parsed.options.keys_path; !path.empty()) {
    script = LoadKeyScript(path);
    if (script.outcome == LoadedKeyScript::Outcome::Unreadable) {
      std::cerr << "kvor: cannot read the key script " << path << ": " << script.reason << "\n";
      return kNoInputExitCode;
    }
    if (script.outcome == LoadedKeyScript::Outcome::SyntaxError) {
      std::cerr << path << ":" << script.error.line << ":" << script.error.column << ": "
                << script.error.message << "\n";
      return kScriptErrorExitCode;
    }
  }

  return RunSystem(std::move(parsed.options), CreateWebFrontend(parsed.options),
                   std::move(script.items));
}

int RunCatchingAll(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const ProgramExit& exit) {
    return exit.code;
  } catch (const std::exception& error) {
    std::cerr << "kvor: internal error: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "kvor: internal error: an unknown exception\n";
  }
  return kInternalErrorExitCode;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = RunCatchingAll(argc, argv);
  ReportWebProgramEnded(status);
  return status;
}
