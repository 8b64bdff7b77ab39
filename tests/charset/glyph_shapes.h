// What each glyph code shows, built for the tests from the rules of the code list (the
// letter pairs in alphabet order, then ё й, the digits, the signs), not from the code's
// own tables, so that a slip in either shows up as a mismatch.
#pragma once

#include <string>

// The character that glyph `glyph` (1 to 108) shows with the Russian patterns; the cursor
// bar shows as U+2581, the lower one eighth block.
inline char32_t ShownByGlyph(int glyph) {
  static const std::u32string letters = U"АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
  static const std::u32string small_letters = U"абвгдежзиклмнопрстуфхцчшщъыьэюя";
  static const std::u32string digits = U"1234567890";
  static const std::u32string signs = U",. ?\u2581ЙЁ()\"’;:!+ї=ѣі«»—№-/_%§ЇІЄєҐґ";
  if (glyph >= 1 && glyph <= 62) {
    const int k = (glyph - 1) / 2;
    return glyph % 2 == 1 ? letters[k] : small_letters[k];
  }
  if (glyph == 63) return U'ё';
  if (glyph == 64) return U'й';
  if (glyph >= 65 && glyph <= 74) return digits[glyph - 65];
  if (glyph >= 75 && glyph <= 108) return signs[glyph - 75];
  return 0;
}

// The glyph that shows `shape` with the Russian patterns, 0 if none does.
inline int GlyphShowing(char32_t shape) {
  for (int glyph = 1; glyph <= 108; ++glyph) {
    if (ShownByGlyph(glyph) == shape) return glyph;
  }
  return 0;
}

// UTF-8 of one character, for readable failure messages.
inline std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}
