// The host process around the emulated PC.
#pragma once

#include <string>

// Makes sure that descriptors 0, 1 and 2 are open. One that was closed is opened on
// /dev/null read-only: no file the program opens later can take its number (the console
// would be written into it), and writing to it fails, as writing to the closed one would.
void ReserveStandardStreams();

// The host's reason `error` (an errno value) for a failure; a failure that left no reason
// (0) counts as an I/O error, so that a message never says "Success".
int HostErrno(int error);
const char* HostErrorText(int error);

// True when `path` names any entry: a file, a folder, a FIFO, a link (one to nothing too).
bool EntryExists(const std::string& path);
