#include "editor/redisplay.h"

#include "editor/text_buffer.h"
#include "screen/glyph_images.h"
#include "screen/graphics_setup.h"

std::string NumberText3(uint16_t n) {
  std::string digits = std::to_string(n);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), ' ');
  return digits;
}

std::string_view BlankString(uint8_t n) {
  static const std::string kBlanks(MaxLineLength, ' ');
  return std::string_view(kBlanks).substr(0, n);
}

void RepaintRow(uint32_t old_line, uint32_t new_line) {
  // A glyph image covers its whole cell, so the new line's characters replace the old
  // ones cell by cell, and only the cells past its end that the old line covered need
  // blanks: the same picture as blanking the old line first, for half the drawing.
  const uint8_t old_length = Slot(old_line).length;
  const LineText& line = Slot(new_line);
  DrawText(line.Text());
  if (old_length > line.length)
    DrawText(BlankString(static_cast<uint8_t>(old_length - line.length)));
  ++CursorRow;
  CursorColumn = 1;
}

void RepaintPage(uint32_t old_top, uint32_t new_top) {
  CursorRow = 1;
  CursorColumn = 1;
  // The old line of each row is as far from its new line as the old top from the new.
  for (uint32_t line = new_top; line < new_top + PageLines; ++line) {
    RepaintRow(line + old_top - new_top, line);
  }
}

void HideCursorBar() {
  const LineText& line = TextBuffer[Editor.CurrentLine];
  DrawGlyph(CursorColumn <= line.length ? line.characters[CursorColumn - 1] : ' ');
}
