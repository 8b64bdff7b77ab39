// The DOS process's start (process.cpp); the system uses it through dos.h.
#pragma once

// The start state: the interrupt vectors as DOS and the run-time library leave them at
// program start, an empty heap of the PC's free memory.
void ResetProcess();
