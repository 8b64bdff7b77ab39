// The desktop clipboard's side of the platform (clipboard.cpp): pastes queued as keys for
// the key read, the text a copy takes, and the key script's {paste=FILE} and {copy=FILE}.
// The system registers its hooks through clipboard_hooks.h (SetPasteHook, SetCopyHook).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "emulated_pc/bios_keyboard.h"

// The largest text that one paste takes, from the clipboard or a {paste=FILE}: some 35
// whole texts of Cyrillic. More is taken for a mistake (a file or a selection of something
// else) rather than typed for minutes.
constexpr size_t kPasteMaxBytes = 1024 * 1024;

// The start state: neither hook registered, nothing pasted waiting.
void ResetClipboard();

// The script's {paste=FILE}, which stands at `line` and `column` of the script and whose file
// holds `text`: its keys queued to be read before the script goes on.
void PasteScriptText(int line, int column, std::string_view text);

// The next key of the script's paste, and of the host's pastes, sounding the left-out signal
// at each mark passed; nothing when the pastes run out.
std::optional<BiosKey> TakeScriptPasteKey();
std::optional<BiosKey> TakeHostPasteKey();

// Whether a host's paste waits to be read (a frontend's wait for a key ends on it), and the
// host's pastes not yet read dropped (the close request taken).
bool HostPasteWaiting();
void DropHostPastes();

// The keys of the script's paste not yet read, and where that paste stands in the script: for
// the report of a script that outlives the program.
struct ScriptPasteLeft {
  size_t keys = 0;
  int line = 0;
  int column = 0;
};
ScriptPasteLeft ScriptPasteKeysLeft();

// The script's {copy=FILE}: writes what a copy takes now. False when the file could not be
// written (said on standard error); before the editor runs there is nothing to write, and
// the file is left as it was.
bool WriteScriptCopy(const std::string& path);

// Pastes the UTF-8 `text` of the host's clipboard: its keys are read after the keys typed
// before it (taken out of the keyboard buffer to stand in front of them), before any typed
// later, however many. Before the system registers its paste hook nothing is pasted; a
// text longer than kPasteMaxBytes is refused whole. Both say so on standard error, and
// the refusal sounds the left-out signal.
void PasteHostText(std::string_view text);

// A host's paste that cannot be had: "nothing pasted: " and `reason` said, and the
// left-out signal sounded when the keys typed before it have been read.
void RefuseHostPaste(const std::string& reason);

// Why a paste of `bytes` bytes, more than kPasteMaxBytes, is refused; `at_least` when more
// came than were counted.
std::string TooLargeToPaste(size_t bytes, bool at_least = false);

// What a copy takes now: the system's text as UTF-8, or nothing before the editor runs.
std::optional<std::string> CopiedText();
