// The start-up order and shut-down of the program.
#pragma once

#include <memory>

#include "emulated_pc/frontend.h"
#include "emulated_pc/machine.h"
#include "run/key_script.h"

// One whole run on a machine started afresh (ResetSystem) with `options`, `frontend` and the
// parsed key `script`: the program from its first phase to its end, however it ends (quit,
// fatal stop, a used-up script, memory that cannot be had), then the machine finished.
// Returns the exit status. The entry point and the session tests both run the program so.
// The web build lets it catch by its mangled name (the root CMakeLists.txt), which a new
// signature changes.
int RunSystem(MachineOptions options, std::unique_ptr<Frontend> frontend, KeyScript script);

// Runs the program's phases in their order, from the command-line rule to the end of the
// editor; returns only by ending the program (EndProgram or a fatal stop).
[[noreturn]] void RunKvor();

// The phases before the editor: command-line rule, configuration and key maps on the
// console, then graphics with the glyph images, the keyboard strip, the text style and the
// legend. Returns with the start-up screen drawn, or ends the program.
void StartUp();

// Sets interrupt vector 24h back to the critical-error handler that was in force when the
// program started, so that disk and printer errors reach it.
void RestoreCriticalErrorVector();

// True when the command line is exactly the single word u or U.
bool UkrainianSwitchGiven();
