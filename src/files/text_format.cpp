#include "files/text_format.h"

#include <algorithm>

#include "charset/glyph_patterns.h"

uint8_t GlyphOfFileByte(uint8_t byte) {
  const int glyph = byte - FileByteOffset;
  return glyph >= 1 && glyph <= GlyphCount ? static_cast<uint8_t>(glyph) : 0;
}

bool IsFileHeader(std::string_view line) {
  return line == FileHeader || line == OldFileHeader;
}

std::string DescribeFileByteProblem(const FileByteProblem& problem) {
  return "byte " + std::to_string(problem.byte) + " names no glyph (glyphs are bytes " +
         std::to_string(FileByteOfGlyph(1)) + " to " + std::to_string(FileByteOfGlyph(GlyphCount)) +
         ")";
}

TextFileContents ParseTextFile(std::string_view bytes) {
  TextFileContents contents;
  const size_t data_end = bytes.find(static_cast<char>(EndOfDataByte));
  if (data_end != std::string_view::npos) bytes = bytes.substr(0, data_end);
  size_t at = 0;
  size_t line_number = 0;
  // Reads the next line, its end passed over; false when the data is used up.
  const auto next_line = [&](std::string_view& line) {
    if (at >= bytes.size()) return false;
    const size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
    line = bytes.substr(at, end - at);
    at = end;
    if (at < bytes.size() && bytes[at++] == '\r' && at < bytes.size() && bytes[at] == '\n') ++at;
    ++line_number;
    return true;
  };
  std::string_view line;
  if (!next_line(line) || !IsFileHeader(line)) return contents;
  contents.has_header = true;
  while (next_line(line)) {
    GlyphLine glyphs;
    glyphs.reserve(line.size());
    for (size_t column = 1; column <= line.size(); ++column) {
      const auto byte = static_cast<uint8_t>(line[column - 1]);
      const uint8_t glyph = GlyphOfFileByte(byte);
      if (glyph == 0) contents.bad_bytes.push_back({line_number, column, byte});
      glyphs.push_back(glyph);
    }
    contents.lines.push_back(std::move(glyphs));
  }
  if (!contents.bad_bytes.empty()) contents.lines.clear();
  return contents;
}

std::string FormatTextFile(const std::vector<GlyphLine>& lines) {
  std::string bytes(FileHeader);
  bytes += "\r\n";
  for (const GlyphLine& line : lines) {
    for (const uint8_t glyph : line) bytes += static_cast<char>(FileByteOfGlyph(glyph));
    bytes += "\r\n";
  }
  return bytes;
}
