// The host's requests to end the program (hang_up.cpp): SIGHUP, SIGTERM, SIGINT and
// SIGQUIT, noted when they come and taken where the program waits for a key. The system
// registers its handler through dos.h (SetHangUpHandler).
#pragma once

// The start state: the signals caught from now on (each one the process was started with
// ignored stays ignored), nothing pending, no handler.
void ResetHangUp();

// Takes a pending request to end: runs the handler, reports, and ends the program with
// 128 + the signal's number, or the handler's status when the text is lost (throws
// ProgramExit). Returns when nothing is pending, and once the request has been taken.
void TakeHangUp();

// True from a request to end on, taken or not: for the frontends' waits, which return so
// that it is taken, and for the printer command's, which give up.
bool HangUpPending();
