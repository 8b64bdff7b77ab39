#include "main/paste_keys.h"

#include <cstdint>
#include <limits>

#include "charset/keyboard_layouts.h"
#include "charset/unicode_text.h"
#include "config/configuration.h"
#include "editor/text_buffer.h"
#include "sound/signals.h"

PastedKeys PasteKeys(std::string_view text) {
  Utf8Reading reading;
  reading.ukrainian = UkrainianFont;
  reading.line_width = std::numeric_limits<size_t>::max();  // wrapped below, once filtered
  reading.leave_out = true;
  const GlyphText glyphs = Utf8ToGlyphLines(text, reading);

  PastedKeys pasted;
  pasted.left_out = !glyphs.notes.empty();
  const BiosKey enter = *TranslatePcKey(PcKey::Enter, KeyModifiers{});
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
    for (const WrappedLine& piece : WrapGlyphLine(typed, MaxLineLength)) {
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
