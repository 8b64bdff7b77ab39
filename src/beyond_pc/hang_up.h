// The host's requests to end the program taken (hang_up.cpp): where the program waits for a
// key, the system's handler (hang_up_handler.h) saves the text, and the program ends. The
// signals themselves are caught and noted in host/ending_signals.h.
#pragma once

#include <string>

// The start state: the signals caught from now on, nothing pending, no handler.
void ResetHangUp();

// Takes a pending request to end: runs the handler and ends the program as
// hang_up_handler.h says (throws ProgramExit). Returns when nothing is pending, and once the
// request has been taken.
void TakeHangUp();

// The window system's connection is lost (the X server went away, with the desktop session
// or stopped): a request to end like a hang-up, but taken at once, where the loss is found,
// since nothing of the window can be shown or put away any more. "kvor: ended by " and
// `cause` go to standard error, the handler saves the text and says so, the recovery copy's
// files are left as an end leaves them, and the process ends at once with the hang-up's
// status (129) while the text is safe, or the handler's when it is lost; after a request
// already taken, with that one's.
[[noreturn]] void EndAtOnce(const std::string& cause);
