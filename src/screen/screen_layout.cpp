#include "screen/screen_layout.h"

#include "config/configuration.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "screen/glyph_images.h"
#include "screen/graphics_setup.h"

uint8_t* KeyboardStripImage = nullptr;
uint16_t KeyboardStripSize = 0;

namespace {

// The strip rows, each drawn as glyphs from its start column.
struct StripRow {
  uint16_t start_column;
  const char* keys;
};
constexpr StripRow kStripRows[] = {
    {11, "  ~ ! @ # $ % ^ & * ( ) _ +"}, {11, "  ` 1 2 3 4 5 6 7 8 9 0 - ="},
    {14, "  Q W E R T Y U I O P { }"},   {15, "  A S D F G H J K L : \""},
    {16, "  Z X C V B N M < > ?  \\"},
};

// The legend's two columns, one text per bottom row from the first.
constexpr const char* kLeftLegend[] = {"F1=Clear Line", "F2=Delete Line", "F3=Insert Line Up",
                                       "F4=Clear Text", "ENTER=Insert Line Down"};
constexpr const char* kRightLegend[] = {"F6=Print Text", "F7=Save Text", "F8=Retr.Text",
                                        "F9=Print Font", "ESC=quit"};

int16_t PixelX(int cells) {
  return static_cast<int16_t>(cells * CellWidth);
}
int16_t PixelY(int rows) {
  return static_cast<int16_t>(rows * CellHeight);
}

// The prompt row: the last of the bottom area.
uint16_t PromptRow() {
  return static_cast<uint16_t>(LegendRowOffset + 22);
}

void BlankPromptRow() {
  CursorColumn = 1;
  CursorRow = PromptRow();
  DrawText(BlankLine);
}

}  // namespace

void ResetScreenLayout() {
  KeyboardStripImage = nullptr;
  KeyboardStripSize = 0;
}

void BuildKeyboardStrip() {
  const int L = LegendRowOffset;
  ClearDevice();
  for (int strip_row = 1; strip_row <= 5; ++strip_row) {
    CursorRow = static_cast<uint16_t>(L + 17 + strip_row);
    CursorColumn = kStripRows[strip_row - 1].start_column;
    DrawText(kStripRows[strip_row - 1].keys);
  }
  KeyboardStripSize = ImageSize(0, 0, PixelX(24), static_cast<int16_t>(CellHeight));
  KeyboardStripImage = GetMem(KeyboardStripSize);
  GetImage(PixelX(16), PixelY(L + 21), PixelX(40), PixelY(L + 22), KeyboardStripImage);
}

void DrawLegend() {
  const int L = LegendRowOffset;
  SetColor(LegendColor);
  Line(0, static_cast<int16_t>(PixelY(L + 17) - 3), PixelX(49),
       static_cast<int16_t>(PixelY(L + 17) - 3));
  for (int i = 0; i < 5; ++i) OutTextXY(1, PixelY(L + 17 + i), kLeftLegend[i]);
  for (int i = 0; i < 5; ++i) OutTextXY(PixelX(41), PixelY(L + 17 + i), kRightLegend[i]);
  SetColor(TextColor);
}

void DrawInsIndicator(bool Erase) {
  SetColor(Erase ? 0 : HighlightColor);
  OutTextXY(static_cast<int16_t>(PixelX(47) + 1), PixelY(LegendRowOffset + 17), "INS");
  SetColor(LegendColor);
}

void OpenPromptRow() {
  BlankPromptRow();
  MoveTo(0, static_cast<int16_t>(PixelY(LegendRowOffset + 21) - 1));
}

void RestoreBottomArea() {
  BlankPromptRow();
  DrawLegend();
  PutImage(PixelX(16), PixelY(LegendRowOffset + 21), KeyboardStripImage, CopyPut);
}
