// Host files opened by name without waiting (regular_file.cpp). The open of a FIFO waits
// for its other end, and a device such as /dev/zero has no end to read to: the files that
// the programs read whole by name (the key script, the files it pastes, the converter's
// input) and the text files are opened only when they are regular files, the rest refused
// at once; the outputs are opened without waiting too.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// True for a regular file of `mode` without any write permission bit: read-only whoever
// asks, root as well, whose writes the host would let pass. Every output refuses such a
// file, and the configuration's erase too.
bool WriteProtected(mode_t mode);

// True when `path` names such a file; `follow_links` false looks at a link itself (which is
// no regular file), as an erase removes the link and not what it names.
bool WriteProtected(const std::string& path, bool follow_links);

// Opens `path` with `flags` (a file it creates gets 0666, less the umask) without waiting: a
// FIFO without its other end is refused (ENXIO) instead of blocking the program until one
// comes. The descriptor blocks again once open, so that its reads and writes wait as any
// file's do. -1, with errno set, on a failure.
int OpenWithoutWaiting(const std::string& path, int flags);

// Opens `path` with `flags` only when it names a regular file (or, with O_CREAT, nothing
// yet). The name is looked at before it is opened, so that no device is even opened, and
// what was opened is looked at again, should the name have changed hands meanwhile. The
// descriptor, or -1 with errno set; `not_regular` is then the type (S_IFDIR, S_IFIFO, ...)
// of what the name is instead, or 0 for another failure.
int OpenRegular(const std::string& path, int flags, mode_t& not_regular);

// Opens `path` for reading when it names a regular file: the descriptor, or -1 with
// `reason` set to the host's reason or to what the name is instead ("it is a FIFO, not a
// file"; a folder is the host's EISDIR).
int OpenRegularInput(const std::string& path, std::string& reason);

// How ReadWholeInput ended.
enum class WholeInput { Read, Failed, TooLarge };

// Reads the whole of the regular file `path` (OpenRegularInput), or of standard input for
// "-", into `bytes`, read no further than `max_bytes` and one byte more: TooLarge for an
// input that holds more, `bytes` then its start, more than `max_bytes` of it; Failed with
// `reason` set (the host's reason, a folder, a FIFO or a device instead of a file).
WholeInput ReadWholeInput(const std::string& path, size_t max_bytes, std::string& bytes,
                          std::string& reason);
