/*
 * Checks the table ConsoleFont, which holds for each code from 0 to 255 a bitmap of 16 rows, one
 * byte to a row. Codes 32 to 126 are held to the rules for characters, and the rest must be framed
 * boxes with their code inside in hex. Drawing turns a bitmap into text that can be compared or
 * printed, and Describe puts a heading with the code above it, so that a failed check shows the
 * picture.
 */
#include "emulated_pc/console_font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

bool IsPrintable(int code) {
  return code >= 32 && code <= 126;
}

// The bitmap of `code` as 16 lines of '#' and '.', so that a failure shows the shape.
std::string Drawing(int code) {
  std::string text;
  for (uint8_t row : ConsoleFont[code]) {
    // The highest bit is the leftmost pixel: 0xFE comes out as "#######.".
    for (int column = 0; column < 8; ++column) text += (row & (0x80 >> column)) ? '#' : '.';
    text += '\n';
  }
  return text;
}

std::string Describe(int code) {
  char name[32];
  // Only printable codes go through %c; a control code such as 0x0A would break the heading line.
  if (IsPrintable(code)) {
    std::snprintf(name, sizeof name, "code %d '%c'\n", code, code);
  } else {
    std::snprintf(name, sizeof name, "code 0x%02X\n", code);
  }
  return name + Drawing(code);
}

TEST(ConsoleFont, PrintableCharactersHaveInkWithinTheirCell) {
  for (int code = 33; code <= 126; ++code) {
    SCOPED_TRACE(Describe(code));
    int ink = 0;
    // A bit stays set if one row or more uses that column, so a single test of bit 0x01 covers the
    // last column of all 16 rows.
    for (uint8_t row : ConsoleFont[code]) ink |= row;
    EXPECT_NE(ink, 0) << "nothing drawn";
    EXPECT_EQ(ink & 0x01, 0) << "the last column must stay blank, or neighbours touch";
    EXPECT_EQ(ConsoleFont[code][0], 0) << "the top row must stay blank, or lines touch";
  }
}

TEST(ConsoleFont, BlankIsEmpty) {
  constexpr int kBlank = ' ';
  for (uint8_t row : ConsoleFont[kBlank]) EXPECT_EQ(row, 0) << Drawing(kBlank);
}

// A stray byte must never pass for a character, nor for another stray byte.
TEST(ConsoleFont, EveryCodeHasABitmapOfItsOwn) {
  for (int first = 0; first < 256; ++first) {
    // Starting after `first` compares each pair once and no bitmap with itself.
    for (int second = first + 1; second < 256; ++second) {
      if (Drawing(first) == Drawing(second)) {
        ADD_FAILURE() << Describe(first) << "looks the same as " << Describe(second);
      }
    }
  }
}

TEST(ConsoleFont, CodesWithoutACharacterAreFramedBoxes) {
  for (int code = 0; code < 256; ++code) {
    if (IsPrintable(code)) continue;
    SCOPED_TRACE(Describe(code));
    EXPECT_EQ(ConsoleFont[code][0], 0x00);
    EXPECT_EQ(ConsoleFont[code][1], 0xFE);
    EXPECT_EQ(ConsoleFont[code][15], 0xFE);
    for (int row = 2; row < 15; ++row) {
      // The mask 0x83 keeps columns 0, 6 and 7: both sides of the frame must be set and the last
      // column blank. Columns 1 to 5 are left out because the digits lie there.
      EXPECT_EQ(ConsoleFont[code][row] & 0x83, 0x82) << "row " << row;
    }
  }
}

// Whether the digits read as the code, high digit on top.
TEST(ConsoleFont, BoxesShowTheCodeInHex) {
  struct Case {
    int code;
    std::string drawing;
  };
  const Case cases[] = {
      {0x00,
       "........\n"
       "#######.\n"
       "#.....#.\n"
       "#.###.#.\n"
       "#.#.#.#.\n"
       "#.#.#.#.\n"
       "#.#.#.#.\n"
       "#.###.#.\n"
       "#.....#.\n"
       "#.###.#.\n"
       "#.#.#.#.\n"
       "#.#.#.#.\n"
       "#.#.#.#.\n"
       "#.###.#.\n"
       "#.....#.\n"
       "#######.\n"},
      {0x1B,
       "........\n"
       "#######.\n"
       "#.....#.\n"
       "#..#..#.\n"
       "#.##..#.\n"
       "#..#..#.\n"
       "#..#..#.\n"
       "#.###.#.\n"
       "#.....#.\n"
       "#.##..#.\n"
       "#.#.#.#.\n"
       "#.##..#.\n"
       "#.#.#.#.\n"
       "#.##..#.\n"
       "#.....#.\n"
       "#######.\n"},
      {0xF8,
       "........\n"
       "#######.\n"
       "#.....#.\n"
       "#.###.#.\n"
       "#.#...#.\n"
       "#.###.#.\n"
       "#.#...#.\n"
       "#.#...#.\n"
       "#.....#.\n"
       "#.###.#.\n"
       "#.#.#.#.\n"
       "#.###.#.\n"
       "#.#.#.#.\n"
       "#.###.#.\n"
       "#.....#.\n"
       "#######.\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Drawing(c.code), c.drawing) << Describe(c.code);
}

}  // namespace
