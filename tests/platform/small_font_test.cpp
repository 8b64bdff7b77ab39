// The Small stroked font: its measures, and its strokes as the graphics library draws them
// on the screen, the way the program's texts are drawn.
#include "graphics_library/small_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "emulated_pc/screen_image.h"
#include "graphics_library/graph.h"
#include "support/headless_machine.h"

namespace {

constexpr int kDesignSize = 4;

std::string CodeName(int code) {
  return "code " + std::to_string(code);
}

std::string OneChar(int code) {
  return std::string(1, static_cast<char>(code));
}

int Width(std::string_view text) {
  return SmallFontTextWidth(text, kDesignSize);
}

// Where single characters and pairs are drawn, and the area that holds their ink: two
// advances wide, the 9 rows of a text line high.
constexpr int kX = 7;
constexpr int kY = 20;
constexpr int kAreaWidth = 40;
constexpr int kAreaHeight = 10;

// Colour numbers, row by row; a failure shows the area as a picture, '#' for ink.
struct Area {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kAreaWidth * kAreaHeight, 0);
  friend bool operator==(const Area&, const Area&) = default;
  friend void PrintTo(const Area& area, std::ostream* out) {
    for (int i = 0; i < kAreaWidth * kAreaHeight; ++i) {
      *out << (i % kAreaWidth == 0 ? "\n" : "") << (area.pixels[i] != 0 ? '#' : '.');
    }
  }
};

// A two-colour 640 × 200 screen with the Small font at its design size.
class SmallFontScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessGraphics(CGA, CGAHi);
    SetTextStyle(SmallFont, HorizDir, kDesignSize);
    ASSERT_EQ(GraphResult(), grOk);
  }

  static void Draw(std::string_view text, int x, int y, uint16_t colour) {
    SetColor(colour);
    OutTextXY(static_cast<int16_t>(x), static_cast<int16_t>(y), text);
  }

  // The area from (kX, kY) as the screen shows it now.
  static Area Cut() {
    const GraphicsScreen& screen = TheMachine().screen;
    Area area;
    for (int y = 0; y < kAreaHeight; ++y) {
      const auto row = ScreenPixels().begin() + (kY + y) * screen.width + kX;
      std::copy(row, row + kAreaWidth, area.pixels.begin() + y * kAreaWidth);
    }
    return area;
  }

  // `area` with `other` laid over it, `shift` pixels to the right; false if ink meets ink.
  static bool Overlay(Area& area, const Area& other, int shift) {
    for (int y = 0; y < kAreaHeight; ++y) {
      for (int x = 0; x + shift < kAreaWidth; ++x) {
        const uint8_t ink = other.pixels[y * kAreaWidth + x];
        if (ink == 0) continue;
        uint8_t& under = area.pixels[y * kAreaWidth + x + shift];
        if (under != 0) return false;
        under = ink;
      }
    }
    return true;
  }

  // Every code drawn alone at (kX, kY), each on a clear screen.
  static std::vector<Area> EachCodeAlone() {
    std::vector<Area> alone;
    for (int code = 0; code < 256; ++code) {
      ClearDevice();
      Draw(OneChar(code), kX, kY, 1);
      alone.push_back(Cut());
    }
    ClearDevice();
    return alone;
  }
};

TEST_F(SmallFontScreen, EveryCodeInksOnlyInsideItsOwnCell) {
  EXPECT_EQ(SmallFontTextHeight(kDesignSize), 9);
  const GraphicsScreen& screen = TheMachine().screen;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(CodeName(code));
    const std::string text = OneChar(code);
    const int advance = Width(text);
    ASSERT_GE(advance, 2);
    ASSERT_LE(2 * advance, kAreaWidth) << "a pair of characters fits the area";
    SmallFontDraw(text, kX, kY, kDesignSize, [&](int x1, int y1, int x2, int y2) {
      // Straight and 45-degree strokes look the same under every line rasterizer.
      const int dx = std::abs(x2 - x1);
      const int dy = std::abs(y2 - y1);
      EXPECT_TRUE(dx == 0 || dy == 0 || dx == dy) << x1 << "," << y1 << " " << x2 << "," << y2;
    });
    ClearDevice();
    Draw(text, kX, kY, 1);
    int lit = 0;
    for (int y = 0; y < screen.height; ++y) {
      for (int x = 0; x < screen.width; ++x) {
        if (ScreenPixels()[y * screen.width + x] == 0) continue;
        ++lit;
        // The last column of the advance stays blank, as the gap before the next character.
        EXPECT_TRUE(x >= kX && x <= kX + advance - 2 && y >= kY + 1 && y <= kY + 8)
            << "ink at " << x << "," << y;
      }
    }
    if (code == ' ') {
      EXPECT_EQ(lit, 0);
    } else {
      EXPECT_GT(lit, 0) << "nothing to see";
    }
  }
}

TEST_F(SmallFontScreen, CodesWithoutAPrintableGlyphLookLikeNoPrintableCharacter) {
  const std::vector<Area> alone = EachCodeAlone();
  const Area blank;
  for (int code : {0, 1, 9, 13, 27, 31, 127, 128, 176, 200, 224, 255}) {
    SCOPED_TRACE(CodeName(code));
    EXPECT_NE(alone[code], blank);
    for (int printable = 33; printable <= 126; ++printable) {
      EXPECT_NE(alone[code], alone[printable]) << "looks like " << OneChar(printable);
    }
  }
}

// Every pair of codes: drawing a character again in colour 0 removes it and leaves its
// neighbour, as the line input relies on when it erases the caret or backspaces.
TEST_F(SmallFontScreen, ErasingOneCharacterLeavesItsNeighbourIntact) {
  const std::vector<Area> alone = EachCodeAlone();
  const Area blank;
  for (int first = 0; first < 256; ++first) {
    const std::string a = OneChar(first);
    const int second_x = kX + Width(a);
    for (int second = 0; second < 256; ++second) {
      const std::string b = OneChar(second);
      SCOPED_TRACE(CodeName(first) + " then " + CodeName(second));
      ASSERT_LE(Width(a + b), kAreaWidth);
      Area b_alone = blank;
      Overlay(b_alone, alone[second], second_x - kX);
      Area pair = alone[first];
      ASSERT_TRUE(Overlay(pair, alone[second], second_x - kX)) << "the two share pixels";

      Draw(a + b, kX, kY, 1);
      ASSERT_EQ(Cut(), pair);
      Draw(a, kX, kY, 0);
      ASSERT_EQ(Cut(), b_alone) << "erasing the first damages the second";
      Draw(a, kX, kY, 1);
      Draw(b, second_x, kY, 0);
      ASSERT_EQ(Cut(), alone[first]) << "erasing the second damages the first";
      Draw(a + b, kX, kY, 0);
      ASSERT_EQ(Cut(), blank);
    }
  }
}

// Where characters are drawn to compare their rasters with their strokes: a text at (x, y).
struct Spot {
  std::string text;
  int x;
  int y;
};

// The spots of one comparison: each code of `codes` alone, at odd places on the screen and
// across each of its edges (in part off it), all of them as one text, and in groups of a few;
// spots lie apart, so that each pixel on the screen has one text's ink at most.
std::vector<Spot> SpotsOf(int first_code, int codes, int width, int height) {
  std::vector<Spot> spots;
  std::string all;
  for (int i = 0; i < codes; ++i) {
    const std::string text = OneChar(first_code + i);
    all += text;
    const int along_x = 21 + 17 * i;                    // 32 codes: to x = 548
    const int along_y = 23 + 10 * i;                    // to y = 333
    spots.push_back({text, along_x, 37});               // inside, at an odd place
    spots.push_back({text, -3, along_y});               // across the left edge
    spots.push_back({text, width - 4, along_y});        // across the right edge
    spots.push_back({text, width - 8, along_y});        // its 8 columns just on the screen
    spots.push_back({text, along_x, -5});               // across the top edge
    spots.push_back({text, along_x, height - 4});       // across the bottom edge
    spots.push_back({text, along_x + 3, height - 19});  // its 9 rows just on the screen
  }
  spots.push_back({all, 17, 61});
  // Texts of a few characters, as the readout is, each blended whole from a raster of its
  // own; the same texts again once other texts have taken the places they were kept in.
  for (int i = 0; i + 4 <= codes; i += 4) {
    const std::string four = all.substr(static_cast<size_t>(i), 4);
    spots.push_back({four, 21 + 9 * i, 85});
    spots.push_back({four.substr(0, 3) + four, 19 + 16 * i, 109});
    spots.push_back({four, 23 + 9 * i, 133});
  }
  return spots;
}

// The screen before each drawing: every pixel a colour of its own place, so that ink in
// colour 0 shows, and so does a pixel drawn where no ink belongs.
void FillWithPattern(GraphicsScreen& screen) {
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      ScreenPixels()[static_cast<size_t>(y) * screen.width + x] =
          static_cast<uint8_t>((3 * x + 5 * y) % screen.colors);
    }
  }
}

// Text at the design size is drawn from rasters made once: in every colour, for every code,
// at odd places and clipped at each edge of the screen, they light exactly the pixels that
// the character's strokes, drawn as lines in that colour, light.
TEST(SmallFont, RastersLightWhatTheStrokesLight) {
  StartHeadlessGraphics(VGA, VGAMed);
  SetTextStyle(SmallFont, HorizDir, kDesignSize);
  GraphicsScreen& screen = TheMachine().screen;
  ASSERT_EQ(screen.colors, 16);
  for (int first_code = 0; first_code < 256; first_code += 32) {
    const std::vector<Spot> spots = SpotsOf(first_code, 32, screen.width, screen.height);
    for (uint16_t colour = 0; colour < 16; ++colour) {
      SetColor(colour);
      FillWithPattern(screen);
      for (const Spot& spot : spots) {
        SmallFontDraw(spot.text, spot.x, spot.y, kDesignSize, [](int x1, int y1, int x2, int y2) {
          Line(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
               static_cast<int16_t>(y2));
        });
      }
      const std::vector<uint8_t> stroked = ScreenPixels();
      FillWithPattern(screen);
      for (const Spot& spot : spots) {
        OutTextXY(static_cast<int16_t>(spot.x), static_cast<int16_t>(spot.y), spot.text);
      }
      const auto differs =
          std::mismatch(ScreenPixels().begin(), ScreenPixels().end(), stroked.begin());
      if (differs.first != ScreenPixels().end()) {
        const auto at = differs.first - ScreenPixels().begin();
        ADD_FAILURE() << "codes " << first_code << " to " << first_code + 31 << " in colour "
                      << colour << ": pixel " << at % screen.width << "," << at / screen.width
                      << " is " << int{*differs.first} << ", the strokes give "
                      << int{*differs.second};
      }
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

// Each text of the bottom area with what lies to its right: the strip image of the prompt row
// (from 16 cell widths), the end of the rule line at 49 cell widths, or the screen edge. The
// legend's texts are checked against their neighbours where the legend is drawn.
const Placement kPlacements[] = {
    {"300/300", 12, 0, 16, 0},
    {"  1/  1", 12, 0, 16, 0},
    {"INS", 47, 1, 49, 1},
    {"  Press Q to quit, E to quit & erase config.file, R to return to program : _", 0, 0, kScreen,
     0},
    {"   Enter path & file name: C:\\KVOR\\TEXTS\\LETTER.TXT_", 0, 0, kScreen, 0},
    {"   Invalid file name ... Press any key ... ", 0, 0, kScreen, 0},
    {"   Cannot find C:\\KVOR\\TEXTS\\LETTER.TXT ... Press any key  ", 0, 0, kScreen, 0},
    {"   Saved C:\\KVOR\\TEXTS\\LETTER.TXT .. Press any key ... ", 0, 0, kScreen, 0},
    // The most lines a retrieve cuts, within the 49 cells of the prompt row.
    {"   300 lines cut at 49 characters ... Press any key ", 0, 0, 49, 0},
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
