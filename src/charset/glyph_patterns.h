// The font: 108 glyphs, each a dot pattern of 15 columns by 8 rows, and the Ukrainian
// variants that replace eight of them at start-up.
//
// A glyph code names one shape, independent of the keyboard layout: 1 to 108 are glyphs,
// 0 is no glyph. The screen images, the printer's bit images and the file bytes are all
// made from glyph codes and these patterns.
#pragma once

#include <array>
#include <cstdint>

// Number of glyph codes; the codes are 1 to GlyphCount.
constexpr int GlyphCount = 108;

// The blank: no dots; the space key's glyph in every layout.
constexpr uint8_t BlankGlyph = 77;
// The cursor bar: one line in the bottom dot row; no character of the text.
constexpr uint8_t CursorGlyph = 79;

// One glyph: 15 dot columns, column 0 (leftmost) first. In each column byte bit 7 is the
// top dot row (row 1) and bit 0 the bottom row (row 8), the column format of 8-pin
// bit-image printing, so the printer receives these bytes unchanged.
using GlyphPattern = std::array<uint8_t, 15>;

// The built-in Russian font, indexed by glyph code; entry 0 is blank. Never changes.
extern const std::array<GlyphPattern, GlyphCount + 1> BuiltInGlyphPatterns;

// The font in force, indexed by glyph code (entry 0 stays blank). Holds the built-in
// Russian font; ApplyUkrainianVariants overwrites eight entries once at start-up and
// ResetCharset puts the built-in font back.
extern std::array<GlyphPattern, GlyphCount + 1> GlyphPatterns;

// One Ukrainian variant: the pattern of glyph `source` is copied over glyph `target`.
struct UkrainianVariant {
  uint8_t target;
  uint8_t source;
};

// The eight variants, in the order of the copies: Ґ ґ І і ї Ї Є є onto the codes of
// Ъ ъ Ы ы ё Ё Э э. No target is a source.
extern const std::array<UkrainianVariant, 8> UkrainianVariants;

// Copies the source pattern of each of the eight variants over its target, in order.
// Start-up calls it once, when the Ukrainian font is asked for, before any glyph is drawn.
void ApplyUkrainianVariants();

// True when the dot at `column` (0 to 14) and `row` (1 to 8, top first) is inked.
bool GlyphDot(const GlyphPattern& pattern, int column, int row);

// The character that glyph `glyph` shows, as a Unicode code point, with the Russian
// patterns or with the Ukrainian variants in force: U+0020 for the blank, U+2581 (lower
// one eighth block) for the cursor bar, 0 for codes outside 1 to 108.
char32_t GlyphCodePoint(int glyph, bool ukrainian);
