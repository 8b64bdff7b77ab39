// The host asks the program to end, the system's side: a hang-up (SIGHUP), a termination
// request (SIGTERM), an interrupt (SIGINT, Ctrl+C in the terminal) or a quit request
// (SIGQUIT). The request is taken where the program next waits for a key, never inside the
// signal: the handler runs, its words (if any) go to standard error, and the program ends
// with exit status 128 + the signal's number while the text is safe, or with the status the
// handler gives when it is lost. Null (the start state) sets none: nothing is there to lose.
#pragma once

#include <cstdint>
#include <string>

struct HangUpSave {
  std::string said;  // for standard error; empty for nothing to say
  uint8_t lost = 0;  // 0: the text is safe; else the exit status, the failure's DOS error
};
using HangUpHandler = HangUpSave (*)();
void SetHangUpHandler(HangUpHandler handler);

// The user's state folder ($XDG_STATE_HOME/kvor, by default ~/.local/state/kvor), where the
// handler saves the text when the current folder takes no file, and where the recovery copy
// is kept then: its name with a slash at its end, a name the file services take, made for
// the user alone when it is missing; "" with `reason` saying why when there is none.
std::string StateFolderForTheText(std::string& reason);
