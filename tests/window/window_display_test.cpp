#include "window/window_display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "emulated_pc/dos.h"
#include "emulated_pc/machine.h"
#include "emulated_pc/screen_image.h"
#include "run/headless.h"
#include "run/machine_run.h"

namespace {

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(WindowDisplay, PictureIsTheLargest4By3RectangleCentred) {
  struct Case {
    int width, height;
    SDL_Rect rect;
  };
  const Case cases[] = {
      {1280, 960, {0, 0, 1280, 960}}, {1920, 1080, {240, 0, 1440, 1080}},
      {800, 480, {80, 0, 640, 480}},  {1000, 1000, {0, 125, 1000, 750}},
      {641, 480, {0, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    const SDL_Rect got = LetterboxRect(c.width, c.height);
    EXPECT_TRUE(SameRect(got, c.rect)) << c.width << " x " << c.height << " gives " << got.x << ","
                                       << got.y << " " << got.w << " x " << got.h;
  }
}

// Sharp means: each output pixel shows its nearest source pixel, except where the final
// linear stretch falls across a border between two, and then only one output pixel per
// border is mixed. From twice the size on, every source pixel also shows somewhere in its
// own colour; below that a pixel is narrower than the mixed border.
TEST(WindowDisplay, SamplesAreNearestPixelsWithOneMixAtMostPerBorder) {
  struct Case {
    int source, target;
  };
  const Case cases[] = {{640, 1280}, {640, 640}, {200, 960}, {200, 480},  {350, 1050},
                        {348, 810},  {400, 480}, {640, 800}, {720, 1440}, {400, 1200}};
  for (const Case& c : cases) {
    const std::vector<SharpSample> samples = SharpSamples(c.source, c.target);
    ASSERT_EQ(samples.size(), static_cast<size_t>(c.target));
    std::vector<int> mixes(static_cast<size_t>(c.source), 0);
    std::vector<bool> pure(static_cast<size_t>(c.source), false);
    for (int o = 0; o < c.target; ++o) {
      const SharpSample& s = samples[static_cast<size_t>(o)];
      const double centre = (o + 0.5) * c.source / c.target;
      EXPECT_NEAR(s.first + 0.5, centre, 1.0) << c.source << " -> " << c.target << " at " << o;
      if (o > 0) {
        EXPECT_GE(s.first, samples[static_cast<size_t>(o - 1)].first);
      }
      if (s.weight == 0) {
        pure[static_cast<size_t>(s.first)] = true;
      } else {
        EXPECT_EQ(s.second, s.first + 1) << c.source << " -> " << c.target << " at " << o;
        ++mixes[static_cast<size_t>(s.first)];
      }
    }
    for (int p = 0; p < c.source; ++p) {
      if (c.target >= 2 * c.source) {
        EXPECT_TRUE(pure[static_cast<size_t>(p)]) << c.source << " -> " << c.target << ": " << p;
      }
      EXPECT_LE(mixes[static_cast<size_t>(p)], 1) << c.source << " -> " << c.target << ": " << p;
    }
  }
  // A whole multiple mixes nothing.
  for (const SharpSample& s : SharpSamples(640, 1280)) EXPECT_EQ(s.weight, 0);
}

IndexedImage TestImage(int width, int height) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  image.palette = DefaultPalette16();
  image.pixels.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = static_cast<uint8_t>((i * 7 + i / 640 * 3) % 16);
  }
  return image;
}

// Drawing only what changed must end in the same content as drawing it all.
TEST(WindowDisplay, ChangedPartsGiveTheSameContentAsAWholeRedraw) {
  struct Case {
    int width, height;  // the window
    int x, y, w, h;     // the source box that changes
  };
  const Case cases[] = {
      {1280, 960, 100, 50, 13, 9}, {1000, 700, 0, 0, 1, 1},      {800, 480, 639, 199, 1, 1},
      {1280, 960, 0, 0, 640, 200}, {1366, 768, 320, 100, 40, 3},
  };
  for (const Case& c : cases) {
    const IndexedImage before = TestImage(640, 200);
    IndexedImage after = before;
    for (int y = c.y; y < c.y + c.h; ++y) {
      for (int x = c.x; x < c.x + c.w; ++x) after.pixels[static_cast<size_t>(y) * 640 + x] ^= 9;
    }
    SharpPicture incremental;
    incremental.Update(before, c.width, c.height, false);
    const SDL_Rect changed = incremental.Update(after, c.width, c.height, false);
    SharpPicture whole;
    whole.Update(after, c.width, c.height, false);
    SharpPicture old;
    old.Update(before, c.width, c.height, false);
    ASSERT_EQ(incremental.Pixels().size(), whole.Pixels().size());
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const size_t i = static_cast<size_t>(y) * c.width + x;
        ASSERT_EQ(incremental.Pixels()[i], whole.Pixels()[i])
            << c.width << " x " << c.height << " at " << x << "," << y;
        const bool inside = x >= changed.x && x < changed.x + changed.w && y >= changed.y &&
                            y < changed.y + changed.h;
        if (!inside) {
          ASSERT_EQ(old.Pixels()[i], whole.Pixels()[i])
              << "a change outside the rectangle given, at " << x << "," << y;
        }
      }
    }
    // The rectangle stays close to the change: a source pixel's span and one pixel more.
    const SDL_Rect picture = LetterboxRect(c.width, c.height);
    EXPECT_LE(changed.w, (c.w + 2) * picture.w / 640 + 2);
    EXPECT_LE(changed.h, (c.h + 2) * picture.h / 200 + 2);
  }
}

TEST(WindowDisplay, NothingChangedSendsNothingUnlessAllIsAsked) {
  const IndexedImage image = TestImage(640, 200);
  SharpPicture picture;
  picture.Update(image, 1280, 960, false);
  EXPECT_EQ(picture.Update(image, 1280, 960, false).w, 0);
  EXPECT_TRUE(SameRect(picture.Update(image, 1280, 960, true), {0, 0, 1280, 960}));
  // A new palette (another mode) and a new window size draw everything.
  IndexedImage two_colors = image;
  two_colors.palette = Palette2();
  for (uint8_t& p : two_colors.pixels) p &= 1;
  EXPECT_TRUE(SameRect(picture.Update(two_colors, 1280, 960, false), {0, 0, 1280, 960}));
  EXPECT_TRUE(SameRect(picture.Update(two_colors, 900, 900, false), {0, 0, 900, 900}));
}

// The visual bell colours the bars beside the picture and nothing of the picture itself;
// the whole window is sent, and sent again when the bars turn black.
TEST(WindowDisplay, TheMarginsColourLeavesThePictureAsItIs) {
  const IndexedImage image = TestImage(640, 200);
  SharpPicture plain, lit;
  plain.Update(image, 800, 480, false);
  lit.Update(image, 800, 480, false);
  EXPECT_TRUE(SameRect(lit.Update(image, 800, 480, false, kBellMarginColor), {0, 0, 800, 480}));
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 800; ++x) {
      const size_t at = static_cast<size_t>(y) * 800 + x;
      const bool bar = x < 80 || x >= 720;
      ASSERT_EQ(lit.Pixels()[at], bar ? kBellMarginColor : plain.Pixels()[at]) << x << "," << y;
    }
  }
  EXPECT_EQ(lit.Update(image, 800, 480, false, kBellMarginColor).w, 0) << "nothing changed";
  EXPECT_TRUE(SameRect(lit.Update(image, 800, 480, false), {0, 0, 800, 480}));
  EXPECT_EQ(lit.Pixels(), plain.Pixels());
  // Bars above and below, in a window taller than 4:3.
  plain.Update(image, 600, 600, false);
  lit.Update(image, 600, 600, false, kBellMarginColor);
  for (const int y : {0, 74, 75, 300, 524, 525, 599}) {
    const size_t at = static_cast<size_t>(y) * 600 + 300;
    const bool bar = y < 75 || y >= 525;
    EXPECT_EQ(lit.Pixels()[at], bar ? kBellMarginColor : plain.Pixels()[at]) << "row " << y;
  }
}

// The console frame is the screenshot's console, with the blinking underline cursor on top.
TEST(WindowDisplay, ConsoleImageIsTheScreenshotPlusTheCursor) {
  static std::ostringstream console_out;
  StartMachine(MachineOptions{}, std::make_unique<HeadlessFrontend>(console_out));
  WriteText(ConsoleStream, "KVOR\r\nline two");
  const TextConsole& console = TheMachine().console;
  const IndexedImage shot = ScreenImage();
  const IndexedImage without = ConsoleImage(console, false);
  const IndexedImage with = ConsoleImage(console, true);
  EXPECT_EQ(without.pixels, shot.pixels);
  EXPECT_EQ(without.palette, shot.palette);
  ASSERT_EQ(with.pixels.size(), shot.pixels.size());
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const size_t i = static_cast<size_t>(y) * shot.width + x;
      const bool cursor = x / 8 == console.cursor_column && y / 16 == console.cursor_row &&
                          (y % 16 == 13 || y % 16 == 14);
      EXPECT_EQ(with.pixels[i], cursor ? 7 : shot.pixels[i]) << x << "," << y;
    }
  }
  TheMachine().frontend.reset();
}

}  // namespace
