// The text file format: headers, line ends, the end-of-data byte, bytes that name no glyph
// and the reader's limits on reading; header and CR LF on writing.
#include "files/text_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<GlyphLine>;

// Each row gives raw bytes and the glyph lines expected from them. CR LF counts as one line end,
// but CR and LF alone are one each, so CR CR LF leaves an empty line.
TEST(TextFormat, ReadingTakesBothHeadersAndEveryLineEnd) {
  // Bytes: '*' 42 is glyph 10 (д), '"' 34 glyph 2 (а), 'm' 109 the blank.
  const struct {
    const char* what;
    std::string bytes;
    bool has_header;
    // {} is a text without lines and {{}} a text of one empty line: the header alone gives the
    // first, the header and one more CR LF the second.
    Lines lines;
  } rows[] = {
      {"a new text", "cyrillic\r\n\r\n", true, {{}}},
      {"the old header", "KVOR3\r\n*\"\r\n", true, {{10, 2}}},
      {"the header alone", "cyrillic\r\n", true, {}},
      {"the header without its end", "cyrillic", true, {}},
      {"a last line without its end", "cyrillic\r\n*\r\n\"", true, {{10}, {2}}},
      {"lone LF and lone CR", "cyrillic\n*\r\"\r\n\nm", true, {{10}, {2}, {}, {77}}},
      {"CR CR LF is two line ends", "cyrillic\r\r\n*", true, {{}, {10}}},
      {"LF CR is two line ends", "cyrillic\n\r*", true, {{}, {10}}},
      {"byte 26 ends the data", "cyrillic\r\n*\x1A\r\nmore", true, {{10}}},
      {"the first and last glyph", "cyrillic\r\n!\x8C\r\n", true, {{1, 108}}},
      {"an empty file", "", false, {}},
      {"a capital C", "Cyrillic\r\n*\r\n", false, {}},
      {"a trailing blank", "cyrillic \r\n*\r\n", false, {}},
      {"a byte order mark",
       "\xEF\xBB\xBF"
       "cyrillic\r\n",
       false,
       {}},
      {"byte 26 inside the header", "cyril\x1Alic\r\n", false, {}},
      {"a UTF-8 text", "Привет\n", false, {}},
  };
  for (const auto& row : rows) {
    const TextFileContents contents = ParseTextFile(row.bytes);
    EXPECT_EQ(contents.has_header, row.has_header) << row.what;
    EXPECT_EQ(contents.lines, row.lines) << row.what;
    // This holds for rows without a header too: their bytes are not reported as problems, even
    // when, as in the UTF-8 text, many lie outside 33 to 140.
    EXPECT_TRUE(contents.bad_bytes.empty()) << row.what;
  }
}

TEST(TextFormat, EveryByteThatNamesNoGlyphIsReportedAtItsPlace) {
  // The data holds a zero byte, at which a std::string made from the bare pointer would end. The
  // size is therefore given, less one for the terminator of the literal.
  const char bytes[] = "cyrillic\r\n* \"\r\n\x8D\r\n\x00!\x1F\xFF";
  const TextFileContents contents = ParseTextFile(std::string(bytes, sizeof bytes - 1));
  std::vector<std::string> places;
  for (const FileByteProblem& problem : contents.bad_bytes) {
    places.push_back(std::to_string(problem.line) + ":" + std::to_string(problem.column) + " " +
                     DescribeFileByteProblem(problem));
  }
  // Columns count the good bytes too: '!' is 4:2, between two bad ones. The last byte must show as
  // 255 and not as -1, whatever the sign of char.
  EXPECT_EQ(places, (std::vector<std::string>{
                        "2:2 byte 32 names no glyph (glyphs are bytes 33 to 140)",
                        "3:1 byte 141 names no glyph (glyphs are bytes 33 to 140)",
                        "4:1 byte 0 names no glyph (glyphs are bytes 33 to 140)",
                        "4:3 byte 31 names no glyph (glyphs are bytes 33 to 140)",
                        "4:4 byte 255 names no glyph (glyphs are bytes 33 to 140)",
                    }));
  EXPECT_TRUE(contents.lines.empty());
}

// The reader within its caller's limits, as retrieve reads (49 bytes, 300 lines), here
// smaller: a line is cut, and lines after the last are left, but only lines count as more.
TEST(TextFormat, ReadingWithinLimitsCutsLinesAndTellsOfLinesLeft) {
  // The limits are 3 bytes and 2 lines. "abcdef" becomes "abc"; the rest is dropped, not moved to
  // the next line, and does not set more_lines. A third line sets it even when empty, but byte 26
  // ends the data, so what follows is no line.
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    bool more_lines;
  } rows[] = {
      {"lines that fit", "cyrillic\r\nabc\r\n\r\n", {"abc", ""}, false},
      {"a long line cut", "cyrillic\r\nabcdef\r\ngh", {"abc", "gh"}, false},
      {"a line more", "cyrillic\r\na\r\nb\r\nc", {"a", "b"}, true},
      {"an empty line more", "cyrillic\r\na\r\nb\r\n\r\n", {"a", "b"}, true},
      {"byte 26 after the last line", "cyrillic\r\na\r\nb\r\n\x1A\r\nc", {"a", "b"}, false},
      {"no header", "cyrillix\r\na\r\n", {}, false},
  };
  for (const auto& row : rows) {
    TextFile file;
    OpenTextBytes(file, row.bytes);
    // The lines come back as the bytes of the file and not as glyph numbers, unlike those of
    // ParseTextFile.
    const TextFileLines read = ReadTextFileLines(file, {.line_bytes = 3, .lines = 2});
    CloseTextBytes(file);
    EXPECT_EQ(read.lines, row.lines) << row.what;
    EXPECT_EQ(read.more_lines, row.more_lines) << row.what;
  }
}

// The reverse of the reading rows: glyph 77 is written as 'm', 1 as '!' and 108 as \x8C, each plus
// 32. One empty line is written as a CR LF of its own, which keeps it apart from a text without
// lines.
TEST(TextFormat, WritingEndsEveryLineWithCrLf) {
  EXPECT_EQ(FormatTextFile({{}}), "cyrillic\r\n\r\n");
  EXPECT_EQ(FormatTextFile({{10, 2}, {}, {77, 1, 108}}), "cyrillic\r\n*\"\r\n\r\nm!\x8C\r\n");
  EXPECT_EQ(FormatTextFile({}), "cyrillic\r\n");
}

}  // namespace
