// The desktop clipboard, the system's side: beyond the PC, the host's clipboard pasted as
// typed keys and the text copied out. The platform takes the two key combinations (and the
// key script's {paste=FILE} and {copy=FILE}) and asks the system through these hooks, which
// it knows nothing of; a machine start unsets both.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "emulated_pc/bios_keyboard.h"

// The keys that type a pasted text, and whether some of its characters have none.
struct PastedKeys {
  std::vector<BiosKey> keys;   // in order, a line end as the Enter key
  bool left_out = false;       // characters without a glyph or a key were left out
  std::string left_out_words;  // which, in words, for the user (`no glyph for U+0051 "Q"`)
};

// Gives the keys that type the UTF-8 `text` under the layout and the reading in use.
using PasteKeysHook = PastedKeys (*)(std::string_view text);

// Registers how a paste becomes keys, and `left_out_signal`, which the platform calls once
// the keys of a paste that left something out have all been read, before the next key is
// read; the platform says then what was left out, as the user's message (host_message.h)
// until that key. Until it is registered a paste types nothing.
void SetPasteHook(PasteKeysHook keys, void (*left_out_signal)());

// Gives the text to copy, as UTF-8 in the reading in use.
using CopyTextHook = std::string (*)();

// Registers what a copy takes; until then a copy finds nothing to take and leaves the
// clipboard as it was.
void SetCopyHook(CopyTextHook text);
