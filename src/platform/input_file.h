// Files that the programs read whole by name (input_file.cpp): the key script, the files it
// pastes, the converter's input. Only a regular file is read: a FIFO, a device or a socket
// is refused at once, never waited for (the open of a FIFO waits for a writer) nor read to
// an end that may never come (a device such as /dev/zero has none).
#pragma once

#include <string>

// Opens `path` for reading when it names a regular file: the descriptor, or -1 with
// `reason` set to the host's reason or to what the name is instead ("it is a FIFO, not a
// file"; a folder is the host's EISDIR).
int OpenRegularInput(const std::string& path, std::string& reason);
