#include "editor/redisplay.h"

#include <algorithm>

#include "editor/text_buffer.h"
#include "screen/glyph_images.h"
#include "screen/graphics_setup.h"

std::string NumberText3(uint16_t n) {
  // Made every turn for the readout: the digits written from the right into the blanks.
  int count = 1;
  for (uint16_t rest = n; rest >= 10; rest = static_cast<uint16_t>(rest / 10)) ++count;
  std::string text(static_cast<size_t>(std::max(count, 3)), ' ');
  for (size_t at = text.size(); count > 0; --count, n = static_cast<uint16_t>(n / 10)) {
    text[--at] = static_cast<char>('0' + n % 10);
  }
  return text;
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
