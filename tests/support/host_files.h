// Files of the host, as tests set them up and read what the program left.
#pragma once

#include <optional>
#include <string>

// The bytes of the host file `path`, or nothing when it cannot be read (missing, a folder).
std::optional<std::string> ReadHostFile(const std::string& path);

// Writes `bytes` as the host file `path`, making the folders on the way; fails the current
// test when it cannot.
void WriteHostFile(const std::string& path, const std::string& bytes);
