#include "charset/unicode_text.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "charset/glyph_patterns.h"
#include "charset/glyph_unicode.h"
#include "charset/utf8.h"

namespace {

bool IsBlank(uint8_t glyph) {
  return glyph == BlankGlyph;
}

// Characters that a message can show between quotes: not the controls, and not the
// invisible format characters that would leave the quotes looking empty.
bool IsShowable(char32_t code) {
  if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return false;
  if ((code >= 0x200B && code <= 0x200F) || (code >= 0x2028 && code <= 0x202E)) return false;
  if ((code >= 0x2060 && code <= 0x206F) || code == 0xFEFF) return false;
  return true;
}

}  // namespace

std::string CodePointName(char32_t code) {
  std::array<char, 16> hex{};
  std::snprintf(hex.data(), hex.size(), "U+%04X", static_cast<unsigned>(code));
  std::string name = hex.data();
  if (IsShowable(code)) {
    name += " \"";
    AppendUtf8(name, code);
    name += '"';
  }
  return name;
}

namespace {

const char* ReadingName(bool ukrainian) {
  return ukrainian ? "the Ukrainian reading" : "the Russian reading";
}

// A typographic character and what it reads as, sorted by code point. Only characters the
// font has no glyph for: « » — ’ are glyphs; – is narrower than the font's —, as the
// hyphen is, so it reads as the hyphen.
struct Typographic {
  char32_t code;
  std::u32string_view reads_as;
};
constexpr std::array<Typographic, 29> TypographicCharacters = {{
    {U'\u00A0', U" "},    // no-break space
    {U'\u02BC', U"’"},    // modifier letter apostrophe, the Ukrainian apostrophe
    {U'\u2000', U" "},    // en quad
    {U'\u2001', U" "},    // em quad
    {U'\u2002', U" "},    // en space
    {U'\u2003', U" "},    // em space
    {U'\u2004', U" "},    // three-per-em space
    {U'\u2005', U" "},    // four-per-em space
    {U'\u2006', U" "},    // six-per-em space
    {U'\u2007', U" "},    // figure space
    {U'\u2008', U" "},    // punctuation space
    {U'\u2009', U" "},    // thin space
    {U'\u200A', U" "},    // hair space
    {U'\u2010', U"-"},    // hyphen
    {U'\u2011', U"-"},    // non-breaking hyphen
    {U'\u2012', U"-"},    // figure dash
    {U'\u2013', U"-"},    // en dash
    {U'\u2015', U"—"},    // horizontal bar
    {U'\u2018', U"’"},    // left single quotation mark
    {U'\u201A', U"’"},    // single low-9 quotation mark
    {U'\u201B', U"’"},    // single high-reversed-9 quotation mark
    {U'\u201C', U"\""},   // left double quotation mark
    {U'\u201D', U"\""},   // right double quotation mark
    {U'\u201E', U"\""},   // double low-9 quotation mark
    {U'\u201F', U"\""},   // double high-reversed-9 quotation mark
    {U'\u2026', U"..."},  // horizontal ellipsis
    {U'\u202F', U" "},    // narrow no-break space
    {U'\u205F', U" "},    // medium mathematical space
    {U'\u2212', U"-"},    // minus sign
}};

static_assert(std::is_sorted(TypographicCharacters.begin(), TypographicCharacters.end(),
                             [](const Typographic& a, const Typographic& b) {
                               return a.code < b.code;
                             }),
              "the table is searched by code point");

}  // namespace

std::u32string_view TypographicReplacement(char32_t code) {
  const auto found =
      std::lower_bound(TypographicCharacters.begin(), TypographicCharacters.end(), code,
                       [](const Typographic& entry, char32_t c) { return entry.code < c; });
  return found != TypographicCharacters.end() && found->code == code ? found->reads_as
                                                                     : std::u32string_view();
}

std::vector<WrappedLine> WrapGlyphLine(std::span<const uint8_t> line, size_t width) {
  return WrapGlyphLine(line, width, width);
}

std::vector<WrappedLine> WrapGlyphLine(std::span<const uint8_t> line, size_t first_width,
                                       size_t width) {
  width = std::max<size_t>(width, 1);
  first_width = std::clamp<size_t>(first_width, 1, width);
  size_t content_end = line.size();  // past the last glyph other than a blank
  while (content_end > 0 && IsBlank(line[content_end - 1])) --content_end;
  std::vector<WrappedLine> lines;
  size_t start = 0;
  for (;;) {
    const size_t room = lines.empty() ? first_width : width;
    if (line.size() - start <= room) break;
    if (content_end - start <= room) break;  // it fits without the blanks at the end
    // The last blank within room + 1 glyphs, behind something other than blanks.
    size_t end = start;
    for (size_t at = start + room; at > start; --at) {
      if (IsBlank(line[at])) {
        end = at;
        break;
      }
    }
    while (end > start && IsBlank(line[end - 1])) --end;
    const bool cut = end == start;
    if (cut && room < width) {
      // The first word does not fit where the line starts: it starts the next line.
      lines.push_back({GlyphLine(), start, false});
      continue;
    }
    if (cut) end = start + room;
    lines.push_back({GlyphLine(line.begin() + start, line.begin() + end), start, cut});
    start = end;
    while (IsBlank(line[start])) ++start;  // a glyph other than a blank follows: see above
  }
  // A line that fits is kept whole; one that needed wrapping loses its blanks at the end.
  const size_t end = lines.empty() && line.size() <= first_width ? line.size() : content_end;
  lines.push_back({GlyphLine(line.begin() + start, line.begin() + end), start, false});
  return lines;
}

std::string DescribeTextProblem(const TextProblem& problem) {
  const std::string value = std::to_string(problem.value);
  const std::string limit = std::to_string(problem.limit);
  switch (problem.kind) {
    case TextProblemKind::MalformedUtf8: {
      std::array<char, 8> hex{};
      std::snprintf(hex.data(), hex.size(), "0x%02X", static_cast<unsigned>(problem.value));
      return std::string("malformed UTF-8 (byte ") + hex.data() + ")";
    }
    case TextProblemKind::NoGlyph: {
      std::string text = "no glyph for " + CodePointName(problem.value);
      if (UnicodeToGlyph(problem.value, !problem.ukrainian) != 0) {
        text += std::string(" in ") + ReadingName(problem.ukrainian) + "; " +
                ReadingName(!problem.ukrainian) + " has one";
      }
      return text;
    }
    case TextProblemKind::LineTooLong:
      return "the line has " + value + " characters, more than " + limit;
    case TextProblemKind::TooManyLines:
      return "the text has " + value + " lines, more than " + limit + ": line " +
             std::to_string(problem.limit + 1) + " begins here";
    case TextProblemKind::NotACharacter:
      return "glyph " + value + (problem.value == CursorGlyph ? ", the cursor bar," : "") +
             " is no character of a text";
    case TextProblemKind::WordCut:
      return "a word longer than " + limit + " characters is cut before this character";
    case TextProblemKind::ReadsAsOtherGlyph:
      return "glyph " + value + " reads as " +
             CodePointName(GlyphToUnicode(static_cast<int>(problem.value), problem.ukrainian)) +
             " in " + ReadingName(problem.ukrainian) + ", as glyph " + limit +
             " does, and converts back as glyph " + limit;
    case TextProblemKind::Replaced: {
      std::string replacement;
      for (const char32_t code : TypographicReplacement(problem.value)) {
        AppendUtf8(replacement, code);
      }
      return CodePointName(problem.value) + " replaced by '" + replacement + "'";
    }
    case TextProblemKind::TabExpanded:
      return "a tab read as blanks up to the next multiple of " + limit + " columns";
  }
  return "";
}

namespace {

// A text being converted: the text so far, with the source of each of its lines.
struct Conversion {
  const Utf8Reading& reading;
  GlyphText text;

  TextProblem Problem(TextProblemKind kind, size_t line, size_t column, uint32_t value,
                      uint32_t limit) const {
    return {kind, line, column, value, limit, reading.ukrainian};
  }
};

// The lines of `text` after a byte order mark at its start, without their LF or CR LF; a
// last line without an end counts, and an empty text is one empty line.
std::vector<std::string_view> SplitUtf8Lines(std::string_view text) {
  if (text.starts_with(Utf8ByteOrderMark)) text.remove_prefix(Utf8ByteOrderMark.size());
  std::vector<std::string_view> lines;
  size_t start = 0;
  do {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    if (end < text.size() && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  } while (start < text.size());
  return lines;
}

// The glyphs of one input line, and for each the column of the character it was read from:
// a character may give several glyphs (…, a tab) or none (one left out).
struct DecodedLine {
  GlyphLine glyphs;
  std::vector<size_t> columns;

  void Add(uint8_t glyph, size_t column) {
    glyphs.push_back(glyph);
    columns.push_back(column);
  }
  // The column of the character that glyph `index` was read from; past the last glyph, the
  // column after the last character's.
  size_t ColumnOf(size_t index) const {
    if (index < columns.size()) return columns[index];
    return columns.empty() ? 1 : columns.back() + 1;
  }
};

// The glyphs of the characters of input line `line_number`: a malformed sequence or a
// character without a glyph is an error at its column, kept as glyph 0, or a note and read
// as `no_glyph_as`, or under `leave_out` a note, and left out. A typographic character is
// read as its replacement and a tab (with a tab width) as blanks, each noted.
DecodedLine DecodeLine(std::string_view bytes, size_t line_number, Conversion& conversion) {
  const Utf8Reading& reading = conversion.reading;
  std::vector<TextProblem>& notes = conversion.text.notes;
  DecodedLine decoded;
  size_t column = 0;  // of the character being read, counting those left out
  for (size_t at = 0; at < bytes.size();) {
    ++column;
    const Utf8Char character = NextUtf8(bytes, at);
    if (character.valid && character.code == U'\t' && reading.tab_width > 0) {
      do {
        decoded.Add(BlankGlyph, column);
      } while (decoded.glyphs.size() % reading.tab_width != 0);
      notes.push_back(conversion.Problem(TextProblemKind::TabExpanded, line_number, column, 0,
                                         static_cast<uint32_t>(reading.tab_width)));
      continue;
    }
    const uint8_t glyph = character.valid ? UnicodeToGlyph(character.code, reading.ukrainian) : 0;
    if (glyph != 0) {
      decoded.Add(glyph, column);
      continue;
    }
    const std::u32string_view replacement =
        character.valid ? TypographicReplacement(character.code) : std::u32string_view();
    if (!replacement.empty()) {
      for (const char32_t code : replacement) {
        decoded.Add(UnicodeToGlyph(code, reading.ukrainian), column);
      }
      notes.push_back(
          conversion.Problem(TextProblemKind::Replaced, line_number, column, character.code, 0));
      continue;
    }
    const TextProblemKind kind =
        character.valid ? TextProblemKind::NoGlyph : TextProblemKind::MalformedUtf8;
    const TextProblem problem = conversion.Problem(kind, line_number, column, character.code, 0);
    if (reading.no_glyph_as != 0) {
      notes.push_back(problem);
      decoded.Add(reading.no_glyph_as, column);
    } else if (reading.leave_out) {
      notes.push_back(problem);
    } else {
      conversion.text.errors.push_back(problem);
      decoded.Add(0, column);
    }
  }
  return decoded;
}

// Adds the glyphs of input line `line_number` to the text within the line width: whole
// when they fit, else wrapped with a note at each word cut, or without `wrap` whole with
// an error.
void AddWithinWidth(DecodedLine decoded, size_t line_number, Conversion& conversion) {
  const size_t width = conversion.reading.line_width;
  GlyphText& text = conversion.text;
  if (decoded.glyphs.size() > width && conversion.reading.wrap) {
    text.wrapped.push_back(line_number);
    for (WrappedLine& piece : WrapGlyphLine(decoded.glyphs, width)) {
      if (piece.cut) {
        text.notes.push_back(conversion.Problem(TextProblemKind::WordCut, line_number,
                                                decoded.ColumnOf(piece.start + piece.glyphs.size()),
                                                0, static_cast<uint32_t>(width)));
      }
      text.sources.push_back({line_number, decoded.ColumnOf(piece.start)});
      text.lines.push_back(std::move(piece.glyphs));
    }
    return;
  }
  if (decoded.glyphs.size() > width) {
    text.errors.push_back(conversion.Problem(TextProblemKind::LineTooLong, line_number, 0,
                                             static_cast<uint32_t>(decoded.glyphs.size()),
                                             static_cast<uint32_t>(width)));
  }
  text.sources.push_back({line_number, 1});
  text.lines.push_back(std::move(decoded.glyphs));
}

// Puts `problems` in order of place; those of one place stay in the order they were found.
void SortByPlace(std::vector<TextProblem>& problems) {
  std::stable_sort(problems.begin(), problems.end(),
                   [](const TextProblem& a, const TextProblem& b) {
                     return a.line != b.line ? a.line < b.line : a.column < b.column;
                   });
}

// A text of more lines than `max_lines` is an error at the first line beyond them, and
// the errors are then put in order of place.
void LimitLines(Conversion& conversion) {
  const size_t max_lines = conversion.reading.max_lines;
  GlyphText& text = conversion.text;
  if (max_lines == 0 || text.lines.size() <= max_lines) return;
  const TextPlace& first_beyond = text.sources[max_lines];
  text.errors.push_back(conversion.Problem(TextProblemKind::TooManyLines, first_beyond.line,
                                           first_beyond.column == 1 ? 0 : first_beyond.column,
                                           static_cast<uint32_t>(text.lines.size()),
                                           static_cast<uint32_t>(max_lines)));
  SortByPlace(text.errors);
}

}  // namespace

GlyphText Utf8ToGlyphLines(std::string_view text, const Utf8Reading& reading) {
  Conversion conversion{reading, {}};
  const std::vector<std::string_view> lines = SplitUtf8Lines(text);
  for (size_t index = 0; index < lines.size(); ++index) {
    AddWithinWidth(DecodeLine(lines[index], index + 1, conversion), index + 1, conversion);
  }
  LimitLines(conversion);
  // Word cuts are found after the notes of their line's characters.
  SortByPlace(conversion.text.notes);
  if (!conversion.text.errors.empty()) {
    conversion.text.lines.clear();
    conversion.text.sources.clear();
    conversion.text.wrapped.clear();
  }
  return std::move(conversion.text);
}

Utf8Text GlyphLinesToUtf8(const std::vector<GlyphLine>& lines, bool ukrainian,
                          std::string_view line_end, size_t first_line) {
  Utf8Text result;
  std::array<bool, GlyphCount + 1> noted{};
  for (size_t index = 0; index < lines.size(); ++index) {
    const GlyphLine& line = lines[index];
    for (size_t column = 1; column <= line.size(); ++column) {
      const uint8_t glyph = line[column - 1];
      const char32_t code = GlyphToUnicode(glyph, ukrainian);
      if (code == 0) {
        result.errors.push_back(
            {TextProblemKind::NotACharacter, first_line + index, column, glyph, 0, ukrainian});
        continue;
      }
      AppendUtf8(result.text, code);
      const uint8_t back = UnicodeToGlyph(code, ukrainian);
      if (back != glyph && !noted[glyph]) {
        noted[glyph] = true;
        result.notes.push_back({TextProblemKind::ReadsAsOtherGlyph, first_line + index, column,
                                glyph, back, ukrainian});
      }
    }
    result.text += line_end;
  }
  if (!result.errors.empty()) result.text.clear();
  return result;
}
