// The whole system back to its start, as a fresh process has it.
#pragma once

#include <memory>

#include "emulated_pc/frontend.h"
#include "emulated_pc/machine.h"
#include "run/key_script.h"

// Starts the platform afresh through StartMachine with `options`, `frontend` and the parsed
// key `script`, then sets every subsystem's globals to their start values, in start-up order.
// A run in a fresh process needs only StartMachine; tests that run the program, or parts of
// it, many times in one process call this, so that no state of one run reaches the next.
// Every subsystem with state of its own adds its reset here, one line.
void ResetSystem(MachineOptions options, std::unique_ptr<Frontend> frontend, KeyScript script = {});
