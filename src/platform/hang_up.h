// The host's requests to end the program (hang_up.cpp): SIGHUP and SIGTERM, noted when
// they come and taken where the program waits for a key. The system registers its handler
// through dos.h (SetHangUpHandler).
#pragma once

// The start state: the signals caught from now on, nothing pending, no handler.
void ResetHangUp();

// Takes a pending request to end: runs the handler, reports, and ends the program with
// 128 + the signal's number (throws ProgramExit). Returns when nothing is pending.
void TakeHangUp();

// True when a request to end waits to be taken; for the frontends' waits, which return
// so that it is, and for the printer command's, which give up.
bool HangUpPending();
