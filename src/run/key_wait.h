// The key read of the emulated PC (keyboard.cpp): where the BIOS keyboard read and
// ReadConsoleChar (dos.h) take their keys from, and in what order.
#pragma once

#include "emulated_pc/bios_keyboard.h"

// The start state: no half of a key left for ReadConsoleChar.
void ResetKeyboard();

// Takes the next key for the BIOS keyboard read: script keys first (writing the
// screenshots and copies that come before them, typing the pastes among them, letting the
// time of its waits pass), then the host's pastes, then the keyboard buffer, waiting on the
// frontend. Where it waits, a request to end is taken and the recovery copy written. The
// host's message to the user (SayToUser) goes once a key is taken.
BiosKey NextMachineKey();

// True when a key waits for NextMachineKey from the keyboard's side: in the keyboard buffer
// or in a paste from the host. A frontend's wait for a key ends on it.
bool TypedKeyWaiting();
