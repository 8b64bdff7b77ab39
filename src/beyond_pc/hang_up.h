// The host's requests to end the program taken (hang_up.cpp): where the program waits for a
// key, the system's handler (hang_up_handler.h) saves the text, and the program ends. The
// signals themselves are caught and noted in host/ending_signals.h.
#pragma once

// The start state: the signals caught from now on, nothing pending, no handler.
void ResetHangUp();

// Takes a pending request to end: runs the handler and ends the program as
// hang_up_handler.h says (throws ProgramExit). Returns when nothing is pending, and once the
// request has been taken.
void TakeHangUp();
