// The window's keyboard: SDL key events turned into key events of the PC keyboard.
//
// Keys are taken by their physical position (SDL scancode), never by the character the
// host's layout puts on them, so a German or Russian host keyboard types what a US PC
// keyboard types at the same place. `PcKeyboard` keeps the shift states and gives the codes.
#pragma once

#include <SDL.h>

#include "emulated_pc/pc_keyboard.h"

// The PC key at the position of `scancode`, or PcKey::None for a key the PC keyboard has
// no twin of.
PcKey PcKeyForScancode(SDL_Scancode scancode);

// The PC keyboard's event for an SDL key press or release. SDL reports no locks with it:
// the window sets them from the host's state (`PcKeyboard::SetLocks`).
PcKeyEvent PcKeyEventFor(const SDL_KeyboardEvent& event);

// Caps Lock and Num Lock as the host has them now.
PcLocks HostLocks();
