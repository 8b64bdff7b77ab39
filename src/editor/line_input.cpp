#include "editor/line_input.h"

#include "beyond_pc/close_request.h"
#include "editor/prompt.h"
#include "emulated_pc/dos.h"
#include "graphics_library/graph.h"
#include "keys/key_read.h"
#include "sound/signals.h"

namespace {

// The caret at (x, y) in `color`, the current position left in front of it.
void DrawCaret(int16_t x, int16_t y, uint16_t color) {
  SetColor(color);
  MoveTo(x, y);
  OutText("_");
  MoveTo(x, y);
}

}  // namespace

void InputLine(std::string& text) {
  text.clear();
  const uint16_t color = GetColor();
  int16_t x = GetX();
  int16_t y = GetY();
  DrawCaret(x, y, color);
  for (;;) {
    // The whole key: a function or cursor key has no character and types nothing, rather
    // than giving its scan code as the next character.
    uint8_t scan_code = 0;
    uint8_t ch = 0;
    ReadKeyWithScanCode(scan_code, ch);
    // The window's close: the key (its Esc, or one typed before it) ends the input, and
    // the caller abandons its command.
    if (ch == 13 || CloseRequested()) break;
    if (ch >= 32) {
      if (text.size() == MaxInputLength) {
        Signal(1);
        continue;
      }
      text.push_back(static_cast<char>(ch));
      DrawCaret(x, y, 0);
      SetColor(color);
      OutText(std::string_view(&text.back(), 1));
      x = GetX();
      y = GetY();
      DrawCaret(x, y, color);
    } else if (ch == 8 && !text.empty()) {
      const std::string removed(1, text.back());
      text.pop_back();
      SetColor(0);
      MoveRel(static_cast<int16_t>(-TextWidth(removed)), 0);
      x = GetX();
      y = GetY();
      // The removed character and the caret behind it, drawn again in colour 0.
      OutText(removed + "_");
      DrawCaret(x, y, color);
    }
  }
  DrawCaret(x, y, 0);
  SetColor(color);
}
