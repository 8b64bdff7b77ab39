#include "files/text_conversion.h"

#include "charset/unicode_text.h"
#include "files/text_format.h"

namespace {

template <typename Problem, typename Describe>
std::vector<ConversionProblem> InWords(const std::vector<Problem>& problems, Describe describe) {
  std::vector<ConversionProblem> listed;
  listed.reserve(problems.size());
  for (const Problem& problem : problems) {
    listed.push_back({problem.line, problem.column, describe(problem)});
  }
  return listed;
}

Conversion Outcome(std::string bytes, const std::vector<TextProblem>& errors,
                   const std::vector<TextProblem>& notes) {
  Conversion conversion;
  conversion.converted = errors.empty();
  if (conversion.converted) conversion.bytes = std::move(bytes);
  conversion.errors = InWords(errors, DescribeTextProblem);
  conversion.notes = InWords(notes, DescribeTextProblem);
  for (const TextProblem& error : errors) {
    conversion.line_too_long |= error.kind == TextProblemKind::LineTooLong;
    conversion.too_many_lines |= error.kind == TextProblemKind::TooManyLines;
  }
  return conversion;
}

}  // namespace

Conversion ConvertToUtf8(std::string_view file, bool ukrainian, std::string_view line_end) {
  const TextFileContents contents = ParseTextFile(file);
  Conversion refused;
  if (!contents.has_header) {
    // One problem, at no place (line 0), its words appended to it piece by piece: GCC 12 at
    // -O2 takes a chain of + on these strings, or the move of a problem made aside, for a copy
    // past the end of an object (-Warray-bounds).
    std::string& what = refused.errors.emplace_back().what;
    what = kNotATextFile;
    what += ": the first line is neither \"";
    what += FileHeader;
    what += "\" nor \"";
    what += OldFileHeader;
    what += '"';
    return refused;
  }
  if (!contents.bad_bytes.empty()) {
    refused.errors = InWords(contents.bad_bytes, DescribeFileByteProblem);
    return refused;
  }
  // The header is line 1 of the file, so text line 1 is file line 2.
  const Utf8Text text = GlyphLinesToUtf8(contents.lines, ukrainian, line_end, 2);
  return Outcome(text.text, text.errors, text.notes);
}

Conversion ConvertFromUtf8(std::string_view text, bool ukrainian, bool wrap, size_t max_lines) {
  // A text file of the system holds Latin letters in its header, and bytes that are no
  // UTF-8 after it: what matters is which way round to convert it, and nothing else.
  if (ParseTextFile(text).has_header) {
    Conversion refused;
    refused.is_text_file = true;
    return refused;
  }
  GlyphText glyphs = Utf8ToGlyphLines(text, {.ukrainian = ukrainian,
                                             .wrap = wrap,
                                             .line_width = TextLineCapacity,
                                             .max_lines = max_lines});
  Conversion conversion = Outcome(glyphs.errors.empty() ? FormatTextFile(glyphs.lines) : "",
                                  glyphs.errors, glyphs.notes);
  if (conversion.converted) conversion.lines = std::move(glyphs.lines);
  return conversion;
}
