// The system's own printouts, the text and the keyboard chart as its print commands send
// them, read by the emulator and rendered to PDF and PNG. Set KVOR_KEEP_PRINTOUT=DIR to keep
// the pages for a look.
#include "printer_emulator/system_printout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "charset/glyph_patterns.h"
#include "charset/keyboard_layouts.h"
#include "page_test.h"
#include "support/headless_machine.h"

namespace {

namespace fs = std::filesystem;

// The first line stands at the top of form, half an inch (36 rows) below the sheet's top
// edge, so text line n of a page stands on row 36 + 12 (n - 1); after the margin of 13
// blanks, glyph k (from 0) of the line begins at column 13 × 12 + 13 k.
constexpr int FirstLine = 36;
constexpr int TextMargin = 13 * ColumnsPerCharacter;

// The printouts leave layout A and their font in use, which the expected dots are made with.
class SystemPrintoutTest : public ::testing::Test {
 protected:
  // The dots that line `keys` should leave at row `row`: each set bit of each pattern
  // column, struck by all three passes.
  static std::vector<PrintedDot> LineDots(const std::string& keys, int first_column, int row) {
    std::vector<PrintedDot> dots;
    for (int pin = 0; pin < PinCount; ++pin) {
      for (size_t k = 0; k < keys.size(); ++k) {
        const GlyphPattern& pattern = GlyphPatterns[KeyToGlyph[static_cast<uint8_t>(keys[k])]];
        for (int column = 1; column <= 13; ++column) {
          if (pattern[column] & (0x80 >> pin)) {
            dots.push_back({first_column + static_cast<int>(k) * 13 + column - 1, row + pin, 3});
          }
        }
      }
    }
    return dots;
  }

  // The dots of `page` on rows `row` to `row` + 11, one text line.
  static std::vector<PrintedDot> DotsOfLine(const PrintedPage& page, int row) {
    std::vector<PrintedDot> dots;
    for (const PrintedDot& dot : page.Dots()) {
      if (dot.row >= row && dot.row < row + RowsPerLine) dots.push_back(dot);
    }
    return dots;
  }

  ScratchDirectory scratch_;
};

std::vector<std::string> TextOf(int count) {
  const std::vector<std::string> samples = {"Privet, mir!", "", "qwertyuiop[]asdfghjkl;'",
                                            "QWERTYUIOP{}", "1234567890-="};
  std::vector<std::string> lines;
  for (int n = 0; n < count; ++n) lines.push_back(samples[n % samples.size()]);
  return lines;
}

TEST_F(SystemPrintoutTest, TextLinesPrintTheirGlyphs) {
  const std::vector<std::string> lines = TextOf(61);
  std::vector<std::string> warnings;
  const std::vector<PrintedPage> pages = ParsePrinterStream(PrintedText(lines), &warnings);
  EXPECT_EQ(warnings, std::vector<std::string>{});
  // 60 lines and the page skip fill the first page's 66 line positions, three free above
  // and three below; line 61 heads the second at the same place as line 1.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(DotsOfLine(pages[0], FirstLine), LineDots(lines[0], TextMargin, FirstLine));
  EXPECT_EQ(DotsOfLine(pages[0], FirstLine + 12), std::vector<PrintedDot>{});  // the empty line 2
  EXPECT_EQ(DotsOfLine(pages[0], FirstLine + 59 * 12),
            LineDots(lines[59], TextMargin, FirstLine + 59 * 12));
  for (const int row : {0, 12, 24, 756, 768, 780}) {
    EXPECT_EQ(DotsOfLine(pages[0], row), std::vector<PrintedDot>{}) << "row " << row;
  }
  EXPECT_EQ(pages[1].Dots(), LineDots(lines[60], TextMargin, FirstLine));
  EXPECT_TRUE(pages[0].Characters().empty());  // margins are blanks
}

TEST_F(SystemPrintoutTest, ChartHasItsTitleAndKeyRows) {
  const std::vector<PrintedPage> pages = ParsePrinterStream(PrintedChart(false));
  ASSERT_EQ(pages.size(), 1u);
  const std::string title = "Cyrillic (Russian) Font Keyboard Equivalents";
  std::string typed;
  for (const PrintedCharacter& c : pages[0].Characters()) {
    EXPECT_EQ(c.row, FirstLine);
    EXPECT_EQ(c.column, (15 + static_cast<int>(typed.size())) * ColumnsPerCharacter);
    typed += c.character;
    if (title[typed.size()] == ' ') typed += ' ';
  }
  EXPECT_EQ(typed, title);
  // Row 1 of the keys on line 3, row 8 on line 13, each after 18 blanks.
  EXPECT_EQ(DotsOfLine(pages[0], FirstLine + 2 * 12),
            LineDots("  ~ ! @ # $ % ^ & * ( ) _ +", 18 * ColumnsPerCharacter, FirstLine + 2 * 12));
  EXPECT_EQ(
      DotsOfLine(pages[0], FirstLine + 12 * 12),
      LineDots("       z x c v b n m , . /  \\", 18 * ColumnsPerCharacter, FirstLine + 12 * 12));
}

// Both printouts as the user gets them: the pages exist in both formats and the first
// glyph of the text shows at its place on the PNG.
TEST_F(SystemPrintoutTest, RenderedToPdfAndPng) {
  std::string stream = PrintedChart(true);
  stream += PrintedText(TextOf(70), true);
  const char* keep = std::getenv("KVOR_KEEP_PRINTOUT");
  const std::string folder = keep != nullptr ? std::string(keep) + "/" : "";
  PrintReport report;
  std::string error;
  ASSERT_TRUE(RenderStream(stream, folder + "printout.pdf", PageFormat::Pdf, report, error))
      << error;
  EXPECT_EQ(report.pages, 2);
  ASSERT_TRUE(RenderStream(stream, folder + "printout.png", PageFormat::Png, report, error))
      << error;
  EXPECT_TRUE(fs::exists(folder + "printout-2.png"));
  EXPECT_FALSE(fs::exists(folder + "printout-3.png"));
  if (OnPath("pdfinfo")) {
    EXPECT_EQ(PdfPageCount(folder + "printout.pdf"), 2);
  }

  // Line 17 of page 1 is text line 1, "Privet, mir!"; its P (Р under layout A) has a
  // stem from the top pin to the base line. The text's 60th line and its page skip end 16
  // lines into page 2, so its lines 48 to 50 print over the perforation, on page 2's top.
  const GlyphPattern& pattern = GlyphPatterns[KeyToGlyph['P']];
  int stem = 1;
  while (stem < 13 && (pattern[stem] & 0xFE) != 0xFE) ++stem;
  ASSERT_LT(stem, 13);
  const PagePixels page = ReadPage(folder + "printout-1.png");
  const int x = (TextMargin + stem - 1) * 2 + 1;
  const int top = FirstLine + 16 * 12;
  for (int pin = 0; pin < 7; ++pin) {
    EXPECT_LT(page.At(x, ((top + pin) * 10 + 5) / 3), 40) << "pin " << pin;
  }
  EXPECT_EQ(page.At(x - 4, (top * 10 + 5) / 3), 255);
}

}  // namespace
