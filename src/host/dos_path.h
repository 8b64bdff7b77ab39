// DOS file names on the host: `\` as well as `/` separates directories, and a name that
// does not exist as written but exists with other letter case means that file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The host path that a DOS name means.
struct DosPath {
  // For every part of the name, the entry as written if it exists, else the one entry that
  // matches it ignoring letter case, else the part as written (a file about to be created).
  // Empty for a name that is empty or blank.
  std::string path;
  // A part that matches no entry as written and several ignoring letter case names none of
  // them: their paths, in name order, and `path` has that part as written.
  std::vector<std::string> several;
};

// The host path that `name` means: the host file spelt exactly so when there is one, else
// the name without the blanks at its ends (as DOS drops them).
DosPath ResolveDosPath(std::string_view name);

// The DOS error number for a failed open or create of `host_path` with the host error
// `host_errno`: 2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 80 file exists (a new file whose name is taken).
uint16_t DosErrorForOpen(int host_errno, const std::string& host_path);
