// The glyphs as characters of today's texts: the Unicode character that each glyph code
// stands for, in the Russian and in the Ukrainian reading, and the way back.
//
// The Russian reading is what the built-in font shows. The Ukrainian reading is what the
// font shows with the Ukrainian variants in force: glyphs 51 52 53 54 57 58 63 81 read as
// Ґ ґ І і Є є ї Ї instead of Ъ ъ Ы ы Э э ё Ё; every other glyph reads the same in both.
#pragma once

#include <cstdint>

// The character that glyph `glyph` stands for in a text, as a Unicode code point: the
// blank is U+0020 and ’ (glyph 85) U+2019. 0 for the cursor bar, which is no character of
// a text (no key types it into one), and for codes outside 1 to 108.
char32_t GlyphToUnicode(int glyph, bool ukrainian);

// The glyph that stands for `code` in the reading, 0 when none does. Where two glyphs read
// alike (in the Ukrainian reading і is glyph 54, the variant, and glyph 93, which only
// layout A types; Ґ is 51 and its source 107, which no layout types), the glyph that more
// layouts type wins, so a converted text types back on any layout's keys. The ASCII
// apostrophe U+0027 is taken as ’, the apostrophe of Ukrainian and of the font, since most
// keyboards type no other; no other look-alike is taken, Latin letters least of all.
uint8_t UnicodeToGlyph(char32_t code, bool ukrainian);
