// The text file format: a header line, then one file line per text line, every character
// stored as the byte glyph code + 32, CR LF after every line, the last included.
//
// The format's one reader and one writer, over the platform's text files, whose line ends
// and end of data are the format's; no editor state. Save and retrieve build on them for the
// text in memory (files/document.h), the converter for whole files held as bytes
// (ParseTextFile, FormatTextFile).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "charset/unicode_text.h"
#include "emulated_pc/dos.h"

// The header that saving writes as the first line.
constexpr std::string_view FileHeader = "cyrillic";
// The header of files of the earlier release, accepted in place of FileHeader.
constexpr std::string_view OldFileHeader = "KVOR3";

// A file byte is the glyph code plus this: glyphs 1 to 108 are bytes 33 to 140.
constexpr int FileByteOffset = 32;

// The most characters a text line holds, and the most lines a text holds.
constexpr size_t TextLineCapacity = 49;
constexpr size_t TextLineLimit = 300;

// The file byte of glyph `glyph` (1 to 108).
constexpr uint8_t FileByteOfGlyph(uint8_t glyph) {
  return static_cast<uint8_t>(glyph + FileByteOffset);
}

// The glyph that file byte `byte` stores, 0 for a byte outside 33 to 140, which names none.
uint8_t GlyphOfFileByte(uint8_t byte);

// True when `line` is one of the two headers, exactly: same letters, same case, nothing
// before or after.
bool IsFileHeader(std::string_view line);

// How much of a file a reader takes: the first `line_bytes` bytes of every line (the rest
// of the line is passed over, and the line counted as cut), and the first `lines` text
// lines (those after them are left unread). Without limits a file is read whole.
struct TextFileLimits {
  size_t line_bytes = std::numeric_limits<size_t>::max();
  size_t lines = std::numeric_limits<size_t>::max();
};

// A text file's lines as read: file bytes, not yet glyphs.
struct TextFileLines {
  bool has_header = false;         // the first line is a header; nothing else is read if not
  std::vector<std::string> lines;  // the text lines, without their line ends
  bool more_lines = false;         // text lines after the first `limits.lines` were left
  size_t cut_lines = 0;            // lines longer than `limits.line_bytes`, cut to it
  bool data_after_end = false;     // a byte 26 ended the data, and the file holds more after it
};

// Reads `file`, open for reading, and leaves it open: the first line, and when it is a
// header, the text lines after it up to the end of the data, within `limits`. Lines end as
// the platform's text files read them (CR LF, a lone CR or a lone LF; a last line without an
// end counts; byte 26 ends the data). A file of the header alone has no text lines.
TextFileLines ReadTextFileLines(TextFile& file, const TextFileLimits& limits = {});

// Writes FileHeader and then `lines`, each line's file bytes, to `file`, open for writing,
// every line ended by CR LF: two writes a line, its bytes and its end. Leaves it open.
void WriteTextFileLines(TextFile& file, const std::vector<std::string>& lines);

// A byte of a text line that names no glyph, at its line of the file (the header is line
// 1) and its column, counted from 1.
struct FileByteProblem {
  size_t line = 0;
  size_t column = 0;
  uint8_t byte = 0;
};

// The problem in words, without its place.
std::string DescribeFileByteProblem(const FileByteProblem& problem);

// A text file read whole.
struct TextFileContents {
  bool has_header = false;       // the first line is a header; nothing else is read if not
  std::vector<GlyphLine> lines;  // the text lines, whole only without bad bytes
  std::vector<FileByteProblem> bad_bytes;
};

// Reads the bytes of a text file with ReadTextFileLines, without limits: lines longer than
// 49 and texts longer than 300 lines are read as they are. Every byte that names no glyph is
// reported.
TextFileContents ParseTextFile(std::string_view bytes);

// The bytes of a text file holding `lines`, as WriteTextFileLines writes them. Every glyph
// must be 1 to 108.
std::string FormatTextFile(const std::vector<GlyphLine>& lines);
