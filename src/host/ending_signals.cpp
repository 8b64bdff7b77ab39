// The host's requests to end the program: SIGHUP when the terminal or session goes away,
// SIGTERM from a shutdown or kill, SIGINT and SIGQUIT from the terminal's Ctrl+C and
// Ctrl+\. All are caught so that the text in memory can be saved first; file I/O is not
// safe inside a signal handler, so the handler only notes the signal, and the program takes
// it where it next waits for a key.
#include "host/ending_signals.h"

#include <signal.h>

#include <array>

namespace {

// The signal that asked the program to end, 0 for none; written by the signal handler.
volatile sig_atomic_t pending_signal = 0;

extern "C" void NoteSignal(int number) {
  if (pending_signal == 0) pending_signal = number;
}

#ifndef __EMSCRIPTEN__
constexpr std::array<int, 4> kEndingSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// Whether each of kEndingSignals was ignored when the process started, looked at once,
// before the first machine start catches them. A signal ignored from the start was meant
// to be: the shell starts a background job with SIGINT and SIGQUIT ignored, so that Ctrl+C
// in the terminal is not for it, and nohup starts a program with SIGHUP ignored.
const std::array<bool, kEndingSignals.size()>& IgnoredAtStart() {
  static const std::array<bool, kEndingSignals.size()> ignored = [] {
    std::array<bool, kEndingSignals.size()> found{};
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
      struct sigaction old {};
      found[i] = sigaction(kEndingSignals[i], nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
    }
    return found;
  }();
  return ignored;
}
#endif

}  // namespace

void CatchEndingSignals() {
  pending_signal = 0;
#ifndef __EMSCRIPTEN__
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted waits start again; the frontends look at the flag often enough. The flag
  // is looked at only where the program waits for a key, so a signal that comes while a
  // file command runs waits for the command to end. That is soon: the text commands open
  // only regular files, without waiting for a FIFO or a device, and a retrieve reads at
  // most 1 MB, and the printer command's input never blocks (its writes and the wait for its
  // end give up when a request is pending), so no command is left stuck in a read, a write
  // or an open that would need the interruption.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (!IgnoredAtStart()[i]) sigaction(kEndingSignals[i], &action, nullptr);
  }
  // A file-size limit must refuse the write that passes it, which a save then reports, not
  // end the program with the text unsaved.
  signal(SIGXFSZ, SIG_IGN);
#endif
}

int PendingEndingSignal() {
  return pending_signal;
}

const char* EndingSignalName(int number) {
  switch (number) {
    case SIGHUP:
      return "a hang-up (SIGHUP)";
    case SIGINT:
      return "an interrupt (SIGINT)";
    case SIGQUIT:
      return "a quit request (SIGQUIT)";
    default:
      return "a termination request (SIGTERM)";
  }
}
