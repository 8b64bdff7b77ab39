// The Small stroked font: a proportional design drawn as one-pixel line strokes.
//
// At size 4, the design size, one font unit is one pixel; other sizes scale every
// coordinate and advance by size / 4. Text is placed by its top left corner; all ink lies
// in the rows 1 to 8 below that corner (so a line of text fits in a 9-pixel row with a
// blank row above it): capitals, digits and ascenders in rows 1 to 7, the x-height in
// rows 3 to 7, descenders in row 8. Codes 32 to 126 are the printable ASCII characters;
// every other code draws a hollow box. At the design size each character keeps its ink
// inside its own advance and leaves the last column of it blank, so widths add up and
// drawing one character again in colour 0 erases it without touching its neighbours.
// Nothing is drawn as background. Digits share one width, so numbers keep their columns.
#pragma once

#include <functional>
#include <string_view>

// Receives one stroke from (x1, y1) to (x2, y2), both ends inclusive.
using StrokeSink = std::function<void(int x1, int y1, int x2, int y2)>;

// Advance in pixels of `text` at `size` (1 to 10): where the next text would start.
int SmallFontTextWidth(std::string_view text, int size);

// Height in pixels of a line of text at `size`, from the top corner to below the lowest ink.
int SmallFontTextHeight(int size);

// Sends the strokes of `text` with its top left corner at (x, y), character after character.
void SmallFontDraw(std::string_view text, int x, int y, int size, const StrokeSink& sink);
