// The one rule for a text read into the editor, whatever brings it: F8, a file named at the
// start, a file uploaded to the web page; and the renderer's texts. Bytes in, the text's
// lines of glyphs out, with what the text lost or holds otherwise and the file's format, so
// that it can be written back in it. No files, no screen, no editor state: every caller
// brings the bytes and does with the result what it does.
//
// - A KVOR text file (its first line exactly FileHeader or OldFileHeader) is read as F8 has
//   always read one: the first 300 lines, 49 bytes of each, a byte that names no character
//   read as ?, and under layouts B, C and D the fixups of RetrieveFixup.
// - A UTF-8 text (valid UTF-8 with at least one character beyond ASCII, and no control bytes
//   but its line ends, LF or CR LF, and tabs; a byte order mark at the start is skipped) is
//   read as the converter reads it with --wrap: lines of more than 49 characters wrapped at
//   blanks, typographic characters read as the glyphs that read the same; and as F8 keeps
//   what it can, the first 300 lines (counted after wrapping), every character without a
//   glyph read as ?, and a tab as the blanks up to the next multiple of 8 columns; under
//   layouts B, C and D with the fixups of a KVOR file, as the text would be retrieved from
//   the KVOR file it is saved as.
// - Anything else, a text of ASCII alone among it, is not a text of either format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charset/unicode_text.h"

// The glyph that a byte or character naming none is read as: the question mark.
constexpr uint8_t UnknownByteGlyph = 78;

// The most bytes a text file read into the editor may have. A text of 300 lines of 49
// characters is 15 KB as a KVOR file and at most 45 KB as UTF-8; far larger files are no
// texts, and are not read to their end.
constexpr uint32_t MaxTextFileBytes = 1 << 20;

// Which branch of the rule some bytes take.
enum class TextKind : uint8_t {
  Kvor,  // a KVOR text file: its first line is a header
  Utf8,  // a UTF-8 text as the rule takes one
  None,  // neither: not a text that the editor reads
};

// The kind of `bytes`, as ReadText tells it, from the first MaxTextFileBytes of them.
TextKind KindOfText(std::string_view bytes);

// True when `line`, a line of a file without its line end, may be a line of a UTF-8 text:
// valid UTF-8 without control bytes but tabs (a byte order mark may open it). A reader that
// takes a file line by line can stop at the first that is not.
bool IsUtf8TextLine(std::string_view line);

enum class TextFormat : uint8_t { Kvor, Utf8 };

// A text file's format, as much as writing the text back in it needs.
struct TextFileFormat {
  TextFormat format = TextFormat::Kvor;
  bool ukrainian = false;        // UTF-8: read in the Ukrainian reading, else the Russian
  bool crlf = false;             // UTF-8: lines end with CR LF (its first line end), else LF
  bool byte_order_mark = false;  // UTF-8: the file starts with one
  bool final_line_end = true;    // UTF-8: the last line has its line end
};

// How the caller reads: what the rule takes from the run.
struct TextReadingOptions {
  bool ukrainian = false;  // the reading of UTF-8 (the font in use)
  // The layout in use: B, C and D read ’ « » — as the quotation mark and the hyphen, as F8
  // has always read them of a KVOR file (RetrieveFixup), since they have no keys for them.
  char layout = 'A';
  // The caller knows that the bytes are a text (kvor-render --text): valid UTF-8 of ASCII
  // alone, without control bytes but line ends and tabs, is then a UTF-8 text too. The
  // character beyond ASCII only tells a text from other bytes where nothing else says which
  // they are; F8 and the web page never set it.
  bool known_text = false;
};

// A text read by the rule.
struct TextReading {
  enum class Outcome : uint8_t {
    Read,              // `lines` is the text
    NotCorrectFormat,  // neither a KVOR text file nor a UTF-8 text
    TooBig,            // a text of more than MaxTextFileBytes
  };
  Outcome outcome = Outcome::NotCorrectFormat;
  TextFileFormat format{};  // Read: the file's
  // Read: 1 to 300 lines of at most 49 glyphs, every one a character (1 to 108, not the
  // cursor bar); a KVOR file of the header alone is one empty line.
  std::vector<GlyphLine> lines{};
  // What the text does not hold of the file, or holds otherwise; 0 and false unless Read.
  bool lines_dropped = false;  // more than 300 lines (UTF-8: after wrapping); the first kept
  // The file goes on after a byte 26, which ends a text file's data: what follows is not
  // read. Set by ReadText of a KVOR file, and by ReadDocument of any file it reads.
  bool data_after_end = false;
  uint32_t cut_lines = 0;       // KVOR: lines of more than 49 bytes, of which 49 are kept
  uint32_t replaced_bytes = 0;  // KVOR: bytes that name no character, read as ?
  uint32_t wrapped_lines = 0;   // UTF-8: lines of more than 49 characters, wrapped at blanks
  uint32_t typographic = 0;     // UTF-8: typographic characters read as other glyphs
  uint32_t fixed_up = 0;        // layouts B, C and D: ’ « » — read as the quotation mark or -
  uint32_t tabs = 0;            // UTF-8: tabs read as blanks
  uint32_t no_glyph = 0;        // UTF-8: characters without a glyph, read as ?
};

// Reads `bytes` by the rule. Counts of what the text does not hold are of the lines kept:
// what lies past the 300th line is not looked at.
TextReading ReadText(std::string_view bytes, const TextReadingOptions& options = {});

// True when `reading`, ReadText's of `bytes`, is Read and written back in its format
// (WriteTextInFormat) is `bytes` byte for byte. A KVOR file is written as F7 writes one
// (header "cyrillic", CR LF after every line): a file in another form is read whole, and
// not exactly.
bool ReadsExactly(std::string_view bytes, const TextReading& reading);

// What a reading lost or changed, each kind once, in F8's order and words, without the
// prompt row's blanks and "... Press any key": "Only the first 300 lines were read",
// "Only the text before a byte 26 was read", "2 lines cut at 49 characters", "3 lines
// wrapped at 49 characters", "1 typographic character replaced", "2 quotes and dashes read
// as \" and -", "4 tabs read as blanks", "5 bytes without a glyph read as ?", "6 characters
// without a glyph read as ?". Empty for a text read whole and as it is.
std::vector<std::string> TextReadingNotices(const TextReading& reading);

// Of those, the ones that say what the text lost of the file, in the same words: lines past
// the 300th, the data after a byte 26, the ends of lines cut, bytes and characters read as
// ?. Written back, such a text would take that from the file for good. The others keep
// every character's meaning: a line wrapped, a typographic character, a quote or a dash of
// the layouts B, C and D, a tab. Empty for a text that holds the whole file.
std::vector<std::string> TextReadingLosses(const TextReading& reading);

// A text written back in its file's format.
struct WrittenText {
  bool written = false;  // `bytes` holds the file; else `refusal` says why it cannot be
  std::string bytes;
  std::string refusal;  // e.g. "line 2, column 5: glyph 79, the cursor bar, is no character
                        // of a text"
  std::vector<TextProblem> errors;  // every place of what the format cannot hold
};

// Writes `lines` as a file of `format`: a KVOR text file as F7 writes it, or UTF-8 in the
// format's reading, line ends, byte order mark and last line end (an empty last line gets
// its line end, without which it would be no line). UTF-8 cannot hold the
// cursor bar, and neither format a glyph outside 1 to 108: such a text is refused.
WrittenText WriteTextInFormat(const std::vector<GlyphLine>& lines, const TextFileFormat& format);
