// The host's requests to end the program: SIGHUP when the terminal or session goes away,
// SIGTERM from a shutdown or kill. Both are caught so that the text in memory can be
// saved first; file I/O is not safe inside a signal handler, so the handler only notes
// the signal, and the program takes it where it next waits for a key.
#include "platform/hang_up.h"

#include <signal.h>

#include <iostream>
#include <string>

#include "platform/dos.h"
#include "platform/machine.h"

namespace {

// The signal that asked the program to end, 0 for none; written by the signal handler.
volatile sig_atomic_t pending_signal = 0;
HangUpHandler hang_up_handler = nullptr;

extern "C" void NoteSignal(int number) {
  pending_signal = number;
}

const char* SignalName(int number) {
  return number == SIGHUP ? "a hang-up (SIGHUP)" : "a termination request (SIGTERM)";
}

}  // namespace

void ResetHangUp() {
  pending_signal = 0;
  hang_up_handler = nullptr;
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
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A file-size limit must refuse the write that passes it, which a save then reports, not
  // end the program with the text unsaved.
  signal(SIGXFSZ, SIG_IGN);
#endif
}

void SetHangUpHandler(HangUpHandler handler) {
  hang_up_handler = handler;
}

bool HangUpPending() {
  return pending_signal != 0;
}

void TakeHangUp() {
  const int number = pending_signal;
  if (number == 0) return;
  // Taken once: a second signal while the handler saves does not start it again.
  pending_signal = 0;
  const HangUpHandler handler = hang_up_handler;
  hang_up_handler = nullptr;
  std::cerr << "kvor: ended by " << SignalName(number) << "\n";
  if (handler != nullptr) {
    const std::string said = handler();
    if (!said.empty()) std::cerr << "kvor: " << said << "\n";
  }
  throw ProgramExit{128 + number, false};
}
