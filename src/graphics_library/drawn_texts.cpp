#include "graphics_library/drawn_texts.h"

#include <algorithm>
#include <vector>

bool drawn_texts_noted = false;

namespace {

// One text drawn in a colour and not drawn over since.
struct DrawnText {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::string text;
};

// The texts on the screen, in the order drawn; a few dozen at most (the legend, the INS
// indicator, the readout, a prompt and the characters typed after it).
std::vector<DrawnText> drawn_texts;
// The top of the highest kept text, so that drawing above all of them (the glyphs of the
// text, the hot path) costs one comparison.
int drawn_top = 0;

void Forget(int x, int y, int width, int height) {
  if (drawn_texts.empty() || y + height <= drawn_top) return;
  std::erase_if(drawn_texts, [&](const DrawnText& kept) {
    return x < kept.x + kept.width && kept.x < x + width && y < kept.y + kept.height &&
           kept.y < y + height;
  });
  drawn_top = 0;
  for (size_t k = 0; k < drawn_texts.size(); ++k) {
    if (k == 0 || drawn_texts[k].y < drawn_top) drawn_top = drawn_texts[k].y;
  }
}

}  // namespace

void NoteTextDrawn(int x, int y, int width, int height, bool ink, std::string_view text) {
  Forget(x, y, width, height);
  if (!ink || width <= 0) return;
  drawn_texts.push_back({x, y, width, height, std::string(text)});
  drawn_top = drawn_texts.size() == 1 ? y : std::min(drawn_top, y);
}

void NoteAreaDrawn(int x, int y, int width, int height) {
  Forget(x, y, width, height);
}

void ForgetDrawnTexts() {
  drawn_texts.clear();
  drawn_top = 0;
}

std::string DrawnTextsInRows(int top, int bottom) {
  // A row's texts from left to right: a question, or a prompt and the characters typed after
  // it one by one.
  std::vector<const DrawnText*> row;
  for (const DrawnText& kept : drawn_texts) {
    if (kept.y >= top && kept.y < bottom) row.push_back(&kept);
  }
  std::stable_sort(row.begin(), row.end(),
                   [](const DrawnText* a, const DrawnText* b) { return a->x < b->x; });
  std::string texts;
  for (const DrawnText* kept : row) texts += kept->text;
  return texts;
}

void ResetDrawnTexts(bool noted) {
  drawn_texts_noted = noted;
  ForgetDrawnTexts();
}
