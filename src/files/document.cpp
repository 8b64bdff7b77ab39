#include "files/document.h"

#include <algorithm>

#include "charset/glyph_patterns.h"
#include "charset/glyph_unicode.h"
#include "charset/keyboard_layouts.h"
#include "charset/unicode_text.h"
#include "charset/utf8.h"
#include "config/configuration.h"
#include "files/text_format.h"

std::string EncodeLine(const LineText& line) {
  std::string bytes(line.length, '\0');
  for (size_t i = 0; i < line.length; ++i) {
    bytes[i] = static_cast<char>(FileByteOfGlyph(KeyToGlyph[line.characters[i]]));
  }
  return bytes;
}

std::vector<GlyphLine> DocumentGlyphLines() {
  std::vector<GlyphLine> lines;
  lines.reserve(Editor.LineCount);
  for (uint16_t i = 1; i <= Editor.LineCount; ++i) {
    GlyphLine& glyphs = lines.emplace_back();
    for (const char ch : TextBuffer[i].Text())
      glyphs.push_back(KeyToGlyph[static_cast<uint8_t>(ch)]);
  }
  return lines;
}

WrittenText DocumentInFormat(const TextFileFormat& format) {
  const std::vector<GlyphLine> lines = DocumentGlyphLines();
  WrittenText written = WriteTextInFormat(lines, format);
  if (!written.written) return written;
  // What the file gives back: in the Ukrainian reading a Russian letter whose shape the font
  // replaced reads as the Ukrainian one, and layouts B, C and D read ’ « » — as the quotation
  // mark and the hyphen. The first place where the text would come back otherwise refuses it.
  const TextReading back =
      ReadText(written.bytes, {.ukrainian = format.ukrainian, .layout = LayoutLetter});
  const GlyphLine none;
  for (size_t line = 0; line < lines.size(); ++line) {
    const GlyphLine& again = line < back.lines.size() ? back.lines[line] : none;
    if (again == lines[line]) continue;
    size_t column = 0;
    while (column < lines[line].size() && column < again.size() &&
           lines[line][column] == again[column]) {
      ++column;
    }
    std::string why = "the line does not read back as it is";
    if (column < lines[line].size() && column < again.size()) {
      const uint8_t glyph = lines[line][column];
      std::string shown;
      AppendUtf8(shown, GlyphToUnicode(glyph, format.ukrainian));
      why = "glyph " + std::to_string(glyph) + ", \"" + shown + "\", reads back as glyph " +
            std::to_string(again[column]);
    }
    written.written = false;
    written.bytes.clear();
    written.refusal =
        "line " + std::to_string(line + 1) + ", column " + std::to_string(column + 1) + ": " + why;
    break;
  }
  return written;
}

void WriteDocument(TextFile& file) {
  std::vector<std::string> lines;
  lines.reserve(Editor.LineCount);
  for (uint16_t i = 1; i <= Editor.LineCount; ++i) lines.push_back(EncodeLine(TextBuffer[i]));
  WriteTextFileLines(file, lines);
}

namespace {

static_assert(MaxLineLength == TextLineCapacity && MaxLineCount == TextLineLimit,
              "the text buffer holds a text of the format");

// The file's own line ends, which the bytes given to the rule do not keep.
struct LineEnds {
  bool crlf = false;            // the first line ends with CR LF
  bool last_ended = false;      // the last line read has its line end
  bool data_after_end = false;  // a byte 26 ended the data, and the file goes on after it
};

// The bytes that the rule reads of `file`: its lines as the text file reads them, each
// ended by LF (an empty last line too, which a last line without its end would not give).
// Of a KVOR text file the first 49 bytes of a line and one more tell a line cut, and a
// 301st line, left empty, that more follow, as the reader of the format reads no more; any
// other file is read on while it may be a UTF-8 text. A byte 26 ends the data, as in every
// text file; whether the file holds more after it is told in `ends`.
std::string TextFileBytes(TextFile& file, LineEnds& ends) {
  std::string line = ReadTextLine(file, MaxTextFileBytes);
  ends = {file.line_end == "\r\n", !file.line_end.empty()};
  const bool kvor = IsFileHeader(line);
  std::string bytes = line + '\n';
  if (!kvor && !IsUtf8TextLine(line)) return bytes;
  for (size_t lines = 0; !AtEndOfText(file); ++lines) {
    if (kvor && lines == TextLineLimit) {
      bytes += '\n';
      return bytes;
    }
    line = ReadTextLine(file, kvor ? TextLineCapacity + 1 : MaxTextFileBytes);
    ends.last_ended = !file.line_end.empty();
    bytes += line + '\n';
    if (!kvor && !IsUtf8TextLine(line)) return bytes;
  }
  ends.data_after_end = DataAfterEndOfText(file);
  return bytes;
}

}  // namespace

TextReading ReadTextFile(TextFile& file, const TextReadingOptions& options) {
  LineEnds ends;
  const std::string bytes = TextFileBytes(file, ends);
  TextReading reading = ReadText(bytes, options);
  if (reading.outcome != TextReading::Outcome::Read) return reading;
  // The bytes given to the rule end where the data ends: what the file holds after it is
  // not in the text.
  reading.data_after_end = ends.data_after_end;
  // A UTF-8 text is written back with the line ends it had: the rule saw LF alone.
  if (reading.format.format == TextFormat::Utf8) {
    reading.format.crlf = ends.crlf;
    reading.format.final_line_end = ends.last_ended;
  }
  return reading;
}

RetrievedDocument ReadDocument(TextFile& file) {
  RetrievedDocument document;
  LimitTextInput(file, MaxTextFileBytes);
  TextReading reading = ReadTextFile(file, {.ukrainian = UkrainianFont, .layout = LayoutLetter});
  // A read error is known only once reading stopped; it counts over the format, since the
  // header may have been cut by it.
  if (CloseTextFile(file) != 0 || file.error != 0) {
    document.outcome = IoFailureOf(file) == IoFailure::TooBig
                           ? RetrievedDocument::Outcome::TooBig
                           : RetrievedDocument::Outcome::ReadError;
    return document;
  }
  switch (reading.outcome) {
    case TextReading::Outcome::Read:
      break;
    case TextReading::Outcome::NotCorrectFormat:
      return document;
    case TextReading::Outcome::TooBig:
      document.outcome = RetrievedDocument::Outcome::TooBig;
      return document;
  }
  document.outcome = RetrievedDocument::Outcome::Read;
  document.lines = KeyLinesOfGlyphs(reading.lines);
  document.reading = std::move(reading);
  return document;
}

std::vector<LineText> KeyLinesOfGlyphs(const std::vector<GlyphLine>& lines) {
  std::vector<LineText> key_lines;
  key_lines.reserve(lines.size());
  for (const GlyphLine& glyphs : lines) {
    LineText& line = key_lines.emplace_back();
    line.length = static_cast<uint8_t>(std::min<size_t>(glyphs.size(), MaxLineLength));
    for (size_t i = 0; i < line.length; ++i) line.characters[i] = GlyphToKey[glyphs[i]];
  }
  return key_lines;
}

void StoreDocument(const std::vector<LineText>& lines) {
  EmptyTextBuffer();
  const size_t count = std::min<size_t>(lines.size(), MaxLineCount);
  std::copy_n(lines.begin(), count, &TextBuffer[1]);
  Editor.LineCount = static_cast<uint16_t>(std::max<size_t>(count, 1));
}
