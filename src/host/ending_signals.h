// The host's requests to end the program (ending_signals.cpp): SIGHUP, SIGTERM, SIGINT and
// SIGQUIT, noted when they come; the program takes them where it waits for a key
// (beyond_pc/hang_up.h).
#pragma once

// The signals caught from now on (each one the process was started with ignored stays
// ignored), nothing pending; SIGXFSZ ignored, so that a file-size limit fails a write
// instead of ending the program.
void CatchEndingSignals();

// The signal that asked the program to end, 0 for none. The first one stays: a second
// request, while the first waits or is being taken, is the same request again.
int PendingEndingSignal();

// True from a request to end on, taken or not: for the frontends' waits, which return so
// that it is taken, and for the printer command's, which give up.
inline bool HangUpPending() {
  return PendingEndingSignal() != 0;
}

// The request in words, for standard error: "a hang-up (SIGHUP)".
const char* EndingSignalName(int number);
