// kvor: the entry point. Sets up the platform from its options, runs the program, and
// turns how it ended into the host's exit status.
#include <fstream>
#include <iostream>
#include <sstream>

#include "main/startup.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/window_module.h"

namespace {

// Exit statuses of the platform's own refusals, apart from the system's run-time errors.
constexpr int kUsageExitCode = 64;
constexpr int kScriptErrorExitCode = 65;
constexpr int kNoInputExitCode = 66;
constexpr int kNoDisplayExitCode = 69;

bool LoadKeyScript(const std::string& path, std::vector<KeyScriptItem>& items) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "kvor: cannot read the key script " << path << "\n";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  KeyScriptError error;
  if (!ParseKeyScript(text.str(), items, error)) {
    std::cerr << path << ":" << error.line << ":" << error.column << ": " << error.message << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  switch (parsed.action) {
    case ParsedCommandLine::Action::Help:
      std::cout << UsageText();
      return 0;
    case ParsedCommandLine::Action::Version:
      std::cout << "kvor 4.0 (a rebuild of KVOR WORD PROCESSOR 4.0, Feb. 1989)\n";
      return 0;
    case ParsedCommandLine::Action::Error:
      std::cerr << "kvor: " << parsed.error << "\nTry 'kvor --help'.\n";
      return kUsageExitCode;
    case ParsedCommandLine::Action::Run:
      break;
  }

  std::vector<KeyScriptItem> script;
  if (!parsed.options.keys_path.empty() && !LoadKeyScript(parsed.options.keys_path, script)) {
    std::ifstream probe(parsed.options.keys_path);
    return probe ? kScriptErrorExitCode : kNoInputExitCode;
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

  StartMachine(std::move(parsed.options), std::move(frontend), std::move(script));
  ProgramExit exit;
  try {
    RunKvor();
  } catch (const ProgramExit& ended) {
    exit = ended;
  }
  return FinishMachine(exit);
}
