// The glyphs as Unicode characters, both ways, in the Russian and the Ukrainian reading.
#include "charset/glyph_unicode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "charset/glyph_patterns.h"
#include "charset/utf8.h"

namespace {

std::string Show(char32_t code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X ", static_cast<unsigned>(code));
  std::string text = hex;
  if (code != 0) AppendUtf8(text, code);
  return text;
}

// Glyph, what it stands for in the Russian reading and in the Ukrainian reading.
struct GlyphRow {
  int glyph;
  char32_t russian;
  char32_t ukrainian;
};

const GlyphRow GlyphRows[] = {
    {1, U'А', U'А'},   {2, U'а', U'а'},   {15, U'З', U'З'},  {27, U'О', U'О'},  {50, U'щ', U'щ'},
    {51, U'Ъ', U'Ґ'},  {52, U'ъ', U'ґ'},  {53, U'Ы', U'І'},  {54, U'ы', U'і'},  {55, U'Ь', U'Ь'},
    {57, U'Э', U'Є'},  {58, U'э', U'є'},  {62, U'я', U'я'},  {63, U'ё', U'ї'},  {64, U'й', U'й'},
    {65, U'1', U'1'},  {67, U'3', U'3'},  {74, U'0', U'0'},  {75, U',', U','},  {77, U' ', U' '},
    {78, U'?', U'?'},  {79, 0, 0},        {80, U'Й', U'Й'},  {81, U'Ё', U'Ї'},  {84, U'"', U'"'},
    {85, U'’', U'’'},  {90, U'ї', U'ї'},  {92, U'ѣ', U'ѣ'},  {93, U'і', U'і'},  {94, U'«', U'«'},
    {95, U'»', U'»'},  {96, U'—', U'—'},  {97, U'№', U'№'},  {98, U'-', U'-'},  {100, U'_', U'_'},
    {101, U'%', U'%'}, {102, U'§', U'§'}, {103, U'Ї', U'Ї'}, {104, U'І', U'І'}, {105, U'Є', U'Є'},
    {106, U'є', U'є'}, {107, U'Ґ', U'Ґ'}, {108, U'ґ', U'ґ'}, {0, 0, 0},         {109, 0, 0},
};

TEST(GlyphUnicode, EachGlyphStandsForItsCharacterInBothReadings) {
  for (const GlyphRow& row : GlyphRows) {
    EXPECT_EQ(GlyphToUnicode(row.glyph, false), row.russian) << "glyph " << row.glyph;
    EXPECT_EQ(GlyphToUnicode(row.glyph, true), row.ukrainian) << "glyph " << row.glyph;
  }
}

// Character, the glyph that stands for it in the Russian reading and in the Ukrainian.
struct CharacterRow {
  char32_t code;
  int russian;
  int ukrainian;
};

const CharacterRow CharacterRows[] = {
    {U'А', 1, 1},
    {U'я', 62, 62},
    {U'З', 15, 15},  // the letter and the digit look alike and stay apart
    {U'3', 67, 67},
    {U'О', 27, 27},
    {U'0', 74, 74},
    {U' ', 77, 77},
    {U'’', 85, 85},
    {U'\'', 85, 85},  // the keyboard's apostrophe is taken as ’
    // і: glyph 93 (layout A types it) in the Russian reading; in the Ukrainian the variant
    // 54, which every layout types, wins over 93.
    {U'і', 93, 54},
    {U'І', 104, 53},
    {U'ї', 90, 63},
    {U'Ї', 103, 81},
    {U'Ґ', 107, 51},
    {U'ґ', 108, 52},
    {U'Є', 105, 57},
    {U'є', 106, 58},
    // The Russian letters whose glyphs the Ukrainian variants take over.
    {U'Ъ', 51, 0},
    {U'ъ', 52, 0},
    {U'Ы', 53, 0},
    {U'ы', 54, 0},
    {U'Э', 57, 0},
    {U'э', 58, 0},
    {U'ё', 63, 0},
    {U'Ё', 81, 0},
    {U'ѣ', 92, 92},
    {U'№', 97, 97},
    {U'—', 96, 96},
    {U'-', 98, 98},
    // No glyph: Latin letters are not transliterated, and no other look-alike is taken.
    {U'A', 0, 0},
    {U'i', 0, 0},
    {U'e', 0, 0},
    {U'\u2581', 0, 0},  // what the cursor bar looks like
    {U'\u2018', 0, 0},
    {U'\u201C', 0, 0},
    {U'\u2013', 0, 0},
    {U'\t', 0, 0},
    {0, 0, 0},
    {0x10FFFF, 0, 0},
};

TEST(GlyphUnicode, EachCharacterFindsTheGlyphThatLayoutsType) {
  for (const CharacterRow& row : CharacterRows) {
    EXPECT_EQ(UnicodeToGlyph(row.code, false), row.russian) << Show(row.code);
    EXPECT_EQ(UnicodeToGlyph(row.code, true), row.ukrainian) << Show(row.code);
  }
}

// Glyph to character and back is the same glyph wherever the reading shows it as a
// character of its own; where two glyphs read alike, the one that a layout types wins.
TEST(GlyphUnicode, EveryGlyphComesBackInBothReadings) {
  std::map<int, int> ukrainian_sources;  // source glyph -> the variant target it reads as
  for (const UkrainianVariant& variant : UkrainianVariants) {
    ukrainian_sources[variant.source] = variant.target;
  }
  for (int glyph = 1; glyph <= GlyphCount; ++glyph) {
    if (glyph == CursorGlyph) continue;
    EXPECT_EQ(UnicodeToGlyph(GlyphToUnicode(glyph, false), false), glyph) << "glyph " << glyph;
    const auto source = ukrainian_sources.find(glyph);
    const int back = source == ukrainian_sources.end() ? glyph : source->second;
    EXPECT_EQ(UnicodeToGlyph(GlyphToUnicode(glyph, true), true), back) << "glyph " << glyph;
  }
}

}  // namespace
