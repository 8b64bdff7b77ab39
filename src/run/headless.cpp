#include "run/headless.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "emulated_pc/machine.h"
#include "host/host.h"

void HeadlessFrontend::WaitForKey() {
  std::cerr << "kvor: the key script is used up while the program waits for a key\n";
  throw ProgramExit{kScriptEndedExitCode, false};
}

void HeadlessFrontend::ConsoleOutput(std::string_view bytes) {
  // A PC line end is CR LF; the host's is one '\n'. A CR alone only moves the PC's cursor.
  for (const char ch : bytes) {
    if (ch != '\r') console_out_.put(ch);
  }
  // The stream keeps no reason of its own: take the host's at the first failure.
  if (!console_out_ && console_errno_ == 0) console_errno_ = HostErrno(errno);
}

bool HeadlessFrontend::Finish(int /*exit_code*/, bool /*error_report*/) {
  errno = 0;
  if (console_out_) console_out_.flush();
  if (console_out_) return true;
  if (console_errno_ == 0) console_errno_ = HostErrno(errno);
  std::cerr << "kvor: the console could not be written to " << console_name_ << ": "
            << std::strerror(console_errno_) << "\n";
  return false;
}
