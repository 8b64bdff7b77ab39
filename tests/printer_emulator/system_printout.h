// Printer streams made the way the system prints: glyphs as ESC L bit images of their 13
// pattern columns, three passes over each line, a margin of blanks before each pass, and
// six more line ends after every 60th text line; the keyboard chart under a plain-text
// title. Key characters go through KeyToGlyph of the layout in use.
#pragma once

#include <string>
#include <vector>

#include "charset/glyph_patterns.h"
#include "charset/keyboard_layouts.h"

// ESC L 13 0 and the pattern columns 1 to 13 of `glyph`.
inline std::string GlyphImage(uint8_t glyph) {
  std::string bytes = {27, 'L', 13, 0};
  for (int column = 1; column <= 13; ++column) {
    bytes += static_cast<char>(GlyphPatterns[glyph][column]);
  }
  return bytes;
}

// One text line or chart row: the margin and the glyphs, three times, then CR LF.
inline std::string PrintedLine(const std::string& keys, int margin) {
  std::string bytes;
  for (int pass = 0; pass < 3; ++pass) {
    if (pass > 0) bytes += '\r';
    bytes += std::string(margin, ' ');
    for (char key : keys) bytes += GlyphImage(KeyToGlyph[static_cast<uint8_t>(key)]);
  }
  return bytes + "\r\n";
}

// The whole text, line 1 first, with the page skip after every 60th line.
inline std::string PrintedText(const std::vector<std::string>& lines) {
  std::string bytes;
  for (size_t n = 1; n <= lines.size(); ++n) {
    bytes += PrintedLine(lines[n - 1], 13);
    if (n % 60 == 0) {
      for (int k = 0; k < 6; ++k) bytes += "\r\n";
    }
  }
  return bytes;
}

// The keyboard chart: the title, the eight key rows in pairs with empty lines between.
inline std::string PrintedChart(bool ukrainian) {
  static const char* const Rows[8] = {
      "  ~ ! @ # $ % ^ & * ( ) _ +",   "  ` 1 2 3 4 5 6 7 8 9 0 - =",
      "     Q W E R T Y U I O P { }",  "     q w e r t y u i o p [ ]",
      "      A S D F G H J K L : \"",  "      a s d f g h j k l ; '",
      "       Z X C V B N M < > ?  |", "       z x c v b n m , . /  \\",
  };
  std::string bytes = std::string("               Cyrillic (") +
                      (ukrainian ? "Ukrainian" : "Russian") + ") Font Keyboard Equivalents\r\n\r\n";
  for (int pair = 0; pair < 4; ++pair) {
    bytes += PrintedLine(Rows[2 * pair], 18) + PrintedLine(Rows[2 * pair + 1], 18);
    bytes += pair < 3 ? "\r\n" : "\r\n\r\n\r\n";
  }
  return bytes;
}
