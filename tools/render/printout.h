// The program's own printouts without the editor: the printer stream that F6 sends for a
// text and that F9 sends for a layout's keyboard chart, made by the print commands of
// src/print on the system's state set up as the program sets it up, and caught in memory
// instead of going to the printer port. kvor-render renders them; its tests look at them.
#pragma once

#include <string>
#include <vector>

#include "charset/unicode_text.h"

// The text's layout: A, whose reading keeps every glyph of a text as it is (B, C and D read
// ’ « » — as the quotation mark and the hyphen, having no keys for them). The printout does
// not depend on it: every glyph is stored as a key character that prints as that glyph.
constexpr char TextPrintoutLayout = 'A';

// The printer stream of F6 for a text of `lines` (1 to 300 lines of at most 49 glyphs, each
// 1 to 108), the text's glyphs stored as the key characters of `layout` (A to D), with the
// Ukrainian glyph shapes when `ukrainian`.
std::string TextPrintout(const std::vector<GlyphLine>& lines, bool ukrainian,
                         char layout = TextPrintoutLayout);

// The printer stream of F9 under `layout` (A to D), with the Ukrainian shapes and title when
// `ukrainian`.
std::string ChartPrintout(char layout, bool ukrainian);
