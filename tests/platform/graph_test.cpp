// The graphics library: image operations, lines, colours, text and the current position,
// registration, detection and modes.
#include "graphics_library/graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "emulated_pc/screen_image.h"
#include "support/headless_machine.h"

namespace {

// A 16-colour 640 × 200 screen (VGA, VGALo) to draw on.
class GraphTest : public ::testing::Test {
 protected:
  // Runs before each test of this fixture and of PutModeTest and ClipTest, which derive from it,
  // so their coordinates can count on x from 0 to 639 and y from 0 to 199.
  void SetUp() override { StartHeadlessGraphics(VGA, VGALo); }

  // Returned by value, so that a snapshot taken before a drawing stays as it was while the screen
  // changes.
  static std::vector<uint8_t> Pixels() { return ScreenPixels(); }

  // The colour numbers of the rectangle (x, y, w, h), row by row.
  static std::vector<int> Area(int x, int y, int w, int h) {
    std::vector<int> area;
    for (int row = y; row < y + h; ++row) {
      for (int column = x; column < x + w; ++column) {
        area.push_back(GetPixel(static_cast<int16_t>(column), static_cast<int16_t>(row)));
      }
    }
    return area;
  }

  // A saved 3 × 2 image with the colours 1 2 3 / 4 5 6, taken from the screen's top left.
  static std::vector<uint8_t> SampleImage() {
    const int colors[] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i) {
      // The remainder gives the column and the quotient the row: i = 4 puts colour 5 at (1, 1).
      PutPixel(static_cast<int16_t>(i % 3), static_cast<int16_t>(i / 3),
               static_cast<uint16_t>(colors[i]));
    }
    std::vector<uint8_t> image(ImageSize(0, 0, 2, 1));
    GetImage(0, 0, 2, 1, image.data());
    // Wipes the whole screen, not just the sample, so a test must take its sample before it draws
    // anything it wants to keep.
    ClearDevice();
    return image;
  }
};

TEST_F(GraphTest, RectanglesIncludeBothCorners) {
  EXPECT_EQ(ImageSize(0, 0, 0, 0), ImageSize(5, 5, 5, 5));
  // The room for one pixel with the header included; subtracting it below leaves only what the
  // further pixels take.
  const uint16_t one = ImageSize(0, 0, 0, 0);
  // Each further pixel of a rectangle takes the same room: a 3 × 2 rectangle holds 6.
  EXPECT_EQ(ImageSize(0, 0, 2, 1) - one, 5 * (ImageSize(0, 0, 1, 0) - one));
  // Both rectangles are 14 × 10: the size depends on the extent, not on the place.
  EXPECT_EQ(ImageSize(10, 20, 23, 29), ImageSize(0, 0, 13, 9));
  EXPECT_EQ(ImageSize(0, 0, 639, 199), 0) << "a whole screen does not fit in 64 KB";
}

TEST_F(GraphTest, GetImageWritesExactlyImageSizeBytes) {
  PutPixel(13, 9, 7);
  const uint16_t size = ImageSize(0, 0, 13, 9);
  // The 16 bytes past the image hold a known value, so a write beyond the size that ImageSize gave
  // shows up as a changed byte.
  std::vector<uint8_t> buffer(size + 16, 0xEE);
  GetImage(0, 0, 13, 9, buffer.data());
  for (size_t i = size; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << i;
  ClearDevice();
  // Pixel (13, 9) of the image lands at (113, 109), the last one inside it; the two checks after
  // it look just past the right and bottom edges.
  PutImage(100, 100, buffer.data(), CopyPut);
  EXPECT_EQ(GetPixel(113, 109), 7) << "the bottom right corner belongs to the image";
  EXPECT_EQ(GetPixel(114, 109), 0);
  EXPECT_EQ(GetPixel(113, 110), 0);
}

struct PutCase {
  uint16_t mode;
  std::vector<int> expected;  // the 3 × 2 area after putting 1 2 3 / 4 5 6 on 12 12 12 / 3 3 3
};

// GoogleTest finds this overload by the argument's type and uses it to name the case in its
// messages, in place of a dump of bytes.
void PrintTo(const PutCase& c, std::ostream* out) {
  *out << "put mode " << c.mode;
}

class PutModeTest : public GraphTest, public ::testing::WithParamInterface<PutCase> {};

TEST_P(PutModeTest, CombinesEachPixelByTheMode) {
  // Taken before the background is drawn, because SampleImage clears the screen.
  const std::vector<uint8_t> image = SampleImage();
  for (int x = 0; x < 3; ++x) {
    PutPixel(static_cast<int16_t>(50 + x), 50, 12);
    PutPixel(static_cast<int16_t>(50 + x), 51, 3);
  }
  PutImage(50, 50, image.data(), GetParam().mode);
  EXPECT_EQ(Area(50, 50, 3, 2), GetParam().expected);
  // The row above the image, one pixel wider than it on both sides; the next check covers the
  // column to its right.
  EXPECT_EQ(Area(49, 49, 5, 1), std::vector<int>(5, 0)) << "nothing drawn around it";
  EXPECT_EQ(Area(53, 50, 1, 2), std::vector<int>(2, 0));
}

// The upper row lies on 12 and the lower on 3. XOR gives 1 ^ 12 = 13 and 4 ^ 3 = 7, OR gives 4 | 3
// = 7, and AND gives 5 & 3 = 1. NotPut takes no account of the background and inverts the four
// bits of the image's colour, so 1 becomes 14.
INSTANTIATE_TEST_SUITE_P(Modes, PutModeTest,
                         ::testing::Values(PutCase{CopyPut, {1, 2, 3, 4, 5, 6}},
                                           PutCase{XORPut, {13, 14, 15, 7, 6, 5}},
                                           PutCase{OrPut, {13, 14, 15, 7, 7, 7}},
                                           PutCase{AndPut, {0, 0, 0, 0, 1, 2}},
                                           PutCase{NotPut, {14, 13, 12, 11, 10, 9}}));

// Rows are put eight pixels at a time and the rest in smaller parts, a cell's rows (8 to 16
// pixels, the adapters' cells with their size known) as two words: every width from 1 to 19,
// in two rows and in the cells' 10 and 16, puts each pixel once, by its mode, and nothing
// beside the image.
TEST_F(GraphTest, EveryWidthPutsEachPixelOnceAndNothingBeside) {
  const struct {
    uint16_t mode;
    int (*combine)(int screen, int image);
  } modes[] = {
      {CopyPut, [](int, int image) { return image; }},
      {XORPut, [](int screen, int image) { return screen ^ image; }},
      {OrPut, [](int screen, int image) { return screen | image; }},
      {AndPut, [](int screen, int image) { return screen & image; }},
  };
  // Neighbouring pixels differ in colour, so a pixel put one place off, or put twice under XOR,
  // does not pass by chance.
  const auto background = [](int x, int y) { return (x * 5 + y * 3) % 16; };
  for (const auto& m : modes) {
    for (const int height : {2, 10, 16}) {
      for (int width = 1; width <= 19; ++width) {
        // The background is drawn anew for each width, with a margin around the image at (101,
        // 51): one column on the left, one row above and below, and at least four columns on the
        // right, as 24 - 1 - 19 = 4.
        for (int y = 0; y < height + 2; ++y) {
          for (int x = 0; x < 24; ++x) {
            PutPixel(static_cast<int16_t>(100 + x), static_cast<int16_t>(50 + y),
                     static_cast<uint16_t>(background(x, y)));
          }
        }
        std::vector<uint8_t> image(
            ImageSize(0, 0, static_cast<int16_t>(width - 1), static_cast<int16_t>(height - 1)));
        // Called for the header with the width and height; the pixels it saves are overwritten
        // below.
        GetImage(0, 0, static_cast<int16_t>(width - 1), static_cast<int16_t>(height - 1),
                 image.data());
        // A pixel takes one byte, so counting back from the end finds the first one without naming
        // the header's size.
        uint8_t* pixels = image.data() + image.size() - height * width;  // after the header
        // Every colour, 0 among them, in every column.
        for (int i = 0; i < height * width; ++i) pixels[i] = static_cast<uint8_t>((i * 7 + 1) % 16);
        PutImage(101, 51, image.data(), m.mode);
        for (int y = 0; y < height + 2; ++y) {
          for (int x = 0; x < 24; ++x) {
            // The image starts at (1, 1) of the drawn area, hence the minus ones in the index:
            // with width 3, the area's pixel (2, 2) is image pixel 1 * 3 + 1 = 4.
            const bool inside = x >= 1 && x <= width && y >= 1 && y <= height;
            const int expected = inside
                                     ? m.combine(background(x, y), pixels[(y - 1) * width + x - 1])
                                     : background(x, y);
            // ASSERT ends the test at the first wrong pixel; EXPECT could print thousands of
            // messages for one mistake.
            ASSERT_EQ(GetPixel(static_cast<int16_t>(100 + x), static_cast<int16_t>(50 + y)),
                      expected)
                << "mode " << m.mode << ", " << width << " × " << height << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST_F(GraphTest, XorTwiceLeavesTheScreenAsItWas) {
  const std::vector<uint8_t> image = SampleImage();
  // A block of 8 × 5 pixels at (300, 100) in changing colours; the 3 × 2 image put at (302, 101)
  // lies wholly inside it.
  for (int i = 0; i < 40; ++i) {
    PutPixel(static_cast<int16_t>(300 + i % 8), static_cast<int16_t>(100 + i / 8),
             static_cast<uint16_t>(i % 16));
  }
  const std::vector<uint8_t> before = Pixels();
  PutImage(302, 101, image.data(), XORPut);
  // Without this check a PutImage that drew nothing would pass the test.
  EXPECT_NE(Pixels(), before);
  PutImage(302, 101, image.data(), XORPut);
  EXPECT_EQ(Pixels(), before);
}

// The image's top left corner goes to (x, y), which may lie off the screen; `edge` only names the
// case in messages.
struct ClipCase {
  const char* edge;
  int16_t x, y;
  // Screen pixels that must show which image colour (0 where the image is cut away).
  std::vector<std::pair<std::pair<int, int>, int>> pixels;
};

void PrintTo(const ClipCase& c, std::ostream* out) {
  *out << c.edge << " edge";
}

class ClipTest : public GraphTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipTest, ImagesAreClippedAtTheScreensEdges) {
  const std::vector<uint8_t> image = SampleImage();
  // On a cleared screen these three modes all leave the image's own colours, so one list of
  // expected pixels serves them all. AndPut would leave 0 everywhere and NotPut the inverted
  // colours.
  for (const uint16_t mode : {CopyPut, XORPut, OrPut}) {
    // Needed for each mode: an XORPut over the image left by the CopyPut before it would erase it.
    ClearDevice();
    PutImage(GetParam().x, GetParam().y, image.data(), mode);
    for (const auto& [where, color] : GetParam().pixels) {
      EXPECT_EQ(GetPixel(static_cast<int16_t>(where.first), static_cast<int16_t>(where.second)),
                color)
          << GetParam().edge << " mode " << mode << " at " << where.first << "," << where.second;
    }
  }
}

// At x = -2 only the image's third column is left, so colours 3 and 6 show at x = 0. At y = -1
// only the lower row 4 5 6 is left, and it shows at y = 0.
INSTANTIATE_TEST_SUITE_P(
    Edges, ClipTest,
    ::testing::Values(ClipCase{"left", -2, 10, {{{0, 10}, 3}, {{0, 11}, 6}, {{1, 10}, 0}}},
                      ClipCase{"top", 10, -1, {{{10, 0}, 4}, {{12, 0}, 6}, {{10, 1}, 0}}},
                      ClipCase{"right", 638, 10, {{{638, 10}, 1}, {{639, 11}, 5}}},
                      ClipCase{"bottom", 10, 199, {{{10, 199}, 1}, {{12, 199}, 3}}},
                      ClipCase{"corner", 638, 199, {{{638, 199}, 1}, {{639, 199}, 2}}},
                      ClipCase{"wholly off", 700, 300, {{{639, 199}, 0}}}));

// A cell image, which is copied by a way of its own, is clipped at every edge as any image.
TEST_F(GraphTest, CellImagesAreClippedAtTheScreensEdges) {
  // The cell's colours run from 1 to 15 and leave out 0, so a missing pixel cannot be taken for
  // one of the cell's own.
  for (int16_t x = 0; x < 14; ++x) {
    for (int16_t y = 0; y < 10; ++y) PutPixel(x, y, static_cast<uint16_t>(1 + (x + y) % 15));
  }
  std::vector<uint8_t> cell(ImageSize(0, 0, 13, 9));
  GetImage(0, 0, 13, 9, cell.data());
  const auto cell_pixel = [](int x, int y) { return 1 + (x + y) % 15; };
  // The cell is 14 × 10, so (-20, -20) puts it wholly off the screen, (630, 50) leaves ten of its
  // columns and (636, 196) a corner of 4 × 4.
  const struct {
    int16_t x, y;
  } places[] = {{-3, 50}, {50, -2}, {-20, -20}, {630, 50}, {50, 195}, {636, 196}, {-1, 0}};
  for (const auto& place : places) {
    ClearDevice();
    PutImage(place.x, place.y, cell.data(), CopyPut);
    // The expected picture covers the whole screen, so a part that was cut off at one edge and
    // came out at another is noticed too. For x = -3, screen column 0 must show cell column 3.
    std::vector<int> expected;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 640; ++x) {
        const int cx = x - place.x;
        const int cy = y - place.y;
        expected.push_back(cx >= 0 && cx < 14 && cy >= 0 && cy < 10 ? cell_pixel(cx, cy) : 0);
      }
    }
    EXPECT_EQ(Area(0, 0, 640, 200), expected) << "at " << place.x << "," << place.y;
  }
}

TEST_F(GraphTest, GetImageSavesPixelsOffTheScreenAsColourZero) {
  PutPixel(0, 0, 9);
  // The corners (-1, -1) and (0, 0) enclose 2 × 2 pixels, of which only the last lies on the
  // screen; that is why 9 comes out at the bottom right.
  std::vector<uint8_t> image(ImageSize(-1, -1, 0, 0));
  GetImage(-1, -1, 0, 0, image.data());
  ClearDevice();
  PutImage(10, 10, image.data(), CopyPut);
  EXPECT_EQ(Area(10, 10, 2, 2), (std::vector<int>{0, 0, 0, 9}));
}

// Rectangles across each edge, beyond it, and wider than the screen, saved from a screen
// whose every pixel has a colour of its place and put back at (put_x, put_y): what was on
// the screen comes back, and colour 0 where the rectangle lay off it.
TEST_F(GraphTest, GetImageTakesWhatLiesOnTheScreenAtEveryEdge) {
  // The colours run from 1 to 15, so a 0 in a result can only stand for a place off the screen.
  for (int16_t y = 0; y < 200; ++y) {
    for (int16_t x = 0; x < 640; ++x) PutPixel(x, y, static_cast<uint16_t>(1 + (x + 3 * y) % 15));
  }
  const std::vector<uint8_t> screen = Pixels();
  const auto before = [&screen](int x, int y) {
    // One byte to a pixel, row after row, 640 to a row. The bounds are tested first, since x = -1
    // would otherwise read the end of the row above.
    return x < 0 || y < 0 || x >= 640 || y >= 200 ? 0 : int{screen[y * 640 + x]};
  };
  const struct {
    const char* name;
    int16_t x1, y1, x2, y2;
    int16_t put_x, put_y;
  } cases[] = {
      {"left", -3, 5, 4, 8, 20, 20},
      {"right", 636, 5, 643, 8, 20, 20},
      {"top", 10, -2, 15, 3, 20, 20},
      {"bottom", 10, 197, 15, 202, 20, 20},
      {"corner", 642, 202, 637, 197, 20, 20},
      {"beyond the right", 700, 10, 705, 12, 20, 20},
      {"beyond the left", -20, 10, -10, 12, 20, 20},
      {"wider", -5, 100, 650, 101, 0, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The "corner" case names its bottom right corner first, (642, 202) to (637, 197), so the top
    // left has to be worked out: (637, 197), with 6 × 6 pixels.
    const int left = std::min(c.x1, c.x2);
    const int top = std::min(c.y1, c.y2);
    const int width = std::abs(c.x2 - c.x1) + 1;
    const int height = std::abs(c.y2 - c.y1) + 1;
    std::vector<uint8_t> image(ImageSize(c.x1, c.y1, c.x2, c.y2));
    GetImage(c.x1, c.y1, c.x2, c.y2, image.data());
    ClearDevice();
    PutImage(c.put_x, c.put_y, image.data(), CopyPut);
    // PutImage cuts the image at the right edge, so only the columns that fit are compared: the
    // "wider" case is 656 pixels wide but shows 640, the first five of them 0 because it starts at
    // x = -5.
    const int shown = std::min(width, 640 - c.put_x);
    std::vector<int> expected;
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < shown; ++column)
        expected.push_back(before(left + column, top + row));
    }
    EXPECT_EQ(Area(c.put_x, c.put_y, shown, height), expected);
    // Puts the full pattern back, because the next case saves from it and this one has cleared the
    // screen and drawn on it.
    ScreenPixels() = screen;
  }
}

TEST_F(GraphTest, LinesIncludeBothEndsAndAreOnePixelWide) {
  SetColor(2);
  Line(10, 20, 14, 20);
  EXPECT_EQ(Area(9, 20, 7, 1), (std::vector<int>{0, 2, 2, 2, 2, 2, 0}));
  EXPECT_EQ(Area(10, 19, 5, 1), std::vector<int>(5, 0));
  // Drawn upwards, from y = 30 to 27: four pixels, with the blank ones at 26 and 31 looked at as
  // well.
  Line(30, 30, 30, 27);
  EXPECT_EQ(Area(30, 26, 1, 6), (std::vector<int>{0, 2, 2, 2, 2, 0}));
  Line(50, 50, 53, 53);
  EXPECT_EQ(Area(50, 50, 4, 4), (std::vector<int>{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2}));
  Line(-5, 0, 3, 0);  // clipped, not wrapped
  EXPECT_EQ(Area(0, 0, 5, 1), (std::vector<int>{2, 2, 2, 2, 0}));
  EXPECT_EQ(GetPixel(639, 199), 0);
}

TEST_F(GraphTest, ColoursAndClearing) {
  EXPECT_EQ(GetColor(), 15) << "InitGraph starts with the highest colour";
  SetColor(11);
  EXPECT_EQ(GetColor(), 11);
  PutPixel(5, 5, 14);
  // Moves away from (0, 0), so that the checks below show that ClearDevice brings the current
  // position back.
  MoveTo(40, 40);
  ClearDevice();
  EXPECT_EQ(Pixels(), std::vector<uint8_t>(640 * 200, 0));
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
}

TEST_F(GraphTest, OutTextMovesTheCurrentPositionByTheTextWidthAndOutTextXYDoesNot) {
  SetTextStyle(SmallFont, HorizDir, 4);
  MoveTo(10, 20);
  // Relative to (10, 20), so the position becomes (15, 17), where the text starts.
  MoveRel(5, -3);
  EXPECT_EQ(GetX(), 15);
  EXPECT_EQ(GetY(), 17);
  OutText("Save");
  EXPECT_EQ(GetX(), 15 + TextWidth("Save"));
  EXPECT_EQ(GetY(), 17);
  OutTextXY(100, 100, "Text");
  EXPECT_EQ(GetX(), 15 + TextWidth("Save"));
  EXPECT_GT(TextWidth("Save Text"), TextWidth("Save"));
}

TEST_F(GraphTest, TextDrawnAgainInColourZeroIsErased) {
  SetTextStyle(SmallFont, HorizDir, 4);
  PutPixel(0, 0, 5);  // something else on the screen stays
  const std::vector<uint8_t> before = Pixels();
  SetColor(11);
  OutTextXY(20, 30, "F7=Save Text  300/300 INS");
  // Makes sure that the text was drawn at all; otherwise the comparison after the erase would
  // prove nothing.
  EXPECT_NE(Pixels(), before);
  SetColor(0);
  // Erasing relies on the same style, place and string, so that the strokes cover the same pixels.
  // It gives back the old screen only because the ground under the text had colour 0.
  OutTextXY(20, 30, "F7=Save Text  300/300 INS");
  EXPECT_EQ(Pixels(), before);
}

TEST_F(GraphTest, TextHasNoBackground) {
  SetTextStyle(SmallFont, HorizDir, 4);
  for (int x = 0; x < 60; ++x) {
    for (int y = 0; y < 12; ++y) PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), 4);
  }
  SetColor(14);
  OutTextXY(0, 0, "A b");
  int red = 0;
  int yellow = 0;
  for (const int color : Area(0, 0, 60, 12)) {
    // A comparison counts as 1 or 0, so each sum is the number of pixels in that colour.
    red += color == 4;
    yellow += color == 14;
  }
  EXPECT_GT(yellow, 0);
  // The area has 720 pixels. A third colour among them, such as a box of 0 behind the letters,
  // would make the sum smaller.
  EXPECT_EQ(red + yellow, 60 * 12) << "only the strokes change colour";
}

// A frontend presents the screen again only when its generation has moved: every drawing that
// changes a pixel moves it, and one that leaves every pixel as it was (a pixel, an image or a
// text drawn again over itself, a text erased where none is) does not. A cell copied over the
// same cell may still move it: it is not compared, to keep the page's redraw fast.
TEST_F(GraphTest, OnlyADrawingThatChangesAPixelMovesTheGeneration) {
  SetTextStyle(SmallFont, HorizDir, 4);
  std::vector<uint8_t> cell(ImageSize(0, 0, 13, 9));
  for (int16_t x = 0; x < 14; x += 3) PutPixel(x, 9, 5);
  GetImage(0, 0, 13, 9, cell.data());
  // Taken after the cell has been saved, because SampleImage clears the screen.
  const std::vector<uint8_t> small = SampleImage();
  std::vector<uint8_t> zeros = small;
  // The first four bytes are the width and height and must stay. XOR with 0 and AND with 15 change
  // no pixel, so these two images must leave the generation alone even the first time.
  std::fill(zeros.begin() + 4, zeros.end(), 0);
  std::vector<uint8_t> ones = small;
  std::fill(ones.begin() + 4, ones.end(), 15);
  // The cases run in this order on one screen: the readout in colour 0 erases what the case before
  // it drew, so its first time changes pixels and its second does not.
  const struct {
    const char* name;
    void (*draw)();
  } cases[] = {
      {"a pixel", [] { PutPixel(300, 150, 9); }},
      {"a pixel off the screen", [] { PutPixel(-1, 150, 9); }},
      {"the readout", [] { OutTextXY(156, 190, " 26/  1"); }},
      {"the readout in colour 0", [] { SetColor(0), OutTextXY(156, 190, " 26/  1"); }},
      {"a wide text", [] { OutTextXY(2, 170, "Press Q to quit, E to quit & erase config.file"); }},
      {"a text across the edge", [] { OutTextXY(630, 10, "12"); }},
      {"a line", [] { SetColor(3), Line(400, 20, 430, 24); }},
  };
  const struct {
    const char* name;
    const std::vector<uint8_t>* image;
    uint16_t mode;
  } puts[] = {
      {"a cell copied", &cell, CopyPut},    {"a cell ORed", &cell, OrPut},
      {"an image copied", &small, CopyPut}, {"an image ORed", &small, OrPut},
      {"zeros XORed", &zeros, XORPut},      {"ones ANDed", &ones, AndPut},
      {"an image NOTed", &small, NotPut},
  };
  // Draws the same thing twice and asks each time that the generation moved exactly when a pixel
  // changed. `may_move` lifts this only for a drawing that left the pixels as they were; one that
  // changed them must still move it.
  const auto check = [](const char* name, const auto& draw, bool may_move) {
    // Some cases leave another colour set, such as 0 after the erased readout, in which the wide
    // text would change nothing.
    SetColor(11);
    for (int time = 1; time <= 2; ++time) {
      // The pixels are read before the generation, here and after the drawing: reading the screen
      // can bring out text that the library holds back, and that moves the generation.
      const std::vector<uint8_t> before = Pixels();
      const uint64_t generation = ScreenGeneration();
      draw();
      const bool changed = Pixels() != before;
      const bool moved = ScreenGeneration() != generation;
      if (changed || !may_move) {
        EXPECT_EQ(moved, changed) << name << ", drawn a " << (time == 1 ? "first" : "second")
                                  << " time: " << (changed ? "changed" : "left the pixels");
      }
    }
  };
  for (const auto& c : cases) check(c.name, c.draw, false);
  for (const auto& p : puts) {
    const auto put = [&p] { PutImage(200, 100, p.image->data(), p.mode); };
    // The images are told apart by address, so only the cell copied with CopyPut is let off; the
    // same cell put with OrPut is held to the strict rule.
    check(p.name, put, p.image == &cell && p.mode == CopyPut);
  }
}

TEST(GraphSetupTest, RegistrationAcceptsOnlyTheModulesHeldInTheProgram) {
  // Starts the machine without a graphics mode: registration comes before InitGraph and must work
  // without a screen.
  StartHeadless();
  for (const GraphicsModule* driver : {&CGADriver, &EGAVGADriver, &HercDriver}) {
    EXPECT_GE(RegisterBGIdriver(driver), 0);
  }
  for (const GraphicsModule* font :
       {&GothicFontData, &SansSerifFontData, &SmallFontData, &TriplexFontData}) {
    EXPECT_GE(RegisterBGIfont(font), 0);
  }
  const char not_a_module[16] = "not a driver";
  EXPECT_LT(RegisterBGIdriver(not_a_module), 0);
  EXPECT_LT(RegisterBGIfont(not_a_module), 0);
  // Drivers and fonts are not interchangeable, even when the module is a genuine one of the other
  // kind.
  EXPECT_LT(RegisterBGIdriver(&SmallFontData), 0) << "a font is not a driver";
  EXPECT_LT(RegisterBGIfont(&CGADriver), 0);
}

// Goes through three refusals in turn: no driver registered, only one for another adapter, and
// then the right driver with a mode it does not have. The registrations add up, so the order of
// the steps matters.
TEST(GraphSetupTest, InitGraphNeedsARegisteredDriver) {
  StartHeadless();
  int16_t driver = VGA;
  int16_t mode = VGALo;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grFileNotFound);
  EXPECT_FALSE(TheMachine().screen.active);
  RegisterBGIdriver(&CGADriver);
  // Set again before each call, so that InitGraph is asked for VGA whatever the failed call left
  // in the variable.
  driver = VGA;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grFileNotFound) << "the CGA driver does not serve VGA";
  RegisterBGIdriver(&EGAVGADriver);
  driver = VGA;
  mode = 7;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grInvalidMode);
}

// `driver` is the number that DetectGraph must report, or the error code grNotDetected where there
// is no adapter.
struct AdapterCase {
  const char* adapter;
  int16_t driver;
  int16_t best_mode;
};

void PrintTo(const AdapterCase& c, std::ostream* out) {
  *out << c.adapter;
}

class DetectTest : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(DetectTest, ReportsTheAdapterOfTheOption) {
  MachineOptions options;
  options.adapter = GetParam().adapter;
  StartHeadless("", options);
  int16_t driver = 0;
  int16_t mode = 0;
  DetectGraph(driver, mode);
  EXPECT_EQ(driver, GetParam().driver);
  // Without an adapter there is no best mode, so the 0 in the "none" case is not compared.
  if (driver > 0) {
    EXPECT_EQ(mode, GetParam().best_mode);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, DetectTest,
    ::testing::Values(AdapterCase{"none", grNotDetected, 0}, AdapterCase{"cga", CGA, CGAHi},
                      AdapterCase{"mcga", MCGA, MCGAHi}, AdapterCase{"ega", EGA, EGAHi},
                      AdapterCase{"ega64", EGA64, EGA64Hi},
                      AdapterCase{"egamono", EGAMono, EGAMonoHi},
                      AdapterCase{"ibm8514", IBM8514, IBM8514Hi},
                      AdapterCase{"herc", HercMono, HercMonoHi},
                      AdapterCase{"att400", ATT400, ATT400Hi}, AdapterCase{"vga", VGA, VGAHi},
                      AdapterCase{"pc3270", PC3270, PC3270Hi}));

// `colors` is how many colours the mode has, not the highest colour number, which is one less.
struct ModeCase {
  int16_t driver;
  int16_t mode;
  int width, height, colors;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
  *out << "driver " << c.driver << " mode " << c.mode;
}

class ModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeTest, InitGraphSetsTheModesScreen) {
  StartHeadless();
  // All three are registered so that one body serves every adapter; InitGraph has to find the one
  // that fits.
  for (const GraphicsModule* module : {&CGADriver, &EGAVGADriver, &HercDriver}) {
    RegisterBGIdriver(module);
  }
  int16_t driver = GetParam().driver;
  int16_t mode = GetParam().mode;
  InitGraph(driver, mode, "");
  // The checks below need a screen, so a failed start ends the case here.
  ASSERT_EQ(GraphResult(), grOk);
  // A reference, not a copy: the last check reads `active` through it after CloseGraph and must
  // see the new state.
  const GraphicsScreen& screen = TheMachine().screen;
  EXPECT_TRUE(screen.active);
  EXPECT_EQ(screen.width, GetParam().width);
  EXPECT_EQ(screen.height, GetParam().height);
  EXPECT_EQ(screen.colors, GetParam().colors);
  EXPECT_EQ(GetMaxX(), GetParam().width - 1);
  EXPECT_EQ(GetMaxY(), GetParam().height - 1);
  // The zeros are counted from the screen itself, so this shows that it starts blank, not that its
  // size is right.
  EXPECT_EQ(ScreenPixels(), std::vector<uint8_t>(ScreenPixels().size(), 0));
  // Colour numbers are taken modulo the mode's colours: 11 is 1 in the two-colour modes.
  PutPixel(0, 0, 11);
  EXPECT_EQ(GetPixel(0, 0), GetParam().colors == 2 ? 1 : 11);
  CloseGraph();
  EXPECT_FALSE(screen.active);
}

// MCGAMed and EGAMonoHi are here for their two colours: in these modes the pixel put with 11 must
// read back as 11 % 2 = 1, while with 16 colours it stays 11.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeTest,
    ::testing::Values(ModeCase{CGA, CGAHi, 640, 200, 2}, ModeCase{MCGA, MCGAMed, 640, 200, 2},
                      ModeCase{EGA, EGALo, 640, 200, 16}, ModeCase{EGA, EGAHi, 640, 350, 16},
                      ModeCase{EGA64, EGA64Lo, 640, 200, 16},
                      ModeCase{EGAMono, EGAMonoHi, 640, 350, 2},
                      ModeCase{HercMono, HercMonoHi, 720, 348, 2},
                      ModeCase{VGA, VGALo, 640, 200, 16}, ModeCase{VGA, VGAMed, 640, 350, 16}));

}  // namespace
