// The four keyboard layouts and the two maps between key characters and glyph codes.
//
// The text holds key characters as typed; what a key character shows, prints and saves as
// is decided through KeyToGlyph of the layout in use, and a retrieved file's glyph codes
// become key characters through GlyphToKey.
#pragma once

#include <array>
#include <cstdint>

#include "charset/glyph_patterns.h"

// Number of built-in layouts, lettered A to D.
constexpr int LayoutCount = 4;

// One layout: entry k is the glyph code of key character 32 + k, for 32 to 127.
using LayoutTable = std::array<uint8_t, 96>;

// The built-in layouts, A to D; each gives 96 different glyphs.
extern const std::array<LayoutTable, LayoutCount> LayoutTables;

// The layouts' names, A to D, as the layout menu and the configuration display show them.
extern const std::array<const char*, LayoutCount> LayoutNames;

// 0 to 3 for the layout letters A to D, -1 for any other character.
int LayoutIndex(char letter);

// The layout in use, A to D: set once at start-up by the layout choice; 'A' after
// ResetCharset.
extern char LayoutLetter;

// Key characters above 127 stand for glyphs themselves: GlyphKeyBase + g - 1 is glyph g in
// every layout. Retrieve stores them for glyphs that the layout in use has no key for, so
// such a glyph still draws, saves and prints as itself. No key types them.
constexpr int GlyphKeyBase = 128;
static_assert(GlyphKeyBase + GlyphCount - 1 <= 255, "a key character above 127 for every glyph");

// The glyph code of every key character 0 to 255 under the layout in use, 0 where there is
// none (0 to 31 and 236 to 255); index it with the character as unsigned, never as a plain
// char, which is negative above 127. Written only by BuildKeyMaps; cleared by ResetCharset.
extern std::array<uint8_t, 256> KeyToGlyph;

// The key character of every glyph code 1 to 108 under the layout in use (entry 0 unused):
// the layout's key where it has one, else GlyphKeyBase + g - 1. Written only by
// BuildKeyMaps; cleared by ResetCharset.
extern std::array<uint8_t, GlyphCount + 1> GlyphToKey;

// Fills KeyToGlyph and GlyphToKey from the layout of LayoutLetter. A letter other than A to
// D builds layout A, the default layout, so the maps are always whole.
void BuildKeyMaps();

// The layouts whose retrieve applies RetrieveFixup: those without keys for ’ « » —.
constexpr std::array<char, 3> FixupLayouts = {'B', 'C', 'D'};

// True when `letter` is one of FixupLayouts.
bool InFixupLayouts(char letter);

// A retrieved file byte (glyph code + 32) as layouts B, C and D read it: ’ « and » become
// the quotation mark and — the hyphen; every other byte passes unchanged.
uint8_t RetrieveFixup(uint8_t file_byte);

// Sets the whole character set back to its start: the built-in Russian patterns, both
// maps cleared, LayoutLetter 'A'.
void ResetCharset();
