// The host's request to end taken where the program waits for a key: the system's handler
// saves the text first.
#include "beyond_pc/hang_up.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "beyond_pc/hang_up_handler.h"
#include "beyond_pc/recovery_copy.h"
#include "emulated_pc/machine.h"
#include "host/ending_signals.h"
#include "host/user_folders.h"

namespace {

// The status the program ends with, once a request has been taken: the handler ran, and
// the program is ending. 0 before.
int ending_status = 0;
HangUpHandler hang_up_handler = nullptr;

// Takes the request to end that `cause` says: the handler saves the text, and the status the
// program ends with is `safe_status` while the text is safe, else the handler's.
int TakeRequestToEnd(const std::string& cause, int safe_status) {
  ending_status = safe_status;
  std::cerr << "kvor: ended by " << cause << "\n";
  if (hang_up_handler != nullptr) {
    const HangUpSave save = hang_up_handler();
    if (!save.said.empty()) std::cerr << "kvor: " << save.said << "\n";
    if (save.lost != 0) ending_status = save.lost;
  }
  return ending_status;
}

}  // namespace

void ResetHangUp() {
  ending_status = 0;
  hang_up_handler = nullptr;
  CatchEndingSignals();
}

void SetHangUpHandler(HangUpHandler handler) {
  hang_up_handler = handler;
}

void TakeHangUp() {
  const int number = PendingEndingSignal();
  // Taken once: a wait for a key after the handler (there is none) does not start it again.
  if (number == 0 || ending_status != 0) return;
  throw ProgramExit{TakeRequestToEnd(EndingSignalName(number), 128 + number), false};
}

void EndAtOnce(const std::string& cause) {
  const int status = ending_status != 0 ? ending_status : TakeRequestToEnd(cause, 128 + SIGHUP);
  FinishRecoveryCopy();
  std::cout.flush();
  std::fflush(nullptr);
  // Without the teardown of an exit, which would put the window away over the lost
  // connection.
  _exit(status);
}

std::string StateFolderForTheText(std::string& reason) {
  const std::string folder = MakeKvorStateFolder(reason);
  return folder.empty() ? "" : folder + "/";
}
