// The host's request to end taken where the program waits for a key: the system's handler
// saves the text first.
#include "beyond_pc/hang_up.h"

#include <iostream>

#include "beyond_pc/hang_up_handler.h"
#include "emulated_pc/machine.h"
#include "host/ending_signals.h"
#include "host/user_folders.h"

namespace {

// The request has been taken: the handler ran, and the program is ending.
bool taken = false;
HangUpHandler hang_up_handler = nullptr;

}  // namespace

void ResetHangUp() {
  taken = false;
  hang_up_handler = nullptr;
  CatchEndingSignals();
}

void SetHangUpHandler(HangUpHandler handler) {
  hang_up_handler = handler;
}

void TakeHangUp() {
  const int number = PendingEndingSignal();
  // Taken once: a wait for a key after the handler (there is none) does not start it again.
  if (number == 0 || taken) return;
  taken = true;
  std::cerr << "kvor: ended by " << EndingSignalName(number) << "\n";
  int status = 128 + number;
  if (hang_up_handler != nullptr) {
    const HangUpSave save = hang_up_handler();
    if (!save.said.empty()) std::cerr << "kvor: " << save.said << "\n";
    if (save.lost != 0) status = save.lost;
  }
  throw ProgramExit{status, false};
}

std::string StateFolderForTheText(std::string& reason) {
  const std::string folder = MakeKvorStateFolder(reason);
  return folder.empty() ? "" : folder + "/";
}
