// Whole texts at the Small font's design size as rasters (text_rasters.cpp): each made once
// from its characters' rasters and kept while it is among the texts drawn last, so that the
// position readout, drawn and drawn again in colour 0 every turn, is blended a row at a time
// rather than a character at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics_library/small_font.h"

// The lit pixels of a text, as masks (0xFF where lit) in rows of 16-pixel words from the
// text's left edge, the very pixels that drawing its characters' rasters one after the
// other lights.
struct TextRaster {
  static constexpr int kWordPixels = 16;
  static constexpr int kMaxWords = 8;
  // The widest text kept, in pixels of advance: the last character's raster reaches up to
  // its own columns past where it starts.
  static constexpr int kMaxWidth = kMaxWords * kWordPixels - SmallFontRaster::kColumns;
  static constexpr int kRows = SmallFontRaster::kRows;

  // The masks of the rows 0 to kRows - 1 below the text's top corner, one after the other,
  // `stride` bytes apart.
  alignas(16) uint8_t masks[kRows * kMaxWords * kWordPixels];
  int stride = 0;
  int width = 0;      // the advance, as SmallFontTextWidth gives it
  int words = 0;      // the words of each row that can hold ink: those within the advance
  int first_row = 0;  // the rows that hold ink: first_row and the
  int row_count = 0;  // row_count - 1 below it (none for blanks alone)

  const uint8_t* Row(int row) const { return masks + static_cast<size_t>(row) * stride; }
};

// The raster of `text`, made now unless it is one of the last texts asked for; null for a
// text wider than TextRaster::kMaxWidth, which the caller draws character by character. The
// raster stays valid until the next call.
const TextRaster* TextRasterOf(std::string_view text);
