// The program's key wait (key_wait.cpp): where the emulated PC's keyboard read
// (emulated_pc/keyboard_read.h) takes its keys from, and in what order; the key script is
// played here.
#pragma once

#include "emulated_pc/bios_keyboard.h"
#include "run/key_script.h"

// The start state: `script` to be played from its start, nothing of it written yet.
void ResetKeyWait(KeyScript script);

// Takes the next key for the keyboard read: script keys first (writing the screenshots and
// copies that come before them, typing the pastes among them, letting the time of its waits
// pass), then the host's pastes, then the keyboard buffer, waiting on the frontend. Where it
// waits, a request to end is taken and the recovery copy written. The host's message to the
// user (SayToUser) goes once a key is taken.
BiosKey NextMachineKey();

// True when a key waits for NextMachineKey from the keyboard's side: in the keyboard buffer
// or in a paste from the host. A frontend's wait for a key ends on it.
bool TypedKeyWaiting();

// Whether a {shot=FILE} or {copy=FILE} of the script could not be written.
bool ScriptOutputFailed();

// The end of the run: a script that outlives the program is said on standard error, with
// how much was left (keys, screenshots, pastes, copies, waits) and where it begins.
void ReportUnplayedKeys();
