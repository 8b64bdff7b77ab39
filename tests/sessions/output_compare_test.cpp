// The comparisons that session cases and reference pictures report with: a difference must
// never pass as none, and the message must point at the right place.
#include "support/output_compare.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/headless_machine.h"

namespace {

// Pins the exact messages of TextDifference and PictureDifference, where an empty string means no
// difference. The text cases form a table run through one parameterized test. The picture cases
// share a fixture that writes a 4 by 3 reference file, then change the picture in memory and
// compare it with that file.
struct TextCase {
  const char* name;
  std::string expected;
  std::string actual;
  std::string difference;
};

void PrintTo(const TextCase& c, std::ostream* out) {
  *out << c.name;
}

class TextDifferenceTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextDifferenceTest, NamesTheFirstLineThatDiffers) {
  EXPECT_EQ(TextDifference(GetParam().expected, GetParam().actual), GetParam().difference);
}

// No name generator is passed, so gtest numbers these cases; their names hold spaces, which a test
// name may not.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextDifferenceTest,
    ::testing::Values(
        TextCase{"same", "a\nb\n", "a\nb\n", ""},
        TextCase{"a later line", "a\nb\nc\n", "a\nB\nc\n", "line 2 is \"B\", expected \"b\""},
        TextCase{"a CR shows", "B\n32\n", "B\r\n32\n", "line 1 is \"B\\r\", expected \"B\""},
        TextCase{"control and non-ASCII bytes escaped", "x\n", "\x1B\xD0\\\n",
                 "line 1 is \"\\x1B\\xD0\\\\\", expected \"x\""},
        TextCase{"shorter", "a\nb\n", "a\n", "the text ends before line 2 \"b\""},
        TextCase{"longer", "a\n", "a\nb\n", "the text goes on after its end: line 2 \"b\""},
        TextCase{"empty against something", "a", "", "the text ends before line 1 \"a\""},
        TextCase{"no last line end", "a\n", "a", "the last line has no line end, expected one"}));

class PictureDifferenceTest : public ::testing::Test {
 protected:
  PictureDifferenceTest() {
    picture_.width = 4;
    picture_.height = 3;
    picture_.pixels.assign(12, 0);
    picture_.palette = DefaultPalette16();
    std::string error;
    EXPECT_TRUE(WritePng("expected.png", picture_, error)) << error;
  }

  // Declared as a member so that it is built before the constructor's body writes expected.png by
  // a relative name.
  ScratchDirectory scratch_;
  IndexedImage picture_;
};

TEST_F(PictureDifferenceTest, CountsTheDifferingPixelsAndNamesTheFirst) {
  EXPECT_EQ(PictureDifference("expected.png", picture_), "");
  // Pixels lie row by row, so index 2 * 4 + 1 = 9 is x 1, y 2, the first difference in that order;
  // index 11 is x 3, y 2.
  picture_.pixels[2 * 4 + 1] = 15;
  picture_.pixels[2 * 4 + 3] = 2;
  EXPECT_EQ(PictureDifference("expected.png", picture_),
            "2 pixels differ, the first at x 1, y 2: FFFFFF, expected 000000");
  std::string error;
  // The same picture read back from a file must give the same message as the one in memory.
  ASSERT_TRUE(WritePng("actual.png", picture_, error)) << error;
  EXPECT_EQ(PictureDifference("expected.png", std::string("actual.png")),
            PictureDifference("expected.png", picture_));
}

TEST_F(PictureDifferenceTest, AnotherSizeOrNoPictureIsADifference) {
  IndexedImage wider = picture_;
  wider.width = 6;
  wider.pixels.assign(18, 0);
  EXPECT_EQ(PictureDifference("expected.png", wider), "the picture is 6 x 3, expected 4 x 3");
  EXPECT_NE(PictureDifference("missing.png", picture_).find("missing.png"), std::string::npos);
  // The temporary stream closes at the end of this statement, leaving a file of zero bytes for the
  // next line.
  std::ofstream("empty.png");
  EXPECT_NE(PictureDifference("empty.png", picture_), "");
}

}  // namespace
