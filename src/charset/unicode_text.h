// Whole texts between UTF-8 and lines of glyph codes, and the wrapping of long lines at
// blanks: what the converter, the desktop clipboard and the reading of a text into the
// editor share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One line of a text as glyph codes.
using GlyphLine = std::vector<uint8_t>;

// One line that wrapping made: its glyphs, where it starts in the line it came from (0 for
// the first), and whether it ends in a hard cut through a word.
struct WrappedLine {
  GlyphLine glyphs;
  size_t start = 0;
  bool cut = false;
};

// Cuts `line` into lines of at most `width` glyphs (width at least 1), filling each as far
// as it goes. A line ends before the last blank that lies within width + 1 glyphs of its
// start; the blanks at a break are dropped, with those at the very end of the line. A
// word longer than `width` has no blank to break at and is cut hard after `width` glyphs,
// marked `cut`. Blanks that open the line are kept as its indent. A line that fits, the
// empty line too, comes back whole as the one line.
std::vector<WrappedLine> WrapGlyphLine(std::span<const uint8_t> line, size_t width);

// As WrapGlyphLine, for a line whose first part goes where only `first_width` columns are
// left (at most `width`): the first line made holds at most that many glyphs, the others
// `width`. A first word that does not fit in the first line starts the second, whole, and
// the first line is empty.
std::vector<WrappedLine> WrapGlyphLine(std::span<const uint8_t> line, size_t first_width,
                                       size_t width);

// What is wrong with a text being converted, or worth a note.
enum class TextProblemKind : uint8_t {
  MalformedUtf8,      // value: the byte that began the sequence
  NoGlyph,            // value: the code point that no glyph of the reading stands for
  LineTooLong,        // value: the line's length in characters; limit: the line width
  TooManyLines,       // value: the lines of the whole text; limit: the most a text holds
  NotACharacter,      // value: a glyph that stands for no character (the cursor bar)
  WordCut,            // a note; limit: the line width at which a long word was cut
  ReadsAsOtherGlyph,  // a note; value: the glyph; limit: the glyph it reads back as
  Replaced,           // a note; value: the typographic character read as the glyphs of
                      // its TypographicReplacement
  TabExpanded,        // a note; limit: the tab width that the tab's blanks fill up to
};

// One problem, at a line and column counted from 1 (column 0: the line as a whole). In
// UTF-8 a column counts characters, a malformed sequence as one.
struct TextProblem {
  TextProblemKind kind{};
  size_t line = 0;
  size_t column = 0;
  uint32_t value = 0;
  uint32_t limit = 0;
  bool ukrainian = false;  // the reading the text was converted in
};

// A character as the problems name it: `U+0051 "Q"` (the quoted character left out where
// it would not show).
std::string CodePointName(char32_t code);

// The problem in words, without its place, e.g. `no glyph for U+0051 "Q"`.
std::string DescribeTextProblem(const TextProblem& problem);

// The characters that typographic character `code` reads as, each with a glyph in both
// readings: … as "...", ‘ ‚ ‛ and the modifier letter apostrophe as ’, “ ” „ ‟ as the
// quotation mark, the hyphens, – ‒ and the minus sign as the hyphen, ― as —, the no-break
// and the other fixed-width spaces as the blank. Empty for any other character: « » — ’
// are glyphs of their own, and nothing else is taken for a look-alike.
std::u32string_view TypographicReplacement(char32_t code);

// How a UTF-8 text is read into lines of glyphs. A typographic character without a glyph
// is always read as its TypographicReplacement, with a note.
struct Utf8Reading {
  bool ukrainian = false;  // the Ukrainian reading, else the Russian
  bool wrap = false;       // wrap lines longer than line_width, else refuse them
  size_t line_width = 0;   // the most characters a line holds, at least 1
  size_t max_lines = 0;    // the most lines the text may have; 0: no limit
  // Leave out malformed sequences and characters without a glyph, each noted, instead of
  // refusing the text: a paste types what it can.
  bool leave_out = false;
  // Not 0: read a malformed sequence or a character without a glyph as this glyph, each
  // noted, instead of refusing the text (before leave_out).
  uint8_t no_glyph_as = 0;
  // Not 0: a tab is read as the blanks up to the next multiple of this many glyphs of its
  // line, noted; 0: a tab is a character without a glyph.
  size_t tab_width = 0;
};

// A place in the text read: a line and a column (of characters), counted from 1.
struct TextPlace {
  size_t line = 0;
  size_t column = 1;
};

// A text converted, with what kept it from converting (`errors`) and what was converted
// all the same but is worth knowing (`notes`).
struct GlyphText {
  std::vector<GlyphLine> lines;
  std::vector<TextPlace> sources;  // for each of `lines`, where its first character was read
  std::vector<size_t> wrapped;     // the input lines longer than the width, wrapped, in order
  std::vector<TextProblem> errors;
  std::vector<TextProblem> notes;
};

// Reads UTF-8 `text` into lines of glyphs. A byte order mark at the start is skipped.
// Lines end with LF or CR LF; a last line without an end counts; an empty text is one
// empty line, as the editor's new text is. Every malformed sequence, every character
// without a glyph, every line that is too long (unless wrapped) and a text of too many
// lines is an error, reported at its line and column of `text`; a word cut by wrapping is
// a note, and so are a character left out or read otherwise (a typographic character, a
// tab, a character read as `no_glyph_as`). The lines are whole only when there is no error.
GlyphText Utf8ToGlyphLines(std::string_view text, const Utf8Reading& reading);

// A text converted to UTF-8, with the glyphs that stand for no character (`errors`) and
// the glyphs that read back as another glyph (`notes`, one per glyph code).
struct Utf8Text {
  std::string text;
  std::vector<TextProblem> errors;
  std::vector<TextProblem> notes;
};

// Writes `lines` as UTF-8 in the reading, `line_end` after every line, the last included.
// Problems are reported with line numbers counted from `first_line`: the place of the
// first text line in whatever the lines were read from.
Utf8Text GlyphLinesToUtf8(const std::vector<GlyphLine>& lines, bool ukrainian,
                          std::string_view line_end, size_t first_line = 1);
