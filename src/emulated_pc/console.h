// The text console's writes (console.cpp), for the console stream and the run-time error
// report; the system clears it through dos.h (ClearConsole).
#pragma once

#include <string_view>

// The start state, as after ClearConsole: blank, the cursor top left.
void ResetConsole();

// Writes bytes at the cursor with CR, LF, BS and TAB acting as on a PC.
void ConsoleWrite(std::string_view bytes);
