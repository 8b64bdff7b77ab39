#include "files/text_reading.h"

#include <algorithm>

#include "charset/glyph_patterns.h"
#include "charset/keyboard_layouts.h"
#include "charset/utf8.h"
#include "emulated_pc/dos.h"
#include "files/text_format.h"

namespace {

// A tab stands for the blanks up to the next multiple of this many columns, as terminals
// and most editors show it.
constexpr size_t TabWidth = 8;

// Far longer than a header: the bytes that tell a KVOR text file by its first line.
constexpr size_t HeaderBytes = 512;

bool IsKvorText(std::string_view bytes) {
  TextFile file;
  OpenTextBytes(file, std::string(bytes.substr(0, HeaderBytes)));
  const bool has_header = ReadTextFileLines(file, {.lines = 0}).has_header;
  CloseTextBytes(file);
  return has_header;
}

// What UTF-8 bytes are as a whole: whether they are a text as the rule takes one, and how
// its lines end.
struct Utf8Shape {
  bool text = false;       // valid UTF-8 without control bytes but line ends and tabs
  bool non_ascii = false;  // a character beyond ASCII
  bool byte_order_mark = false;
  bool crlf = false;            // the first line end is CR LF
  bool final_line_end = false;  // the last byte ends a line
};

// The length of the UTF-8 sequence that lead byte `byte` begins, 0 for no lead byte.
size_t SequenceLength(uint8_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return 2;
  if (byte >= 0xE0 && byte <= 0xEF) return 3;
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  return 0;
}

// The shape of `bytes`; `cut`: they are the start of a longer file, so that a character or
// a CR LF cut at their end is no fault.
Utf8Shape ShapeOf(std::string_view bytes, bool cut) {
  Utf8Shape shape;
  if (bytes.starts_with(Utf8ByteOrderMark)) {
    shape.byte_order_mark = true;
    bytes.remove_prefix(Utf8ByteOrderMark.size());
  }
  if (cut) {
    // Back to the start of a last sequence that the cut left short.
    size_t start = bytes.size();
    while (start > 0 && bytes.size() - start < 3 &&
           (static_cast<uint8_t>(bytes[start - 1]) & 0xC0) == 0x80) {
      --start;
    }
    if (start > 0 &&
        bytes.size() - start + 1 < SequenceLength(static_cast<uint8_t>(bytes[start - 1]))) {
      bytes = bytes.substr(0, start - 1);
    }
    if (bytes.ends_with('\r')) bytes.remove_suffix(1);
  }
  bool line_ended = false;
  for (size_t at = 0; at < bytes.size();) {
    const Utf8Char character = NextUtf8(bytes, at);
    if (!character.valid || character.code == 0x7F) return shape;
    if (character.code >= 0x80) shape.non_ascii = true;
    if (character.code >= 0x20 || character.code == U'\t') continue;
    if (character.code == U'\r') {
      if (at == bytes.size() || bytes[at] != '\n') return shape;  // a lone CR
      ++at;
    } else if (character.code != U'\n') {
      return shape;
    }
    if (!line_ended) shape.crlf = character.code == U'\r';
    line_ended = true;
  }
  shape.text = true;
  shape.final_line_end = bytes.ends_with('\n');
  return shape;
}

// The file byte `byte` of a KVOR text line as the glyph the text holds, counted in
// `reading` where it is not the file's.
uint8_t GlyphOfTextByte(uint8_t byte, bool fixup, TextReading& reading) {
  if (fixup && RetrieveFixup(byte) != byte) {
    byte = RetrieveFixup(byte);
    ++reading.fixed_up;
  }
  const uint8_t glyph = GlyphOfFileByte(byte);
  // The cursor bar is a glyph but no character: in the text it would pass for the cursor.
  if (glyph == 0 || glyph == CursorGlyph) {
    ++reading.replaced_bytes;
    return UnknownByteGlyph;
  }
  return glyph;
}

// The KVOR branch: the format's reader within the text's limits.
void ReadKvorText(std::string_view bytes, const TextReadingOptions& options, TextReading& reading) {
  TextFile file;
  OpenTextBytes(file, std::string(bytes));
  const TextFileLines read =
      ReadTextFileLines(file, {.line_bytes = TextLineCapacity, .lines = TextLineLimit});
  CloseTextBytes(file);
  reading.outcome = TextReading::Outcome::Read;
  reading.format = {.format = TextFormat::Kvor};
  reading.lines_dropped = read.more_lines;
  reading.data_after_end = read.data_after_end;
  reading.cut_lines = static_cast<uint32_t>(read.cut_lines);
  const bool fixup = InFixupLayouts(options.layout);
  for (const std::string& line : read.lines) {
    GlyphLine& glyphs = reading.lines.emplace_back(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
      glyphs[i] = GlyphOfTextByte(static_cast<uint8_t>(line[i]), fixup, reading);
    }
  }
  // A text is never without a line: the header alone is one empty line.
  if (reading.lines.empty()) reading.lines.emplace_back();
}

bool Before(const TextProblem& problem, const TextPlace& place) {
  return problem.line != place.line ? problem.line < place.line : problem.column < place.column;
}

// The UTF-8 branch: the converter's reading, wrapped, keeping what it can; under layouts B,
// C and D with the fixups of a KVOR file, so that the text holds only what it would hold
// retrieved from the text file it is saved as.
void ReadUtf8Text(std::string_view bytes, const Utf8Shape& shape, const TextReadingOptions& options,
                  TextReading& reading) {
  GlyphText text = Utf8ToGlyphLines(bytes, {.ukrainian = options.ukrainian,
                                            .wrap = true,
                                            .line_width = TextLineCapacity,
                                            .no_glyph_as = UnknownByteGlyph,
                                            .tab_width = TabWidth});
  reading.outcome = TextReading::Outcome::Read;
  reading.format = {.format = TextFormat::Utf8,
                    .ukrainian = options.ukrainian,
                    .crlf = shape.crlf,
                    .byte_order_mark = shape.byte_order_mark,
                    .final_line_end = shape.final_line_end};
  // What lies from the first line dropped on is not looked at.
  TextPlace end{.line = SIZE_MAX, .column = SIZE_MAX};
  if (text.lines.size() > TextLineLimit) {
    reading.lines_dropped = true;
    end = text.sources[TextLineLimit];
    text.lines.resize(TextLineLimit);
  }
  reading.lines = std::move(text.lines);
  if (InFixupLayouts(options.layout)) {
    for (GlyphLine& line : reading.lines) {
      for (uint8_t& glyph : line) {
        const uint8_t fixed = GlyphOfFileByte(RetrieveFixup(FileByteOfGlyph(glyph)));
        if (fixed != glyph) ++reading.fixed_up;
        glyph = fixed;
      }
    }
  }
  for (const TextProblem& note : text.notes) {
    if (!Before(note, end)) break;
    switch (note.kind) {
      case TextProblemKind::Replaced:
        ++reading.typographic;
        break;
      case TextProblemKind::TabExpanded:
        ++reading.tabs;
        break;
      case TextProblemKind::NoGlyph:
      case TextProblemKind::MalformedUtf8:
        ++reading.no_glyph;
        break;
      default:
        break;
    }
  }
  for (const size_t line : text.wrapped) {
    if (Before({.line = line, .column = 1}, end)) ++reading.wrapped_lines;
  }
}

// "1 line", "2 lines".
std::string Counted(uint32_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The notices of TextReadingNotices, or with `losses_only` those of TextReadingLosses.
std::vector<std::string> Notices(const TextReading& reading, bool losses_only) {
  std::vector<std::string> notices;
  const std::string width = std::to_string(TextLineCapacity);
  if (reading.lines_dropped) {
    // Appended piece by piece: GCC 12 at -O3 takes a literal + a number's string for an
    // overflow.
    std::string& notice = notices.emplace_back("Only the first ");
    notice += std::to_string(TextLineLimit);
    notice += " lines were read";
  }
  if (reading.data_after_end) notices.emplace_back("Only the text before a byte 26 was read");
  if (reading.cut_lines > 0) {
    notices.push_back(Counted(reading.cut_lines, "line", "lines") + " cut at " + width +
                      " characters");
  }
  if (reading.wrapped_lines > 0 && !losses_only) {
    notices.push_back(Counted(reading.wrapped_lines, "line", "lines") + " wrapped at " + width +
                      " characters");
  }
  if (reading.typographic > 0 && !losses_only) {
    notices.push_back(
        Counted(reading.typographic, "typographic character", "typographic characters") +
        " replaced");
  }
  if (reading.fixed_up > 0 && !losses_only) {
    notices.push_back(Counted(reading.fixed_up, "quote or dash", "quotes and dashes") +
                      (reading.fixed_up == 1 ? " read as \" or -" : " read as \" and -"));
  }
  if (reading.tabs > 0 && !losses_only) {
    notices.push_back(Counted(reading.tabs, "tab", "tabs") + " read as blanks");
  }
  if (reading.replaced_bytes > 0) {
    notices.push_back(Counted(reading.replaced_bytes, "byte", "bytes") +
                      " without a glyph read as ?");
  }
  if (reading.no_glyph > 0) {
    notices.push_back(Counted(reading.no_glyph, "character", "characters") +
                      " without a glyph read as ?");
  }
  return notices;
}

}  // namespace

bool IsUtf8TextLine(std::string_view line) {
  return line.find_first_of("\r\n") == std::string_view::npos && ShapeOf(line, false).text;
}

TextKind KindOfText(std::string_view bytes) {
  if (IsKvorText(bytes)) return TextKind::Kvor;
  const bool cut = bytes.size() > MaxTextFileBytes;
  const Utf8Shape shape = ShapeOf(bytes.substr(0, MaxTextFileBytes), cut);
  // The start of a longer file may hold its first character beyond ASCII further on.
  return shape.text && (shape.non_ascii || cut) ? TextKind::Utf8 : TextKind::None;
}

TextReading ReadText(std::string_view bytes, const TextReadingOptions& options) {
  TextReading reading;
  TextKind kind = KindOfText(bytes);
  // Of ASCII alone, which the guess takes for no text; an empty file is no text either way.
  if (kind == TextKind::None && options.known_text && !bytes.empty() &&
      ShapeOf(bytes, false).text) {
    kind = TextKind::Utf8;
  }
  if (kind == TextKind::None) return reading;
  if (bytes.size() > MaxTextFileBytes) {
    reading.outcome = TextReading::Outcome::TooBig;
    return reading;
  }
  if (kind == TextKind::Kvor) {
    ReadKvorText(bytes, options, reading);
  } else {
    ReadUtf8Text(bytes, ShapeOf(bytes, false), options, reading);
  }
  return reading;
}

bool ReadsExactly(std::string_view bytes, const TextReading& reading) {
  if (reading.outcome != TextReading::Outcome::Read) return false;
  const WrittenText back = WriteTextInFormat(reading.lines, reading.format);
  return back.written && back.bytes == bytes;
}

std::vector<std::string> TextReadingNotices(const TextReading& reading) {
  return Notices(reading, false);
}

std::vector<std::string> TextReadingLosses(const TextReading& reading) {
  return Notices(reading, true);
}

WrittenText WriteTextInFormat(const std::vector<GlyphLine>& lines, const TextFileFormat& format) {
  WrittenText written;
  if (format.format == TextFormat::Kvor) {
    for (size_t index = 0; index < lines.size(); ++index) {
      for (size_t column = 1; column <= lines[index].size(); ++column) {
        const uint8_t glyph = lines[index][column - 1];
        // The header is line 1 of the file, so text line 1 is file line 2.
        if (glyph == 0 || glyph > GlyphCount) {
          written.errors.push_back(
              {TextProblemKind::NotACharacter, index + 2, column, glyph, 0, false});
        }
      }
    }
    if (written.errors.empty()) written.bytes = FormatTextFile(lines);
  } else {
    const std::string_view line_end = format.crlf ? "\r\n" : "\n";
    Utf8Text text = GlyphLinesToUtf8(lines, format.ukrainian, line_end);
    written.errors = std::move(text.errors);
    if (written.errors.empty()) {
      // An empty last line is there only by its line end: a text cut short or edited may
      // end in one where the file's last line had none.
      if (!format.final_line_end && !lines.empty() && !lines.back().empty() &&
          text.text.ends_with(line_end)) {
        text.text.erase(text.text.size() - line_end.size());
      }
      written.bytes = (format.byte_order_mark ? std::string(Utf8ByteOrderMark) : "") + text.text;
    }
  }
  written.written = written.errors.empty();
  if (!written.written) {
    const TextProblem& first = written.errors.front();
    written.refusal = "line " + std::to_string(first.line) + ", column " +
                      std::to_string(first.column) + ": " + DescribeTextProblem(first);
  }
  return written;
}
