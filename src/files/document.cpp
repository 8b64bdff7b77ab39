#include "files/document.h"

#include <algorithm>

#include "charset/glyph_patterns.h"
#include "charset/keyboard_layouts.h"
#include "files/text_format.h"

std::string EncodeLine(const LineText& line) {
  std::string bytes(line.length, '\0');
  for (size_t i = 0; i < line.length; ++i) {
    bytes[i] = static_cast<char>(FileByteOfGlyph(KeyToGlyph[line.characters[i]]));
  }
  return bytes;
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

// The key character of the layout in use for file byte `byte`.
uint8_t KeyOfFileByte(uint8_t byte, bool fixup, uint32_t& replaced_bytes) {
  if (fixup) byte = RetrieveFixup(byte);
  uint8_t glyph = GlyphOfFileByte(byte);
  // The cursor bar is a glyph but no character: in the text it would pass for the cursor.
  if (glyph == 0 || glyph == CursorGlyph) {
    glyph = UnknownByteGlyph;
    ++replaced_bytes;
  }
  // Every glyph has a key character: the layout's key, or one of the glyph characters
  // above 127 for a glyph that the layout has no key for.
  return GlyphToKey[glyph];
}

}  // namespace

RetrievedDocument ReadDocument(TextFile& file) {
  RetrievedDocument document;
  LimitTextInput(file, MaxTextFileBytes);
  const TextFileLines read =
      ReadTextFileLines(file, {.line_bytes = MaxLineLength, .lines = MaxLineCount});
  if (read.has_header) {
    document.outcome = RetrievedDocument::Outcome::Read;
    document.lines_dropped = read.more_lines;
    document.cut_lines = static_cast<uint32_t>(read.cut_lines);
    const bool fixup = InFixupLayouts(LayoutLetter);
    for (const std::string& bytes : read.lines) {
      LineText& line = document.lines.emplace_back();
      line.length = static_cast<uint8_t>(bytes.size());
      for (size_t i = 0; i < bytes.size(); ++i) {
        line.characters[i] =
            KeyOfFileByte(static_cast<uint8_t>(bytes[i]), fixup, document.replaced_bytes);
      }
    }
    // A text is never without a line: the header alone is one empty line.
    if (document.lines.empty()) document.lines.emplace_back();
  }
  // A read error is known only once reading stopped; it counts over the format, since the
  // header may have been cut by it.
  if (CloseTextFile(file) != 0 || file.error != 0) {
    document.outcome = IoFailureOf(file) == IoFailure::TooBig
                           ? RetrievedDocument::Outcome::TooBig
                           : RetrievedDocument::Outcome::ReadError;
  }
  if (document.outcome != RetrievedDocument::Outcome::Read) {
    document.lines.clear();
    document.lines_dropped = false;
    document.cut_lines = 0;
    document.replaced_bytes = 0;
  }
  return document;
}

void StoreDocument(const std::vector<LineText>& lines) {
  EmptyTextBuffer();
  const size_t count = std::min<size_t>(lines.size(), MaxLineCount);
  std::copy_n(lines.begin(), count, &TextBuffer[1]);
  Editor.LineCount = static_cast<uint16_t>(std::max<size_t>(count, 1));
}
