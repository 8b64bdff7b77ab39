// Whole texts between UTF-8 and lines of glyphs: line ends, wrapping at blanks, and each
// problem at its line and column, in words.
#include "charset/unicode_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charset/glyph_patterns.h"

namespace {

// Lines of glyphs written as Latin letters for short tables: a to z are the glyphs 1 to
// 26 (А а Б б ...), a blank the blank glyph.
GlyphLine Glyphs(std::string_view letters) {
  GlyphLine glyphs;
  for (const char c : letters)
    glyphs.push_back(c == ' ' ? BlankGlyph : static_cast<uint8_t>(c - 'a' + 1));
  return glyphs;
}

std::string Letters(const GlyphLine& glyphs) {
  std::string letters;
  for (const uint8_t glyph : glyphs) {
    letters += glyph == BlankGlyph ? ' ' : static_cast<char>('a' + glyph - 1);
  }
  return letters;
}

// A piece as "letters" with "|" after it where it was cut through a word.
std::vector<std::string> Pieces(const std::vector<WrappedLine>& lines) {
  std::vector<std::string> pieces;
  for (const WrappedLine& line : lines) {
    pieces.push_back(Letters(line.glyphs) + (line.cut ? "|" : ""));
  }
  return pieces;
}

std::vector<std::string> Wrapped(std::string_view letters, size_t width) {
  return Pieces(WrapGlyphLine(Glyphs(letters), width));
}

// The first piece of at most `first_width` glyphs.
std::vector<std::string> Wrapped(std::string_view letters, size_t first_width, size_t width) {
  return Pieces(WrapGlyphLine(Glyphs(letters), first_width, width));
}

using PieceList = std::vector<std::string>;

TEST(WrapGlyphLine, BreaksAtTheLastBlankThatFits) {
  const struct {
    std::string_view line;
    PieceList pieces;
  } rows[] = {
      {"", {""}},
      {"abcde", {"abcde"}},
      {"ab cd", {"ab cd"}},
      {"ab cd ef", {"ab cd", "ef"}},
      {"abcde fg", {"abcde", "fg"}},    // the blank just past the width is a break
      {"ab   cd ef", {"ab", "cd ef"}},  // the blanks at a break go
      {"abc      ", {"abc"}},           // so do the blanks past the end
      {"abc  ", {"abc  "}},             // of a line that fits, none go
      {"ab cdef  ", {"ab", "cdef"}},
      {"abcdefgh", {"abcde|", "fgh"}},  // no blank: the word is cut
      {"ab cdefghijk", {"ab", "cdefg|", "hijk"}},
      {"   abcdefg", {"   ab|", "cdefg"}},  // the indent is kept, and is no break
      {"       ", {""}},                    // blanks alone: nothing to keep
      {"a b c d e f g", {"a b c", "d e f", "g"}},
  };
  for (const auto& row : rows) EXPECT_EQ(Wrapped(row.line, 5), row.pieces) << row.line;
}

// A line that starts where 3 columns are left, then goes on in lines of 5.
TEST(WrapGlyphLine, FillsTheColumnsLeftFirstAndLinesOfTheWidthAfter) {
  const struct {
    std::string_view line;
    PieceList pieces;
  } rows[] = {
      {"", {""}},
      {"abc", {"abc"}},
      {"abc  ", {"abc"}},
      {"ab  ", {"ab"}},  // the blanks past the end are more than the columns left
      {"ab cd", {"ab", "cd"}},
      {"a b c d", {"a b", "c d"}},
      {"abc de fghij", {"abc", "de", "fghij"}},
      // A word that does not fit the columns left starts the next line, whole.
      {"abcd ef", {"", "abcd", "ef"}},
      {"abcdefgh", {"", "abcde|", "fgh"}},
      {"   abcdefg", {"", "   ab|", "cdefg"}},
  };
  for (const auto& row : rows) EXPECT_EQ(Wrapped(row.line, 3, 5), row.pieces) << row.line;
  // No column left is taken as one.
  EXPECT_EQ(Wrapped("a bc", 0, 5), (PieceList{"a", "bc"}));
  // More than the width is the width.
  EXPECT_EQ(Wrapped("ab cd ef", 9, 5), (PieceList{"ab cd", "ef"}));
}

TEST(WrapGlyphLine, EachPieceKnowsWhereItStarted) {
  const std::vector<WrappedLine> lines = WrapGlyphLine(Glyphs("ab cd  efghijkl"), 5);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].start, 0u);
  EXPECT_EQ(lines[1].start, 7u);
  EXPECT_EQ(lines[2].start, 12u);
}

Utf8Reading Reading(bool ukrainian = false, bool wrap = false) {
  return {.ukrainian = ukrainian, .wrap = wrap, .line_width = 49, .max_lines = 300};
}

using Lines = std::vector<GlyphLine>;

TEST(Utf8ToGlyphLines, LinesEndWithLfOrCrLf) {
  // Glyphs: а 2, б 4, в 6, blank 77.
  const struct {
    std::string_view text;
    Lines lines;
  } rows[] = {
      {"", {{}}},  // an empty text is one empty line, as a new text is
      {"\n", {{}}},
      {"\xEF\xBB\xBF", {{}}},
      {"аб", {{2, 4}}},
      {"аб\n", {{2, 4}}},
      {"аб\n\n", {{2, 4}, {}}},
      {"а\nб\r\nв", {{2}, {4}, {6}}},
      {"\xEF\xBB\xBF"
       "а б\r\n",
       {{2, 77, 4}}},
      {"\r\n\r\n", {{}, {}}},
  };
  for (const auto& row : rows) {
    const GlyphText text = Utf8ToGlyphLines(row.text, Reading());
    EXPECT_TRUE(text.errors.empty()) << row.text;
    EXPECT_EQ(text.lines, row.lines) << row.text;
  }
}

// A problem as "LINE:COLUMN message".
std::vector<std::string> Described(const std::vector<TextProblem>& problems) {
  std::vector<std::string> described;
  for (const TextProblem& problem : problems) {
    described.push_back(std::to_string(problem.line) + ":" + std::to_string(problem.column) + " " +
                        DescribeTextProblem(problem));
  }
  return described;
}

std::string Repeated(std::string_view text, size_t times) {
  std::string repeated;
  for (size_t k = 0; k < times; ++k) repeated += text;
  return repeated;
}

TEST(Utf8ToGlyphLines, EveryProblemIsReportedAtItsLineAndColumn) {
  const std::string line_of_49 = Repeated("ж", 49);
  const struct {
    const char* what;
    std::string text;
    Utf8Reading reading;
    std::vector<std::string> errors;
  } rows[] = {
      {"Latin letters",
       "жQ\nаz",
       Reading(),
       {"1:2 no glyph for U+0051 \"Q\"", "2:2 no glyph for U+007A \"z\""}},
      {"a control character is not shown", "а\tб", Reading(), {"1:2 no glyph for U+0009"}},
      {"a lone CR", "а\rб\n", Reading(), {"1:2 no glyph for U+000D"}},
      {"a byte order mark inside", "а\xEF\xBB\xBF", Reading(), {"1:2 no glyph for U+FEFF"}},
      {"columns count characters, not bytes",
       "жжж\xFFж",
       Reading(),
       {"1:4 malformed UTF-8 (byte 0xFF)"}},
      {"a Russian letter in the Ukrainian reading",
       "Ыы",
       Reading(true),
       {"1:1 no glyph for U+042B \"Ы\" in the Ukrainian reading; the Russian reading has one",
        "1:2 no glyph for U+044B \"ы\" in the Ukrainian reading; the Russian reading has one"}},
      {"a line of 50",
       line_of_49 + "ж\n" + line_of_49,
       Reading(),
       {"1:0 the line has 50 characters, more than 49"}},
      {"301 lines",
       Repeated("а\n", 301),
       Reading(),
       {"301:0 the text has 301 lines, more than 300: line 301 begins here"}},
      {"wrapped into 301 lines",
       Repeated("а\n", 299) + line_of_49 + " " + line_of_49 + " б",
       Reading(false, true),
       {"300:51 the text has 302 lines, more than 300: line 301 begins here"}},
      {"problems in order of place",
       Repeated("а\n", 300) + "Q" + line_of_49,
       Reading(),
       {"301:0 the line has 50 characters, more than 49",
        "301:0 the text has 301 lines, more than 300: line 301 begins here",
        "301:1 no glyph for U+0051 \"Q\""}},
  };
  for (const auto& row : rows) {
    const GlyphText text = Utf8ToGlyphLines(row.text, row.reading);
    EXPECT_EQ(Described(text.errors), row.errors) << row.what;
    EXPECT_TRUE(text.lines.empty()) << row.what;
  }
}

TEST(Utf8ToGlyphLines, WrappingCutsALongWordWithANote) {
  const std::string word_of_60 = Repeated("ж", 60);
  const GlyphText text = Utf8ToGlyphLines("аб " + word_of_60 + " в", Reading(false, true));
  EXPECT_TRUE(text.errors.empty());
  EXPECT_EQ(Described(text.notes),
            std::vector<std::string>{
                "1:53 a word longer than 49 characters is cut before this character"});
  ASSERT_EQ(text.lines.size(), 3u);
  EXPECT_EQ(text.lines[0], (GlyphLine{2, 4}));
  EXPECT_EQ(text.lines[1], GlyphLine(49, 14));
  EXPECT_EQ(text.lines[2], (GlyphLine{14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 77, 6}));
}

// A typographic character without a glyph reads as the glyphs that read as it, each noted
// at its place; one with a glyph of its own (« » — ’) is itself, in both readings.
TEST(Utf8ToGlyphLines, TypographicCharactersReadAsTheGlyphsThatReadTheSame) {
  const struct {
    std::string text;
    std::string reads_as;  // the text of the glyphs, in UTF-8
    std::vector<std::string> notes;
  } rows[] = {
      {"а…", "а...", {"1:2 U+2026 \"…\" replaced by '...'"}},
      {"‘а’", "’а’", {"1:1 U+2018 \"‘\" replaced by '’'"}},
      {"‚а‛", "’а’", {"1:1 U+201A \"‚\" replaced by '’'", "1:3 U+201B \"‛\" replaced by '’'"}},
      {"пʼять", "п’ять", {"1:2 U+02BC \"ʼ\" replaced by '’'"}},
      {"“а” „б‟",
       "\"а\" \"б\"",
       {"1:1 U+201C \"“\" replaced by '\"'", "1:3 U+201D \"”\" replaced by '\"'",
        "1:5 U+201E \"„\" replaced by '\"'", "1:7 U+201F \"‟\" replaced by '\"'"}},
      {"«а» — б", "«а» — б", {}},
      {"1–2", "1-2", {"1:2 U+2013 \"–\" replaced by '-'"}},
      {"а‐б‑в‒г−д",
       "а-б-в-г-д",
       {"1:2 U+2010 \"‐\" replaced by '-'", "1:4 U+2011 \"‑\" replaced by '-'",
        "1:6 U+2012 \"‒\" replaced by '-'", "1:8 U+2212 \"−\" replaced by '-'"}},
      {"а―б", "а—б", {"1:2 U+2015 \"―\" replaced by '—'"}},
      {"1\u00A02\u202F3\u20094",
       "1 2 3 4",
       {"1:2 U+00A0 \"\u00A0\" replaced by ' '", "1:4 U+202F \"\u202F\" replaced by ' '",
        "1:6 U+2009 \"\u2009\" replaced by ' '"}},
      {"а\n\nб…", "а\n\nб...", {"3:2 U+2026 \"…\" replaced by '...'"}},
  };
  for (const bool ukrainian : {false, true}) {
    for (const auto& row : rows) {
      const GlyphText text = Utf8ToGlyphLines(row.text, Reading(ukrainian));
      EXPECT_TRUE(text.errors.empty()) << row.text;
      EXPECT_EQ(GlyphLinesToUtf8(text.lines, ukrainian, "\n").text, row.reads_as + "\n")
          << row.text;
      EXPECT_EQ(Described(text.notes), row.notes) << row.text;
    }
  }
}

// Places count the characters of the input, though … gives three glyphs: a word cut, and
// the line that wrapping begins there, are at the character the glyph came from.
TEST(Utf8ToGlyphLines, PlacesCountCharactersWhereOneGivesSeveralGlyphs) {
  const GlyphText text = Utf8ToGlyphLines("а " + Repeated("…", 20), Reading(false, true));
  ASSERT_TRUE(text.errors.empty());
  ASSERT_EQ(text.lines.size(), 3u);
  EXPECT_EQ(text.lines[0], GlyphLine{2});
  EXPECT_EQ(text.lines[1], GlyphLine(49, 76));
  EXPECT_EQ(text.lines[2], GlyphLine(11, 76));
  ASSERT_EQ(text.sources.size(), 3u);
  EXPECT_EQ(text.sources[1].line, 1u);
  EXPECT_EQ(text.sources[1].column, 3u);
  EXPECT_EQ(text.sources[2].column, 19u);  // the 17th … gave the 49th to 51st dots
  // The notes in order of place: the word cut among the 20 replacements.
  const std::vector<std::string> notes = Described(text.notes);
  ASSERT_EQ(notes.size(), 21u);
  EXPECT_EQ(notes[16], "1:19 U+2026 \"…\" replaced by '...'");
  EXPECT_EQ(notes[17], "1:19 a word longer than 49 characters is cut before this character");
}

// Read for the editor, a character without a glyph is the glyph asked for, and a tab the
// blanks up to the next multiple of the tab width; each is noted.
TEST(Utf8ToGlyphLines, CharactersWithoutAGlyphAndTabsCanBeReadAsGlyphs) {
  Utf8Reading reading = Reading();
  reading.no_glyph_as = 78;
  reading.tab_width = 8;
  const GlyphText text = Utf8ToGlyphLines("аQ\tб\n\t\t\xFFв", reading);
  ASSERT_TRUE(text.errors.empty());
  ASSERT_EQ(text.lines.size(), 2u);
  EXPECT_EQ(text.lines[0], (GlyphLine{2, 78, 77, 77, 77, 77, 77, 77, 4}));
  GlyphLine second(16, 77);
  second.insert(second.end(), {78, 6});
  EXPECT_EQ(text.lines[1], second);
  EXPECT_EQ(
      Described(text.notes),
      (std::vector<std::string>{"1:2 no glyph for U+0051 \"Q\"",
                                "1:3 a tab read as blanks up to the next multiple of 8 columns",
                                "2:1 a tab read as blanks up to the next multiple of 8 columns",
                                "2:2 a tab read as blanks up to the next multiple of 8 columns",
                                "2:3 malformed UTF-8 (byte 0xFF)"}));
}

TEST(GlyphLinesToUtf8, EveryLineEndsAsAsked) {
  const Lines lines = {{2, 4}, {}, {51, 85, 77, 54}};
  EXPECT_EQ(GlyphLinesToUtf8(lines, false, "\n").text, "аб\n\nЪ’ ы\n");
  EXPECT_EQ(GlyphLinesToUtf8(lines, true, "\r\n").text, "аб\r\n\r\nҐ’ і\r\n");
  EXPECT_EQ(GlyphLinesToUtf8({}, false, "\n").text, "");
}

TEST(GlyphLinesToUtf8, TheCursorBarIsNoCharacter) {
  const Utf8Text text = GlyphLinesToUtf8({{2}, {2, CursorGlyph}}, false, "\n", 2);
  EXPECT_EQ(Described(text.errors),
            std::vector<std::string>{"3:2 glyph 79, the cursor bar, is no character of a text"});
  EXPECT_EQ(text.text, "");
}

// In the Ukrainian reading glyph 93 reads as і, as the variant 54 does, and comes back as
// 54; the note says so once, at its first place.
TEST(GlyphLinesToUtf8, AGlyphThatComesBackAsAnotherHasANote) {
  const Lines lines = {{93, 54, 93}, {107}};
  const Utf8Text ukrainian = GlyphLinesToUtf8(lines, true, "\n");
  EXPECT_EQ(ukrainian.text, "ііі\nҐ\n");
  EXPECT_EQ(Described(ukrainian.notes),
            (std::vector<std::string>{
                "1:1 glyph 93 reads as U+0456 \"і\" in the Ukrainian reading, as glyph 54 does, "
                "and converts back as glyph 54",
                "2:1 glyph 107 reads as U+0490 \"Ґ\" in the Ukrainian reading, as glyph 51 does, "
                "and converts back as glyph 51"}));
  EXPECT_TRUE(GlyphLinesToUtf8(lines, false, "\n").notes.empty());
}

}  // namespace
