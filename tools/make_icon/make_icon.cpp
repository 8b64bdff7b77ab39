// make_icon: draws the program's icon, "КВ" in the program's own glyphs as the VGA screen
// shows them (light cyan dots on black, dots taller than wide, over the green rule line of
// the screen), to a square PNG. The build runs it for each size of the icon theme.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "charset/glyph_patterns.h"
#include "host/output_file.h"
#include "host/png_image.h"

namespace {

constexpr const char* HelpText =
    "Usage: make_icon --size=N OUTPUT.png\n"
    "Draws the KVOR icon, the letters KV in Cyrillic from the program's own glyphs, to a\n"
    "square PNG of N x N pixels, N one of 16, 24, 32, 48, 64, 128, 192, 256, 512.\n";

// Colour numbers of the default palette, as the screen uses them.
constexpr uint8_t kBlack = 0, kRuleGreen = 2, kTextCyan = 11;

// How one size is drawn. The screen's dots are 2.4 times as tall as wide (640 x 200 at
// 4:3); the sizes keep close to that with whole pixels. Two glyphs need 21 dot columns
// from the first ink to the last, so at 16 pixels, where a dot must be one pixel wide and
// the letters would touch the edges, the icon shows К alone with square dots: at that size
// a shape that reads beats the screen's proportions.
struct IconDesign {
  int size;                // pixels, width and height
  std::u32string letters;  // the glyphs shown, side by side as in neighbouring cells
  int dot_width;           // pixels of one dot
  int dot_height;
  int rule_height;  // the green rule line under the letters, 0 for none
};

const IconDesign kDesigns[] = {
    {16, U"К", 2, 2, 0},    {24, U"КВ", 1, 2, 1},    {32, U"КВ", 1, 3, 1},
    {48, U"КВ", 2, 5, 2},   {64, U"КВ", 2, 5, 2},    {128, U"КВ", 5, 12, 4},
    {192, U"КВ", 7, 18, 6}, {256, U"КВ", 10, 24, 8}, {512, U"КВ", 20, 48, 16},
};

// A cell of the screen is 13 pixels wide; pattern column c of the glyph in cell k stands
// in dot column 13 k + c.
constexpr int kCellColumns = 13;

// The glyph code that shows `code_point` in the Russian font, or 0.
int GlyphFor(char32_t code_point) {
  for (int glyph = 1; glyph <= GlyphCount; ++glyph) {
    if (GlyphCodePoint(glyph, false) == code_point) return glyph;
  }
  return 0;
}

// Draws `design`; false when the font lacks one of its letters.
bool DrawIcon(const IconDesign& design, IndexedImage& image) {
  // The inked dots' extent, so that the letters are centred by their ink, not their cells.
  int first_column = 1 << 20, last_column = -1, first_row = 9, last_row = 0;
  for (size_t cell = 0; cell < design.letters.size(); ++cell) {
    const int glyph = GlyphFor(design.letters[cell]);
    if (glyph == 0) return false;
    for (int column = 0; column < 15; ++column) {
      for (int row = 1; row <= 8; ++row) {
        if (!GlyphDot(GlyphPatterns[glyph], column, row)) continue;
        const int at = static_cast<int>(cell) * kCellColumns + column;
        first_column = std::min(first_column, at);
        last_column = std::max(last_column, at);
        first_row = std::min(first_row, row);
        last_row = std::max(last_row, row);
      }
    }
  }
  const int ink_width = (last_column - first_column + 1) * design.dot_width;
  const int ink_height = (last_row - first_row + 1) * design.dot_height;
  // One dot row of black between the letters and the rule, as between text and rule line.
  const int rule_gap = design.rule_height > 0 ? design.dot_height : 0;
  const int left = (design.size - ink_width) / 2;
  const int top = (design.size - ink_height - rule_gap - design.rule_height) / 2;

  image.width = image.height = design.size;
  image.palette = DefaultPalette16();
  image.pixels.assign(static_cast<size_t>(design.size) * design.size, kBlack);
  const auto fill = [&image](int x, int y, int w, int h, uint8_t colour) {
    for (int row = y; row < y + h; ++row) {
      for (int column = x; column < x + w; ++column) {
        image.pixels[static_cast<size_t>(row) * image.width + column] = colour;
      }
    }
  };
  for (size_t cell = 0; cell < design.letters.size(); ++cell) {
    const GlyphPattern& pattern = GlyphPatterns[GlyphFor(design.letters[cell])];
    for (int column = 0; column < 15; ++column) {
      for (int row = 1; row <= 8; ++row) {
        if (!GlyphDot(pattern, column, row)) continue;
        const int at = static_cast<int>(cell) * kCellColumns + column - first_column;
        fill(left + at * design.dot_width, top + (row - first_row) * design.dot_height,
             design.dot_width, design.dot_height, kTextCyan);
      }
    }
  }
  // The rule reaches one dot past the letters on either side, as the screen's rule line
  // runs past the text.
  if (design.rule_height > 0) {
    fill(left - design.dot_width, top + ink_height + rule_gap, ink_width + 2 * design.dot_width,
         design.rule_height, kRuleGreen);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit refuses the write that passes it, reported as any failed write; the
  // file of that name stays as it was.
  TakeFileSizeLimitAsWriteError();
  int size = 0;
  std::string output;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(HelpText, stdout);
      return 0;
    }
    if (arg.substr(0, 7) == "--size=") {
      size = std::atoi(std::string(arg.substr(7)).c_str());
    } else if (!arg.empty() && arg[0] != '-' && output.empty()) {
      output = arg;
    } else {
      std::fprintf(stderr, "make_icon: unknown argument %s\n%s", argv[i], HelpText);
      return 64;
    }
  }
  const IconDesign* design = nullptr;
  for (const IconDesign& candidate : kDesigns) {
    if (candidate.size == size) design = &candidate;
  }
  if (output.empty() || design == nullptr) {
    std::fputs(HelpText, stderr);
    return 64;
  }

  IndexedImage image;
  if (!DrawIcon(*design, image)) {
    std::fprintf(stderr, "make_icon: the font has no glyph for the icon's letters\n");
    return 1;
  }
  std::string error;
  if (!WritePng(output, image, error)) {
    std::fprintf(stderr, "make_icon: %s: %s\n", output.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
