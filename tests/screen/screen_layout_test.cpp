// The start-up screen and the bottom area: rule line, strip, legend, INS indicator, prompt row.
#include <gtest/gtest.h>

#include "emulated_pc/screen_image.h"
#include "start_up_fixture.h"

namespace {

struct LayoutCase {
  StartUpCase start;
  int legend_row_offset;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << c.start.adapter << " page mode " << c.start.page_mode << " layout " << c.start.layout;
}

class ScreenLayoutTest : public ::testing::TestWithParam<LayoutCase> {
 protected:
  void SetUp() override { StartUpToLegend(GetParam().start); }

  ScratchDirectory scratch_;  // for the configuration file; tests run in parallel

  static std::vector<uint8_t> Screen() { return ScreenPixels(); }

  // Whether the image area of cell (column, row) is exactly the image of `glyph`.
  static bool CellShows(int column, int row, uint8_t glyph) {
    std::vector<uint8_t> saved(GlyphImageSize);
    const int x = (column - 1) * CellWidth + 1;
    const int y = (row - 1) * CellHeight;
    GetImage(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + CellWidth),
             static_cast<int16_t>(y + CellHeight), saved.data());
    return std::equal(saved.begin(), saved.end(), GlyphImages[glyph]);
  }

  // Number of pixels of colour `color` in the rectangle from (x1, y1) to (x2, y2).
  static int Count(int x1, int y1, int x2, int y2, int color) {
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) count += Pixel(x, y) == color;
    }
    return count;
  }
};

TEST_P(ScreenLayoutTest, TheTextAreaIsEmpty) {
  EXPECT_EQ(Count(0, 0, TheMachine().screen.width - 1, PageLines * CellHeight, 0),
            TheMachine().screen.width * (PageLines * CellHeight + 1));
}

TEST_P(ScreenLayoutTest, TheRuleLineSpansTheColumnsInTheLegendColour) {
  const int L = GetParam().legend_row_offset;
  ASSERT_EQ(LegendRowOffset, L);
  const int y = (L + 17) * CellHeight - 3;
  EXPECT_EQ(Count(0, y, 49 * CellWidth, y, LegendColor), 49 * CellWidth + 1);
  EXPECT_EQ(Pixel(49 * CellWidth + 1, y), 0);
  EXPECT_EQ(Count(0, y - 1, 49 * CellWidth, y - 1, 0), 49 * CellWidth + 1);
  EXPECT_EQ(Count(0, y + 1, 49 * CellWidth, y + 1, 0), 49 * CellWidth + 1);
}

TEST_P(ScreenLayoutTest, TheStripShowsTheGlyphOfEveryKeyOfTheLayoutInUse) {
  const int L = GetParam().legend_row_offset;
  struct Row {
    int start_column;
    std::string keys;
  };
  const Row rows[] = {{11, "  ~ ! @ # $ % ^ & * ( ) _ +"},
                      {11, "  ` 1 2 3 4 5 6 7 8 9 0 - ="},
                      {14, "  Q W E R T Y U I O P { }"},
                      {15, "  A S D F G H J K L : \""},
                      {16, "  Z X C V B N M < > ?  \\"}};
  for (int r = 0; r < 5; ++r) {
    for (size_t i = 0; i < rows[r].keys.size(); ++i) {
      const uint8_t key = static_cast<uint8_t>(rows[r].keys[i]);
      const int column = rows[r].start_column + static_cast<int>(i);
      EXPECT_TRUE(CellShows(column, L + 18 + r, KeyToGlyph[key]))
          << "strip row " << r + 1 << " key '" << rows[r].keys[i] << "' at column " << column;
    }
  }
  // The first keys stand in columns 13, 13, 16, 17 and 18; the backslash in column 39.
  EXPECT_FALSE(CellShows(13, L + 18, BlankGlyph));
  EXPECT_FALSE(CellShows(18, L + 22, BlankGlyph));
  EXPECT_TRUE(CellShows(17, L + 22, BlankGlyph));
  EXPECT_TRUE(CellShows(39, L + 22, KeyToGlyph['\\']));
}

TEST_P(ScreenLayoutTest, TheLegendTextsStandInTheirRowsAndColumns) {
  const int L = GetParam().legend_row_offset;
  const std::string_view lefts[] = {"F1=Clear Line", "F2=Delete Line", "F3=Insert Line Up",
                                    "F4=Clear Text", "ENTER=Insert Line Down"};
  const std::string_view rights[] = {"F6=Print Text", "F7=Save Text", "F8=Retr.Text",
                                     "F9=Print Font", "ESC=quit"};
  int legend_pixels = 0;
  for (int i = 0; i < 5; ++i) {
    const int top = (L + 17 + i) * CellHeight;
    const std::string_view left = lefts[i];
    const std::string_view right = rights[i];
    EXPECT_EQ(LeftLegend[i], left);
    EXPECT_EQ(RightLegend[i], right);
    const int left_count = Count(1, top + 1, 1 + TextWidth(left) - 1, top + 8, LegendColor);
    const int right_count =
        Count(41 * CellWidth, top + 1, 41 * CellWidth + TextWidth(right) - 1, top + 8, LegendColor);
    EXPECT_GT(left_count, 0) << left;
    EXPECT_GT(right_count, 0) << right;
    legend_pixels += left_count + right_count;
  }
  // Apart from the rule line, every legend-coloured pixel belongs to one of those texts.
  // (On the two-colour screens the glyphs share the colour, so the count covers them too.)
  if (LegendColor != TextColor) {
    const int all =
        Count(0, 0, TheMachine().screen.width - 1, TheMachine().screen.height - 1, LegendColor);
    EXPECT_EQ(all, legend_pixels + 49 * CellWidth + 1);
  }
  // The left texts end before the strip's first key, and the readout's place is free.
  EXPECT_LT(1 + TextWidth("ENTER=Insert Line Down"), 12 * CellWidth);
  EXPECT_EQ(Count(12 * CellWidth, (L + 21) * CellHeight, 16 * CellWidth - 1,
                  (L + 22) * CellHeight - 1, 0),
            4 * CellWidth * CellHeight);
}

// Each legend text ends before what stands right of it on its row, whatever a command is
// called: a left text before the first key of its strip row (the last, on the prompt row,
// before the position readout at 12 cell widths); a right text before the INS indicator on
// the first row, before the end of the rule line on the others.
TEST_P(ScreenLayoutTest, TheLegendTextsEndBeforeWhatStandsRightOfThem) {
  for (size_t i = 0; i < LeftLegend.size(); ++i) {
    // A key's glyph image starts one pixel into its cell, the first key after two blanks.
    const int first_key_x = (KeyboardStripRows[i].start_column + 1) * CellWidth + 1;
    const int left_limit = i + 1 == LeftLegend.size() ? 12 * CellWidth : first_key_x;
    EXPECT_LE(1 + TextWidth(LeftLegend[i]), left_limit) << '"' << LeftLegend[i] << '"';
    const int right_limit = i == 0 ? 47 * CellWidth + 1 : 49 * CellWidth + 1;
    EXPECT_LE(41 * CellWidth + TextWidth(RightLegend[i]), right_limit)
        << '"' << RightLegend[i] << '"';
  }
}

TEST_P(ScreenLayoutTest, TheInsIndicatorIsNotShownAtStartAndErasingItThenChangesNothing) {
  const int L = GetParam().legend_row_offset;
  const int x = 47 * CellWidth + 1;
  const int y = (L + 17) * CellHeight;
  EXPECT_EQ(Count(x, y, x + TextWidth("INS"), y + CellHeight - 1, 0),
            (TextWidth("INS") + 1) * CellHeight);
  const std::vector<uint8_t> before = Screen();
  DrawInsIndicator(true);
  EXPECT_EQ(Screen(), before);
  DrawInsIndicator(false);
  EXPECT_GT(Count(x, y + 1, x + TextWidth("INS") - 1, y + 8, HighlightColor), 0);
  EXPECT_LT(x + TextWidth("INS"), TheMachine().screen.width);
  EXPECT_EQ(GetColor(), LegendColor);
  DrawInsIndicator(true);
  EXPECT_EQ(Screen(), before);
}

TEST_P(ScreenLayoutTest, RestoreBottomAreaPutsBackExactlyWhatThePromptCovered) {
  const int L = GetParam().legend_row_offset;
  const std::vector<uint8_t> before = Screen();
  OpenPromptRow();
  EXPECT_EQ(CursorRow, L + 22);
  EXPECT_EQ(CursorColumn, 50);
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), (L + 21) * CellHeight - 1);
  // The prompt row is blank, the rows above it are as they were.
  EXPECT_EQ(Count(0, (L + 21) * CellHeight, 49 * CellWidth, (L + 22) * CellHeight - 1, 0),
            (49 * CellWidth + 1) * CellHeight);
  SetColor(TextColor);
  OutText("   Enter path & file name: ");
  OutText("C:\\DOCS\\LETTER.TXT_");
  RestoreBottomArea();
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(CursorRow, L + 22);
  EXPECT_EQ(CursorColumn, 50);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenLayoutTest,
    ::testing::Values(LayoutCase{{"vga", 16, 'A'}, 0}, LayoutCase{{"vga", 32, 'B'}, 16},
                      LayoutCase{{"ega", 16, 'C'}, 0}, LayoutCase{{"ega", 32, 'D'}, 16},
                      LayoutCase{{"cga", 16, 'A', true}, 0}, LayoutCase{{"egamono", 16, 'B'}, 0},
                      LayoutCase{{"herc", 16, 'D', true}, 0}));

TEST(ScreenLayout, TheStripShowsTheUkrainianShapesWhenTheyAreInForce) {
  ScratchDirectory scratch;
  for (const bool ukrainian : {false, true}) {
    StartUpToLegend({"vga", 16, 'A', ukrainian});
    // In layout A the key } gives glyph 51, Ъ, which the Ukrainian variants make Ґ.
    const int x = (38 - 1) * CellWidth;  // "}" is the last key of strip row 3
    const int y = 19 * CellHeight;
    std::vector<uint8_t> cell(GlyphImageSize);
    GetImage(static_cast<int16_t>(x + 1), static_cast<int16_t>(y),
             static_cast<int16_t>(x + 1 + CellWidth), static_cast<int16_t>(y + CellHeight),
             cell.data());
    EXPECT_TRUE(std::equal(cell.begin(), cell.end(), GlyphImages[51]));
    // Glyph 51's image is of Ґ (107) exactly when the variants are in force.
    EXPECT_EQ(GlyphPatterns[51] == GlyphPatterns[107], ukrainian);
  }
}

}  // namespace
