// The text as a file: the lines of the text buffer written in the file format, and a file
// read whole into lines of key characters for the layout in use. No screen, no prompts:
// save, retrieve and the hang-up save build on these, and the fuzzer drives the reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/text_buffer.h"
#include "emulated_pc/dos.h"

// The glyph that a file byte naming no character is read as: the question mark.
constexpr uint8_t UnknownByteGlyph = 78;

// The most bytes a file that retrieve reads may have. A text of 300 lines of 49
// characters is 15 KB; far larger files are no texts, and are not read to their end.
constexpr uint32_t MaxTextFileBytes = 1 << 20;

// The bytes of `line` as a file line stores them, glyph code + 32 for each key character
// (through KeyToGlyph), without the line end.
std::string EncodeLine(const LineText& line);

// Writes lines 1 to LineCount of the text to `file`, open for writing, through the format's
// writer (WriteTextFileLines): FileHeader, then each line's EncodeLine, each ended by CR LF.
void WriteDocument(TextFile& file);

// A text file as retrieve takes it, read whole before the text in memory changes.
struct RetrievedDocument {
  enum class Outcome : uint8_t {
    Read,              // `lines` holds the text
    NotCorrectFormat,  // line 1 is neither header (or there is none)
    ReadError,         // the file could not be read to its end
    TooBig,            // the file holds more than MaxTextFileBytes
  };
  Outcome outcome = Outcome::NotCorrectFormat;
  // 1 to 300 lines of at most 49 key characters: a file line's first 49 bytes, each through
  // RetrieveFixup (layouts B, C and D) and GlyphToKey; a file of the header alone is one
  // empty line.
  std::vector<LineText> lines;
  bool lines_dropped = false;  // the file has more than 300 text lines; the first are kept
  uint32_t cut_lines = 0;      // lines that had more than 49 bytes, of which 49 are kept
  // Bytes kept that named no character, read as UnknownByteGlyph: those outside 33 to 140,
  // and 111, the cursor bar's, which would show as a second cursor.
  uint32_t replaced_bytes = 0;
};

// Reads `file`, opened for reading with IoCheck::ReportAll, through the format's reader
// (ReadTextFileLines), and closes it. Stops after the 300th text line when more follow;
// reads no more than MaxTextFileBytes and one byte.
RetrievedDocument ReadDocument(TextFile& file);

// Makes `lines` the text: slots 1 to its size hold them, every other slot is empty,
// LineCount is its size. The cursor and the screen are the caller's.
void StoreDocument(const std::vector<LineText>& lines);
