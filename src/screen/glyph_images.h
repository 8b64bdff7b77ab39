// Glyph images and text drawing: every character is one saved image put into its cell.
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

#include "charset/glyph_patterns.h"

// The cell the drawing routines act on: column 1 to 49 and screen row (1 to PageLines for
// the text, higher for the bottom area). Moved by the editor and the screen layout before
// each call; DrawText advances the column, to 50 after a whole row.
extern uint16_t CursorColumn;
extern uint16_t CursorRow;

// One saved cell image per glyph code 1 to 108 (entry 0 unused), CellWidth + 1 by
// CellHeight + 1 pixels; allocated and filled once by BuildGlyphImages.
extern uint8_t* GlyphImages[109];
static_assert(std::size(GlyphImages) == GlyphCount + 1,
              "GlyphImages holds an image for every glyph code 1 to GlyphCount");
// Bytes of one image: ImageSize of the rectangle (0, 0) to (CellWidth, CellHeight).
extern uint16_t GlyphImageSize;

// Draws glyph `glyph` dot by dot into the cursor cell (after clamping the cursor to the
// text area) and saves the cell into its image buffer.
void RenderGlyph(uint8_t glyph);
// Allocates and renders all 108 images, on the blank screen after InitGraph.
void BuildGlyphImages();

// Puts the image of the glyph that `key_character` shows in the layout in use into the
// cursor cell. A character that shows no glyph draws an empty cell.
void DrawGlyph(uint8_t key_character);
// Draws at most 49 characters from the cursor cell rightwards; CursorColumn ends after
// the last one drawn.
void DrawText(std::string_view text);
// The cursor bar over the cursor cell, put by inclusive or, taken away by exclusive or.
void ShowCursor();
void HideCursor();

// Start state: no images, cursor at column 1, row 1.
void ResetGlyphImages();
