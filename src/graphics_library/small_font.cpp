#include "graphics_library/small_font.h"

#include <array>

#include "graphics_library/line_pixels.h"

namespace {

// One character of the design: its advance in font units and its strokes. A stroke list
// is a set of polylines separated by "|", each a run of "x,y" points separated by blanks;
// a polyline of one point is a dot. x counts from the character's left edge, y from the
// text's top corner. Ink stays in the columns 0 to advance - 2, so the last column of
// every advance is blank and neighbouring characters never share a pixel, and in the
// rows 1 to 8. Every segment is horizontal, vertical or at 45 degrees, so that any line
// rasterizer lights exactly the pixels drawn here.
//
// Rows: capitals, digits and ascenders 1 to 7, x-height 3 to 7 (baseline 7); g j p q y
// keep their bowl in 3 to 6 and reach row 8 below it, as do the comma and the underscore.
struct Glyph {
  int advance;
  const char* strokes;
};

// The glyphs of the printable codes 32 to 126, in code order.
constexpr std::array<Glyph, 95> kPrintableGlyphs = {{
    {4, ""},                                                                       // blank
    {2, "0,1 0,5 | 0,7"},                                                          // !
    {4, "0,1 0,2 | 2,1 2,2"},                                                      // "
    {6, "1,2 1,6 | 3,2 3,6 | 0,3 4,3 | 0,5 4,5"},                                  // #
    {6, "4,2 1,2 0,3 1,4 3,4 4,5 3,6 0,6 | 2,1 2,7"},                              // $
    {6, "0,1 1,1 1,2 0,2 0,1 | 4,2 0,6 | 3,6 4,6 4,7 3,7 3,6"},                    // %
    {6, "4,7 1,4 0,3 0,2 1,1 2,1 3,2 1,4 0,5 0,6 1,7 2,7 4,5"},                    // &
    {2, "0,1 0,2"},                                                                // '
    {3, "1,1 0,2 0,6 1,7"},                                                        // (
    {3, "0,1 1,2 1,6 0,7"},                                                        // )
    {6, "2,2 2,6 | 0,2 4,6 | 4,2 0,6"},                                            // *
    {6, "2,2 2,6 | 0,4 4,4"},                                                      // +
    {3, "1,6 1,7 0,8"},                                                            // ,
    {5, "0,4 3,4"},                                                                // -
    {2, "0,7"},                                                                    // .
    {5, "0,7 0,6 1,5 1,4 2,3 2,2 3,1"},                                            // /
    {6, "1,1 3,1 4,2 4,6 3,7 1,7 0,6 0,2 1,1 | 3,3 1,5"},                          // 0
    {6, "1,2 2,1 2,7 | 1,7 3,7"},                                                  // 1
    {6, "0,2 1,1 3,1 4,2 4,3 0,7 4,7"},                                            // 2
    {6, "0,2 1,1 3,1 4,2 4,3 3,4 2,4 | 3,4 4,5 4,6 3,7 1,7 0,6"},                  // 3
    {6, "3,7 3,1 0,4 0,5 4,5"},                                                    // 4
    {6, "4,1 0,1 0,4 3,4 4,5 4,6 3,7 1,7 0,6"},                                    // 5
    {6, "3,1 1,1 0,2 0,6 1,7 3,7 4,6 4,5 3,4 0,4"},                                // 6
    {6, "0,1 4,1 4,2 2,4 2,7"},                                                    // 7
    {6, "1,1 3,1 4,2 4,3 3,4 1,4 0,3 0,2 1,1 | 3,4 4,5 4,6 3,7 1,7 0,6 0,5 1,4"},  // 8
    {6, "1,7 3,7 4,6 4,2 3,1 1,1 0,2 0,3 1,4 4,4"},                                // 9
    {2, "0,4 | 0,7"},                                                              // :
    {3, "1,4 | 1,6 1,7 0,8"},                                                      // ;
    {5, "3,1 0,4 3,7"},                                                            // <
    {5, "0,3 3,3 | 0,5 3,5"},                                                      // =
    {5, "0,1 3,4 0,7"},                                                            // >
    {6, "0,2 1,1 3,1 4,2 4,3 2,5 | 2,7"},                                          // ?
    {6, "4,7 1,7 0,6 0,2 1,1 3,1 4,2 4,5 2,5 2,3 4,3"},                            // @
    {6, "0,7 0,3 2,1 4,3 4,7 | 0,5 4,5"},                                          // A
    {6, "0,1 3,1 4,2 4,3 3,4 0,4 | 3,4 4,5 4,6 3,7 0,7 0,1"},                      // B
    {6, "4,2 3,1 1,1 0,2 0,6 1,7 3,7 4,6"},                                        // C
    {6, "0,1 3,1 4,2 4,6 3,7 0,7 0,1"},                                            // D
    {6, "4,1 0,1 0,7 4,7 | 0,4 3,4"},                                              // E
    {6, "4,1 0,1 0,7 | 0,4 3,4"},                                                  // F
    {6, "4,2 3,1 1,1 0,2 0,6 1,7 3,7 4,6 4,4 2,4"},                                // G
    {6, "0,1 0,7 | 4,1 4,7 | 0,4 4,4"},                                            // H
    {4, "0,1 2,1 | 1,1 1,7 | 0,7 2,7"},                                            // I
    {6, "2,1 4,1 4,6 3,7 1,7 0,6"},                                                // J
    {6, "0,1 0,7 | 4,1 1,4 4,7"},                                                  // K
    {6, "0,1 0,7 4,7"},                                                            // L
    {8, "0,7 0,1 3,4 6,1 6,7"},                                                    // M
    {6, "0,7 0,1 | 0,2 4,6 | 4,1 4,7"},                                            // N
    {6, "1,1 3,1 4,2 4,6 3,7 1,7 0,6 0,2 1,1"},                                    // O
    {6, "0,7 0,1 3,1 4,2 4,3 3,4 0,4"},                                            // P
    {6, "1,1 3,1 4,2 4,5 2,7 1,7 0,6 0,2 1,1 | 2,5 4,7"},                          // Q
    {6, "0,7 0,1 3,1 4,2 4,3 3,4 0,4 | 1,4 4,7"},                                  // R
    {6, "4,2 3,1 1,1 0,2 0,3 1,4 3,4 4,5 4,6 3,7 1,7 0,6"},                        // S
    {6, "0,1 4,1 | 2,1 2,7"},                                                      // T
    {6, "0,1 0,6 1,7 3,7 4,6 4,1"},                                                // U
    {6, "0,1 0,5 2,7 4,5 4,1"},                                                    // V
    {8, "0,1 0,7 3,4 6,7 6,1"},                                                    // W
    {6, "0,1 0,2 4,6 4,7 | 4,1 4,2 0,6 0,7"},                                      // X
    {6, "0,1 0,2 2,4 2,7 | 4,1 4,2 2,4"},                                          // Y
    {6, "0,1 4,1 4,2 0,6 0,7 4,7"},                                                // Z
    {4, "2,1 0,1 0,7 2,7"},                                                        // [
    {5, "0,1 0,2 1,3 1,4 2,5 2,6 3,7"},                                            // backslash
    {4, "0,1 2,1 2,7 0,7"},                                                        // ]
    {6, "0,3 2,1 4,3"},                                                            // ^
    {6, "0,8 4,8"},                                                                // _
    {3, "0,1 1,2"},                                                                // `
    {6, "1,3 3,3 4,4 4,7 1,7 0,6 1,5 4,5"},                                        // a
    {6, "0,1 0,7 3,7 4,6 4,4 3,3 2,3 1,4"},                                        // b
    {6, "4,4 3,3 1,3 0,4 0,6 1,7 3,7 4,6"},                                        // c
    {6, "4,1 4,7 1,7 0,6 0,4 1,3 2,3 3,4"},                                        // d
    {6, "0,5 4,5 4,4 3,3 1,3 0,4 0,6 1,7 3,7"},                                    // e
    {5, "3,1 2,1 1,2 1,7 | 0,3 3,3"},                                              // f
    {6, "0,8 3,8 4,7 4,3 1,3 0,4 0,5 1,6 4,6"},                                    // g
    {6, "0,1 0,7 | 1,4 2,3 3,3 4,4 4,7"},                                          // h
    {3, "1,1 | 0,3 1,3 1,7"},                                                      // i
    {4, "2,1 | 1,3 2,3 2,7 1,8 0,8"},                                              // j
    {5, "0,1 0,7 | 3,3 1,5 3,7"},                                                  // k
    {3, "0,1 0,6 1,7"},                                                            // l
    {8, "0,7 0,3 2,3 3,4 3,7 | 3,4 4,3 5,3 6,4 6,7"},                              // m
    {6, "0,3 0,7 | 1,4 2,3 3,3 4,4 4,7"},                                          // n
    {6, "1,3 3,3 4,4 4,6 3,7 1,7 0,6 0,4 1,3"},                                    // o
    {6, "0,8 0,3 3,3 4,4 4,5 3,6 0,6"},                                            // p
    {6, "4,8 4,3 1,3 0,4 0,5 1,6 4,6"},                                            // q
    {5, "0,3 0,7 | 1,4 2,3 3,3"},                                                  // r
    {6, "4,3 1,3 0,4 1,5 3,5 4,6 3,7 0,7"},                                        // s
    {5, "1,2 1,6 2,7 3,7 | 0,3 3,3"},                                              // t
    {6, "0,3 0,6 1,7 4,7 4,3"},                                                    // u
    {6, "0,3 0,5 2,7 4,5 4,3"},                                                    // v
    {8, "0,3 0,6 1,7 2,7 3,6 3,4 | 3,6 4,7 5,7 6,6 6,3"},                          // w
    {6, "0,3 4,7 | 4,3 0,7"},                                                      // x
    {6, "0,3 0,5 1,6 4,6 | 4,3 4,7 3,8 0,8"},                                      // y
    {6, "0,3 4,3 0,7 4,7"},                                                        // z
    {4, "2,1 1,2 1,3 0,4 1,5 1,6 2,7"},                                            // {
    {2, "0,1 0,8"},                                                                // |
    {4, "0,1 1,2 1,3 2,4 1,5 1,6 0,7"},                                            // }
    {6, "0,3 1,2 2,3 3,4 4,3"},                                                    // ~
}};

// Every code without a printable glyph (control codes, 127 and 128 to 255) shows as a
// hollow box, so that a character typed with Alt and the keypad is seen and can be erased.
constexpr Glyph kBoxGlyph = {6, "0,1 4,1 4,7 0,7 0,1"};

constexpr const Glyph& GlyphOf(char ch) {
  const auto code = static_cast<unsigned char>(ch);
  if (code >= 32 && code <= 126) return kPrintableGlyphs[code - 32];
  return kBoxGlyph;
}

// Font units to pixels: size 4 is the design size.
constexpr int Scaled(int units, int size) {
  return units * size / 4;
}

// Reads a non-negative decimal number at `*p` and moves `*p` past it.
constexpr int ReadNumber(const char*& p) {
  int value = 0;
  while (*p >= '0' && *p <= '9') value = value * 10 + (*p++ - '0');
  return value;
}

// Sends the strokes of one glyph with its top left corner at (x, y) to sink(x1, y1, x2, y2).
template <typename Sink>
constexpr void DrawGlyph(const Glyph& glyph, int x, int y, int size, Sink&& sink) {
  const char* p = glyph.strokes;
  while (*p != '\0') {
    // One polyline: its first point, then a segment to each further point.
    int points = 0;
    int last_x = 0;
    int last_y = 0;
    while (*p != '\0' && *p != '|') {
      if (*p == ' ') {
        ++p;
        continue;
      }
      const int px = x + Scaled(ReadNumber(p), size);
      ++p;  // the comma between x and y
      const int py = y + Scaled(ReadNumber(p), size);
      if (points > 0) sink(last_x, last_y, px, py);
      ++points;
      last_x = px;
      last_y = py;
    }
    if (points == 1) sink(last_x, last_y, last_x, last_y);
    if (*p == '|') ++p;
  }
}

// The pixels that the strokes of `glyph` light at the design size. A pixel outside the
// raster's rows and columns makes the compiler refuse the table below.
constexpr SmallFontRaster RasterOf(const Glyph& glyph) {
  SmallFontRaster raster;
  raster.advance = static_cast<uint8_t>(Scaled(glyph.advance, kSmallFontDesignSize));
  DrawGlyph(glyph, 0, 0, kSmallFontDesignSize, [&raster](int x1, int y1, int x2, int y2) {
    ForEachLinePixel(x1, y1, x2, y2, [&raster](int x, int y) { raster.rows[y][x] = 0xFF; });
  });
  int last_row = -1;
  for (int row = SmallFontRaster::kRows - 1; row >= 0; --row) {
    for (const uint8_t pixel : raster.rows[row]) {
      if (pixel == 0) continue;
      raster.first_row = static_cast<uint8_t>(row);
      if (last_row < 0) last_row = row;
    }
  }
  raster.row_count = static_cast<uint8_t>(last_row + 1 - raster.first_row);
  return raster;
}

}  // namespace

constexpr std::array<SmallFontRaster, 96> SmallFontRasters = [] {
  static_assert(kPrintableGlyphs.size() + 1 == 96);
  std::array<SmallFontRaster, 96> rasters{};
  for (size_t i = 0; i < kPrintableGlyphs.size(); ++i) rasters[i] = RasterOf(kPrintableGlyphs[i]);
  rasters.back() = RasterOf(kBoxGlyph);
  return rasters;
}();

int SmallFontTextWidth(std::string_view text, int size) {
  int width = 0;
  for (char ch : text) width += Scaled(GlyphOf(ch).advance, size);
  return width;
}

int SmallFontTextHeight(int size) {
  return Scaled(9, size);
}

void SmallFontDraw(std::string_view text, int x, int y, int size, StrokeSink sink) {
  for (char ch : text) {
    const Glyph& glyph = GlyphOf(ch);
    DrawGlyph(glyph, x, y, size, sink);
    x += Scaled(glyph.advance, size);
  }
}
