// The PC speaker's start and end (speaker.cpp); the system sounds it through dos.h.
#pragma once

// The start state: silent, the tone log of --tones opened for appending (said on standard
// error when it cannot be).
void ResetSpeaker();

// The end of the run: the speaker silent and its last note logged, the tone log closed.
// Says what went wrong on standard error and gives false when the log is incomplete.
bool FinishSpeaker();
