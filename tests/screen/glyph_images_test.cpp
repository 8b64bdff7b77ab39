// Glyph images, text drawing and the cursor bar.
#include <gtest/gtest.h>

#include "emulated_pc/screen_image.h"
#include "start_up_fixture.h"

namespace {

class GlyphImagesTest : public ::testing::TestWithParam<StartUpCase> {
 protected:
  void SetUp() override { StartUpToLegend(GetParam()); }

  ScratchDirectory scratch_;  // for the configuration file; tests run in parallel

  // Colour of pixel (x, y) of the cursor cell's image area.
  static int CellPixel(int x, int y) {
    return Pixel((CursorColumn - 1) * CellWidth + 1 + x, (CursorRow - 1) * CellHeight + y);
  }

  // Whether the cell at column `column` of row `row` shows glyph `glyph`, dot for dot.
  static bool ShowsGlyph(int column, int row, uint8_t glyph) {
    const int x0 = (column - 1) * CellWidth;
    const int y0 = (row - 1) * CellHeight;
    const uint16_t color = glyph == CursorGlyph ? CursorColor : TextColor;
    for (int x = 1; x <= CellWidth + 1; ++x) {
      for (int y = 0; y <= CellHeight; ++y) {
        const int pattern_column = x;  // image column i holds pattern column i + 1
        const bool dot = pattern_column >= 2 && pattern_column <= 13 && y >= 1 && y <= 8 &&
                         GlyphDot(GlyphPatterns[glyph], pattern_column, y);
        if (Pixel(x0 + x, y0 + y) != (dot ? color : 0)) return false;
      }
    }
    return true;
  }

  static std::vector<uint8_t> Screen() { return ScreenPixels(); }
};

TEST_P(GlyphImagesTest, EveryImageIsItsGlyphOnColourZero) {
  ClearDevice();
  for (int glyph = 1; glyph <= GlyphCount; ++glyph) {
    CursorColumn = 3;
    CursorRow = 3;
    PutImage(static_cast<int16_t>(2 * CellWidth + 1), static_cast<int16_t>(2 * CellHeight),
             GlyphImages[glyph], CopyPut);
    EXPECT_TRUE(ShowsGlyph(3, 3, static_cast<uint8_t>(glyph))) << "glyph " << glyph;
  }
  EXPECT_EQ(GlyphImageSize,
            ImageSize(0, 0, static_cast<int16_t>(CellWidth), static_cast<int16_t>(CellHeight)));
}

TEST_P(GlyphImagesTest, DrawTextOf49BlanksClearsTheRowAndEndsAtColumn50) {
  CursorRow = 4;
  CursorColumn = 1;
  DrawText(std::string(49, 'W'));
  CursorColumn = 1;
  DrawText(std::string(49, ' '));
  EXPECT_EQ(CursorColumn, 50);
  for (int x = 0; x < TheMachine().screen.width; ++x) {
    for (int y = 3 * CellHeight; y <= 4 * CellHeight; ++y)
      ASSERT_EQ(Pixel(x, y), 0) << x << "," << y;
  }
}

TEST_P(GlyphImagesTest, DrawTextDrawsAtMost49Characters) {
  CursorRow = 2;
  CursorColumn = 1;
  const std::vector<uint8_t> before = Screen();
  DrawText(std::string(49, ' ') + "WWWWW");
  EXPECT_EQ(CursorColumn, 50);
  EXPECT_EQ(Screen(), before) << "nothing of the characters past the 49th";
  CursorColumn = 1;
  DrawText(std::string(48, 'Z') + "QW");
  EXPECT_TRUE(ShowsGlyph(49, 2, KeyToGlyph['Q']));
  DrawText("");
  EXPECT_EQ(CursorColumn, 50);
}

TEST_P(GlyphImagesTest, ShowTwiceThenHideOnceRemovesTheBar) {
  CursorRow = 5;
  CursorColumn = 7;
  DrawGlyph('a');
  const std::vector<uint8_t> with_letter = Screen();
  ShowCursor();
  ShowCursor();
  EXPECT_NE(Screen(), with_letter);
  HideCursor();
  // 'a' has no dots in the bottom row, so the cell is as it was.
  EXPECT_EQ(Screen(), with_letter);
  HideCursor();  // on a cell without the bar, it draws the bar
  EXPECT_EQ(CellPixel(5, 8), CursorColor);
}

TEST_P(GlyphImagesTest, ALitPixelUnderTheBarLosesTheBarsColourBits) {
  // The comma has a dot in the bottom row; show and hide the cursor over it.
  CursorRow = 6;
  CursorColumn = 10;
  const uint8_t comma_key = GlyphToKey[75];
  DrawGlyph(comma_key);
  std::vector<std::pair<int, int>> lit;
  for (int x = 1; x <= 12; ++x) {
    if (CellPixel(x, 8) == TextColor) lit.emplace_back(x, 8);
  }
  ASSERT_FALSE(lit.empty());
  const std::vector<uint8_t> before = Screen();
  ShowCursor();
  HideCursor();
  const int expected = TextColor & ~CursorColor;
  for (const auto& [x, y] : lit) EXPECT_EQ(CellPixel(x, y), expected);
  // Every other pixel is unchanged.
  std::vector<uint8_t> after = Screen();
  for (const auto& [x, y] : lit) {
    const size_t i =
        static_cast<size_t>(((CursorRow - 1) * CellHeight + y)) * TheMachine().screen.width +
        (CursorColumn - 1) * CellWidth + 1 + x;
    after[i] = before[i];
  }
  EXPECT_EQ(after, before);
}

TEST_P(GlyphImagesTest, RenderGlyphClampsTheCursorIntoTheTextArea) {
  ClearDevice();
  CursorColumn = 0;
  CursorRow = 0;
  RenderGlyph(1);
  EXPECT_EQ(CursorColumn, 1);
  EXPECT_EQ(CursorRow, 1);
  EXPECT_TRUE(ShowsGlyph(1, 1, 1));
  CursorColumn = 60;
  CursorRow = 40;
  RenderGlyph(13);
  EXPECT_EQ(CursorColumn, 49);
  EXPECT_EQ(CursorRow, PageLines);
  EXPECT_TRUE(ShowsGlyph(49, PageLines, 13));
}

TEST_P(GlyphImagesTest, ACharacterWithoutAGlyphDrawsAnEmptyCell) {
  CursorRow = 3;
  CursorColumn = 3;
  DrawGlyph('W');
  DrawGlyph(7);
  EXPECT_TRUE(ShowsGlyph(3, 3, BlankGlyph));
  // Characters that stand for glyphs without a key draw those glyphs.
  DrawGlyph(static_cast<uint8_t>(GlyphKeyBase + 97 - 1));
  EXPECT_TRUE(ShowsGlyph(3, 3, 97));
}

INSTANTIATE_TEST_SUITE_P(Screens, GlyphImagesTest,
                         ::testing::Values(StartUpCase{"vga", 16}, StartUpCase{"ega", 16},
                                           StartUpCase{"ega", 32}, StartUpCase{"cga", 16},
                                           StartUpCase{"herc", 16, 'B', true}),
                         [](const auto& param_info) {
                           return std::string(param_info.param.adapter) +
                                  std::to_string(param_info.param.page_mode);
                         });

}  // namespace
