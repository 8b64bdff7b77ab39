#include "platform/small_font.h"

// Placeholder until the font's strokes are designed: every character is a box.
int SmallFontTextWidth(std::string_view text, int size) {
  return static_cast<int>(text.size()) * 6 * size / 4;
}

int SmallFontTextHeight(int size) {
  return 9 * size / 4;
}

void SmallFontDraw(std::string_view text, int x, int y, int size, const StrokeSink& sink) {
  for (char ch : text) {
    if (ch != ' ') {
      sink(x, y + 1, x + 4, y + 1);
      sink(x + 4, y + 1, x + 4, y + 7);
      sink(x + 4, y + 7, x, y + 7);
      sink(x, y + 7, x, y + 1);
    }
    x += 6 * size / 4;
  }
}
