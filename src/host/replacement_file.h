// Safe replacement of a host file (for the text files of host_file.cpp, and for every
// program's outputs through output_file.cpp): the new contents go to a new file beside the
// old one, which takes the old one's place only when all of it is on the disk, so that no
// failure on the way can cost the old contents. Where taking its place would cut the old
// file's other hard links or give it to another owner, the new contents are written into
// the old file itself, its old contents copied aside first and put back should that fail.
//
// The new file has no name while it is written, where the host allows it, and is named only
// to be renamed; else it is a hidden `.kvor-save-...` file. Either is locked while its run
// lives: such a file that no run holds is what a run that died left behind, and the
// run's first replacement in its folder removes it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// The start of a new file's hidden name, `.kvor-save-...`, while it is written beside its target.
inline constexpr std::string_view kNewFilePrefix = ".kvor-save-";

// A replacement being written.
struct Replacement {
  std::string target;     // the host file it takes the place of (links followed)
  std::string temporary;  // the new file's name, in the target's directory; empty while it has none
  FILE* file = nullptr;   // open for writing on the new file
  int lock = -1;          // the new file again: holds its lock, reads it back, names it
  bool in_place = false;  // the commit writes into the target instead of renaming
  std::string kept;       // after a failed commit in place: the old contents, which stay here
};

// How a replacement's create came out.
enum class ReplacementStart {
  Created,     // `replacement` is open
  NotRegular,  // the target exists and is a device or the like: write it directly
  Failed,      // errno says why; nothing was created
};

// Starts the replacement of `host_path`. With `new_only` any entry of that name (a link to
// nothing too) is refused with EEXIST. An existing target must be writable: one without
// any write permission bit is read-only for root as well (EACCES). The new file is made
// private first and then gets the target's permissions and, where the host allows, its
// owner; where it cannot have the target's owner and group, or the target has other hard
// links, the commit writes in place. First the leftovers of dead runs in the target's
// directory are removed.
ReplacementStart StartReplacement(const std::string& host_path, bool new_only,
                                  Replacement& replacement);

// Which step of a commit failed.
enum class CommitStep {
  None,
  Sync,
  Close,
  Rename,     // putting the new file in the target's place
  CopyAside,  // in place: the target's contents could not be copied aside; it is untouched
  InPlace,    // in place: the writing failed; the old contents are back, or kept in `kept`
};

// Syncs the new file to the disk, closes it and puts it in the target's place (with
// `new_only`, only while the name is still free), or writes it into the target. On a
// failure the new file is removed and errno says why; the target is as it was, unless its
// old contents could not be put back, and then they stay in the file that `kept` names. The
// file is closed in any case.
CommitStep CommitReplacement(Replacement& replacement, bool new_only);

// Closes (if open) and removes the new file; the target is untouched.
void DiscardReplacement(Replacement& replacement);

// The entries of the folder that `path` is in, to the disk, so that a rename or removal there
// survives a power cut (in the web page, whose fsync is a write back of the folder to the
// browser's storage: a page reloaded). Failing loses nothing: only the order of writes is
// less sure.
void SyncDirectoryOf(const std::string& path);

// Puts the file `from` in the place of `to` in one step, only while no entry has the name
// `to` (EEXIST else): 0, or -1 with errno set.
int RenameWithoutReplacing(const char* from, const char* to);
