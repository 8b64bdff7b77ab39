#include "platform/small_font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kDesignSize = 4;

// Lit pixels and their colours, drawn the way the graphics library draws text: every stroke
// a one-pixel Bresenham line with both ends included, no background.
class Raster {
 public:
  void Text(std::string_view text, int x, int y, int colour) {
    SmallFontDraw(text, x, y, kDesignSize,
                  [&](int x1, int y1, int x2, int y2) { Line(x1, y1, x2, y2, colour); });
  }
  const std::map<std::pair<int, int>, int>& Pixels() const { return pixels_; }

 private:
  void Line(int x1, int y1, int x2, int y2, int colour) {
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int step_x = x1 < x2 ? 1 : -1;
    const int step_y = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
      Set(x1, y1, colour);
      if (x1 == x2 && y1 == y2) break;
      const int twice = 2 * error;
      if (twice >= dy) {
        error += dy;
        x1 += step_x;
      }
      if (twice <= dx) {
        error += dx;
        y1 += step_y;
      }
    }
  }
  void Set(int x, int y, int colour) {
    if (colour == 0) {
      pixels_.erase({x, y});
    } else {
      pixels_[{x, y}] = colour;
    }
  }

  std::map<std::pair<int, int>, int> pixels_;
};

std::string CodeName(int code) {
  return "code " + std::to_string(code);
}

std::string OneChar(int code) {
  return std::string(1, static_cast<char>(code));
}

int Width(std::string_view text) {
  return SmallFontTextWidth(text, kDesignSize);
}

TEST(SmallFont, EveryCodeInksOnlyInsideItsOwnCell) {
  constexpr int kX = 100;
  constexpr int kY = 50;
  EXPECT_EQ(SmallFontTextHeight(kDesignSize), 9);
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(CodeName(code));
    const std::string text = OneChar(code);
    const int advance = Width(text);
    ASSERT_GE(advance, 2);
    SmallFontDraw(text, kX, kY, kDesignSize, [&](int x1, int y1, int x2, int y2) {
      // Straight and 45-degree strokes look the same under every line rasterizer.
      const int dx = std::abs(x2 - x1);
      const int dy = std::abs(y2 - y1);
      EXPECT_TRUE(dx == 0 || dy == 0 || dx == dy) << x1 << "," << y1 << " " << x2 << "," << y2;
    });
    Raster raster;
    raster.Text(text, kX, kY, 1);
    if (code == ' ') {
      EXPECT_TRUE(raster.Pixels().empty());
      continue;
    }
    EXPECT_FALSE(raster.Pixels().empty()) << "nothing to see";
    for (const auto& [pixel, colour] : raster.Pixels()) {
      const auto [x, y] = pixel;
      // The last column of the advance stays blank, as the gap before the next character.
      EXPECT_GE(x, kX);
      EXPECT_LE(x, kX + advance - 2);
      EXPECT_GE(y, kY + 1);
      EXPECT_LE(y, kY + 8);
    }
  }
}

TEST(SmallFont, CodesWithoutAPrintableGlyphLookLikeNoPrintableCharacter) {
  std::vector<std::map<std::pair<int, int>, int>> printable;
  for (int code = 33; code <= 126; ++code) {
    Raster raster;
    raster.Text(OneChar(code), 0, 0, 1);
    printable.push_back(raster.Pixels());
  }
  for (int code : {0, 1, 9, 13, 27, 31, 127, 128, 176, 200, 224, 255}) {
    SCOPED_TRACE(CodeName(code));
    Raster raster;
    raster.Text(OneChar(code), 0, 0, 1);
    EXPECT_FALSE(raster.Pixels().empty());
    for (size_t i = 0; i < printable.size(); ++i) {
      EXPECT_NE(raster.Pixels(), printable[i])
          << "looks like " << OneChar(33 + static_cast<int>(i));
    }
  }
}

TEST(SmallFont, WidthOfATextIsTheSumOfItsCharacters) {
  std::string every_code;
  for (int code = 0; code < 256; ++code) every_code += OneChar(code);
  const std::vector<std::string> texts = {
      every_code, "ENTER=Insert Line Down", "  1/  1",
      "  Press Q to quit, E to quit & erase config.file, R to return to program : _"};
  for (int size : {1, 3, 4, 8, 10}) {
    for (const std::string& text : texts) {
      int sum = 0;
      for (char ch : text) sum += SmallFontTextWidth(std::string_view(&ch, 1), size);
      EXPECT_EQ(SmallFontTextWidth(text, size), sum) << "size " << size << ": " << text;
    }
  }
  EXPECT_EQ(SmallFontTextWidth("", kDesignSize), 0);
  EXPECT_EQ(SmallFontTextWidth("M", 8), 2 * Width("M"));
}

TEST(SmallFont, DigitsShareOneWidthAndTheBlankIsNoWider) {
  // So that "300/300" is the widest position readout there is.
  for (char digit = '1'; digit <= '9'; ++digit) {
    EXPECT_EQ(Width(std::string(1, digit)), Width("0")) << digit;
  }
  EXPECT_LE(Width(" "), Width("0"));
}

TEST(SmallFont, NarrowAndWideLettersDiffer) {
  for (const char* narrow : {"i", "l", "t", "j", "!", " ", ".", ","}) {
    EXPECT_LT(Width(narrow), Width("n")) << narrow;
  }
  for (const char* wide : {"m", "w", "M", "W"}) {
    EXPECT_GT(Width(wide), Width("n")) << wide;
  }
}

// Every pair of codes: drawing a character again in colour 0 removes it and leaves its
// neighbour, as the line input relies on when it erases the caret or backspaces.
TEST(SmallFont, ErasingOneCharacterLeavesItsNeighbourIntact) {
  constexpr int kX = 7;
  constexpr int kY = 20;
  for (int first = 0; first < 256; ++first) {
    const std::string a = OneChar(first);
    Raster a_alone;
    a_alone.Text(a, kX, kY, 1);
    for (int second = 0; second < 256; ++second) {
      const std::string b = OneChar(second);
      SCOPED_TRACE(CodeName(first) + " then " + CodeName(second));
      Raster b_alone;
      b_alone.Text(b, kX + Width(a), kY, 1);
      Raster pair;
      pair.Text(a + b, kX, kY, 1);
      auto expected = a_alone.Pixels();
      expected.insert(b_alone.Pixels().begin(), b_alone.Pixels().end());
      ASSERT_EQ(expected.size(), a_alone.Pixels().size() + b_alone.Pixels().size())
          << "the two share pixels";
      ASSERT_EQ(pair.Pixels(), expected);

      Raster without_a = pair;
      without_a.Text(a, kX, kY, 0);
      ASSERT_EQ(without_a.Pixels(), b_alone.Pixels()) << "erasing the first damages the second";
      Raster without_b = pair;
      without_b.Text(b, kX + Width(a), kY, 0);
      ASSERT_EQ(without_b.Pixels(), a_alone.Pixels()) << "erasing the second damages the first";
      pair.Text(a + b, kX, kY, 0);
      ASSERT_TRUE(pair.Pixels().empty());
    }
  }
}

struct Adapter {
  const char* name;
  int cell_width;
  int screen_width;
};

// The adapters with the cell width and the screen width of their graphics mode.
const Adapter kAdapters[] = {
    {"CGA", 13, 640}, {"MCGA", 13, 640},    {"EGA", 13, 640},      {"EGA64", 13, 640},
    {"VGA", 13, 640}, {"EGAMono", 13, 640}, {"HercMono", 14, 720},
};

struct Placement {
  const char* text;
  int x_cells;      // left edge in cell widths ...
  int x_extra;      // ... plus pixels
  int limit_cells;  // the text ends at or before this many cell widths (kScreen: the
  int limit_extra;  // screen width) plus this many pixels
};

constexpr int kScreen = -1;

// Each text of the bottom area with what lies to its right: the first key of its strip row,
// the readout, the strip image of the prompt row (from 16 cell widths), the INS indicator, the end
// of the rule line at 49 cell widths, or the screen edge.
const Placement kPlacements[] = {
    {"F1=Clear Line", 0, 1, 12, 1},
    {"F2=Delete Line", 0, 1, 12, 1},
    {"F3=Insert Line Up", 0, 1, 15, 1},
    {"F4=Clear Text", 0, 1, 16, 1},
    {"ENTER=Insert Line Down", 0, 1, 12, 0},
    {"300/300", 12, 0, 16, 0},
    {"  1/  1", 12, 0, 16, 0},
    {"F6=Print Text", 41, 0, 47, 1},
    {"F7=Save Text", 41, 0, 49, 1},
    {"F8=Retr.Text", 41, 0, 49, 1},
    {"F9=Print Font", 41, 0, 49, 1},
    {"ESC=quit", 41, 0, 49, 1},
    {"INS", 47, 1, 49, 1},
    {"  Press Q to quit, E to quit & erase config.file, R to return to program : _", 0, 0, kScreen,
     0},
    {"   Enter path & file name: C:\\KVOR\\TEXTS\\LETTER.TXT_", 0, 0, kScreen, 0},
    {"   Invalid file name ... Press any key ... ", 0, 0, kScreen, 0},
    {"   Cannot find C:\\KVOR\\TEXTS\\LETTER.TXT ... Press any key  ", 0, 0, kScreen, 0},
    {"   Saved C:\\KVOR\\TEXTS\\LETTER.TXT .. Press any key ... ", 0, 0, kScreen, 0},
};

TEST(SmallFont, BottomAreaTextsFitTheirPlacesOnEveryAdapter) {
  for (const Adapter& adapter : kAdapters) {
    for (const Placement& place : kPlacements) {
      const int x = place.x_cells * adapter.cell_width + place.x_extra;
      const int limit = place.limit_cells == kScreen
                            ? adapter.screen_width
                            : place.limit_cells * adapter.cell_width + place.limit_extra;
      // The advance ends with a blank column, so the ink ends left of the limit.
      EXPECT_LE(x + Width(place.text), limit)
          << adapter.name << ": \"" << place.text << "\" from x = " << x << " is "
          << Width(place.text) << " wide, limit x = " << limit;
    }
  }
}

}  // namespace
