/*
 * Checks the glyph patterns in three ways: against bytes written out here, against shape rules for
 * rows, columns and distances, and against the character list in glyph_shapes.h. The helpers
 * reduce a pattern to the sets of rows and columns that carry ink, or count the dots in which two
 * patterns differ. Shape rules are tested on BuiltInGlyphPatterns, while ApplyUkrainianVariants is
 * judged by its effect on the working table GlyphPatterns.
 */
#include "charset/glyph_patterns.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "charset/keyboard_layouts.h"
#include "glyph_shapes.h"
#include "support/headless_machine.h"

namespace {

class GlyphPatternsTest : public ::testing::Test {
 protected:
  // GoogleTest calls this before each test body, so StartHeadless precedes every use of the global
  // glyph tables.
  void SetUp() override { StartHeadless(); }
};

std::string Name(int glyph) {
  return std::to_string(glyph) + " (" + Utf8(ShownByGlyph(glyph)) + ")";
}

bool RowHasInk(const GlyphPattern& pattern, int row) {
  for (int column = 0; column < 15; ++column) {
    if (GlyphDot(pattern, column, row)) return true;
  }
  return false;
}

// Rows 1 to 8 that carry ink, as a set.
std::set<int> InkedRows(const GlyphPattern& pattern) {
  std::set<int> rows;
  for (int row = 1; row <= 8; ++row) {
    if (RowHasInk(pattern, row)) rows.insert(row);
  }
  return rows;
}

// A pattern holds one byte per column, so any nonzero byte means ink; a blank glyph gives an empty
// set.
std::set<int> InkedColumns(const GlyphPattern& pattern) {
  std::set<int> columns;
  for (int column = 0; column < 15; ++column) {
    if (pattern[column] != 0) columns.insert(column);
  }
  return columns;
}

// Both ends are included: Range(5, 11) holds seven numbers.
std::set<int> Range(int first, int last) {
  std::set<int> range;
  for (int k = first; k <= last; ++k) range.insert(k);
  return range;
}

// The exclusive or keeps just the differing dots, and bits &= bits - 1 clears the lowest one, so
// the loop runs once per difference: 0x06 ^ 0x03 = 0x05 counts 2.
int DotsApart(const GlyphPattern& a, const GlyphPattern& b) {
  int apart = 0;
  for (int column = 0; column < 15; ++column) {
    for (int bits = a[column] ^ b[column]; bits != 0; bits &= bits - 1) ++apart;
  }
  return apart;
}

// The glyph classes of the code list.
bool IsCapitalOrDigit(int glyph) {
  // Odd codes up to 61 are the capitals of the letter pairs and 65 to 74 the digits; the rest are
  // Й, Ё, Ї, І, Є and Ґ, which stand among the signs.
  return (glyph <= 61 && glyph % 2 == 1) || (glyph >= 65 && glyph <= 74) || glyph == 80 ||
         glyph == 81 || (glyph >= 103 && glyph <= 105) || glyph == 107;
}
bool IsSmallLetter(int glyph) {
  return (glyph <= 62 && glyph % 2 == 0) || glyph == 63 || glyph == 64 || glyph == 90 ||
         glyph == 92 || glyph == 93 || glyph == 106 || glyph == 108;
}

// None of the codes listed is a target of the Ukrainian variants, so the GlyphPatterns check does
// not depend on whether those are applied.
TEST_F(GlyphPatternsTest, GivenPatternsByteForByte) {
  const std::map<int, GlyphPattern> given = {
      {1,
       {0x00, 0x00, 0x00, 0x1E, 0x28, 0x48, 0x88, 0x88, 0x48, 0x28, 0x1E, 0x00, 0x00, 0x00, 0x00}},
      {13,
       {0x00, 0x00, 0x00, 0xC6, 0x28, 0x10, 0x10, 0x10, 0xFE, 0x10, 0x10, 0x10, 0x28, 0xC6, 0x00}},
      {32,
       {0x00, 0x00, 0x00, 0x00, 0x7F, 0x24, 0x24, 0x24, 0x24, 0x24, 0x18, 0x00, 0x00, 0x00, 0x00}},
      {74,
       {0x00, 0x00, 0x00, 0x7C, 0x86, 0x8A, 0x92, 0x92, 0xA2, 0xA2, 0xC2, 0x7C, 0x00, 0x00, 0x00}},
      {77, {}},
      {79,
       {0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00}},
      {107,
       {0x00, 0x00, 0x00, 0x7E, 0x40, 0x40, 0x40, 0x40, 0x40, 0xC0, 0xC0, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& [glyph, pattern] : given) {
    EXPECT_EQ(BuiltInGlyphPatterns[glyph], pattern) << Name(glyph);
    EXPECT_EQ(GlyphPatterns[glyph], pattern) << Name(glyph);
  }
  EXPECT_EQ(BuiltInGlyphPatterns[0], GlyphPattern{});
}

TEST_F(GlyphPatternsTest, InkOnlyInColumnsThreeToThirteen) {
  for (int glyph = 1; glyph <= GlyphCount; ++glyph) {
    const std::set<int> columns = InkedColumns(BuiltInGlyphPatterns[glyph]);
    // The empty case must be tested first, because begin and rbegin of an empty set may not be
    // dereferenced.
    EXPECT_TRUE(columns.empty() || (*columns.begin() >= 3 && *columns.rbegin() <= 13))
        << Name(glyph);
  }
}

TEST_F(GlyphPatternsTest, RowBands) {
  // Row 8 carries the descenders, the cursor bar and the low line, and nothing else.
  const std::set<int> descenders = {32, 38, 44, 50, 43, 49, 75, 86, 82, 83, 94, 95, 102};
  // Above the small letters' body only dots, breves and ascenders: б ё й і ї ѣ, and р,
  // whose stem starts in row 2.
  const std::set<int> small_above_body = {4, 63, 64, 93, 90, 92, 32};
  for (int glyph = 1; glyph <= GlyphCount; ++glyph) {
    SCOPED_TRACE(Name(glyph));
    const GlyphPattern& pattern = BuiltInGlyphPatterns[glyph];
    const std::set<int> rows = InkedRows(pattern);
    if (glyph == CursorGlyph || glyph == 100) {
      EXPECT_EQ(rows, std::set<int>{8});
      continue;
    }
    // Comparing the two truth values checks both directions: a listed glyph must reach row 8, and
    // an unlisted one must not.
    EXPECT_EQ(rows.count(8) == 1, descenders.count(glyph) == 1);
    if (IsCapitalOrDigit(glyph)) {
      // Row 8 is left out here, since Ц (43) and Щ (49) are capitals with descenders and the check
      // above has settled it.
      EXPECT_TRUE(rows.count(1) == 1 && rows.count(7) == 1) << "capitals stand in rows 1 to 7";
    }
    if (IsSmallLetter(glyph)) {
      EXPECT_TRUE(rows.count(3) == 1 && rows.count(7) == 1) << "the body is rows 3 to 7";
      const bool above = rows.count(1) == 1 || rows.count(2) == 1;
      EXPECT_EQ(above, small_above_body.count(glyph) == 1);
    }
  }
}

TEST_F(GlyphPatternsTest, LinesOverTheirColumns) {
  struct Line {
    int glyph;
    int first_column, last_column;
  };
  for (const Line& line : {Line{79, 3, 13}, Line{100, 4, 12}, Line{96, 3, 13}, Line{98, 5, 11}}) {
    const GlyphPattern& pattern = BuiltInGlyphPatterns[line.glyph];
    EXPECT_EQ(InkedColumns(pattern), Range(line.first_column, line.last_column))
        << Name(line.glyph);
    // One inked row together with an unbroken range of columns proves a straight line without
    // gaps. Which row it is stays open here; RowBands fixes row 8 for 79 and 100.
    EXPECT_EQ(InkedRows(pattern).size(), 1u) << Name(line.glyph);
  }
}

// This holds for the built-in table only: once the Ukrainian variants are applied, GlyphPatterns
// has equal entries such as 54 and 93.
TEST_F(GlyphPatternsTest, OnlyTheLetterZeAndTheDigitThreeLookAlike) {
  EXPECT_EQ(BuiltInGlyphPatterns[15], BuiltInGlyphPatterns[67]);
  for (int a = 1; a <= GlyphCount; ++a) {
    for (int b = a + 1; b <= GlyphCount; ++b) {
      // Since b is always greater than a, the pair comes up once, in this order, and needs no
      // mirrored test.
      if (a == 15 && b == 67) continue;
      EXPECT_NE(BuiltInGlyphPatterns[a], BuiltInGlyphPatterns[b]) << Name(a) << " " << Name(b);
    }
  }
}

// Pairs that an 8-row font easily draws alike; a dot or two between them is lost on a
// blurred screen or a worn ribbon. The digits with bowls must differ by a whole stroke (seven
// dots, a digit's height): drawn as square bowls of one width, 6, 8 and 9 were two dots apart.
TEST_F(GlyphPatternsTest, LookAlikesStayApart) {
  struct Apart {
    char32_t a, b;
    int dots;
  };
  std::vector<Apart> pairs = {
      {U'О', U'0', 4}, {U'З', U'Э', 4}, {U'з', U'э', 4}, {U'е', U'є', 4},
      {U'б', U'6', 4}, {U'Е', U'Є', 4}, {U'Й', U'И', 4}, {U'Ё', U'Е', 4},
      {U'І', U'1', 4}, {U'у', U'ч', 4}, {U'Ь', U'Ъ', 4}, {U'В', U'8', 4},
  };
  const std::u32string digits = U"035689";
  for (size_t i = 0; i < digits.size(); ++i) {
    // Six digits give 15 pairs, each held to 7 dots, beside the 12 pairs above held to 4.
    for (size_t j = i + 1; j < digits.size(); ++j) pairs.push_back({digits[i], digits[j], 7});
  }
  for (const Apart& pair : pairs) {
    // GlyphShowing returns 0 for a character that no glyph shows, and entry 0 is blank. New pairs
    // must therefore use the very characters of glyph_shapes.h: a Latin O in place of the Cyrillic
    // one would be measured as a blank.
    EXPECT_GE(DotsApart(BuiltInGlyphPatterns[GlyphShowing(pair.a)],
                        BuiltInGlyphPatterns[GlyphShowing(pair.b)]),
              pair.dots)
        << Utf8(pair.a) << " " << Utf8(pair.b);
  }
}

TEST_F(GlyphPatternsTest, WhatEachGlyphShows) {
  const std::map<int, char32_t> ukrainian = {
      {51, U'Ґ'}, {52, U'ґ'}, {53, U'І'}, {54, U'і'},
      {63, U'ї'}, {81, U'Ї'}, {57, U'Є'}, {58, U'є'},
  };
  for (int glyph = 1; glyph <= GlyphCount; ++glyph) {
    EXPECT_EQ(GlyphCodePoint(glyph, false), ShownByGlyph(glyph)) << Name(glyph);
    const auto found = ukrainian.find(glyph);
    // Only the eight mapped codes change with the flag: 53 shows Ы without it and І with it, while
    // a code missing from the map must show the same character both ways.
    EXPECT_EQ(GlyphCodePoint(glyph, true),
              found == ukrainian.end() ? ShownByGlyph(glyph) : found->second)
        << Name(glyph);
  }
  // The codes just outside the valid range, 0 and 109, must give no character under either flag
  // value.
  EXPECT_EQ(GlyphCodePoint(0, false), 0u);
  EXPECT_EQ(GlyphCodePoint(GlyphCount + 1, true), 0u);
}

TEST_F(GlyphPatternsTest, UkrainianVariantsCopyEightPatterns) {
  const std::pair<int, int> pairs[] = {{51, 107}, {52, 108}, {53, 104}, {54, 93},
                                       {63, 90},  {81, 103}, {57, 105}, {58, 106}};
  // An assertion that stops the test, because the loop below indexes UkrainianVariants by the
  // length of this list.
  ASSERT_EQ(UkrainianVariants.size(), std::size(pairs));
  std::map<int, int> source_of;
  for (size_t k = 0; k < std::size(pairs); ++k) {
    // Compared index by index, so the order of the table is fixed as well as its content.
    EXPECT_EQ(UkrainianVariants[k].target, pairs[k].first) << "pair " << k;
    EXPECT_EQ(UkrainianVariants[k].source, pairs[k].second) << "pair " << k;
    source_of[pairs[k].first] = pairs[k].second;
  }
  ApplyUkrainianVariants();
  for (int pass = 1; pass <= 2; ++pass) {
    for (int glyph = 1; glyph <= GlyphCount; ++glyph) {
      const auto found = source_of.find(glyph);
      // A target is expected to have its source's built-in shape, any other glyph its own: 54 is
      // compared with built-in 93, and 93 with itself, which also shows that the sources stay
      // unchanged.
      const int shape = found == source_of.end() ? glyph : found->second;
      EXPECT_EQ(GlyphPatterns[glyph], BuiltInGlyphPatterns[shape]) << Name(glyph);
    }
    // The copies read only sources, which no copy changes: a second pass is the same.
    ApplyUkrainianVariants();
  }
  EXPECT_EQ(GlyphPatterns[54], GlyphPatterns[93]);
}

}  // namespace
