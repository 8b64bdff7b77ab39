// Printing on an 8-pin dot-matrix printer: the text and the keyboard chart go to
// PrinterStream as bit images made from the glyphs' own dot patterns, so that the paper shows
// the screen's shapes whatever character set the printer has.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Blanks of the printer's own font before each pass over a text line and over a chart row.
constexpr int TextLineMargin = 13;
constexpr int ChartRowMargin = 18;
// Each line is printed this often over the same place, for darker dots.
constexpr int PassesPerLine = 3;
// After every 60th text line, 6 more line ends skip the perforation of the paper.
constexpr uint16_t TextLinesPerPage = 60;
constexpr int PageSkipLineEnds = 6;

// The keyboard chart's key rows, each key row's shifted characters above its unshifted
// ones, indented like the staggered keys. Every character prints as its glyph, blanks too.
extern const std::array<std::string_view, 8> ChartRows;

// Sends the bit-image command of glyph `g`: ESC L 13 0 and pattern columns 1 to 13. Column 1
// and 2 are blank in every glyph and set glyphs apart; columns 0 and 14 are not sent.
void PrintGlyph(uint8_t g);
// Prints line `n` of the text (three passes, the line end), then the page skip if due.
void PrintTextLine(uint16_t n);
// Prints the row's key characters as glyphs, three passes and the line end; no page skip.
void PrintChartRow(std::string_view row);

// F6: every line of the text, 1 to LineCount, whatever the cursor position.
void PrintText();
// F9: the title, and the glyph that every key gives under the layout and font in use.
void PrintKeyboardChart();
