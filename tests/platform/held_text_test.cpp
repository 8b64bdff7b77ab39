// The text that the graphics library holds back (the position readout, drawn and erased every
// turn): whatever is drawn after it, and whenever the screen is read, the screen is what
// drawing everything at once would have left, and its generation moves exactly when the
// pixels seen have changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "emulated_pc/screen_image.h"
#include "graphics_library/graph.h"
#include "support/headless_machine.h"

namespace {

// The readout's place and texts on the 640 × 200 screen.
constexpr int16_t kX = 156;
constexpr int16_t kY = 190;
const std::string kReadout = " 26/  1";
const std::string kOther = " 27/  1";

// A saved image of width × height pixels, each `color(x, y)`.
std::vector<uint8_t> Image(uint16_t width, uint16_t height, int (*color)(int, int)) {
  std::vector<uint8_t> image(4 + static_cast<size_t>(width) * height);
  std::memcpy(image.data(), &width, 2);
  std::memcpy(image.data() + 2, &height, 2);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image[4 + y * width + x] = static_cast<uint8_t>(color(x, y));
  }
  return image;
}

// A cell of the adapter (14 × 10) and a small image, both with pixels of several colours and
// of colour 0.
const std::vector<uint8_t>& Cell() {
  static const std::vector<uint8_t> cell =
      Image(14, 10, [](int x, int y) { return (x + y) % 3 * 5; });
  return cell;
}
const std::vector<uint8_t>& Small() {
  static const std::vector<uint8_t> small = Image(9, 5, [](int x, int y) { return (x * y) % 16; });
  return small;
}

// What a run gave: every value read back through the library, and the screens looked at.
struct Seen {
  std::vector<int> readings;
  std::vector<std::vector<uint8_t>> screens;
  std::vector<bool> moved;  // at each look, whether the generation moved since the last
};

// A step of drawing or reading; `look` reads the screen as a frontend does.
struct Step {
  std::function<void(Seen&)> run;
  bool look = false;
};

Step Text(int16_t x, int16_t y, std::string text, uint16_t color) {
  return {[=](Seen&) {
    SetColor(color);
    OutTextXY(x, y, text);
  }};
}
Step Readout(uint16_t color) {
  return Text(kX, kY, kReadout, color);
}
Step Put(int16_t x, int16_t y, const std::vector<uint8_t>& image, uint16_t mode) {
  return {[x, y, &image, mode](Seen&) { PutImage(x, y, image.data(), mode); }};
}
Step DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t color) {
  return {[=](Seen&) {
    SetColor(color);
    Line(x1, y1, x2, y2);
  }};
}
// Pixels along a row, every third one.
Step Pixels(int16_t x, int16_t y, int16_t count, uint16_t color) {
  return {[=](Seen&) {
    for (int16_t i = 0; i < count; i += 3) PutPixel(static_cast<int16_t>(x + i), y, color);
  }};
}
// The box around the readout read back pixel by pixel, or as an image.
Step ReadPixels() {
  return {[](Seen& seen) {
    for (int16_t y = kY; y < kY + 10; ++y) {
      for (int16_t x = kX; x < kX + 50; ++x) seen.readings.push_back(GetPixel(x, y));
    }
  }};
}
Step ReadImage(int16_t x, int16_t y) {
  return {[x, y](Seen& seen) {
    std::vector<uint8_t> image(
        ImageSize(x, y, static_cast<int16_t>(x + 49), static_cast<int16_t>(y + 9)));
    GetImage(x, y, static_cast<int16_t>(x + 49), static_cast<int16_t>(y + 9), image.data());
    seen.readings.insert(seen.readings.end(), image.begin(), image.end());
  }};
}
Step LargeText(int16_t x, int16_t y, std::string text) {
  return {[=](Seen&) {
    SetTextStyle(SmallFont, HorizDir, 8);
    SetColor(9);
    OutTextXY(x, y, text);
    SetTextStyle(SmallFont, HorizDir, 4);
  }};
}
Step Clear() {
  return {[](Seen&) { ClearDevice(); }};
}
Step Close() {
  return {[](Seen&) { CloseGraph(); }};
}
// Graphics mode started again, in the same mode.
Step Restart() {
  return {[](Seen&) {
    int16_t driver = VGA;
    int16_t mode = VGALo;
    InitGraph(driver, mode, "");
  }};
}
Step Look() {
  return {[](Seen&) {}, true};
}

struct HeldCase {
  const char* name;
  std::vector<Step> steps;
};
void PrintTo(const HeldCase& c, std::ostream* out) {
  *out << c.name;
}

// The run of `steps` on a new screen. `eager`: the screen read after every step, so that
// nothing is held past it, as when every drawing was drawn at once.
Seen RunSteps(const std::vector<Step>& steps, bool eager) {
  StartHeadlessGraphics(VGA, VGALo);
  SetTextStyle(SmallFont, HorizDir, 4);
  Seen seen;
  uint64_t generation = ScreenGeneration();
  for (const Step& step : steps) {
    step.run(seen);
    if (eager) ScreenPixels();
    if (step.look) {
      seen.screens.push_back(ScreenPixels());
      const uint64_t now = ScreenGeneration();
      seen.moved.push_back(now != generation);
      generation = now;
    }
  }
  seen.screens.push_back(ScreenPixels());
  return seen;
}

class HeldTextTest : public ::testing::TestWithParam<HeldCase> {};

// Each run gives what the same drawings drawn at once give: the same values read back, the
// same screens at each look and at the end. At each look the generation has moved where the
// screen differs from the last look's, and only where drawing everything at once would have
// moved it too (a drawing changed a pixel since, or may move it with none changed).
TEST_P(HeldTextTest, TheScreenIsWhatDrawingEverythingAtOnceLeaves) {
  const Seen held = RunSteps(GetParam().steps, false);
  const Seen eager = RunSteps(GetParam().steps, true);
  EXPECT_EQ(held.readings, eager.readings);
  ASSERT_EQ(held.screens.size(), eager.screens.size());
  for (size_t i = 0; i < held.screens.size(); ++i) {
    EXPECT_TRUE(held.screens[i] == eager.screens[i])
        << (i + 1 == held.screens.size() ? "the last screen" : "look " + std::to_string(i + 1))
        << " differs";
  }
  const std::vector<uint8_t> start(held.screens[0].size(), 0);
  for (size_t i = 0; i < held.moved.size(); ++i) {
    const std::vector<uint8_t>& before = i == 0 ? start : held.screens[i - 1];
    if (held.screens[i] != before) {
      EXPECT_TRUE(held.moved[i]) << "look " << i + 1;
    }
    if (held.moved[i]) {
      EXPECT_TRUE(eager.moved[i]) << "look " << i + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, HeldTextTest,
    ::testing::Values(
        HeldCase{"drawn_and_erased_unseen", {Readout(14), Readout(0), Look()}},
        HeldCase{"drawn_seen_erased_seen", {Readout(14), Look(), Readout(0), Look(), Look()}},
        HeldCase{
            "erased_where_a_line_lies_under_it",
            {DrawLine(kX, kY + 4, kX + 60, kY + 4, 3), Look(), Readout(14), Readout(0), Look()}},
        HeldCase{
            "erased_where_pixels_lie_beside_its_advance",
            {DrawLine(kX + 40, kY, kX + 40, kY + 9, 5), DrawLine(kX + 44, kY, kX + 44, kY + 9, 5),
             Look(), Readout(14), Readout(0), Look()}},
        HeldCase{"another_value_over_it", {Readout(14), Text(kX, kY, kOther, 14), Look()}},
        HeldCase{
            "another_value_over_it_then_both_erased",
            {Readout(14), Text(kX, kY, kOther, 14), Readout(0), Text(kX, kY, kOther, 0), Look()}},
        HeldCase{"drawn_again_in_another_colour", {Readout(14), Readout(4), Look()}},
        HeldCase{"drawn_again_in_another_colour_then_erased",
                 {Readout(14), Readout(4), Readout(0), Look()}},
        HeldCase{"the_same_text_elsewhere",
                 {Readout(14), Text(kX + 1, kY, kReadout, 14), Readout(0), Look()}},
        HeldCase{"a_text_in_colour_0_over_it",
                 {Readout(14), Text(kX + 3, kY - 2, "xyz", 0), Look()}},
        HeldCase{"a_line_over_it", {Readout(14), DrawLine(kX - 5, kY + 8, kX + 30, kY, 2), Look()}},
        HeldCase{"a_line_beside_it",
                 {Readout(14), DrawLine(kX - 5, kY - 8, kX + 30, kY - 1, 2), Readout(0), Look()}},
        HeldCase{"pixels_over_it",
                 {Readout(14), Pixels(kX, kY + 3, 40, 0), Pixels(kX + 1, kY + 5, 40, 7), Look()}},
        HeldCase{"a_cell_copied_over_it",
                 {Readout(14), Put(kX + 6, kY - 2, Cell(), CopyPut), Look()}},
        HeldCase{"a_cell_copied_over_it_then_the_erase",
                 {Readout(14), Put(kX + 6, kY - 2, Cell(), CopyPut), Readout(0), Look()}},
        HeldCase{"a_cell_copied_beside_it",
                 {Readout(14), Put(kX + 6, kY - 12, Cell(), CopyPut), Readout(0), Look()}},
        HeldCase{"a_cell_ored_over_it", {Readout(14), Put(kX + 6, kY - 2, Cell(), OrPut), Look()}},
        HeldCase{"an_image_xored_over_it",
                 {Readout(14), Put(kX + 2, kY + 1, Small(), XORPut), Look()}},
        HeldCase{"an_image_xored_over_it_twice",
                 {Readout(14), Put(kX + 2, kY + 1, Small(), XORPut),
                  Put(kX + 2, kY + 1, Small(), XORPut), Readout(0), Look()}},
        HeldCase{"an_image_ored_over_it",
                 {Readout(14), Put(kX + 2, kY + 1, Small(), OrPut), Look()}},
        HeldCase{"an_image_anded_over_it",
                 {Readout(14), Put(kX + 2, kY + 1, Small(), AndPut), Look()}},
        HeldCase{"an_image_noted_over_it",
                 {Readout(14), Put(kX + 2, kY + 1, Small(), NotPut), Look()}},
        HeldCase{"an_image_copied_over_it",
                 {Readout(14), Put(kX + 2, kY + 1, Small(), CopyPut), Look()}},
        HeldCase{"an_image_across_the_edge_over_it",
                 {Text(630, 195, "12", 6), Put(632, 195, Small(), XORPut), Look()}},
        HeldCase{"a_larger_text_over_it", {Readout(14), LargeText(kX - 10, kY - 12, "Ab"), Look()}},
        HeldCase{"read_back_by_pixels", {Readout(14), ReadPixels(), Readout(0), ReadPixels()}},
        HeldCase{"read_back_as_an_image",
                 {Readout(14), ReadImage(kX, kY), Readout(0), ReadImage(kX, kY)}},
        HeldCase{"an_image_read_beside_it",
                 {Readout(14), ReadImage(kX, kY - 20), Readout(0), Look()}},
        HeldCase{"the_screen_cleared",
                 {Readout(14), Clear(), Look(), Readout(14), Clear(), Readout(0), Look()}},
        HeldCase{"graphics_mode_left", {Readout(14), Close()}},
        HeldCase{"graphics_mode_left_and_started_again", {Readout(14), Close(), Restart(), Look()}},
        HeldCase{"graphics_mode_started_again",
                 {Readout(14), Restart(), Look(), Readout(14), Restart(), Readout(0), Look()}},
        HeldCase{"clipped_at_the_edges",
                 {Text(630, 195, "12", 6), DrawLine(632, 196, 639, 199, 1), Text(630, 195, "12", 0),
                  Text(-3, -4, "ab", 2), Look(), Text(-3, -4, "ab", 0), Look()}},
        HeldCase{"a_text_longer_than_is_held",
                 {Text(2, 170, std::string(70, 'w'), 3), Look(),
                  Text(2, 170, std::string(70, 'w'), 0), Look()}},
        HeldCase{"blanks_alone", {Text(kX, kY, "   ", 5), Look(), Text(kX, kY, "   ", 0), Look()}},
        HeldCase{"two_turns_unseen",
                 {Readout(14), Readout(0), Text(kX, kY, kOther, 14), Text(kX, kY, kOther, 0),
                  Look(), Readout(14), Look(), Readout(0), Readout(14), Look()}}),
    [](const ::testing::TestParamInfo<HeldCase>& param_info) {
      return std::string(param_info.param.name);
    });

// The readout drawn and erased before anything looked presents no frame: the generation stays
// where the screen under it is blank and the two are the same text at the same place; every
// other drawing in between, or a look, has it drawn and the frames follow.
TEST(HeldTextFrames, AReadoutErasedUnseenPresentsNoFrame) {
  const struct {
    const char* name;
    std::vector<Step> steps;
    bool moved;
  } cases[] = {
      {"drawn and erased", {Readout(14), Readout(0)}, false},
      {"drawn twice and erased", {Readout(14), Readout(5), Readout(0)}, false},
      {"two turns",
       {Readout(14), Readout(0), Text(kX, kY, kOther, 14), Text(kX, kY, kOther, 0)},
       false},
      {"a pixel read elsewhere between", {Readout(14), ReadImage(kX, kY - 20), Readout(0)}, false},
      {"drawn alone", {Readout(14)}, true},
      {"another text erased", {Readout(14), Text(kX, kY, kOther, 0)}, true},
      {"a pixel read on it between", {Readout(14), ReadPixels(), Readout(0)}, true},
      {"erased over a line",
       {DrawLine(kX, kY + 4, kX + 60, kY + 4, 3), Readout(14), Readout(0)},
       true},
  };
  for (const auto& c : cases) {
    std::vector<Step> steps = c.steps;
    steps.push_back(Look());
    const Seen seen = RunSteps(steps, false);
    EXPECT_EQ(seen.moved.at(0), c.moved) << c.name;
  }
}

}  // namespace
