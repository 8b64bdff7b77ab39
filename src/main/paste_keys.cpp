#include "main/paste_keys.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "beyond_pc/clipboard_hooks.h"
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
  pasted.left_out = std::any_of(glyphs.notes.begin(), glyphs.notes.end(), [](const auto& note) {
    return note.kind == TextProblemKind::NoGlyph || note.kind == TextProblemKind::MalformedUtf8;
  });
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
        pasted.left_out = true;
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
  return pasted;
}

void SignalLeftOut() {
  Signal(1);
}
