// The DOS process's start (process.cpp); the system uses it through dos.h.
#pragma once

#include <cstdint>

// The start state: the interrupt vectors as DOS and the run-time library leave them at
// program start, an empty heap of the PC's free memory.
void ResetProcess();

// For tests: the limit of GetMem's heap in bytes, lowered to reach the heap-overflow stop; a
// machine start sets it back.
void SetHeapLimit(uint32_t bytes);
