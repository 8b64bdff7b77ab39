// The keyboard read of the emulated PC (keyboard_read.cpp): the BIOS keyboard read and
// ReadConsoleChar (dos.h) take their keys from the key source that a run sets, the program's
// key wait (run/key_wait.h).
#pragma once

#include "emulated_pc/bios_keyboard.h"

// Gives the next key, waiting for one.
using KeySource = BiosKey (*)();

// The start state: the keys taken from `source`, no half of a key left for ReadConsoleChar.
void ResetKeyboardRead(KeySource source);
