#include "main/paste_keys.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "beyond_pc/clipboard_hooks.h"
#include "charset/glyph_unicode.h"
#include "charset/keyboard_layouts.h"
#include "charset/unicode_text.h"
#include "config/configuration.h"
#include "editor/text_buffer.h"
#include "screen/glyph_images.h"
#include "sound/signals.h"

namespace {

// The columns that the editor leaves the keys typed at the cursor: in insert mode what the
// line has left, in overwrite mode those from the cursor's to the last (at the last column
// a key replaces the one typed before). A full line in insert mode leaves none, and refuses
// every key as it refuses typed ones: its paste wraps as for a line of its own.
size_t ColumnsAtTheCursor() {
  const LineText& line = TextBuffer[Editor.CurrentLine];
  const size_t column = std::clamp<size_t>(CursorColumn, 1, MaxLineLength);
  const size_t room = Editor.InsertMode
                          ? MaxLineLength - std::min<size_t>(line.length, MaxLineLength)
                          : MaxLineLength + 1 - column;
  return room > 0 ? room : MaxLineLength;
}

// The characters a paste left out, in words for the user: each once, in the order the text
// has them, named as the converter names them, under what kept it out; the first eight, and
// how many others.
class LeftOutCharacters {
 public:
  // `code` has no glyph in the reading, or (`malformed`) is no UTF-8.
  void NoGlyph(char32_t code, bool malformed) {
    Add(malformed ? malformed_ : no_glyph_, malformed ? 0 : code);
  }
  // `code` has a glyph that no key of the layout types.
  void NoKey(char32_t code) { Add(no_key_, code); }

  bool Any() const { return count_ > 0; }

  // "the paste left out 3 characters: no key in layout A for U+0407 "Ї"; no glyph for ..."
  std::string Words() const {
    std::string words = "the paste left out " + std::to_string(count_) +
                        (count_ == 1 ? " character: " : " characters: ");
    size_t named = 0;
    const auto list = [&words, &named](const char* what, const std::vector<char32_t>& codes,
                                       bool first) {
      // Once eight are named, the rest are only counted.
      if (codes.empty() || named == kNamedAtMost) return first;
      if (!first) words += "; ";
      words += what;
      for (size_t i = 0; i < codes.size() && named < kNamedAtMost; ++i, ++named) {
        words += (i == 0 ? " " : ", ") + CodePointName(codes[i]);
      }
      return false;
    };
    const std::string no_key = std::string("no key in layout ") + LayoutLetter + " for";
    bool first = list(no_key.c_str(), no_key_, true);
    first = list("no glyph for", no_glyph_, first);
    if (!malformed_.empty()) words += first ? "malformed UTF-8" : "; malformed UTF-8";
    const size_t distinct = no_key_.size() + no_glyph_.size();
    if (const size_t others = distinct - named; others > 0) {
      words += ", and " + std::to_string(others) + (others == 1 ? " other" : " others");
    }
    return words;
  }

 private:
  static constexpr size_t kNamedAtMost = 8;

  void Add(std::vector<char32_t>& codes, char32_t code) {
    ++count_;
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  }

  size_t count_ = 0;
  std::vector<char32_t> no_key_;
  std::vector<char32_t> no_glyph_;
  std::vector<char32_t> malformed_;  // one entry once any was seen
};

}  // namespace

PastedKeys PasteKeys(std::string_view text) {
  Utf8Reading reading;
  reading.ukrainian = UkrainianFont;
  reading.line_width = std::numeric_limits<size_t>::max();  // wrapped below, once filtered
  reading.leave_out = true;
  const GlyphText glyphs = Utf8ToGlyphLines(text, reading);

  PastedKeys pasted;
  // A typographic character is typed as the glyphs it reads as: only what has no glyph is
  // left out.
  LeftOutCharacters left_out;
  for (const TextProblem& note : glyphs.notes) {
    if (note.kind == TextProblemKind::NoGlyph || note.kind == TextProblemKind::MalformedUtf8) {
      left_out.NoGlyph(note.value, note.kind == TextProblemKind::MalformedUtf8);
    }
  }
  const BiosKey enter = *TranslatePcKey(PcKey::Enter, KeyModifiers{});
  // The paste starts at the cursor; each of its lines after Enter on a new empty line.
  const size_t first_columns = ColumnsAtTheCursor();
  bool first_line = true;
  for (const GlyphLine& line : glyphs.lines) {
    // Only the glyphs that a key types, so that wrapping counts the columns they will take.
    GlyphLine typed;
    for (const uint8_t glyph : line) {
      if (GlyphToKey[glyph] >= 32 && GlyphToKey[glyph] <= 126) {
        typed.push_back(glyph);
      } else {
        left_out.NoKey(GlyphToUnicode(glyph, UkrainianFont));
      }
    }
    const size_t columns = first_line ? first_columns : MaxLineLength;
    for (const WrappedLine& piece : WrapGlyphLine(typed, columns, MaxLineLength)) {
      if (!first_line) pasted.keys.push_back(enter);
      first_line = false;
      for (const uint8_t glyph : piece.glyphs) {
        pasted.keys.push_back(*BiosKeyForCharacter(static_cast<char>(GlyphToKey[glyph])));
      }
    }
  }
  // The lines read stand between line ends; a text that ends with one types it too.
  if (text.ends_with('\n')) pasted.keys.push_back(enter);
  pasted.left_out = left_out.Any();
  if (pasted.left_out) pasted.left_out_words = left_out.Words();
  return pasted;
}

void SignalLeftOut() {
  Signal(1);
}
