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

#include <array>
#include <concepts>
#include <cstdint>
#include <string_view>
#include <type_traits>

// Receives one stroke from (x1, y1) to (x2, y2), both ends inclusive: a reference to the
// caller's function (a lambda, say), which must outlive the call it is passed to. Calling it
// is one indirect call, with nothing copied or allocated.
class StrokeSink {
 public:
  template <typename Function>
  requires(!std::same_as<std::remove_cvref_t<Function>, StrokeSink> &&
           std::invocable<const Function&, int, int, int, int>)
      StrokeSink(const Function& function)  // implicit, so that a lambda can be passed as it is
      : function_(&function), call_([](const void* target, int x1, int y1, int x2, int y2) {
          (*static_cast<const Function*>(target))(x1, y1, x2, y2);
        }) {}

  void operator()(int x1, int y1, int x2, int y2) const { call_(function_, x1, y1, x2, y2); }

 private:
  const void* function_;
  void (*call_)(const void* function, int x1, int y1, int x2, int y2);
};

// The design size, the one at which the system draws all its text.
constexpr int kSmallFontDesignSize = 4;

// Advance in pixels of `text` at `size` (1 to 10): where the next text would start.
int SmallFontTextWidth(std::string_view text, int size);

// Height in pixels of a line of text at `size`, from the top corner to below the lowest ink.
int SmallFontTextHeight(int size);

// Sends the strokes of `text` with its top left corner at (x, y), character after character.
void SmallFontDraw(std::string_view text, int x, int y, int size, StrokeSink sink);

// A character at the design size as pixels: what its strokes light, made once, by the
// compiler, with the graphics library's own line rasterizer (line_pixels.h), so that lighting
// these pixels in a colour gives the very picture that drawing the strokes in it would.
struct alignas(16) SmallFontRaster {
  static constexpr int kRows = 9;     // the rows 0 to 8 below the text's top corner
  static constexpr int kColumns = 8;  // the columns 0 to 7 from the character's left edge
  // 0xFF where the pixel is lit, 0 where it is not: a row is a mask for eight pixels at once.
  uint8_t rows[kRows][kColumns] = {};
  uint8_t advance = 0;    // in pixels, as SmallFontTextWidth gives it
  uint8_t first_row = 0;  // the rows that hold ink: first_row and the
  uint8_t row_count = 0;  // row_count - 1 below it (none for the blank)
};

// The rasters of the printable codes 32 to 126, in code order, then the box's.
extern const std::array<SmallFontRaster, 96> SmallFontRasters;

// The raster of `ch` (every code has one; those without a printable glyph share the box's).
inline const SmallFontRaster& SmallFontRasterOf(char ch) {
  const auto code = static_cast<unsigned char>(ch);
  return SmallFontRasters[code >= 32 && code <= 126 ? code - 32 : 95];
}
