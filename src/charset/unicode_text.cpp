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

const char* ReadingName(bool ukrainian) {
  return ukrainian ? "the Ukrainian reading" : "the Russian reading";
}

}  // namespace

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
  }
  return "";
}

namespace {

// Where a line of the converted text came from: the line of the input, and the column of
// its first character there.
struct LineSource {
  size_t line = 0;
  size_t column = 1;
};

// A text being converted: the text so far, with the source of each of its lines.
struct Conversion {
  const Utf8Reading& reading;
  GlyphText text;
  std::vector<LineSource> sources;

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

// The glyphs of the characters of input line `line_number`: a malformed sequence or a
// character without a glyph is an error at its column, kept as glyph 0, or under
// `leave_out` a note, and left out.
GlyphLine DecodeLine(std::string_view bytes, size_t line_number, Conversion& conversion) {
  const Utf8Reading& reading = conversion.reading;
  GlyphLine glyphs;
  size_t column = 0;  // of the character being read, counting those left out
  for (size_t at = 0; at < bytes.size();) {
    ++column;
    const Utf8Char character = NextUtf8(bytes, at);
    const uint8_t glyph = character.valid ? UnicodeToGlyph(character.code, reading.ukrainian) : 0;
    if (glyph == 0) {
      const TextProblemKind kind =
          character.valid ? TextProblemKind::NoGlyph : TextProblemKind::MalformedUtf8;
      (reading.leave_out ? conversion.text.notes : conversion.text.errors)
          .push_back(conversion.Problem(kind, line_number, column, character.code, 0));
      if (reading.leave_out) continue;
    }
    glyphs.push_back(glyph);
  }
  return glyphs;
}

// Adds the glyphs of input line `line_number` to the text within the line width: whole
// when they fit, else wrapped with a note at each word cut, or without `wrap` whole with
// an error.
void AddWithinWidth(GlyphLine glyphs, size_t line_number, Conversion& conversion) {
  const size_t width = conversion.reading.line_width;
  GlyphText& text = conversion.text;
  if (glyphs.size() > width && conversion.reading.wrap) {
    for (WrappedLine& piece : WrapGlyphLine(glyphs, width)) {
      if (piece.cut) {
        text.notes.push_back(conversion.Problem(TextProblemKind::WordCut, line_number,
                                                piece.start + piece.glyphs.size() + 1, 0,
                                                static_cast<uint32_t>(width)));
      }
      conversion.sources.push_back({line_number, piece.start + 1});
      text.lines.push_back(std::move(piece.glyphs));
    }
    return;
  }
  if (glyphs.size() > width) {
    text.errors.push_back(conversion.Problem(TextProblemKind::LineTooLong, line_number, 0,
                                             static_cast<uint32_t>(glyphs.size()),
                                             static_cast<uint32_t>(width)));
  }
  conversion.sources.push_back({line_number, 1});
  text.lines.push_back(std::move(glyphs));
}

// A text of more lines than `max_lines` is an error at the first line beyond them, and
// the errors are then put in order of place.
void LimitLines(Conversion& conversion) {
  const size_t max_lines = conversion.reading.max_lines;
  GlyphText& text = conversion.text;
  if (max_lines == 0 || text.lines.size() <= max_lines) return;
  const LineSource& first_beyond = conversion.sources[max_lines];
  text.errors.push_back(conversion.Problem(TextProblemKind::TooManyLines, first_beyond.line,
                                           first_beyond.column == 1 ? 0 : first_beyond.column,
                                           static_cast<uint32_t>(text.lines.size()),
                                           static_cast<uint32_t>(max_lines)));
  std::stable_sort(text.errors.begin(), text.errors.end(),
                   [](const TextProblem& a, const TextProblem& b) {
                     return a.line != b.line ? a.line < b.line : a.column < b.column;
                   });
}

}  // namespace

GlyphText Utf8ToGlyphLines(std::string_view text, const Utf8Reading& reading) {
  Conversion conversion{reading, {}, {}};
  const std::vector<std::string_view> lines = SplitUtf8Lines(text);
  for (size_t index = 0; index < lines.size(); ++index) {
    AddWithinWidth(DecodeLine(lines[index], index + 1, conversion), index + 1, conversion);
  }
  LimitLines(conversion);
  if (!conversion.text.errors.empty()) conversion.text.lines.clear();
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
