#include "graphics_library/text_rasters.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// A text kept with its raster, found again by its bytes: first by a number made of them, then
// by the bytes themselves.
struct KeptText {
  // No character is narrower than a pixel.
  static constexpr size_t kMaxLength = TextRaster::kMaxWidth;
  char text[kMaxLength] = {};
  size_t length = 0;
  uint64_t key = 0;
  uint64_t last_use = 0;  // when it was last asked for; 0 for an empty place
  TextRaster raster;
};

// The texts kept: a readout is drawn and erased in turn, a few values apart when the cursor
// goes back and forth, and a prompt's few texts come and go with it. Eight places of about
// 1.3 KB each, taken over from the one asked for longest ago.
std::array<KeptText, 8> kept_texts;
uint64_t use_count = 0;
KeptText* last_found = &kept_texts[0];

// A number made of the text's length and its first and last eight bytes (all of them, in a
// text of up to sixteen), which tells the texts kept apart but for rare texts alike at both
// ends; the bytes themselves decide.
uint64_t KeyOf(std::string_view text) {
  const size_t length = text.size();
  const char* bytes = text.data();
  uint64_t first = 0;
  uint64_t last = 0;
  if (length >= 8) {
    std::memcpy(&first, bytes, 8);
    std::memcpy(&last, bytes + length - 8, 8);
  } else if (length >= 4) {
    uint32_t low;
    uint32_t high;
    std::memcpy(&low, bytes, 4);
    std::memcpy(&high, bytes + length - 4, 4);
    first = low;
    last = high;
  } else if (length > 0) {
    first = static_cast<unsigned char>(bytes[0]) |
            static_cast<unsigned char>(bytes[length / 2]) << 8 |
            static_cast<unsigned char>(bytes[length - 1]) << 16;
  }
  return (first ^ (last * 0x9E3779B97F4A7C15u)) + length;
}

bool Holds(const KeptText& kept, std::string_view text, uint64_t key) {
  return kept.last_use != 0 && kept.key == key && kept.length == text.size() &&
         std::memcmp(kept.text, text.data(), text.size()) == 0;
}

// Makes the raster of `text`: each row of each character's raster stored where it goes, left
// to right, over rows cleared first. A character's raster is blank from the last column of its
// advance on, so the next character, stored from the end of that advance, covers only blanks
// of it; and storing, where ORing would read each word back, never waits for the store of the
// character before it to be done. False, with nothing made, when the text is wider than a
// raster takes.
bool MakeRaster(std::string_view text, TextRaster& raster) {
  constexpr int kWordPixels = TextRaster::kWordPixels;
  int width = 0;
  for (const char ch : text) width += SmallFontRasterOf(ch).advance;
  if (width > TextRaster::kMaxWidth) return false;
  raster.width = width;
  raster.words = (width + kWordPixels - 1) / kWordPixels;
  // The rows as wide as the last character's raster reaches. Kept apart from the raster:
  // a store of masks may alias anything.
  const size_t stride =
      (width + SmallFontRaster::kColumns + kWordPixels - 1) / kWordPixels * kWordPixels;
  raster.stride = static_cast<int>(stride);
  std::memset(raster.masks, 0, TextRaster::kRows * stride);
  uint8_t* at = raster.masks;
  int top = TextRaster::kRows;
  int bottom = 0;
  for (const char ch : text) {
    const SmallFontRaster& glyph = SmallFontRasterOf(ch);
    for (int row = 0; row < TextRaster::kRows; ++row) {
      std::memcpy(at + row * stride, glyph.rows[row], SmallFontRaster::kColumns);
    }
    if (glyph.row_count > 0) {
      top = std::min<int>(top, glyph.first_row);
      bottom = std::max<int>(bottom, glyph.first_row + glyph.row_count);
    }
    at += glyph.advance;
  }
  raster.first_row = bottom > top ? top : 0;
  raster.row_count = bottom > top ? bottom - top : 0;
  return true;
}

}  // namespace

const TextRaster* TextRasterOf(std::string_view text) {
  if (text.size() > KeptText::kMaxLength) return nullptr;
  const uint64_t key = KeyOf(text);
  ++use_count;
  // The text asked for last, first: a readout is erased right after it was drawn.
  if (Holds(*last_found, text, key)) {
    last_found->last_use = use_count;
    return &last_found->raster;
  }
  KeptText* oldest = &kept_texts[0];
  for (KeptText& kept : kept_texts) {
    if (Holds(kept, text, key)) {
      kept.last_use = use_count;
      last_found = &kept;
      return &kept.raster;
    }
    if (kept.last_use < oldest->last_use) oldest = &kept;
  }
  oldest->last_use = 0;
  if (!MakeRaster(text, oldest->raster)) return nullptr;
  std::memcpy(oldest->text, text.data(), text.size());
  oldest->length = text.size();
  oldest->key = key;
  oldest->last_use = use_count;
  last_found = oldest;
  return &oldest->raster;
}
