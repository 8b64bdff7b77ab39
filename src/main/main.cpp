// kvor: the entry point. Sets up the platform from its options, runs the program, and
// turns how it ended into the host's exit status.
#include <iostream>
#include <optional>

#include "beyond_pc/desktop_folder.h"
#include "emulated_pc/machine.h"
#include "host/host.h"
#include "main/entry.h"
#include "main/startup.h"
#include "run/headless.h"
#include "run/key_script.h"
#include "run/options.h"
#include "run/window_module.h"

namespace {

// A run that was to open a window and fails before it does, as when the desktop menu starts
// it: `message`, already said on standard error, shows in a message box as well, for a user
// who sees no standard error. Where no box can be shown (no display) standard error stays
// the message.
int FailedWindowStart(int status, const std::string& message) {
  std::string error;
  ShowWindowMessageBox(kStartFailedTitle, message, error);
  return status;
}

int Run(int argc, char** argv) {
  ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (const std::optional<int> answered = AnswerWithoutRunning(parsed)) return *answered;
  const bool window = !parsed.options.headless;
  if (const std::vector<std::string>& further = parsed.options.further_files; !further.empty()) {
    // They go to the system's command line as they are, where they count as its words.
    std::cerr << "kvor: only the first file is opened: " << parsed.options.start_file << " (not";
    for (size_t i = 0; i < further.size(); ++i) std::cerr << (i == 0 ? " " : ", ") << further[i];
    std::cerr << ")\n";
  }

  if (parsed.desktop) {
    std::string error;
    const std::string folder = DesktopFolder(error);
    if (folder.empty() || !EnterFolder(folder, parsed.options, error)) {
      std::cerr << "kvor: " << error << "\n";
      return window ? FailedWindowStart(kCannotCreateExitCode, error) : kCannotCreateExitCode;
    }
  }

  KeyScript script;
  std::string said;
  if (const std::optional<int> refused =
          LoadKeyScriptOrSay(parsed.options.keys_path, script, &said)) {
    return window ? FailedWindowStart(*refused, said) : *refused;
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
