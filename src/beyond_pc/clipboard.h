// The desktop clipboard's side of the platform (clipboard.cpp): pastes queued as keys for
// the key read, the text a copy takes, and the key script's {paste=FILE} and {copy=FILE}.
// The system registers its hooks through dos.h (SetPasteHook, SetCopyHook).
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "emulated_pc/bios_keyboard.h"

struct KeyScriptItem;
struct PastedInput;

// The start state: neither hook registered, nothing pasted waiting.
void ResetClipboard();

// The script's {paste=FILE} `item`, whose file holds `text`: its keys queued to be read
// before the script goes on.
void PasteScriptText(const KeyScriptItem& item, std::string_view text);

// The next key of a queue of pasted input, sounding the left-out signal at each mark
// passed; nothing when the queue runs out.
std::optional<BiosKey> TakePastedKey(std::deque<PastedInput>& queue);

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

// What a copy takes now: the system's text as UTF-8, or nothing before the editor runs.
std::optional<std::string> CopiedText();
