// The keys that type a pasted text: the desktop clipboard's paste, and the key script's
// {paste=FILE}, ask the system for them through the platform's paste hook.
#pragma once

#include <string_view>

#include "platform/dos.h"

// The keys that type the UTF-8 `text` under the layout and the reading in use (the key
// maps must be built). Each character becomes the key of its glyph, with Shift as the US
// keyboard needs it; a line end becomes Enter. A line longer than a text line is first
// wrapped at its blanks, as the converter wraps. A character without a glyph in the
// reading, or whose glyph no key of the layout types, is left out, and said so.
PastedKeys PasteKeys(std::string_view text);

// Sounds the refusal signal: a paste left characters out.
void SignalLeftOut();
