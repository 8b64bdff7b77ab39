// kvor in a web page: the calls that the page's script (web/page.js) makes into the program
// besides the frontend's, while the program waits. None of them waits itself, so the page may
// call them at any time: the keyboard strip's places, for the on-screen keyboard, and the
// converter's code between UTF-8 text and the system's text files, for uploads and downloads.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charset/glyph_unicode.h"
#include "charset/keyboard_layouts.h"
#include "charset/unicode_text.h"
#include "charset/utf8.h"
#include "config/configuration.h"
#include "emulated_pc/bios_keyboard.h"
#include "emulated_pc/dos.h"
#include "files/problem_list.h"
#include "files/text_format.h"
#include "screen/graphics_setup.h"
#include "screen/screen_layout.h"
#include "web/web_keyboard.h"

namespace {

// The last call's answer, which the page reads before it calls again.
std::string answer_text;
std::string converted_bytes;
std::string conversion_errors;
std::string conversion_notes;

void AppendJsonString(std::string& json, std::string_view text) {
  json += '"';
  for (const char ch : text) {
    if (ch == '"' || ch == '\\') json += '\\';
    json += ch;
  }
  json += '"';
}

// The glyph that key character `ch` shows under the layout in use, as UTF-8; "" for none.
std::string ShownGlyph(uint8_t ch) {
  std::string text;
  if (const char32_t code = GlyphToUnicode(KeyToGlyph[ch], UkrainianFont); code != 0) {
    AppendUtf8(text, code);
  }
  return text;
}

// "Line L, column C: what" (the line alone for a whole line), one a line, as
// ListProblems lists them: the first MaxProblemsListed and then their number.
template <typename Problem, typename Describe>
std::string ProblemLines(const std::vector<Problem>& problems, Describe describe,
                         std::string_view what) {
  std::string lines;
  const std::string more = ListProblems(problems, what, [&](const Problem& problem) {
    lines += "Line " + std::to_string(problem.line);
    if (problem.column != 0) lines += ", column " + std::to_string(problem.column);
    lines += ": " + describe(problem) + "\n";
  });
  if (!more.empty()) lines += more + "\n";
  return lines;
}

void Converted(std::string bytes, const std::vector<TextProblem>& errors,
               const std::vector<TextProblem>& notes) {
  converted_bytes = std::move(bytes);
  conversion_errors = ProblemLines(errors, DescribeTextProblem, "problems");
  conversion_notes = ProblemLines(notes, DescribeTextProblem, "notes");
}

}  // namespace

extern "C" {

// The keys of the keyboard strip where the screen shows them, as JSON: the cell size and,
// for each key, the pixel box of its cell, its `KeyboardEvent.code`, whether the strip shows
// it shifted, the strip row (0 to 4) and the glyph it types unshifted and shifted. Empty
// before the strip is built.
EMSCRIPTEN_KEEPALIVE const char* KvorStripKeys() {
  answer_text.clear();
  if (KeyboardStripImage == nullptr) return answer_text.c_str();
  answer_text = "{\"cellWidth\":" + std::to_string(CellWidth) +
                ",\"cellHeight\":" + std::to_string(CellHeight) + ",\"keys\":[";
  bool first = true;
  for (size_t row = 0; row < KeyboardStripRows.size(); ++row) {
    const StripRow& strip = KeyboardStripRows[row];
    const int top = (StripTextRow(row) - 1) * CellHeight;
    for (size_t k = 0; k < strip.keys.size(); ++k) {
      const char shown = strip.keys[k];
      const TypedKey key = KeyForCharacter(shown);
      if (shown == ' ' || key.key == PcKey::None) continue;
      const std::optional<BiosKey> plain = TranslatePcKey(key.key, KeyModifiers{});
      const std::optional<BiosKey> shifted = TranslatePcKey(key.key, KeyModifiers{.shift = true});
      if (!first) answer_text += ',';
      first = false;
      // A key owns its cell and the blank before it, so that the whole strip answers taps.
      const int x = (StripKeyColumn(row, k) - 2) * CellWidth;
      answer_text += "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(top) +
                     ",\"width\":" + std::to_string(2 * CellWidth) +
                     ",\"height\":" + std::to_string(CellHeight) + ",\"code\":";
      AppendJsonString(answer_text, CodeForPcKey(key.key));
      answer_text += ",\"shown\":" + std::string(key.shift ? "\"shifted\"" : "\"plain\"") +
                     ",\"row\":" + std::to_string(row) + ",\"plain\":";
      AppendJsonString(answer_text, plain ? ShownGlyph(plain->character) : "");
      answer_text += ",\"shifted\":";
      AppendJsonString(answer_text, shifted ? ShownGlyph(shifted->character) : "");
      answer_text += '}';
    }
  }
  answer_text += "]}";
  return answer_text.c_str();
}

// True when the `size` bytes at `bytes` are a text file of the system (its header first):
// the reader reads the first line and no text line after it.
EMSCRIPTEN_KEEPALIVE int KvorIsTextFile(const char* bytes, int size) {
  TextFile file;
  OpenTextBytes(file, std::string(bytes, static_cast<size_t>(size)));
  const bool has_header = ReadTextFileLines(file, {.lines = 0}).has_header;
  CloseTextBytes(file);
  return has_header ? 1 : 0;
}

// Converts the UTF-8 text of `size` bytes at `text` to a text file of the system, as
// `kvor-convert --from-utf8` (with `--wrap` when `wrap`) does, in the reading of the font in
// use. True when it converted: the file is then KvorConvertedBytes'. The problems that kept it
// from converting are KvorConversionErrors', the notes KvorConversionNotes'.
EMSCRIPTEN_KEEPALIVE int KvorConvertFromUtf8(const char* text, int size, int wrap) {
  const GlyphText glyphs =
      Utf8ToGlyphLines({text, static_cast<size_t>(size)}, {.ukrainian = UkrainianFont,
                                                           .wrap = wrap != 0,
                                                           .line_width = TextLineCapacity,
                                                           .max_lines = TextLineLimit});
  Converted(glyphs.errors.empty() ? FormatTextFile(glyphs.lines) : "", glyphs.errors, glyphs.notes);
  return glyphs.errors.empty() ? 1 : 0;
}

// Converts the text file of `size` bytes at `bytes` to UTF-8 text, "\n" after every line, as
// `kvor-convert --to-utf8` does, in the reading of the font in use; the answer as above.
EMSCRIPTEN_KEEPALIVE int KvorConvertToUtf8(const char* bytes, int size) {
  const TextFileContents contents = ParseTextFile({bytes, static_cast<size_t>(size)});
  if (!contents.has_header) {
    converted_bytes.clear();
    conversion_errors = "Not a KVOR text file: the first line is neither \"" +
                        std::string(FileHeader) + "\" nor \"" + std::string(OldFileHeader) + "\"\n";
    conversion_notes.clear();
    return 0;
  }
  if (!contents.bad_bytes.empty()) {
    converted_bytes.clear();
    conversion_errors = ProblemLines(contents.bad_bytes, DescribeFileByteProblem, "problems");
    conversion_notes.clear();
    return 0;
  }
  // The header is line 1 of the file, so text line 1 is file line 2.
  const Utf8Text text = GlyphLinesToUtf8(contents.lines, UkrainianFont, "\n", 2);
  Converted(text.errors.empty() ? text.text : "", text.errors, text.notes);
  return text.errors.empty() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* KvorConvertedBytes() {
  return converted_bytes.data();
}
EMSCRIPTEN_KEEPALIVE int KvorConvertedSize() {
  return static_cast<int>(converted_bytes.size());
}
EMSCRIPTEN_KEEPALIVE const char* KvorConversionErrors() {
  return conversion_errors.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* KvorConversionNotes() {
  return conversion_notes.c_str();
}

}  // extern "C"
