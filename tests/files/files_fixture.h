// The editor in-process with keys fed one at a time (the editor's fixture of tests/support),
// and what the text file tests look at: the text, the files of the working folder, the
// signals.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "files/text_commands.h"
#include "support/editor_fixture.h"
#include "support/host_files.h"

void WriteHostBytes(const std::string& path, const std::string& bytes);

// The program to run as nobody when the test runs as root: a copy, with the window module
// that the program loads from its own folder, in a folder that anyone may enter, made once
// and removed when the test program ends; nobody may not reach the build folder of a clone
// inside a folder of mode 0700. As any other user, the program itself.
std::string ProgramForNobody();

// The names in the current folder, hidden ones included.
std::set<std::string> FolderNames(const std::filesystem::path& folder = ".");

// More keys for the frontend of the run in progress (after RunEditorWith has returned).
void FeedMore(std::string_view script);

// The signals sounded since the run started.
std::vector<int> SignalsSoFar();

// Runs `command` (SaveText or RetrieveText) in the run in progress with the keys of
// `script` (the file name, Enter and a key for any message), the screen checked after it.
void RunCommand(void (*command)(), std::string_view script);

// The file bytes of a text of `lines` (key characters of the layout in use).
std::string FileOf(const std::vector<std::string>& lines);

// The prompt row, the last row of the bottom area, across the whole screen width: where
// messages stand, and where nothing may be left once the bottom area is back.
std::vector<uint8_t> PromptRowPixels();

// The prompt row as it is when it shows `message` alone, written as every prompt writes it.
std::vector<uint8_t> PromptRowShowing(std::string_view message);

// Pixels lit in `row` (PromptRowPixels) at or right of the 49th cell's end: a message must
// end within the 49 cells that the prompt row's blanking covers.
int PixelsPastTheRow(const std::vector<uint8_t>& row);

// Runs `command` with the keys of `script`, which end in a message's key, and gives the
// prompt row as the command waits for that last key.
std::vector<uint8_t> RunCommandShowing(void (*command)(), std::string_view script);

// A run from start-up (layout A on `adapter`) on the keys of `script`, the screen checked
// at every wait: the run and the first fault the check found. `at_wait` is called at each
// wait with the index of the key about to be read, `before_editor` once start-up is over.
struct CheckedRun {
  EditorRun run;
  std::string fault;
};

CheckedRun RunCheckedLooking(const std::string& script,
                             const std::function<void(size_t next)>& at_wait = {},
                             const std::function<void()>& before_editor = {},
                             const char* adapter = "vga");
