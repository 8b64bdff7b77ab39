#include "window/window_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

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

// Whether (x, y) lies in one of `rects`.
bool InAny(const std::vector<SDL_Rect>& rects, int x, int y) {
  return std::any_of(rects.begin(), rects.end(), [x, y](const SDL_Rect& r) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
  });
}

// The first pixel where two pictures of `width` differ, as "x,y", or "" where none does.
std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                            int width) {
  if (a.size() != b.size()) return "sizes differ";
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      return std::to_string(i % static_cast<size_t>(width)) + "," +
             std::to_string(i / static_cast<size_t>(width));
    }
  }
  return "";
}

// Drawing only what changed must end in the same content as drawing it all, and send every
// pixel that changed: a rectangle for each change, apart from the others, none of them much
// larger than its change.
TEST(WindowDisplay, ChangedPartsGiveTheSameContentAsAWholeRedraw) {
  struct Case {
    int width, height;  // the window
    int x, y, w, h;     // the source box that changes
  };
  const Case cases[] = {
      {1280, 960, 100, 50, 13, 9}, {1000, 700, 0, 0, 1, 1},      {800, 480, 639, 199, 1, 1},
      {1280, 960, 0, 0, 640, 200}, {1366, 768, 320, 100, 40, 3}, {1920, 1080, 301, 7, 14, 10},
  };
  for (const Case& c : cases) {
    const IndexedImage before = TestImage(640, 200);
    IndexedImage after = before;
    for (int y = c.y; y < c.y + c.h; ++y) {
      for (int x = c.x; x < c.x + c.w; ++x) after.pixels[static_cast<size_t>(y) * 640 + x] ^= 9;
    }
    SharpPicture incremental;
    incremental.Update(before, c.width, c.height, false);
    const std::vector<SDL_Rect> changed = incremental.Update(after, c.width, c.height, false);
    SharpPicture whole;
    whole.Update(after, c.width, c.height, false);
    SharpPicture old;
    old.Update(before, c.width, c.height, false);
    ASSERT_EQ(incremental.Pixels().size(), whole.Pixels().size());
    ASSERT_EQ(changed.size(), 1u) << "one change, one rectangle";
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const size_t i = static_cast<size_t>(y) * c.width + x;
        ASSERT_EQ(incremental.Pixels()[i], whole.Pixels()[i])
            << c.width << " x " << c.height << " at " << x << "," << y;
        if (!InAny(changed, x, y)) {
          ASSERT_EQ(old.Pixels()[i], whole.Pixels()[i])
              << "a change outside the rectangles given, at " << x << "," << y;
        }
      }
    }
    // The rectangle stays close to the change: a source pixel's span and one pixel more.
    const SDL_Rect picture = LetterboxRect(c.width, c.height);
    EXPECT_LE(changed[0].w, (c.w + 2) * picture.w / 640 + 2);
    EXPECT_LE(changed[0].h, (c.h + 2) * picture.h / 200 + 2);
  }
}

// A typed key changes its cell on the top row and the readout on the bottom one: two
// rectangles, not one box around both; changes near one another make one.
TEST(WindowDisplay, ChangesApartAreSentApart) {
  const IndexedImage before = TestImage(640, 200);
  IndexedImage after = before;
  const auto change = [&after](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) after.pixels[static_cast<size_t>(y) * 640 + x] ^= 5;
    }
  };
  change(326, 0, 340, 10);     // the letter typed in column 26 of the top row
  change(339, 9, 353, 10);     // the cursor bar under the next cell, touching it
  change(156, 190, 197, 199);  // the readout
  change(600, 190, 601, 191);  // a pixel far from both
  SharpPicture picture;
  picture.Update(before, 1280, 960, false);
  const std::vector<SDL_Rect> changed = picture.Update(after, 1280, 960, false);
  ASSERT_EQ(changed.size(), 3u);
  int area = 0;
  for (const SDL_Rect& r : changed) area += r.w * r.h;
  EXPECT_LT(area, 4 * (27 * 10 + 41 * 9 + 1) * 24) << "about the changed pixels, not a box";
}

// The picture as its definition has it, pixel by pixel: each output pixel from its column's
// and row's samples, mixed along the row, then across the rows.
std::vector<uint32_t> PlainPicture(const IndexedImage& image, int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, kMarginColor);
  const SDL_Rect picture = LetterboxRect(width, height);
  const std::vector<SharpSample> columns = SharpSamples(image.width, picture.w);
  const std::vector<SharpSample> rows = SharpSamples(image.height, picture.h);
  const auto color = [&image](int x, int y) {
    const Rgb rgb = image.palette[image.pixels[static_cast<size_t>(y) * image.width + x]];
    return std::array<int, 3>{rgb.r, rgb.g, rgb.b};
  };
  const auto mix = [](std::array<int, 3> a, std::array<int, 3> b, int weight) {
    for (size_t i = 0; i < 3; ++i) a[i] += ((b[i] - a[i]) * weight + 128) / 256;
    return a;
  };
  for (int y = 0; y < picture.h; ++y) {
    const SharpSample& row = rows[static_cast<size_t>(y)];
    for (int x = 0; x < picture.w; ++x) {
      const SharpSample& column = columns[static_cast<size_t>(x)];
      const auto top =
          mix(color(column.first, row.first), color(column.second, row.first), column.weight);
      const auto bottom =
          mix(color(column.first, row.second), color(column.second, row.second), column.weight);
      const auto rgb = mix(top, bottom, row.weight);
      pixels[static_cast<size_t>(picture.y + y) * width + picture.x + x] =
          0xFF000000u | static_cast<uint32_t>(rgb[0]) << 16 | static_cast<uint32_t>(rgb[1]) << 8 |
          static_cast<uint32_t>(rgb[2]);
    }
  }
  return pixels;
}

// Frames of many changes each, at the window's sizes: after every frame the window holds
// what a whole redraw of that frame draws, which is the picture of the definition, and the
// rectangles sent hold every pixel that changed.
TEST(WindowDisplay, PartialUpdatesOneAfterAnotherEqualAWholeRedraw) {
  struct Case {
    int width, height;
    int source_width, source_height;
  };
  const Case cases[] = {{1280, 960, 640, 200},  {1920, 1080, 640, 200}, {800, 480, 640, 350},
                        {1000, 1000, 720, 348}, {640, 480, 640, 480},   {1301, 977, 640, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " showing " +
                 std::to_string(c.source_width) + " x " + std::to_string(c.source_height));
    IndexedImage image;
    image.width = c.source_width;
    image.height = c.source_height;
    image.palette = DefaultPalette16();
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
    SharpPicture picture;
    picture.Update(image, c.width, c.height, false);
    std::mt19937 random(static_cast<unsigned>(c.width * 7 + c.source_height));
    for (int frame = 0; frame < 30; ++frame) {
      const std::vector<uint32_t> shown = picture.Pixels();
      // Boxes of random colours, as cells, lines and single pixels are drawn.
      const int boxes = 1 + static_cast<int>(random() % 6);
      for (int box = 0; box < boxes; ++box) {
        const int w = 1 + static_cast<int>(random() % (box == 0 ? 200 : 20));
        const int h = 1 + static_cast<int>(random() % 12);
        const int x0 = static_cast<int>(random() % static_cast<unsigned>(image.width));
        const int y0 = static_cast<int>(random() % static_cast<unsigned>(image.height));
        for (int y = y0; y < std::min(y0 + h, image.height); ++y) {
          for (int x = x0; x < std::min(x0 + w, image.width); ++x) {
            image.pixels[static_cast<size_t>(y) * image.width + x] =
                static_cast<uint8_t>(random() % 16);
          }
        }
      }
      const std::vector<SDL_Rect> changed = picture.Update(image, c.width, c.height, false);
      SharpPicture fresh;
      fresh.Update(image, c.width, c.height, false);
      ASSERT_EQ(FirstDifference(picture.Pixels(), fresh.Pixels(), c.width), "")
          << "frame " << frame << " differs from a whole redraw";
      if (frame % 10 == 0) {
        ASSERT_EQ(FirstDifference(fresh.Pixels(), PlainPicture(image, c.width, c.height), c.width),
                  "")
            << "frame " << frame << " differs from the picture of the definition";
      }
      for (size_t i = 0; i < shown.size(); ++i) {
        const int x = static_cast<int>(i % static_cast<size_t>(c.width));
        const int y = static_cast<int>(i / static_cast<size_t>(c.width));
        if (shown[i] != picture.Pixels()[i]) {
          ASSERT_TRUE(InAny(changed, x, y))
              << "frame " << frame << ": " << x << "," << y << " changed, and was not sent";
        }
      }
    }
  }
}

// The picture drawn in a window surface's own format: each colour in that format's order of
// bytes, the same picture as in 0xFFRRGGBB.
TEST(WindowDisplay, ThePictureIsDrawnInTheTargetsFormat) {
  const IndexedImage image = TestImage(640, 200);
  SharpPicture argb;
  argb.Update(image, 1440, 1080, false);
  for (const Uint32 format_name :
       {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_BGRX8888}) {
    SDL_PixelFormat* format = SDL_AllocFormat(format_name);
    ASSERT_NE(format, nullptr) << SDL_GetError();
    ASSERT_TRUE(TakesPicture(*format)) << SDL_GetPixelFormatName(format_name);
    std::vector<uint32_t> surface(static_cast<size_t>(1500) * 1080, 0x12345678u);
    PictureTarget target;
    target.pixels = surface.data();
    target.width = 1440;
    target.height = 1080;
    target.pitch = 1500;
    target.format = format;
    SharpPicture picture;
    picture.Update(image, target, false);
    for (int y = 0; y < 1080; y += 7) {
      for (int x = 0; x < 1500; x += 3) {
        const uint32_t pixel = surface[static_cast<size_t>(y) * 1500 + x];
        if (x >= 1440) {
          ASSERT_EQ(pixel, 0x12345678u) << "drawn past the width, at " << x << "," << y;
          continue;
        }
        uint8_t r, g, b;
        SDL_GetRGB(pixel, format, &r, &g, &b);
        const uint32_t expected = argb.Pixels()[static_cast<size_t>(y) * 1440 + x];
        ASSERT_EQ((uint32_t{r} << 16 | uint32_t{g} << 8 | b), expected & 0xFFFFFFu)
            << SDL_GetPixelFormatName(format_name) << " at " << x << "," << y;
      }
    }
    SDL_FreeFormat(format);
  }
  SDL_PixelFormat* rgb565 = SDL_AllocFormat(SDL_PIXELFORMAT_RGB565);
  EXPECT_FALSE(TakesPicture(*rgb565)) << "two bytes a pixel are drawn apart and converted";
  SDL_FreeFormat(rgb565);
}

TEST(WindowDisplay, NothingChangedSendsNothingUnlessAllIsAsked) {
  const IndexedImage image = TestImage(640, 200);
  SharpPicture picture;
  picture.Update(image, 1280, 960, false);
  EXPECT_TRUE(picture.Update(image, 1280, 960, false).empty());
  const auto whole = [](const std::vector<SDL_Rect>& rects, int width, int height) {
    return rects.size() == 1 && SameRect(rects[0], {0, 0, width, height});
  };
  EXPECT_TRUE(whole(picture.Update(image, 1280, 960, true), 1280, 960));
  // A new palette (another mode) and a new window size draw everything.
  IndexedImage two_colors = image;
  two_colors.palette = Palette2();
  for (uint8_t& p : two_colors.pixels) p &= 1;
  EXPECT_TRUE(whole(picture.Update(two_colors, 1280, 960, false), 1280, 960));
  EXPECT_TRUE(whole(picture.Update(two_colors, 900, 900, false), 900, 900));
}

// The visual bell colours the bars beside the picture and nothing of the picture itself;
// the whole window is sent, and sent again when the bars turn black.
TEST(WindowDisplay, TheMarginsColourLeavesThePictureAsItIs) {
  const IndexedImage image = TestImage(640, 200);
  SharpPicture plain, lit;
  plain.Update(image, 800, 480, false);
  lit.Update(image, 800, 480, false);
  const std::vector<SDL_Rect> all = lit.Update(image, 800, 480, false, kBellMarginColor);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(SameRect(all[0], {0, 0, 800, 480}));
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 800; ++x) {
      const size_t at = static_cast<size_t>(y) * 800 + x;
      const bool bar = x < 80 || x >= 720;
      ASSERT_EQ(lit.Pixels()[at], bar ? kBellMarginColor : plain.Pixels()[at]) << x << "," << y;
    }
  }
  EXPECT_TRUE(lit.Update(image, 800, 480, false, kBellMarginColor).empty()) << "nothing changed";
  const std::vector<SDL_Rect> back = lit.Update(image, 800, 480, false);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(SameRect(back[0], {0, 0, 800, 480}));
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
