// kvor: the entry point. Sets up the platform from its options, runs the program, and
// turns how it ended into the host's exit status.
#include <iostream>
#include <optional>

#include "main/entry.h"
#include "main/startup.h"
#include "platform/desktop_folder.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "platform/key_script.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/window_module.h"

namespace {

int Run(int argc, char** argv) {
  ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (const std::optional<int> answered = AnswerWithoutRunning(parsed)) return *answered;

  if (parsed.desktop) {
    std::string error;
    const std::string folder = DesktopFolder(error);
    if (folder.empty() || !EnterFolder(folder, parsed.options, error)) {
      std::cerr << "kvor: " << error << "\n";
      return kCannotCreateExitCode;
    }
  }

  KeyScript script;
  if (const std::optional<int> refused = LoadKeyScriptOrSay(parsed.options.keys_path, script)) {
    return *refused;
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

  return RunSystem(std::move(parsed.options), std::move(frontend), std::move(script));
}

}  // namespace

int main(int argc, char** argv) {
  ReserveStandardStreams();
  return RunCatchingEverything(Run, argc, argv);
}
