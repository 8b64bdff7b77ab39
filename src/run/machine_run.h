// A run of the emulated PC: its start, which puts every platform service in its start
// state, and its end, which finishes what the run leaves behind. It stands above the
// services: it calls them, and none of them calls it.
#pragma once

#include <memory>

#include "emulated_pc/frontend.h"
#include "emulated_pc/machine.h"
#include "run/key_script.h"

// Sets every platform service to its start state with `options` and `frontend`; the key
// script, if any, must already be parsed into `script`.
void StartMachine(MachineOptions options, std::unique_ptr<Frontend> frontend,
                  KeyScript script = {});

// Ends the run: closes the printer stream and the tone log, leaves the recovery copy as the
// end leaves it, writes the final screenshot, lets the frontend finish. Returns the exit status to
// give the host.
int FinishMachine(const ProgramExit& exit);
