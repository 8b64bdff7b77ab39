// The UTF-8 codec: well-formed characters at the edges of each length, and every kind of
// malformed sequence, each reported once and passed over.
#include "charset/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The characters read from `bytes`, a malformed sequence as -(its first byte) - 1.
std::vector<long> Decode(std::string_view bytes) {
  std::vector<long> read;
  // The loop has no step of its own: NextUtf8 moves `at` past what it read, and must do so for
  // malformed bytes too, or the loop would not end.
  for (size_t at = 0; at < bytes.size();) {
    const Utf8Char character = NextUtf8(bytes, at);
    read.push_back(character.valid ? static_cast<long>(character.code)
                                   : -static_cast<long>(character.code) - 1);
  }
  return read;
}

// The same formula as in Decode, so that rows can name the byte: Bad(0xE2) is -227. Characters are
// 0 or more, so the two never mix.
long Bad(unsigned byte) {
  return -static_cast<long>(byte) - 1;
}

TEST(Utf8, CharactersAtTheEdgesOfEachLengthGoBothWays) {
  const struct {
    char32_t code;
    // A std::string, because the row for U+0000 holds a zero byte, at which a plain literal would
    // end.
    std::string bytes;
  } rows[] = {
      {0x00, std::string(1, '\0')},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x451, "\xD1\x91"},  // ё
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x2019, "\xE2\x80\x99"},  // ’
      {0xD7FF, "\xED\x9F\xBF"},
      {0xE000, "\xEE\x80\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  // Each direction is checked against the literal bytes, not against the other, so a mistake made
  // alike in both would still show.
  for (const auto& row : rows) {
    std::string encoded;
    AppendUtf8(encoded, row.code);
    EXPECT_EQ(encoded, row.bytes) << std::hex << static_cast<unsigned>(row.code);
    EXPECT_EQ(Decode(row.bytes), std::vector<long>{static_cast<long>(row.code)})
        << std::hex << static_cast<unsigned>(row.code);
  }
}

// A sequence that begins well and breaks off is one report: E2 80 at the end gives Bad(0xE2)
// alone. Where the second byte can't follow the lead, as in E0 80 AF, the lead is reported by
// itself and reading resumes at the next byte, which gives three reports.
TEST(Utf8, MalformedSequencesAreReportedOnceAndPassedOver) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<long> read;
  } rows[] = {
      {"a continuation byte alone", "a\x80z", {'a', Bad(0x80), 'z'}},
      {"two continuation bytes", "\x80\xBF", {Bad(0x80), Bad(0xBF)}},
      {"cut short by the end", "a\xE2\x80", {'a', Bad(0xE2)}},
      {"cut short by a letter", "\xD0z", {Bad(0xD0), 'z'}},
      {"cut short by a new lead", "\xE2\x80\xD1\x91", {Bad(0xE2), 0x451}},
      {"overlong two bytes", "\xC0\xAF", {Bad(0xC0), Bad(0xAF)}},
      {"overlong three bytes", "\xE0\x80\xAF", {Bad(0xE0), Bad(0x80), Bad(0xAF)}},
      {"overlong four bytes", "\xF0\x80\x80\xAF", {Bad(0xF0), Bad(0x80), Bad(0x80), Bad(0xAF)}},
      {"a surrogate", "\xED\xA0\x80", {Bad(0xED), Bad(0xA0), Bad(0x80)}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {Bad(0xF4), Bad(0x90), Bad(0x80), Bad(0x80)}},
      {"a byte that UTF-8 never has", "\xFF\xFEz", {Bad(0xFF), Bad(0xFE), 'z'}},
      {"windows-1251 text", "\xCF\xF0\xE8", {Bad(0xCF), Bad(0xF0), Bad(0xE8)}},
  };
  // Whole lists are compared, so a good character swallowed after a bad sequence, such as the z
  // after D0, fails as well.
  for (const auto& row : rows) EXPECT_EQ(Decode(row.bytes), row.read) << row.what;
}

}  // namespace
