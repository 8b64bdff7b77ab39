#include "screen/glyph_images.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "charset/glyph_patterns.h"
#include "charset/keyboard_layouts.h"
#include "emulated_pc/dos.h"
#include "graphics_library/graph.h"
#include "screen/graphics_setup.h"

uint16_t CursorColumn = 1;
uint16_t CursorRow = 1;
uint8_t* GlyphImages[109] = {};
uint16_t GlyphImageSize = 0;

namespace {

constexpr size_t kMaxTextLength = 49;

// Top left corner of the cursor cell's image: one pixel right of the cell origin.
int16_t ImageX() {
  return static_cast<int16_t>((CursorColumn - 1) * CellWidth + 1);
}
int16_t ImageY() {
  return static_cast<int16_t>((CursorRow - 1) * CellHeight);
}

// Five rows of glyphs two columns apart, with empty cells and rows between them, so that
// every saved rectangle holds only its own glyph's dots.
struct Band {
  uint8_t first, last;
  uint16_t row;
};
constexpr Band kBands[] = {{1, 20, 2}, {21, 40, 4}, {41, 62, 6}, {63, 84, 8}, {85, 108, 10}};

// The bands take every glyph once, in order; each fits the 49 columns of a row (its glyphs
// in columns 2, 4, ...) with an empty row above it, within the short page of 16 rows, where
// RenderGlyph keeps the cursor. A glyph more needs a band more (row 12).
constexpr bool BandsTakeEveryGlyph() {
  int next = 1;
  int row = 0;
  for (const Band& band : kBands) {
    if (band.first != next || band.last < band.first) return false;
    if (2 * (band.last - band.first + 1) > 49) return false;
    if (band.row < row + 2 || band.row > 16) return false;
    next = band.last + 1;
    row = band.row;
  }
  return next == GlyphCount + 1;
}
static_assert(BandsTakeEveryGlyph(), "the bands of BuildGlyphImages take glyphs 1 to GlyphCount");

}  // namespace

void ResetGlyphImages() {
  CursorColumn = 1;
  CursorRow = 1;
  for (uint8_t*& image : GlyphImages) image = nullptr;
  GlyphImageSize = 0;
}

void RenderGlyph(uint8_t glyph) {
  const uint16_t color = glyph == CursorGlyph ? CursorColor : TextColor;
  const GlyphPattern& pattern = GlyphPatterns[glyph];
  if (CursorColumn == 0) CursorColumn = 1;
  if (CursorColumn > 49) CursorColumn = 49;
  if (CursorRow == 0) CursorRow = 1;
  if (CursorRow > PageLines) CursorRow = PageLines;
  const int x0 = (CursorColumn - 1) * CellWidth;
  const int y0 = (CursorRow - 1) * CellHeight;
  // Pattern columns 0, 1 and 14 are blank in every glyph and never reach the screen.
  for (int column = 2; column <= 13; ++column) {
    for (int row = 1; row <= 8; ++row) {
      const bool dot = (pattern[column] >> (8 - row)) & 1;
      PutPixel(static_cast<int16_t>(x0 + column), static_cast<int16_t>(y0 + row), dot ? color : 0);
    }
  }
  GetImage(static_cast<int16_t>(x0 + 1), static_cast<int16_t>(y0),
           static_cast<int16_t>(x0 + CellWidth + 1), static_cast<int16_t>(y0 + CellHeight),
           GlyphImages[glyph]);
}

void BuildGlyphImages() {
  CursorRow = 2;
  CursorColumn = 2;
  GlyphImageSize =
      ImageSize(0, 0, static_cast<int16_t>(CellWidth), static_cast<int16_t>(CellHeight));
  for (int glyph = 1; glyph <= GlyphCount; ++glyph) GlyphImages[glyph] = GetMem(GlyphImageSize);
  for (const Band& band : kBands) {
    CursorRow = band.row;
    CursorColumn = 2;
    for (int glyph = band.first; glyph <= band.last; ++glyph) {
      RenderGlyph(static_cast<uint8_t>(glyph));
      CursorColumn = static_cast<uint16_t>(CursorColumn + 2);
    }
  }
}

void DrawGlyph(uint8_t key_character) {
  uint8_t glyph = KeyToGlyph[key_character];
  if (glyph == 0) glyph = BlankGlyph;
  PutImage(ImageX(), ImageY(), GlyphImages[glyph], CopyPut);
}

void DrawText(std::string_view text) {
  // A copy of at most 49 characters: the caller's string may be the very line drawn.
  char copy[kMaxTextLength];
  const size_t length = std::min(text.size(), kMaxTextLength);
  std::memcpy(copy, text.data(), length);
  for (const char ch : std::string_view(copy, length)) {
    DrawGlyph(static_cast<uint8_t>(ch));
    ++CursorColumn;
  }
}

void ShowCursor() {
  PutImage(ImageX(), ImageY(), GlyphImages[CursorGlyph], OrPut);
}

void HideCursor() {
  PutImage(ImageX(), ImageY(), GlyphImages[CursorGlyph], XORPut);
}
