// The one rule for a text read into the editor, on bytes: which files it takes and how, what
// it says of a text it could not read whole or as it was, the format it keeps, and the way
// back into that format.
#include "files/text_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<GlyphLine>;
using Outcome = TextReading::Outcome;

std::string Repeated(std::string_view text, size_t times) {
  std::string repeated;
  for (size_t k = 0; k < times; ++k) repeated += text;
  return repeated;
}

// The glyphs of UTF-8 letters in the Russian reading, for the tables: а 2, б 4, д 10, blank
// 77, ? 78, " 84, ’ 85, . 76, - 98.
GlyphLine G(std::initializer_list<uint8_t> glyphs) {
  return GlyphLine(glyphs);
}

// What a reading's counts say, for one comparison.
struct Counts {
  bool lines_dropped = false;
  bool data_after_end = false;
  uint32_t cut_lines = 0;
  uint32_t replaced_bytes = 0;
  uint32_t wrapped_lines = 0;
  uint32_t typographic = 0;
  uint32_t fixed_up = 0;
  uint32_t tabs = 0;
  uint32_t no_glyph = 0;
  bool operator==(const Counts&) const = default;
};

void PrintTo(const Counts& c, std::ostream* out) {
  *out << "{dropped " << c.lines_dropped << ", after 26 " << c.data_after_end << ", cut "
       << c.cut_lines << ", bytes " << c.replaced_bytes << ", wrapped " << c.wrapped_lines
       << ", typographic " << c.typographic << ", fixed up " << c.fixed_up << ", tabs " << c.tabs
       << ", no glyph " << c.no_glyph << "}";
}

Counts CountsOf(const TextReading& reading) {
  return {reading.lines_dropped,  reading.data_after_end, reading.cut_lines,
          reading.replaced_bytes, reading.wrapped_lines,  reading.typographic,
          reading.fixed_up,       reading.tabs,           reading.no_glyph};
}

const TextFileFormat kKvor{.format = TextFormat::Kvor};
const TextFileFormat kUtf8Lf{.format = TextFormat::Utf8};
const TextFileFormat kUtf8NoEnd{.format = TextFormat::Utf8, .final_line_end = false};
const TextFileFormat kUtf8CrLf{.format = TextFormat::Utf8, .crlf = true};
const TextFileFormat kUtf8Bom{.format = TextFormat::Utf8, .crlf = true, .byte_order_mark = true};
const TextFileFormat kUkrainian{.format = TextFormat::Utf8, .ukrainian = true};

bool SameFormat(const TextFileFormat& a, const TextFileFormat& b) {
  return a.format == b.format && a.ukrainian == b.ukrainian && a.crlf == b.crlf &&
         a.byte_order_mark == b.byte_order_mark && a.final_line_end == b.final_line_end;
}

struct ReadCase {
  const char* what;
  std::string bytes;
  TextReadingOptions options;
  Lines lines;
  TextFileFormat format;
  Counts counts;
  bool exact;
};

TEST(ReadText, TakesKvorFilesAndUtf8TextsEachByItsOwnReading) {
  const std::string b60 = std::string(60, 'B');  // 60 × glyph 34
  const std::string word_of_60 = Repeated("д", 60);
  const ReadCase rows[] = {
      // KVOR text files, as F8 reads them.
      {"KVOR as F7 writes it", "cyrillic\r\n*\"\r\n\r\n", {}, {G({10, 2}), {}}, kKvor, {}, true},
      {"the header alone", "cyrillic\r\n", {}, {{}}, kKvor, {}, false},
      {"the old header", "KVOR3\r\n*\"\r\n", {}, {G({10, 2})}, kKvor, {}, false},
      {"LF line ends", "cyrillic\n*\"\n", {}, {G({10, 2})}, kKvor, {}, false},
      {"a long line and bytes without a glyph",
       "cyrillic\r\n" + b60 + "\r\n* \x8D" + "o\r\n",
       {},
       {GlyphLine(49, 34), G({10, 78, 78, 78})},
       kKvor,
       {.cut_lines = 1, .replaced_bytes = 3},
       false},
      {"301 lines",
       "cyrillic\r\n" + Repeated("*\r\n", 300) + b60 + "\r\n",
       {},
       Lines(300, G({10})),
       kKvor,
       {.lines_dropped = true},
       false},
      {"’ « » — under layout A",
       "cyrillic\r\nu~\x7F\x80\r\n",
       {},
       {G({85, 94, 95, 96})},
       kKvor,
       {},
       true},
      {"’ « » — fixed up under layout B",
       "cyrillic\r\nu~\x7F\x80\r\n",
       {.layout = 'B'},
       {G({84, 84, 84, 98})},
       kKvor,
       {.fixed_up = 4},
       false},
      {"a byte 26 with more after it",
       "cyrillic\r\n*\r\n\x1A\"\r\n",
       {},
       {G({10})},
       kKvor,
       {.data_after_end = true},
       false},
      {"a byte 26 at the end", "cyrillic\r\n*\r\n\x1A\x1A", {}, {G({10})}, kKvor, {}, false},
      // UTF-8 texts, as the converter reads them with --wrap, keeping what it can.
      {"Russian", "да\n", {}, {G({10, 2})}, kUtf8Lf, {}, true},
      {"no end to the last line", "да\nа", {}, {G({10, 2}), G({2})}, kUtf8NoEnd, {}, true},
      {"an empty last line", "да\n\n", {}, {G({10, 2}), {}}, kUtf8Lf, {}, true},
      {"CR LF", "да\r\nа\r\n", {}, {G({10, 2}), G({2})}, kUtf8CrLf, {}, true},
      {"a byte order mark",
       "\xEF\xBB\xBF"
       "да\r\n",
       {},
       {G({10, 2})},
       kUtf8Bom,
       {},
       true},
      {"mixed line ends", "да\r\nа\n", {}, {G({10, 2}), G({2})}, kUtf8CrLf, {}, false},
      {"’ « » — fixed up under layout C",
       "’«»—\n",
       {.layout = 'C'},
       {G({84, 84, 84, 98})},
       kUtf8Lf,
       {.fixed_up = 4},
       false},
      {"Ukrainian", "Ґі’\n", {.ukrainian = true}, {G({51, 54, 85})}, kUkrainian, {}, true},
      {"a Russian letter in the Ukrainian reading",
       "Ыа\n",
       {.ukrainian = true},
       {G({78, 2})},
       kUkrainian,
       {.no_glyph = 1},
       false},
      {"Latin letters and an emoji",
       "даQz\xF0\x9F\x98\x80\n",
       {},
       {G({10, 2, 78, 78, 78})},
       kUtf8Lf,
       {.no_glyph = 3},
       false},
      {"typographic characters",
       "„да…“\u00A0–\n",
       {},
       {G({84, 10, 2, 76, 76, 76, 84, 77, 98})},
       kUtf8Lf,
       {.typographic = 5},
       false},
      {"the ASCII apostrophe", "п'а\n", {}, {G({30, 85, 2})}, kUtf8Lf, {}, false},
      {"tabs",
       "\tа\tб\n",
       {},
       {G({77, 77, 77, 77, 77, 77, 77, 77, 2, 77, 77, 77, 77, 77, 77, 77, 4})},
       kUtf8Lf,
       {.tabs = 2},
       false},
      {"a long line",
       "а " + word_of_60 + "\n",
       {},
       {G({2}), GlyphLine(49, 10), GlyphLine(11, 10)},
       kUtf8Lf,
       {.wrapped_lines = 1},
       false},
      {"ASCII with a letter beyond it",
       "abc д\n",
       {},
       {G({78, 78, 78, 77, 10})},
       kUtf8Lf,
       {.no_glyph = 3},
       false},
      {"a text of 49 characters",
       Repeated("д", 49) + "\n",
       {},
       {GlyphLine(49, 10)},
       kUtf8Lf,
       {},
       true},
  };
  for (const ReadCase& row : rows) {
    const TextReading reading = ReadText(row.bytes, row.options);
    ASSERT_EQ(reading.outcome, Outcome::Read) << row.what;
    EXPECT_EQ(reading.lines, row.lines) << row.what;
    EXPECT_TRUE(SameFormat(reading.format, row.format)) << row.what;
    EXPECT_EQ(CountsOf(reading), row.counts) << row.what;
    EXPECT_EQ(ReadsExactly(row.bytes, reading), row.exact) << row.what;
  }
}

// Past the 300th line (after wrapping) nothing is looked at: the counts are of the lines
// kept, whether the 301st begins a line of the file or within one.
TEST(ReadText, KeepsTheFirst300LinesAndCountsOnlyWhatTheyHold) {
  const std::string word_of_60 = Repeated("д", 60);
  const struct {
    const char* what;
    std::string bytes;
    Counts counts;
  } rows[] = {
      {"301 lines", Repeated("д\n", 301), {.lines_dropped = true}},
      {"what lies past them",
       Repeated("д\n", 300) + "Q…\t" + word_of_60 + "\n",
       {.lines_dropped = true}},
      {"a line wrapped into the 301st",
       Repeated("д\n", 299) + "Q… " + word_of_60 + " Q…\n",
       {.lines_dropped = true, .wrapped_lines = 1, .typographic = 1, .no_glyph = 1}},
      {"300 lines", Repeated("д\n", 299) + "Q…\n", {.typographic = 1, .no_glyph = 1}},
  };
  for (const auto& row : rows) {
    const TextReading reading = ReadText(row.bytes);
    ASSERT_EQ(reading.outcome, Outcome::Read) << row.what;
    EXPECT_EQ(reading.lines.size(), 300u) << row.what;
    EXPECT_EQ(CountsOf(reading), row.counts) << row.what;
  }
}

// What is neither a KVOR text file nor a UTF-8 text is refused: a near miss of the header
// in the KVOR bytes of a text is no UTF-8, and a text of ASCII alone no text of the editor.
TEST(ReadText, RefusesWhatIsNoTextOfEitherFormat) {
  const struct {
    const char* what;
    std::string bytes;
  } rows[] = {
      {"an empty file", ""},
      {"ASCII alone", "hello\r\n"},
      {"ASCII after a byte order mark", "\xEF\xBB\xBFhello\n"},
      {"a capital C", "Cyrillic\r\n*\"\r\n"},
      {"a capital C and bytes beyond ASCII", "Cyrillic\r\n*\x81\x8C\r\n"},
      {"a PNG", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)},
      {"an ELF program", std::string("\x7F"
                                     "ELF\x02\x01\x01\0\0",
                                     9)},
      {"windows-1251", "\xE4\xE0\r\n"},
      {"a lone CR", "да\rа\n"},
      {"a NUL", std::string("да\0\n", 6)},
      {"a control byte", "да\x01\n"},
      {"byte 26", "да\x1A\n"},
      {"DEL", "да\x7F\n"},
      {"a character cut short at the end", "да\xD0"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(KindOfText(row.bytes), TextKind::None) << row.what;
    const TextReading reading = ReadText(row.bytes);
    EXPECT_EQ(reading.outcome, Outcome::NotCorrectFormat) << row.what;
    EXPECT_TRUE(reading.lines.empty()) << row.what;
  }
}

// A file of more than MaxTextFileBytes is too big when its start is a text of either
// format, and no text otherwise; one of exactly that size is read.
TEST(ReadText, AFileOfMoreThanAMegabyteIsTooBigOrNoText) {
  const std::string utf8 = Repeated("да\n", 200000);  // 1,000,000 bytes
  ASSERT_LT(utf8.size(), MaxTextFileBytes);
  const std::string exactly = utf8 + std::string(MaxTextFileBytes - utf8.size(), '\n');
  const struct {
    const char* what;
    std::string bytes;
    Outcome outcome;
  } rows[] = {
      {"KVOR", "cyrillic\r\n" + std::string(MaxTextFileBytes, '*'), Outcome::TooBig},
      {"UTF-8", utf8 + "а\n" + utf8, Outcome::TooBig},
      // The limit cuts "д" in the middle of its two bytes.
      {"UTF-8 cut within a character", exactly.substr(0, MaxTextFileBytes - 1) + "дд",
       Outcome::TooBig},
      {"ASCII", std::string(MaxTextFileBytes + 1, 'a'), Outcome::TooBig},
      {"binary", std::string(MaxTextFileBytes + 1, '\0'), Outcome::NotCorrectFormat},
      {"UTF-8 of exactly the limit", exactly, Outcome::Read},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ReadText(row.bytes).outcome, row.outcome) << row.what;
  }
}

TEST(KindOfText, TellsTheBranchOfTheRule) {
  EXPECT_EQ(KindOfText("cyrillic\r\n"), TextKind::Kvor);
  EXPECT_EQ(KindOfText("KVOR3"), TextKind::Kvor);
  EXPECT_EQ(KindOfText("да"), TextKind::Utf8);
  EXPECT_EQ(KindOfText("\x1B@\x1BL"), TextKind::None);  // a printer stream
  EXPECT_TRUE(IsUtf8TextLine("д\tа"));
  EXPECT_TRUE(IsUtf8TextLine("abc"));
  EXPECT_FALSE(IsUtf8TextLine("д\r"));
  EXPECT_FALSE(IsUtf8TextLine("\xFF"));
}

// A reading that lost or changed something of every kind.
const TextReading kEveryKind = {.lines_dropped = true,
                                .data_after_end = true,
                                .cut_lines = 1,
                                .replaced_bytes = 2,
                                .wrapped_lines = 3,
                                .typographic = 1,
                                .fixed_up = 1,
                                .tabs = 1,
                                .no_glyph = 1};

TEST(TextReadingNotices, SayEachLossOrChangeOnceInOrder) {
  TextReading reading;
  EXPECT_TRUE(TextReadingNotices(reading).empty());
  EXPECT_EQ(TextReadingNotices(kEveryKind),
            (std::vector<std::string>{
                "Only the first 300 lines were read", "Only the text before a byte 26 was read",
                "1 line cut at 49 characters", "3 lines wrapped at 49 characters",
                "1 typographic character replaced", "1 quote or dash read as \" or -",
                "1 tab read as blanks", "2 bytes without a glyph read as ?",
                "1 character without a glyph read as ?"}));
  reading = {.cut_lines = 2,
             .replaced_bytes = 1,
             .wrapped_lines = 1,
             .typographic = 2,
             .fixed_up = 2,
             .tabs = 2,
             .no_glyph = 2};
  EXPECT_EQ(TextReadingNotices(reading),
            (std::vector<std::string>{
                "2 lines cut at 49 characters", "1 line wrapped at 49 characters",
                "2 typographic characters replaced", "2 quotes and dashes read as \" and -",
                "2 tabs read as blanks", "1 byte without a glyph read as ?",
                "2 characters without a glyph read as ?"}));
}

// Of the notices, those of what the file holds and the text does not: a text that lost
// none holds every character of the file, in its meaning.
TEST(TextReadingLosses, AreTheNoticesOfWhatTheTextLost) {
  const TextReading reading = {.wrapped_lines = 3, .typographic = 1, .fixed_up = 1, .tabs = 1};
  EXPECT_TRUE(TextReadingLosses(reading).empty());
  EXPECT_EQ(TextReadingLosses(kEveryKind),
            (std::vector<std::string>{
                "Only the first 300 lines were read", "Only the text before a byte 26 was read",
                "1 line cut at 49 characters", "2 bytes without a glyph read as ?",
                "1 character without a glyph read as ?"}));
}

// Written back in its format, a text read exactly is its file again; the format's line
// ends, byte order mark and last line end are kept.
TEST(WriteTextInFormat, WritesTheTextAsItsFileWas) {
  const std::string files[] = {
      "cyrillic\r\n*\"\r\n\r\n",
      "да\nа",
      "да\r\n\r\n",
      "\xEF\xBB\xBF"
      "да\r\nа",
      "п’ять «а» — б\n",
  };
  for (const std::string& bytes : files) {
    const TextReading reading = ReadText(bytes);
    ASSERT_EQ(reading.outcome, Outcome::Read) << bytes;
    EXPECT_TRUE(ReadsExactly(bytes, reading)) << bytes;
    const WrittenText written = WriteTextInFormat(reading.lines, reading.format);
    EXPECT_TRUE(written.written) << bytes;
    EXPECT_EQ(written.bytes, bytes);
  }
  const TextReading ukrainian = ReadText("Ґі\n", {.ukrainian = true});
  EXPECT_EQ(WriteTextInFormat(ukrainian.lines, ukrainian.format).bytes, "Ґі\n");
  EXPECT_EQ(WriteTextInFormat(ukrainian.lines, kUtf8Lf).bytes, "Ъы\n");
  // An empty last line keeps its line end where the file's last line had none.
  EXPECT_EQ(WriteTextInFormat({G({10}), {}}, kUtf8NoEnd).bytes, "д\n\n");
  // A text read otherwise is written as it is now: the file is not made again.
  const TextReading changed = ReadText("„да…“\r\n");
  EXPECT_EQ(WriteTextInFormat(changed.lines, changed.format).bytes, "\"да...\"\r\n");
}

// UTF-8 has no character for the cursor bar, and no format a glyph outside 1 to 108: the
// text is refused with the reason at its first place.
TEST(WriteTextInFormat, RefusesWhatTheFormatCannotHold) {
  const Lines lines = {G({10}), G({2, 79, 79})};
  WrittenText written = WriteTextInFormat(lines, kUtf8Lf);
  EXPECT_FALSE(written.written);
  EXPECT_EQ(written.bytes, "");
  EXPECT_EQ(written.refusal,
            "line 2, column 2: glyph 79, the cursor bar, is no character of a text");
  EXPECT_EQ(written.errors.size(), 2u);
  // KVOR holds the cursor bar as its byte, as F7 writes it.
  written = WriteTextInFormat(lines, kKvor);
  EXPECT_TRUE(written.written);
  EXPECT_EQ(written.bytes, "cyrillic\r\n*\r\n\"oo\r\n");
  written = WriteTextInFormat({G({10, 0})}, kKvor);
  EXPECT_FALSE(written.written);
  EXPECT_EQ(written.refusal, "line 2, column 2: glyph 0 is no character of a text");
}

}  // namespace
