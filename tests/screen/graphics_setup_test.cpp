// The adapter table and the screen geometry for every adapter and both page lengths.
#include "screen/graphics_setup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "charset/keyboard_layouts.h"
#include "config/configuration.h"
#include "graphics_library/graph.h"
#include "support/headless_machine.h"

namespace {

// Checks, for one emulated adapter and one page mode at a time, what graphics set-up decides:
// driver, mode, cell size, colours and page length. Each case pairs those two inputs with literal
// expected results, and the test writes a configuration file, starts the headless machine, runs
// the start-up steps through SetUpGraphics and compares the globals it leaves. The layout rows are
// then recomputed from CellHeight and LegendRowOffset, so a wrong cell size or offset also shows
// up as a wrong pixel position.
struct GeometryCase {
  const char* adapter;
  int page_mode;  // in the configuration file
  int16_t driver;
  int16_t mode;
  int width, height, colors;
  uint16_t cell_width, cell_height;
  uint16_t text, legend, cursor, highlight;
  uint16_t page_lines;
  // From the layout table: bottom of the text rows, the rule line, the strip rows' span
  // and the width the 49 columns use.
  int text_bottom_y, rule_y, strip_top_y, strip_bottom_y, width_used;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter of a
// failing case. It prints the requested page mode, since one adapter can appear with both 16 and
// 32.
void PrintTo(const GeometryCase& c, std::ostream* out) {
  *out << c.adapter << " page mode " << c.page_mode;
}

class GeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(GeometryTest, SetsModeCellColoursAndPage) {
  const GeometryCase& c = GetParam();
  ScratchDirectory scratch;
  // The layout letter is on the second line and the page mode on the third. The temporary stream
  // closes at the end of this statement, so the file is complete before LoadConfiguration runs.
  std::ofstream("kvor.cfg") << "\r\nA\r\n" << c.page_mode << "\r\n";
  MachineOptions options;
  options.adapter = c.adapter;
  StartHeadless("", options);
  LoadConfiguration();
  ChooseKeyboardLayout();
  BuildKeyMaps();
  SetUpGraphics();

  EXPECT_EQ(GraphDriver, c.driver);
  EXPECT_EQ(GraphMode, c.mode);
  const GraphicsScreen& screen = TheMachine().screen;
  // Fatal, unlike the checks around it: without an active screen, the size and layout comparisons
  // below would mean nothing.
  ASSERT_TRUE(screen.active);
  EXPECT_EQ(screen.width, c.width);
  EXPECT_EQ(screen.height, c.height);
  EXPECT_EQ(screen.colors, c.colors);
  EXPECT_EQ(CellWidth, c.cell_width);
  EXPECT_EQ(CellHeight, c.cell_height);
  EXPECT_EQ(TextColor, c.text);
  EXPECT_EQ(LegendColor, c.legend);
  EXPECT_EQ(CursorColor, c.cursor);
  EXPECT_EQ(HighlightColor, c.highlight);
  EXPECT_EQ(PageLines, c.page_lines);
  // The offset follows the resulting page length, not the requested one: egamono asks for 32 lines
  // but gets 16, so its offset is 0.
  EXPECT_EQ(LegendRowOffset, c.page_lines == 32 ? 16 : 0);
  EXPECT_EQ(GetColor(), c.legend) << "the set-up ends with the legend colour";

  const int L = LegendRowOffset;
  // The last text row's image ends on the pixel row shared with the row below.
  EXPECT_EQ(PageLines * CellHeight, c.text_bottom_y);
  // With 32 lines and 9-pixel cells this is 33 * 9 - 3 = 294, between the text bottom at 288 and
  // the strip top at 297.
  EXPECT_EQ((L + 17) * CellHeight - 3, c.rule_y);
  EXPECT_EQ((L + 17) * CellHeight, c.strip_top_y);
  EXPECT_EQ((L + 22) * CellHeight, c.strip_bottom_y);
  EXPECT_EQ(49 * CellWidth + 1, c.width_used);
  // The whole layout lies on the screen, images included.
  EXPECT_LE((L + 22) * CellHeight + 1, c.height);
  // The tightest widths are 638 of 640 with 13-pixel cells and 687 of 720 with 14-pixel cells.
  EXPECT_LE(49 * CellWidth + 1, c.width);
}

// Values follow the field order of GeometryCase. Several adapters expect another one's driver:
// ibm8514 gives VGA, att400 gives CGA and pc3270 gives HercMono.
INSTANTIATE_TEST_SUITE_P(
    Adapters, GeometryTest,
    ::testing::Values(GeometryCase{"cga", 16, CGA, CGAHi, 640, 200, 2, 13, 9, 1, 1, 1, 1, 16, 144,
                                   150, 153, 198, 638},
                      GeometryCase{"mcga", 16, MCGA, MCGAMed, 640, 200, 2, 13, 9, 1, 1, 1, 1, 16,
                                   144, 150, 153, 198, 638},
                      GeometryCase{"ega", 16, EGA, EGALo, 640, 200, 16, 13, 9, 11, 2, 14, 14, 16,
                                   144, 150, 153, 198, 638},
                      GeometryCase{"ega", 32, EGA, EGAHi, 640, 350, 16, 13, 9, 11, 2, 12, 14, 32,
                                   288, 294, 297, 342, 638},
                      GeometryCase{"ega64", 16, EGA64, EGA64Lo, 640, 200, 16, 13, 9, 11, 2, 12, 14,
                                   16, 144, 150, 153, 198, 638},
                      GeometryCase{"ega64", 32, EGA64, EGA64Lo, 640, 200, 16, 13, 9, 11, 2, 12, 14,
                                   16, 144, 150, 153, 198, 638},
                      GeometryCase{"egamono", 32, EGAMono, EGAMonoHi, 640, 350, 2, 13, 15, 1, 1, 1,
                                   1, 16, 240, 252, 255, 330, 638},
                      GeometryCase{"herc", 16, HercMono, HercMonoHi, 720, 348, 2, 14, 15, 1, 1, 1,
                                   1, 16, 240, 252, 255, 330, 687},
                      GeometryCase{"vga", 16, VGA, VGALo, 640, 200, 16, 13, 9, 11, 2, 12, 14, 16,
                                   144, 150, 153, 198, 638},
                      GeometryCase{"vga", 32, VGA, VGAMed, 640, 350, 16, 13, 9, 11, 2, 12, 14, 32,
                                   288, 294, 297, 342, 638},
                      GeometryCase{"ibm8514", 32, VGA, VGAMed, 640, 350, 16, 13, 9, 11, 2, 12, 14,
                                   32, 288, 294, 297, 342, 638},
                      GeometryCase{"att400", 16, CGA, CGAHi, 640, 200, 2, 13, 9, 1, 1, 1, 1, 16,
                                   144, 150, 153, 198, 638},
                      GeometryCase{"pc3270", 32, HercMono, HercMonoHi, 720, 348, 2, 14, 15, 1, 1, 1,
                                   1, 16, 240, 252, 255, 330, 687}));

}  // namespace
