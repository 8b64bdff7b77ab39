// Safe replacement of a host file (for text_file.cpp, and the converter tool, which writes
// host files of its own): the new contents go to a
// new file beside the old one, which takes the old one's place only when all of it is on
// the disk, so that no failure on the way can cost the old contents.
#pragma once

#include <cstdio>
#include <string>

// A replacement being written.
struct Replacement {
  std::string target;     // the host file it takes the place of (links followed)
  std::string temporary;  // the new file, in the target's directory, until the commit
  FILE* file = nullptr;   // open for writing on `temporary`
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
// owner.
ReplacementStart StartReplacement(const std::string& host_path, bool new_only,
                                  Replacement& replacement);

// Which step of a commit failed.
enum class CommitStep { None, Sync, Close, Rename };

// Syncs the new file to the disk, closes it and puts it in the target's place (with
// `new_only`, only while the name is still free). On a failure the new file is removed and
// errno says why. The file is closed in any case.
CommitStep CommitReplacement(Replacement& replacement, bool new_only);

// Closes (if open) and removes the new file; the target is untouched.
void DiscardReplacement(Replacement& replacement);

// Puts the file `from` in the place of `to` in one step, only while no entry has the name
// `to` (EEXIST else): 0, or -1 with errno set.
int RenameWithoutReplacing(const char* from, const char* to);
