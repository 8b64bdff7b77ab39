// The printer's reading of a stream: where characters and dots land, how pages are cut,
// and what malformed, truncated and unknown input does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printer_emulator/printer_emulator.h"

namespace {

using namespace std::string_literals;

// The paper is loaded at the top of form, where the first line prints: half an inch, 36 pin
// rows, below the sheet's top edge.
constexpr int Top = 36;

// ESC L with `data` as its dot columns.
std::string Image(const std::string& data) {
  return "\x1bL"s + static_cast<char>(data.size() % 256) + static_cast<char>(data.size() / 256) +
         data;
}

struct Mark {
  int column, row;
  char character;  // 0 for a dot
  int strikes;
  friend bool operator==(const Mark&, const Mark&) = default;
};

std::ostream& operator<<(std::ostream& out, const Mark& mark) {
  out << "{" << mark.column << "," << mark.row << ",";
  if (mark.character) {
    out << "'" << mark.character << "'";
  } else {
    out << "dot";
  }
  return out << " x" << mark.strikes << "}";
}

// Every mark of a page: dots in reading order, then characters in typing order.
std::vector<Mark> MarksOf(const PrintedPage& page) {
  std::vector<Mark> marks;
  for (const PrintedDot& dot : page.Dots()) marks.push_back({dot.column, dot.row, 0, dot.strikes});
  for (const PrintedCharacter& typed : page.Characters()) {
    marks.push_back({typed.column, typed.row, typed.character, typed.strikes});
  }
  return marks;
}

struct MarkCase {
  const char* name;
  std::string stream;
  std::vector<Mark> marks;                 // of the only page
  std::vector<std::string> warnings = {};  // each kind of problem once
};

// Test names and failures show the case by its name.
void PrintTo(const MarkCase& c, std::ostream* out) {
  *out << c.name;
}

class MarkTest : public ::testing::TestWithParam<MarkCase> {};

// Marks land where the head is; what cannot be printed is skipped with one warning.
TEST_P(MarkTest, LandWhereTheHeadIs) {
  std::vector<std::string> warnings;
  const std::vector<PrintedPage> pages = ParsePrinterStream(GetParam().stream, &warnings);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(MarksOf(pages[0]), GetParam().marks);
  EXPECT_EQ(warnings, GetParam().warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Stream, MarkTest,
    ::testing::Values(
        MarkCase{"Characters10PerInch",
                 "AB C",
                 {{0, Top, 'A', 1}, {12, Top, 'B', 1}, {36, Top, 'C', 1}}},
        MarkCase{"CarriageReturnOverprints", "AB\rA", {{0, Top, 'A', 2}, {12, Top, 'B', 1}}},
        MarkCase{
            "LineFeedAlsoReturns",
            "AB\nC\r\nD",
            {{0, Top, 'A', 1}, {12, Top, 'B', 1}, {0, Top + 12, 'C', 1}, {0, Top + 24, 'D', 1}}},
        // Bit 7 is the top pin, on the line's top row; bit 0 seven rows lower.
        MarkCase{"PinsOfAColumn",
                 "\n" + Image("\x81\x10"),
                 {{0, Top + 12, 0, 1}, {1, Top + 15, 0, 1}, {0, Top + 19, 0, 1}}},
        MarkCase{"ImageAfterBlanks", "  " + Image("\x80"), {{24, Top, 0, 1}}},
        MarkCase{"PositionAfterImage",
                 Image("\x80\0\0"s) + "A" + Image("\x80"),
                 {{0, Top, 0, 1}, {15, Top, 0, 1}, {3, Top, 'A', 1}}},
        // Data bytes are dot columns whatever control code they look like.
        MarkCase{"DataThatLookLikeControls",
                 Image("\r\n\f\x1b") + "A",
                 {{3, Top + 3, 0, 1},
                  {0, Top + 4, 0, 1},
                  {1, Top + 4, 0, 1},
                  {2, Top + 4, 0, 1},
                  {3, Top + 4, 0, 1},
                  {0, Top + 5, 0, 1},
                  {2, Top + 5, 0, 1},
                  {1, Top + 6, 0, 1},
                  {3, Top + 6, 0, 1},
                  {0, Top + 7, 0, 1},
                  {3, Top + 7, 0, 1},
                  {4, Top, 'A', 1}}},
        MarkCase{"PassesStrikeAgain",
                 Image("\x80") + "\r" + Image("\x80\x80") + "\r" + Image("\x80"),
                 {{0, Top, 0, 3}, {1, Top, 0, 1}}},
        MarkCase{"SixtyDpiImage",
                 "\x1bK\2\0\x80\x80"s + "A",
                 {{0, Top, 0, 1}, {2, Top, 0, 1}, {4, Top, 'A', 1}}},
        // 120, 60 and 240 dpi; at 240 dpi neighbouring columns share a place.
        MarkCase{"StarImageModes",
                 "\x1b*\1\1\0\x80\x1b*\0\1\0\x80\x1b*\3\3\0\x80\x80\x80"s,
                 {{0, Top, 0, 1}, {1, Top, 0, 1}, {3, Top, 0, 1}, {4, Top, 0, 2}}},
        MarkCase{"ResetChangesNothing", "A\x1b@B", {{0, Top, 'A', 1}, {12, Top, 'B', 1}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Nothing but the pages' count and the marks' pages matter here.
struct PageCase {
  const char* name;
  std::string stream;
  std::vector<std::vector<Mark>> pages;
};

// Test names and failures show the case by its name.
void PrintTo(const PageCase& c, std::ostream* out) {
  *out << c.name;
}

class PageTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageTest, CutWhereThePaperEnds) {
  const std::vector<PrintedPage> pages = ParsePrinterStream(GetParam().stream);
  ASSERT_EQ(pages.size(), GetParam().pages.size());
  for (size_t k = 0; k < pages.size(); ++k) {
    EXPECT_EQ(MarksOf(pages[k]), GetParam().pages[k]) << "page " << k + 1;
  }
  EXPECT_EQ(CountPages(GetParam().stream), static_cast<int>(pages.size()));
}

std::string Lines(int count) {
  return std::string(count, '\n');
}

// From the top of form 62 line feeds reach the sheet's last line position, 780 rows down;
// the 63rd goes on over the perforation to the first line position of the next sheet, 3
// above its top of form.
INSTANTIATE_TEST_SUITE_P(
    Stream, PageTest,
    ::testing::Values(
        PageCase{"EmptyStreamNoPage", "", {}}, PageCase{"BlanksMakeABlankPage", "   \r\n", {{}}},
        PageCase{"LineFeedsMakeABlankPage", "\n", {{}}},
        // A form feed goes on to the next sheet's top of form.
        PageCase{"FormFeedEndsThePage", "A\fB", {{{0, Top, 'A', 1}}, {{0, Top, 'B', 1}}}},
        // A carriage return or an initialisation feeds no paper: no sheet for them alone.
        PageCase{"CarriageReturnAfterAFullPage", "A" + Lines(66) + "\r\x1b@", {{{0, Top, 'A', 1}}}},
        PageCase{"FormFeedsGiveBlankPages", "\f\fA", {{}, {}, {{0, Top, 'A', 1}}}},
        PageCase{"NoEmptyPageAfterTheLastFormFeed", "A\f", {{{0, Top, 'A', 1}}}},
        PageCase{"LastLineOfThePage",
                 Lines(62) + "A" + Image("\x01"),
                 {{{12, 787, 0, 1}, {0, 780, 'A', 1}}}},
        // The line after the last prints over the perforation, on the next sheet's top.
        PageCase{"LineFeedPastTheLastLine",
                 Lines(62) + "A\n" + Image("\x80") + "B",
                 {{{0, 780, 'A', 1}}, {{0, 0, 0, 1}, {1, 0, 'B', 1}}}},
        PageCase{"LinesOverThePerforation",
                 Lines(61) + "A\nB\nC\nD\nE",
                 {{{0, 768, 'A', 1}, {0, 780, 'B', 1}},
                  {{0, 0, 'C', 1}, {0, 12, 'D', 1}, {0, 24, 'E', 1}}}},
        // 66 line ends bring the next sheet to its top of form, which makes it no page yet;
        // one more feeds it on.
        PageCase{"NoEmptyPageAfterAFullPage", "A" + Lines(66), {{{0, Top, 'A', 1}}}},
        PageCase{"FeedingPastTheNextTopOfForm", "A" + Lines(67), {{{0, Top, 'A', 1}}, {}}},
        PageCase{
            "FormFeedAtTheBottom", Lines(62) + "A\fB", {{{0, 780, 'A', 1}}, {{0, Top, 'B', 1}}}},
        // Above the top of form the next top of form is on the same sheet.
        PageCase{"FormFeedAboveTheTopOfForm",
                 Lines(64) + "A\fB\fC",
                 {{}, {{0, 12, 'A', 1}, {0, Top, 'B', 1}}, {{0, Top, 'C', 1}}}},
        PageCase{"FormFeedAfterLinesToTheTopOfForm",
                 "A" + Lines(66) + "\fB",
                 {{{0, Top, 'A', 1}}, {}, {{0, Top, 'B', 1}}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Where print sent after a stream begins: the sheet under the head, counted from 0. From
// the top of form 62 line feeds stay on the first sheet, the 63rd goes on over the
// perforation; a form feed goes on to the next top of form, on the same sheet when the head
// stands above it.
TEST(Stream, SheetUnderTheHead) {
  const struct {
    const char* name;
    std::string stream;
    int sheet;
  } cases[] = {
      {"nothing", "", 0},
      {"a character", "A", 0},
      {"to the last line position", Lines(62), 0},
      {"over the perforation", Lines(63), 1},
      {"a full page", "A" + Lines(66), 1},
      {"a form feed", "\f", 1},
      {"a character and a form feed", "A\f", 1},
      {"on the next sheet", "A\fB", 1},
      {"a form feed above the top of form", Lines(64) + "A\f", 1},
      {"a full page and a form feed", "A" + Lines(66) + "\f", 2},
      {"two form feeds", "\f\f\r", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(SheetUnderHead(c.stream), c.sheet) << c.name;
}

TEST(Stream, PrintPastTheRightEdgeIsCut) {
  // 86 characters reach 1032/120 inch; the paper is 1020/120 = 8.5 inch wide.
  const std::string line(86, 'X');
  const std::vector<PrintedPage> pages =
      ParsePrinterStream(line + "\r" + Image(std::string(1100, '\x80')) + Image("\xFF") + "Y\rZ");
  ASSERT_EQ(pages.size(), 1u);
  const auto& characters = pages[0].Characters();
  ASSERT_EQ(characters.size(), 86u);  // 85 X, then Z at the left edge
  EXPECT_EQ(characters[84].column, 1008);
  EXPECT_EQ(characters[85].character, 'Z');
  const std::vector<PrintedDot> dots = pages[0].Dots();
  ASSERT_EQ(dots.size(), 1020u);
  EXPECT_EQ(dots.back().column, 1019);
  EXPECT_EQ(pages[0].StrikesAt(1019, Top), 1);
  EXPECT_EQ(pages[0].StrikesAt(1020, Top), 0);
  EXPECT_EQ(pages[0].StrikesAt(-1, Top), 0);
}

// A character prints as the dots of the draft font, 9 columns from the second column of its
// cell, as often as it was typed; where an image strikes the same place the strikes add.
TEST(Stream, CharactersPrintTheDotsOfTheDraftFont) {
  const std::vector<PrintedPage> pages = ParsePrinterStream("H\rH\r" + Image("\0\x80"s));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].Dots(), (std::vector<PrintedDot>{{1, Top, 1}}));
  // H: stems in its outer columns on the top seven pins, the bar on the fourth.
  std::vector<PrintedDot> h = {{1, Top, 3}, {9, Top, 2}};
  for (int pin = 1; pin < 7; ++pin) {
    h.push_back({1, Top + pin, 2});
    if (pin == 3) {
      for (int column : {3, 5, 7}) h.push_back({column, Top + pin, 2});
    }
    h.push_back({9, Top + pin, 2});
  }
  EXPECT_EQ(pages[0].InkedDots(), h);
  // Blanks print nothing, and a character at the right edge loses its columns past it.
  const std::vector<PrintedPage> edge =
      ParsePrinterStream(std::string(84, ' ') + Image(std::string(6, '\0')) + "H ");
  ASSERT_EQ(edge.size(), 1u);
  std::vector<PrintedDot> cut;
  for (int pin = 0; pin < 7; ++pin) {
    cut.push_back({1015, Top + pin, 1});
    if (pin == 3) cut.push_back({1017, Top + pin, 1});
    if (pin == 3) cut.push_back({1019, Top + pin, 1});
  }
  EXPECT_EQ(edge[0].InkedDots(), cut);
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, MarkTest,
    ::testing::Values(
        MarkCase{"TruncatedImageDrawsWhatArrived",
                 "A\x1bL\5\0\x80\x01"s,
                 {{12, Top, 0, 1}, {13, Top + 7, 0, 1}, {0, Top, 'A', 1}},
                 {"the stream ends inside the bit image ESC L at byte offset 1: 2 of 5 dot "
                  "columns arrived"}},
        MarkCase{"TruncatedImageCount",
                 "A\x1bL\5",
                 {{0, Top, 'A', 1}},
                 {"the stream ends inside ESC L at byte offset 1"}},
        MarkCase{"EscapeAtTheEnd",
                 "A\x1b",
                 {{0, Top, 'A', 1}},
                 {"the stream ends inside an escape sequence at byte offset 1"}},
        MarkCase{"TruncatedParameter",
                 "A\x1b"
                 "3",
                 {{0, Top, 'A', 1}},
                 {"the stream ends inside ESC 3 at byte offset 1"}},
        // A control byte of a sequence is named, never put raw into the warning's line.
        MarkCase{"ExtendedCommandWithAControlByte",
                 "\x1b(\n\0\0A"s,
                 {{0, Top, 'A', 1}},
                 {"escape sequences that the emulator does not carry out were skipped: ESC ( "
                  "0x0A"}},
        // Only the ESC and the byte after it go; what follows prints.
        MarkCase{"UnknownEscapes",
                 "\x1bzA\x1b~B",
                 {{0, Top, 'A', 1}, {12, Top, 'B', 1}},
                 {"unknown escape sequence ESC z at byte offset 0 skipped (2 in all)"}},
        MarkCase{"UnknownStarMode",
                 "\x1b*\x09\1\0A"s,
                 {{0, Top, 'A', 1}},
                 {"unknown control code 0x01 at byte offset 3 skipped (2 in all)",
                  "unknown escape sequence ESC * with an unknown mode at byte offset 0 skipped"}},
        MarkCase{"UnknownControlCodes",
                 "\aA\x08\x00"s,
                 {{0, Top, 'A', 1}},
                 {"unknown control code 0x07 at byte offset 0 skipped (3 in all)"}},
        MarkCase{"BytesAbove126",
                 "A\x7f\xC1\xFF"
                 "B",
                 {{0, Top, 'A', 1}, {12, Top, 'B', 1}},
                 {"unprintable byte 0x7F at byte offset 1 skipped (3 in all)"}},
        // Parameters are taken whole, even where they look like codes of their own.
        MarkCase{"KnownCommandsSkippedByLength",
                 "\x1b"
                 "3\x0c"
                 "A\x1b$\x1b\x0a"
                 "B\x1bl\x41\x1b"
                 "3\x18\x1b"
                 "E\x1b(U\1\0\x0a"
                 "\x1b"
                 "D\x08\x10\0C\x1b*\x27\1\0\x0c\x0c\x0c"
                 "D"s,
                 {{0, Top, 'A', 1}, {12, Top, 'B', 1}, {24, Top, 'C', 1}, {36, Top, 'D', 1}},
                 {"escape sequences that the emulator does not carry out were skipped: "
                  "ESC 3, ESC $, ESC l, ESC E, ESC (U, ESC D, ESC * 39"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Any bytes at all, such as a binary file given by mistake, print without a fault (the
// sanitizer build checks every access) and give as many pages as CountPages says.
TEST(Stream, ArbitraryBytesPrintSafely) {
  std::string bytes;
  uint32_t state = 12345;
  for (int k = 0; k < 100000; ++k) {
    state = state * 1664525u + 1013904223u;
    bytes += static_cast<char>(state >> 24);
  }
  PrintReport report;
  std::string error;
  int dots = 0;
  ASSERT_TRUE(PrintStream(
      bytes,
      [&dots](const PrintedPage& page, std::string&) {
        dots += static_cast<int>(page.Dots().size());
        return true;
      },
      report, error));
  EXPECT_EQ(report.pages, CountPages(bytes));
  EXPECT_GT(report.pages, 10);
  EXPECT_GT(dots, 0);
  EXPECT_LE(report.warnings.size(), 5u);
}

TEST(Stream, SinkCanStopThePrint) {
  PrintReport report;
  std::string error;
  int given = 0;
  const bool completed = PrintStream(
      "A\fB\fC",
      [&given](const PrintedPage&, std::string& page_error) {
        page_error = "disk full";
        return ++given < 2;
      },
      report, error);
  EXPECT_FALSE(completed);
  EXPECT_EQ(given, 2);
  EXPECT_EQ(error, "disk full");
}

}  // namespace
