// How the text outlives the run's end: the save when the host ends the program, and, at the
// start, the keeping of the recovery copies that runs which ended without a chance to save
// left behind. Both take the first free name of KVOR.SAV, KVOR1.SAV, ... KVOR999.SAV.
#pragma once

#include "beyond_pc/hang_up_handler.h"
#include "emulated_pc/dos.h"

// The hang-up handler of the editor: writes the text to KVOR.SAV in the current directory,
// or KVOR1.SAV, KVOR2.SAV, ... when that name is taken; where the current directory takes
// no file (any failure, every name taken), to the first free one in the user's state
// folder; and says where (or why not). The recovery copy is then not needed. A text that
// cannot be saved in either is lost: the status is the current directory's failure's DOS
// error number (5 access denied, 101 disk write error, ...), 5 when every name is taken.
HangUpSave SaveTextOnHangUp();

// At the start, after the banner: each recovery copy left behind in the current folder or
// the state folder is given the first free save name of its folder, so that no later copy
// can be written over it. The text
// console and standard error say where each one is and how to retrieve it, and the start
// goes on after a key. Nothing is shown when there is none, nor in a run that keeps no
// recovery copy.
void KeepLeftBehindCopies();
