// The bytes that F6 and F9 send: margins, bit images, the three passes, line ends, page
// skips, and the keyboard chart's title and rows, read back from the default printer file.
#include "print/printer_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace std::string_literals;

#include "charset/glyph_patterns.h"
#include "charset/keyboard_layouts.h"
#include "config/configuration.h"
#include "editor/text_buffer.h"
#include "support/headless_machine.h"
#include "support/host_files.h"

namespace {

const std::string Margin13(13, ' ');
const std::string Margin18(18, ' ');

// The glyph whose built-in pattern has `columns` as its columns 1 to 13, the ones a glyph
// image prints; -1 for none. The digit 3 prints as З, and reads back as З (15).
int GlyphPrinted(const std::string& columns) {
  for (int glyph = 1; glyph <= GlyphCount; ++glyph) {
    const GlyphPattern& pattern = BuiltInGlyphPatterns[glyph];
    if (std::equal(pattern.begin() + 1, pattern.begin() + 14, columns.begin(), columns.end(),
                   [](uint8_t dots, char byte) { return dots == static_cast<uint8_t>(byte); })) {
      return glyph;
    }
  }
  return -1;
}

// One pass over a printed line: the plain characters before its first image (the margin,
// or the chart's title), then the glyphs of the images in order.
struct Pass {
  std::string text;
  std::vector<int> images;
};
using PrintedLine = std::vector<Pass>;

// The stream cut at its line ends (CR LF) into lines and at a lone CR into passes. Anything
// the print commands never send fails the test: an image of another width or of no glyph,
// a character after an image, a control code, a stream that does not end with a line end.
// Image columns are taken whole, whatever control codes they look like.
std::vector<PrintedLine> Transcript(const std::string& stream) {
  std::vector<PrintedLine> lines;
  PrintedLine line(1);
  for (size_t i = 0; i < stream.size();) {
    const char byte = stream[i];
    if (byte == 27) {
      if (stream.compare(i, 4, std::string{27, 'L', 13, 0}) != 0 || i + 17 > stream.size()) {
        ADD_FAILURE() << "not an image of 13 columns at byte " << i;
        return lines;
      }
      const int glyph = GlyphPrinted(stream.substr(i + 4, 13));
      if (glyph < 0) {
        ADD_FAILURE() << "an image of no glyph at byte " << i;
        return lines;
      }
      line.back().images.push_back(glyph);
      i += 17;
    } else if (byte == '\r' && i + 1 < stream.size() && stream[i + 1] == '\n') {
      lines.push_back(line);
      line = PrintedLine(1);
      i += 2;
    } else if (byte == '\r') {
      line.emplace_back();
      ++i;
    } else if (byte >= 32 && byte < 127 && line.back().images.empty()) {
      line.back().text += byte;
      ++i;
    } else {
      ADD_FAILURE() << "unexpected byte " << int{static_cast<uint8_t>(byte)} << " at " << i;
      return lines;
    }
  }
  EXPECT_TRUE(line.size() == 1 && line[0].text.empty() && line[0].images.empty())
      << "the stream does not end with a line end";
  return lines;
}

bool IsBareLineEnd(const PrintedLine& line) {
  return line.size() == 1 && line[0].text.empty() && line[0].images.empty();
}

class PrinterOutputTest : public ::testing::Test {
 protected:
  void Start(char layout = 'A', bool ukrainian = false) {
    StartHeadless();
    LayoutLetter = layout;
    BuildKeyMaps();
    if (ukrainian) {
      UkrainianFont = true;
      ApplyUkrainianVariants();
    }
  }

  static void SetText(const std::vector<std::string>& lines) {
    for (size_t n = 1; n <= lines.size(); ++n) {
      TextBuffer[n].length = static_cast<uint8_t>(lines[n - 1].size());
      std::copy(lines[n - 1].begin(), lines[n - 1].end(), TextBuffer[n].characters);
    }
    Editor.LineCount = static_cast<uint16_t>(lines.size());
  }

  static std::string Printed() { return ReadHostFile("LPT1.PRN").value_or(""); }

  ScratchDirectory scratch_;
};

TEST_F(PrinterOutputTest, AnEmptyLineIsThreeMarginsAndALineEnd) {
  Start();
  SetText({""});
  PrintText();
  EXPECT_EQ(Printed(), Margin13 + "\r" + Margin13 + "\r" + Margin13 + "\r\n");
}

TEST_F(PrinterOutputTest, EachPassSendsTheMarginAndTheGlyphImages) {
  Start();
  // Layout A: d is д (10), a is а (2), the blank key the empty glyph 77; a key character
  // above 127 is the glyph it stands for, here № (97), which layout A has no key for.
  SetText({std::string("da ") + static_cast<char>(GlyphKeyBase + 97 - 1)});
  PrintText();
  // Each image: ESC L 13 0, then the columns 1 to 13 of the glyph's pattern, top dot first.
  const std::string de =
      "\x1BL\x0D\x00"
      "\x00\x00\x00\x06\x3C\x24\x24\x24\x3C\x06\x00\x00\x00"s;
  const std::string a =
      "\x1BL\x0D\x00"
      "\x00\x00\x00\x04\x2A\x2A\x2A\x2A\x2A\x1E\x00\x00\x00"s;
  const std::string blank = "\x1BL\x0D\x00"s + std::string(13, '\0');  // 13 columns of white
  const std::string number_sign =
      "\x1BL\x0D\x00"
      "\x00\x00\xFE\x40\x20\x10\xFE\x00\x32\x4A\x4A\x32\x00"s;
  const std::string pass = Margin13 + de + a + blank + number_sign;
  EXPECT_EQ(Printed(), pass + "\r" + pass + "\r" + pass + "\r\n");
}

TEST_F(PrinterOutputTest, ALineOfNCharactersSends43Plus51NBytes) {
  const std::string keys = "Privet, mir! Shirokaya elektrifikaciya yuzhnyh gub";
  for (const size_t n : {size_t{0}, size_t{1}, size_t{2}, size_t{17}, size_t{48}, size_t{49}}) {
    Start();
    SetText({keys.substr(0, n)});
    PrintText();
    EXPECT_EQ(Printed().size(), 43 + 51 * n) << n << " characters";
  }
}

TEST_F(PrinterOutputTest, SixMoreLineEndsFollowEvery60thLine) {
  const struct {
    uint16_t lines;
    size_t bytes;  // empty lines of 43 bytes, 12 more for each page skip
  } cases[] = {{59, 2537}, {60, 2592}, {61, 2635}, {120, 5184}, {121, 5227}, {300, 12960}};
  for (const auto& c : cases) {
    Start();
    SetText(std::vector<std::string>(c.lines, "a"));
    // Each line is one character long, so that a text line never looks like a bare line end.
    const size_t bytes = c.bytes + 51 * c.lines;
    PrintText();
    const std::string printed = Printed();
    EXPECT_EQ(printed.size(), bytes) << c.lines << " lines";
    // T for a text line, - for a bare line end.
    std::string shape;
    for (const PrintedLine& line : Transcript(printed)) shape += IsBareLineEnd(line) ? '-' : 'T';
    std::string expected;
    for (int n = 1; n <= c.lines; ++n) expected += n % 60 == 0 ? "T------" : "T";
    EXPECT_EQ(shape, expected) << c.lines << " lines";
  }
}

TEST_F(PrinterOutputTest, TheChartIsSixteenLinesUnderItsTitle) {
  Start();
  PrintKeyboardChart();
  const std::vector<PrintedLine> lines = Transcript(Printed());
  ASSERT_EQ(lines.size(), 16u);
  ASSERT_EQ(lines[0].size(), 1u);
  EXPECT_EQ(lines[0][0].text, "               Cyrillic (Russian) Font Keyboard Equivalents");
  EXPECT_TRUE(lines[0][0].images.empty());
  // Line by line: the title, an empty line, the rows in pairs with an empty line after each
  // pair, and two more after the last.
  const int row_of_line[16] = {0, 0, 1, 2, 0, 3, 4, 0, 5, 6, 0, 7, 8, 0, 0, 0};
  const size_t row_length[9] = {0, 27, 27, 28, 28, 27, 27, 29, 29};
  for (int i = 1; i < 16; ++i) {
    const int row = row_of_line[i];
    if (row == 0) {
      EXPECT_TRUE(IsBareLineEnd(lines[i])) << "line " << i + 1;
      continue;
    }
    ASSERT_EQ(lines[i].size(), 3u) << "line " << i + 1 << ": three passes";
    for (const Pass& pass : lines[i]) {
      EXPECT_EQ(pass.text, Margin18) << "line " << i + 1;
      EXPECT_EQ(pass.images.size(), row_length[row]) << "row " << row;
      EXPECT_EQ(pass.images, lines[i][0].images) << "row " << row << ": the same each pass";
    }
  }
}

// A chart row prints every character as its glyph, its leading blanks too.
struct ChartRowCase {
  const char* name;
  char layout;
  int row;                      // 1 to 8
  std::vector<uint8_t> glyphs;  // the glyphs of its keys, without the blanks between
  int leading_blanks;
  int blanks_before_last;
};

void PrintTo(const ChartRowCase& c, std::ostream* out) {
  *out << c.name;
}

class ChartRowTest : public PrinterOutputTest,
                     public ::testing::WithParamInterface<ChartRowCase> {};

TEST_P(ChartRowTest, PrintsTheGlyphsOfItsKeys) {
  const ChartRowCase& c = GetParam();
  Start(c.layout);
  PrintKeyboardChart();
  const int line_of_row[9] = {0, 2, 3, 5, 6, 8, 9, 11, 12};
  const std::vector<PrintedLine> lines = Transcript(Printed());
  ASSERT_EQ(lines.size(), 16u);
  std::vector<int> expected(c.leading_blanks, BlankGlyph);
  for (size_t k = 0; k < c.glyphs.size(); ++k) {
    if (k > 0) {
      const int blanks = k + 1 == c.glyphs.size() ? c.blanks_before_last : 1;
      expected.insert(expected.end(), blanks, BlankGlyph);
    }
    expected.push_back(c.glyphs[k]);
  }
  EXPECT_EQ(lines[line_of_row[c.row]][0].images, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ChartRowTest,
    ::testing::Values(
        // Щ Ш Е Я Т У Ц Ю О Р П Ъ
        ChartRowCase{"A_Row3", 'A', 3, {49, 47, 11, 61, 35, 37, 43, 59, 27, 31, 29, 51}, 5, 1},
        // Й Ц У К Е Н Г Ш Щ З Х Ъ
        ChartRowCase{"B_Row3", 'B', 3, {80, 43, 37, 19, 11, 25, 7, 47, 49, 15, 41, 51}, 5, 1},
        // з х с в б и м , . ? and ѣ after two blanks
        ChartRowCase{"A_Row8", 'A', 8, {16, 42, 34, 6, 4, 18, 24, 75, 76, 78, 92}, 7, 2},
        // ) № - / " : , . _ ? % ! § on the grave accent and the digit keys of layout D
        ChartRowCase{
            "D_Row2", 'D', 2, {83, 97, 98, 99, 84, 87, 75, 76, 100, 78, 101, 88, 102}, 2, 1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(PrinterOutputTest, TheUkrainianChartHasItsTitleAndShapes) {
  Start('A', true);
  PrintKeyboardChart();
  const std::vector<PrintedLine> lines = Transcript(Printed());
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0][0].text, "               Cyrillic (Ukrainian) Font Keyboard Equivalents");
  // Under layout A: the key, its chart line, its place in the row, and the shape it prints.
  const struct {
    char key;
    int line;
    size_t image;
    uint8_t shape;
  } keys[] = {
      {'~', 2, 2, 105},   // Э prints as Є
      {'_', 2, 24, 104},  // Ы as І
      {'-', 3, 24, 93},   // ы as і
      {'}', 5, 27, 107},  // Ъ as Ґ
      {']', 6, 27, 108},  // ъ as ґ
      {';', 9, 24, 90},   // ё as ї
      {':', 8, 24, 103},  // Ё as Ї
  };
  for (const auto& k : keys) {
    ASSERT_GT(lines[k.line][0].images.size(), k.image) << k.key;
    EXPECT_EQ(lines[k.line][0].images[k.image], k.shape) << k.key;
    EXPECT_NE(BuiltInGlyphPatterns[KeyToGlyph[static_cast<uint8_t>(k.key)]],
              BuiltInGlyphPatterns[k.shape])
        << k.key << " has another shape in the Russian font";
  }
}

}  // namespace
