// The keys that type a pasted text: the desktop clipboard's paste, and the key script's
// {paste=FILE}, ask the system for them through the platform's paste hook.
#pragma once

#include <string_view>

#include "beyond_pc/clipboard_hooks.h"
#include "emulated_pc/dos.h"

// The keys that type the UTF-8 `text` under the layout and the reading in use (the key
// maps must be built), where the editor stands now: the keys are asked for as they are
// about to be read. Each character becomes the key of its glyph, with Shift as the US
// keyboard needs it, and a typographic character the keys of the glyphs it reads as (… as
// three full stops, “ as the quotation mark: TypographicReplacement); a line end becomes
// Enter. A line longer than the room it goes to is first wrapped at its blanks, as the
// converter wraps: the first from the cursor, in the columns that the mode leaves there,
// the others on lines of their own, so that no key types over one that the paste typed. A
// character without a glyph in the reading, or whose glyph no key of the layout types, is
// left out, and said so.
PastedKeys PasteKeys(std::string_view text);

// Sounds the refusal signal: a paste left characters out.
void SignalLeftOut();
