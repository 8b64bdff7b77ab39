#include "platform/headless.h"

#include <iostream>

#include "platform/machine.h"

void HeadlessFrontend::WaitForKey() {
  std::cerr << "kvor: the key script is used up while the program waits for a key\n";
  throw ProgramExit{kScriptEndedExitCode, false};
}

void HeadlessFrontend::ConsoleOutput(std::string_view bytes) {
  // A PC line end is CR LF; the host's is one '\n'. A CR alone only moves the PC's cursor.
  for (const char ch : bytes) {
    if (ch != '\r') console_out_.put(ch);
  }
}

void HeadlessFrontend::Finish(int /*exit_code*/, bool /*error_report*/) {
  console_out_.flush();
}
