// kvor in a web page: the entry point. As the program's own (main/main.cpp), it sets up the
// platform from its options, which come from the page's address, runs the program and turns
// how it ended into an exit status, which it also tells the page.
#include <iostream>
#include <optional>

#include "emulated_pc/machine.h"
#include "main/entry.h"
#include "main/startup.h"
#include "run/key_script.h"
#include "run/options.h"
#include "web/page_bridge.h"
#include "web/web_frontend.h"

namespace {

int Run(int argc, char** argv) {
  ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (const std::optional<int> answered = AnswerWithoutRunning(parsed)) return *answered;
  if (parsed.options.headless || parsed.desktop) {
    std::cerr << "kvor: the web page has no " << (parsed.desktop ? "--desktop" : "--headless")
              << "; run the program for that\n";
    return kUsageExitCode;
  }

  // Not headless, so the recovery copy is kept, as in a window: in the page's folder /kvor,
  // which the page writes back to IndexedDB when the program next waits for a key.

  // A key script from the page's storage is played first, then the keyboard, as in a window.
  KeyScript script;
  if (const std::optional<int> refused = LoadKeyScriptOrSay(parsed.options.keys_path, script)) {
    return *refused;
  }
  std::unique_ptr<Frontend> frontend = CreateWebFrontend(parsed.options);
  return RunSystem(std::move(parsed.options), std::move(frontend), std::move(script));
}

}  // namespace

int main(int argc, char** argv) {
  const int status = RunCatchingEverything(Run, argc, argv);
  KvorProgramEnded(status);
  return status;
}
