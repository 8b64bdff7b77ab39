// make_icon: draws the program's icon, "КВ" in the program's own glyphs as the VGA screen
// shows them (light cyan dots on black, each dot 2.4 times as tall as wide, over the
// green rule line of the screen), to a square PNG. The build runs it for the icon that
// the desktop entry names.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "charset/glyph_patterns.h"
#include "platform/png_image.h"

namespace {

constexpr const char* HelpText =
    "Usage: make_icon [--size=N] OUTPUT.png\n"
    "Draws the KVOR icon, the letters KV in Cyrillic from the program's own glyphs, to a\n"
    "square PNG of N x N pixels (N a multiple of 64, default 64).\n";

// Colour numbers of the default palette, as the screen uses them.
constexpr uint8_t kBlack = 0, kRuleGreen = 2, kTextCyan = 11;

// The glyph code that shows `code_point` in the Russian font, or 0.
int GlyphFor(char32_t code_point) {
  for (int glyph = 1; glyph <= GlyphCount; ++glyph) {
    if (GlyphCodePoint(glyph, false) == code_point) return glyph;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int size = 64;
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
  if (output.empty() || size < 64 || size % 64 != 0) {
    std::fputs(HelpText, stderr);
    return 64;
  }

  // At 64 pixels a dot is 2 wide and 5 tall, the 640 x 200 screen's 1 x 2.4 doubled.
  const int scale = size / 64;
  const int dot_width = 2 * scale, dot_height = 5 * scale;
  // Two cells of 13 columns, as on the screen: pattern columns 2 to 13 carry the dots.
  const int cell_width = 13 * dot_width;
  const int left = (size - 2 * cell_width) / 2 + dot_width;
  // The eight dot rows, one row's gap and the rule line, centred.
  const int top = (size - 9 * dot_height - 2 * scale) / 2;

  IndexedImage image;
  image.width = image.height = size;
  image.palette = DefaultPalette16();
  image.pixels.assign(static_cast<size_t>(size) * size, kBlack);
  const auto fill = [&image](int x, int y, int w, int h, uint8_t colour) {
    for (int row = y; row < y + h; ++row) {
      for (int column = x; column < x + w; ++column) {
        image.pixels[static_cast<size_t>(row) * image.width + column] = colour;
      }
    }
  };
  const char32_t letters[] = {U'К', U'В'};
  for (int cell = 0; cell < 2; ++cell) {
    const int glyph = GlyphFor(letters[cell]);
    if (glyph == 0) {
      std::fprintf(stderr, "make_icon: the font has no glyph for the icon's letters\n");
      return 1;
    }
    for (int column = 2; column <= 13; ++column) {
      for (int row = 1; row <= 8; ++row) {
        if (!GlyphDot(GlyphPatterns[glyph], column, row)) continue;
        fill(left + cell * cell_width + (column - 2) * dot_width, top + (row - 1) * dot_height,
             dot_width, dot_height, kTextCyan);
      }
    }
  }
  // The screen's green rule line under the text.
  fill(left - dot_width, top + 9 * dot_height, 2 * cell_width, 2 * scale, kRuleGreen);

  std::string error;
  if (!WritePng(output, image, error)) {
    std::fprintf(stderr, "make_icon: %s: %s\n", output.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
