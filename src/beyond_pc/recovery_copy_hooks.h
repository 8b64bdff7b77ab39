// The recovery copy, the system's side: for the ends that leave no chance to save (the
// process killed, a crash, a power cut), the platform keeps a copy of the text in a file of
// its own in the current folder (in the user's state folder where that takes none), at most
// a second behind the text while the program waits for keys. The system says what the text
// is through a hook, and when the copy is not needed; the platform decides when to write it,
// and which file is this run's.
#pragma once

#include <string>
#include <vector>

#include "emulated_pc/dos.h"

// Writes the whole text to `file`, open for writing, in the text file format.
using RecoveryTextHook = void (*)(TextFile& file);

// From the editor's start: the text that the copy holds, which is as it is now and has
// nothing to keep yet. Null, at the editor's end by Q or E: the text is given up, and the
// copy and everything else of it go. Does nothing in a run that keeps no copy.
void SetRecoveryTextHook(RecoveryTextHook hook);

// The text as it stands is saved whole (F7, the hang-up save): the copy goes, and comes
// back once the text changes.
void RecoveryCopyNotNeeded();

// The recovery copies that runs which ended without a chance to save left in the current
// folder, then those in the user's state folder (named with their folder, which ends in a
// slash), each taken by this run (no other run touches it meanwhile): empty in a run that
// keeps no copy. The system keeps each under a name of its own in its folder (RenameFile),
// then lets it go (ReleaseLeftBehindCopy).
std::vector<std::string> LeftBehindRecoveryCopies();
// The copy `name` of LeftBehindRecoveryCopies is dealt with: what is left of its run goes
// when the copy has been given another name; a copy that could not be stays as it is.
void ReleaseLeftBehindCopy(const std::string& name);
