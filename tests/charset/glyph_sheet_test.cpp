// The glyph sheet of tools/glyph_sheet as a reviewer sees it: what it draws stays inside the
// parts it belongs to, and the picture is as large as what it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "charset/glyph_patterns.h"
#include "glyph_sheet/sheet.h"

namespace {

// Draws whole sheets from a table of options and scans their pixels, then feeds command lines to
// the option parser. Each row of the table is copied into SheetOptions and drawn by DrawSheet,
// with standard error captured around the call because the reports of cut sample lines are counted
// from it. The parser test stands apart and shares no state with the drawing: it checks the result
// and a part of the message for short command lines, then the fields that one long command line
// sets.
struct SheetCase {
  const char* name;
  SheetAspect aspect;
  bool russian, ukrainian, samples_only;
  std::vector<std::string> samples;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// SheetCase; without it a failing case would be printed as raw bytes.
void PrintTo(const SheetCase& c, std::ostream* out) {
  *out << c.name;
}

class GlyphSheetTest : public ::testing::TestWithParam<SheetCase> {};

// Pixels lie row by row without padding: in a sheet 100 wide, x 3 and y 2 is index 203. Nothing
// checks the range, so callers keep x and y inside the image.
uint8_t At(const IndexedImage& image, int x, int y) {
  return image.pixels[static_cast<size_t>(y) * image.width + x];
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += text;
  return out;
}

// Forty-nine columns ending in the semicolon, and a line longer than the text's columns.
const std::string FullLine = Repeated("ж", 47) + " ;";
const std::string LongLine = Repeated("ж", 60) + ";";

TEST_P(GlyphSheetTest, EverythingDrawnStaysInItsPartAndTheSheetFitsIt) {
  const SheetCase& c = GetParam();
  SheetOptions options;
  options.aspect = c.aspect;
  options.russian = c.russian;
  options.ukrainian = c.ukrainian;
  options.samples_only = c.samples_only;
  options.samples = c.samples;
  ::testing::internal::CaptureStderr();
  const IndexedImage sheet = DrawSheet(options);
  // The capture ends before the first ASSERT, which may leave the test: googletest allows one
  // capture at a time, and one left open would abort the next case.
  const std::string reported = ::testing::internal::GetCapturedStderr();
  ASSERT_GT(sheet.width, 2 * SheetMargin);
  ASSERT_GT(sheet.height, 2 * SheetMargin);

  // A lit screen pixel borders only the screen, lit or dark, never the paper around it.
  int strays = 0;
  int first_x = -1, first_y = -1;
  int right = 0, bottom = 0;  // one past the last column and row with anything drawn
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < sheet.width; ++x) {
      const uint8_t colour = At(sheet, x, y);
      // This comes before the skip below, so that every colour but Paper counts. If nothing is
      // drawn, both stay 0 and the margin checks fail.
      if (colour != Paper) right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
      if (colour != ScreenOn) continue;
      // A lit pixel on the sheet's edge is a stray by itself, and its neighbours are not read,
      // since At would index outside the image.
      const bool inside = x > 0 && y > 0 && x + 1 < sheet.width && y + 1 < sheet.height;
      bool stray = !inside;
      // Neighbours at the four sides only; a diagonal touch of paper is allowed.
      for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        if (!inside) break;
        const uint8_t next = At(sheet, x + dx, y + dy);
        if (next != ScreenOn && next != ScreenOff) stray = true;
      }
      // The old count is compared, so the place kept is the first stray in reading order while all
      // are counted.
      if (stray && strays++ == 0) first_x = x, first_y = y;
    }
  }
  EXPECT_EQ(strays, 0) << "first at x " << first_x << ", y " << first_y;
  EXPECT_EQ(sheet.width - right, SheetMargin) << "blank paper right of the drawing";
  EXPECT_EQ(sheet.height - bottom, SheetMargin) << "blank paper below the drawing";

  // The long line is cut in each form but reported once.
  const bool cut = std::find(c.samples.begin(), c.samples.end(), LongLine) != c.samples.end();
  int reports = 0;
  // The search resumes one past each match, so a report repeated for the second form would give 2.
  // A line of exactly 49 columns must give none.
  for (size_t at = reported.find("first 49"); at != std::string::npos;
       at = reported.find("first 49", at + 1)) {
    ++reports;
  }
  EXPECT_EQ(reports, cut ? 1 : 0) << reported;
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, GlyphSheetTest,
    ::testing::Values(
        SheetCase{"square_both", SheetAspect::Square, true, true, false, {}},
        SheetCase{"screen_russian", SheetAspect::Screen, true, false, false, {}},
        SheetCase{"paper_ukrainian_full_line", SheetAspect::Paper, false, true, false, {FullLine}},
        SheetCase{"both_samples_only_long_line",
                  SheetAspect::Square,
                  true,
                  true,
                  true,
                  {FullLine, LongLine}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(GlyphSheetOptions, WrongOptionsAreRefusedWithTheReason) {
  struct Case {
    std::vector<const char*> args;
    ParseResult result;
    const char* reason;  // a part of the message for a wrong command line
  };
  // An empty reason is found in any message, so the Run and Help rows check the result alone. The
  // scales 1 and 17 are refused here, and 16 is accepted below.
  const Case cases[] = {
      {{"sheet.png"}, ParseResult::Run, ""},
      {{"--help"}, ParseResult::Help, ""},
      {{}, ParseResult::Wrong, "no output file"},
      {{"a.png", "b.png"}, ParseResult::Wrong, "one output file only"},
      {{"--scale=1", "a.png"}, ParseResult::Wrong, "--scale"},
      {{"--scale=17", "a.png"}, ParseResult::Wrong, "--scale"},
      {{"--scale=4x", "a.png"}, ParseResult::Wrong, "'4x'"},
      {{"--scale=", "a.png"}, ParseResult::Wrong, "--scale"},
      {{"--form=latin", "a.png"}, ParseResult::Wrong, "'latin'"},
      {{"--aspect=round", "a.png"}, ParseResult::Wrong, "'round'"},
      {{"--colour", "a.png"}, ParseResult::Wrong, "unknown option '--colour'"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"glyph_sheet"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string command_line;
    for (const char* arg : c.args) command_line += std::string(arg) + " ";
    // Fresh for each row, so no option or message of an earlier row can satisfy a later one.
    SheetOptions options;
    std::string error;
    EXPECT_EQ(ParseSheetOptions(static_cast<int>(argv.size()), argv.data(), options, error),
              c.result)
        << command_line;
    EXPECT_NE(error.find(c.reason), std::string::npos) << command_line << ": " << error;
  }

  const char* const argv[] = {"glyph_sheet", "--form=ukrainian", "--aspect=paper", "--scale=16",
                              "--sample=Щи", "--samples-only",   "out.png"};
  SheetOptions options;
  std::string error;
  // The 7 is the length of argv with the program's name, and must change with the array.
  ASSERT_EQ(ParseSheetOptions(7, argv, options, error), ParseResult::Run) << error;
  EXPECT_FALSE(options.russian);
  EXPECT_TRUE(options.ukrainian);
  EXPECT_EQ(options.aspect, SheetAspect::Paper);
  EXPECT_EQ(options.scale, 16);
  EXPECT_EQ(options.samples, std::vector<std::string>{"Щи"});
  EXPECT_TRUE(options.samples_only);
  EXPECT_EQ(options.output, "out.png");
}

}  // namespace
