// The text as a file: the lines of the text buffer written in the file format, and a file
// read whole by the rule of files/text_reading.h into lines of key characters for the layout
// in use. No screen, no prompts: save, retrieve and the hang-up save build on these, and the
// fuzzer drives the reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/text_buffer.h"
#include "emulated_pc/dos.h"
#include "files/text_reading.h"

// The bytes of `line` as a file line stores them, glyph code + 32 for each key character
// (through KeyToGlyph), without the line end.
std::string EncodeLine(const LineText& line);

// Lines 1 to LineCount of the text as glyphs, through KeyToGlyph.
std::vector<GlyphLine> DocumentGlyphLines();

// The text written as a file of `format` (WriteTextInFormat), but only where that file reads
// back, by the rule under the layout in use, as this very text: refused otherwise, with
// the place and the reason of the first character that would read back as another.
WrittenText DocumentInFormat(const TextFileFormat& format);

// Writes lines 1 to LineCount of the text to `file`, open for writing, through the format's
// writer (WriteTextFileLines): FileHeader, then each line's EncodeLine, each ended by CR LF.
void WriteDocument(TextFile& file);

// A text file as retrieve takes it, read whole before the text in memory changes.
struct RetrievedDocument {
  enum class Outcome : uint8_t {
    Read,              // `lines` holds the text
    NotCorrectFormat,  // neither a KVOR text file nor a UTF-8 text
    ReadError,         // the file could not be read to its end
    TooBig,            // the file holds more than MaxTextFileBytes
  };
  Outcome outcome = Outcome::NotCorrectFormat;
  // 1 to 300 lines of at most 49 key characters: the glyphs of the rule's reading through
  // GlyphToKey.
  std::vector<LineText> lines;
  // The rule's reading: the glyphs, what the text does not hold of the file (each said by
  // TextReadingNotices) and the file's format. Empty unless Read.
  TextReading reading;
};

// The rule's reading (ReadText with `options`) of `file`, open for reading, as ReadDocument
// reads it: the file's lines as the platform's text files read them, with the file's own
// line ends and what it holds after a byte 26 in the reading. The file is left open: a read
// error, which stops the reading where it came, is the caller's to tell. kvor-render reads
// its texts so, from a file of their bytes (OpenTextBytes).
TextReading ReadTextFile(TextFile& file, const TextReadingOptions& options);

// Reads `file`, opened for reading with IoCheck::ReportAll, by the rule (ReadTextFile) under
// the layout and the font in use, and closes it. The rule is given the file's lines as the
// platform's text files read them, each ended by LF: their own line ends are the text
// files' (CR LF, a lone CR, a lone LF), and byte 26 ends the data, as for every file the
// system reads (a file that holds more after it is read with `data_after_end`). A KVOR text file is
// read no further than its 301st text line, and no file further than MaxTextFileBytes and one byte,
// or than its first line that cannot be one of a UTF-8 text.
RetrievedDocument ReadDocument(TextFile& file);

// `lines` of glyphs as the text buffer's lines of key characters under the layout in use
// (GlyphToKey): the layout's key of each glyph, or the glyph character above 127 of one that
// the layout has no key for, so that every glyph shows, saves and prints as itself. At most
// 49 glyphs a line.
std::vector<LineText> KeyLinesOfGlyphs(const std::vector<GlyphLine>& lines);

// Makes `lines` the text: slots 1 to its size hold them, every other slot is empty,
// LineCount is its size. The cursor and the screen are the caller's.
void StoreDocument(const std::vector<LineText>& lines);
