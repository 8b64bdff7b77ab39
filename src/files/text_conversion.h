// The conversions between the system's text files and UTF-8 text, as kvor-convert and the
// web page's files make them: the same checks in the same order, and the same words.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "charset/unicode_text.h"
#include "files/text_format.h"

// How the converter's reports and the web page's name a file that is no text file of the
// system's (its first line is no header).
inline constexpr std::string_view kNotATextFile = "not a KVOR text file";

// A problem of a conversion in words, at its place in the input: a line and column counted
// from 1, column 0 for the line as a whole, line 0 for the whole file.
struct ConversionProblem {
  size_t line = 0;
  size_t column = 0;
  std::string what;
};

// A conversion's outcome: its output, or what kept it from converting (`errors`); and what
// was converted all the same but is worth knowing (`notes`).
struct Conversion {
  bool converted = false;
  std::string bytes;  // the output, when converted
  std::vector<ConversionProblem> errors;
  std::vector<ConversionProblem> notes;
  // Errors of a line longer than a text's lines, of a text of more lines than a text has.
  bool line_too_long = false;
  bool too_many_lines = false;
  // From UTF-8: the input is a text file of the system, the other way round; no error is
  // listed, since every byte of its header would be one.
  bool is_text_file = false;
  std::vector<GlyphLine> lines;  // from UTF-8, when converted: the text's lines
};

// A text file of the system to UTF-8 text, `line_end` after every line, in the Ukrainian
// reading when `ukrainian`. A file without the header is refused as kNotATextFile (one
// error of the whole file, which says why); then every byte that names no glyph is an
// error, and then every glyph that stands for no character.
Conversion ConvertToUtf8(std::string_view file, bool ukrainian, std::string_view line_end);

// UTF-8 text to a text file of the system: at most `max_lines` lines (0: any number, for a
// text to be split) of TextLineCapacity characters, longer lines wrapped at blanks when
// `wrap`, else refused. A text file of the system given this way is refused as such.
Conversion ConvertFromUtf8(std::string_view text, bool ukrainian, bool wrap,
                           size_t max_lines = TextLineLimit);
