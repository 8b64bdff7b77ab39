// Redisplay: rows are repainted only when the line they show changes, by blanking exactly
// the cells of the line shown before and drawing the new one. The screen is never cleared.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The decimal digits of n right-aligned in three characters (more digits above 999).
std::string NumberText3(uint16_t n);

// n blanks, n at most 49.
std::string_view BlankString(uint8_t n);

// Repaints row CursorRow, which shows line `old_line`, with line `new_line`: the cells of
// the old line end blank or with the new line's characters, the cells right of both are
// blank already. CursorColumn must be 1; leaves the cursor at column 1 of the next row.
// Slots above 300 are empty.
void RepaintRow(uint32_t old_line, uint32_t new_line);

// A scroll or page change: with the old page top `old_top`, repaints every row top to
// bottom with the page that starts at `new_top`. Leaves CursorRow past the page and
// CursorColumn at 1; the caller puts the cursor row back.
void RepaintPage(uint32_t old_top, uint32_t new_top);

// Takes the cursor bar away from the cursor cell by drawing the cell's character again (a
// blank past the end of the line). Taking it away by exclusive or, as HideCursor does,
// would also clear the bar's colour bits from the glyph's own dots under it, so that
// descenders, commas and underscores lose dots wherever the cursor has passed.
void HideCursorBar();
