/*
 * Turns text lines into the bytes of a text file and back. ReadTextFileLines and
 * WriteTextFileLines work on an open TextFile and deal only in file bytes. ParseTextFile and
 * FormatTextFile wrap them around a file held in memory and add the step between bytes and glyph
 * codes, so both routes share the same header and line rules.
 */
#include "files/text_format.h"

#include "charset/glyph_patterns.h"

uint8_t GlyphOfFileByte(uint8_t byte) {
  const int glyph = byte - FileByteOffset;
  // Byte 140 gives glyph 108; byte 32 gives 0 and byte 10 gives -22, so both fail the range test
  // and return 0.
  return glyph >= 1 && glyph <= GlyphCount ? static_cast<uint8_t>(glyph) : 0;
}

bool IsFileHeader(std::string_view line) {
  return line == FileHeader || line == OldFileHeader;
}

TextFileLines ReadTextFileLines(TextFile& file, const TextFileLimits& limits) {
  // Far longer than a header: a first line cut to this is still one only when it is one.
  constexpr size_t kHeaderBytes = 255;
  TextFileLines read;
  read.has_header = IsFileHeader(ReadTextLine(file, kHeaderBytes));
  if (!read.has_header) return read;
  while (!AtEndOfText(file)) {
    // Tested only after the end-of-text check, so with a limit of 300 a file of exactly 300 lines
    // does not set more_lines.
    if (read.lines.size() == limits.lines) {
      read.more_lines = true;
      break;
    }
    // One byte more than the limit tells a line that is cut from one that just fits.
    const bool limited = limits.line_bytes < std::numeric_limits<size_t>::max();
    // With no limit, adding 1 to the largest size_t would wrap to 0, so the limit is passed
    // unchanged.
    std::string line = ReadTextLine(file, limited ? limits.line_bytes + 1 : limits.line_bytes);
    if (line.size() > limits.line_bytes) {
      line.resize(limits.line_bytes);
      ++read.cut_lines;
    }
    read.lines.push_back(std::move(line));
  }
  if (!read.more_lines) read.data_after_end = DataAfterEndOfText(file);
  return read;
}

void WriteTextFileLines(TextFile& file, const std::vector<std::string>& lines) {
  WriteLine(file, FileHeader);
  for (const std::string& line : lines) WriteLine(file, line);
}

std::string DescribeFileByteProblem(const FileByteProblem& problem) {
  return "byte " + std::to_string(problem.byte) + " names no glyph (glyphs are bytes " +
         std::to_string(FileByteOfGlyph(1)) + " to " + std::to_string(FileByteOfGlyph(GlyphCount)) +
         ")";
}

TextFileContents ParseTextFile(std::string_view bytes) {
  TextFile file;
  OpenTextBytes(file, std::string(bytes));
  const TextFileLines read = ReadTextFileLines(file);
  CloseTextBytes(file);
  TextFileContents contents;
  contents.has_header = read.has_header;
  for (size_t index = 0; index < read.lines.size(); ++index) {
    const std::string& line = read.lines[index];
    GlyphLine& glyphs = contents.lines.emplace_back(line.size());
    for (size_t column = 1; column <= line.size(); ++column) {
      const auto byte = static_cast<uint8_t>(line[column - 1]);
      glyphs[column - 1] = GlyphOfFileByte(byte);
      // The header is line 1 of the file, so text line 1 is file line 2.
      if (glyphs[column - 1] == 0) contents.bad_bytes.push_back({index + 2, column, byte});
    }
  }
  // Bad bytes left zeros among the glyphs, so one of them drops every line, but only after all
  // have been listed.
  if (!contents.bad_bytes.empty()) contents.lines.clear();
  return contents;
}

std::string FormatTextFile(const std::vector<GlyphLine>& lines) {
  std::vector<std::string> bytes;
  bytes.reserve(lines.size());
  for (const GlyphLine& line : lines) {
    std::string& encoded = bytes.emplace_back();
    for (const uint8_t glyph : line) encoded += static_cast<char>(FileByteOfGlyph(glyph));
  }
  TextFile file;
  CreateTextBytes(file);
  WriteTextFileLines(file, bytes);
  return CloseTextBytes(file);
}
