/*
 * Draws the bottom area under the text and puts it back after a prompt: the strip through the
 * glyph images, the legend as graphics-library text. Its rows follow LegendRowOffset and the cell
 * size, so SetUpGraphics and BuildGlyphImages have to run first. BuildKeyboardStrip then saves the
 * strip's last row, which OpenPromptRow blanks and RestoreBottomArea copies back.
 */
#include "screen/screen_layout.h"

#include "config/configuration.h"
#include "emulated_pc/dos.h"
#include "graphics_library/graph.h"
#include "screen/glyph_images.h"
#include "screen/graphics_setup.h"

uint8_t* KeyboardStripImage = nullptr;
uint16_t KeyboardStripSize = 0;
bool PromptRowOpen = false;

const std::array<StripRow, BottomRows> KeyboardStripRows = {{
    {11, "  ~ ! @ # $ % ^ & * ( ) _ +"},
    {11, "  ` 1 2 3 4 5 6 7 8 9 0 - ="},
    {14, "  Q W E R T Y U I O P { }"},
    {15, "  A S D F G H J K L : \""},
    {16, "  Z X C V B N M < > ?  \\"},
}};

const std::array<std::string_view, BottomRows> LeftLegend = {"F1=Clear Line", "F2=Delete Line",
                                                             "F3=Insert Line Up", "F4=Clear Text",
                                                             "ENTER=Insert Line Down"};
const std::array<std::string_view, BottomRows> RightLegend = {
    "F6=Print Text", "F7=Save Text", "F8=Retr.Text", "F9=Print Font", "ESC=quit"};

namespace {

int16_t PixelX(int cells) {
  return static_cast<int16_t>(cells * CellWidth);
}
int16_t PixelY(int rows) {
  return static_cast<int16_t>(rows * CellHeight);
}

// The prompt row as a row of cells, counted from 1 as CursorRow is.
uint16_t PromptRow() {
  // Row 22 on the short page (0 + 18 + 5 - 1), row 38 on the long one.
  return static_cast<uint16_t>(LegendRowOffset + BottomFirstRow + BottomRows - 1);
}

// Leaves the shared cursor on the prompt row: a caller sets it again before drawing text
// elsewhere.
void BlankPromptRow() {
  CursorColumn = 1;
  CursorRow = PromptRow();
  DrawText(BlankLine);
}

}  // namespace

int16_t PromptRowTop() {
  return PixelY(PromptRow() - 1);
}

uint16_t StripTextRow(size_t row) {
  return static_cast<uint16_t>(static_cast<size_t>(LegendRowOffset + BottomFirstRow) + row);
}

uint16_t StripKeyColumn(size_t row, size_t index) {
  return static_cast<uint16_t>(KeyboardStripRows[row].start_column + index);
}

void ResetScreenLayout() {
  KeyboardStripImage = nullptr;
  KeyboardStripSize = 0;
  PromptRowOpen = false;
}

void BuildKeyboardStrip() {
  ClearDevice();
  for (size_t i = 0; i < KeyboardStripRows.size(); ++i) {
    CursorRow = StripTextRow(i);
    CursorColumn = StripKeyColumn(i, 0);
    DrawText(KeyboardStripRows[i].keys);
  }
  // The last strip row is the prompt row: its keys are saved to be put back after prompts.
  KeyboardStripSize = ImageSize(0, 0, PixelX(24), static_cast<int16_t>(CellHeight));
  KeyboardStripImage = GetMem(KeyboardStripSize);
  // 40 - 16 = 24 cells, the width that the size was taken for. Column 16 holds only a leading
  // blank, so the copy starts at column 17.
  GetImage(PixelX(16), PromptRowTop(), PixelX(40),
           static_cast<int16_t>(PromptRowTop() + CellHeight), KeyboardStripImage);
}

void DrawLegend() {
  // The pixel row of the first bottom row's top: PixelY counts rows from 0.
  const int top = LegendRowOffset + BottomFirstRow - 1;
  SetColor(LegendColor);
  // On the short page with 9-line cells this is y = 17 × 9 - 3 = 150, between the text's end at
  // 144 and the strip at 153.
  Line(0, static_cast<int16_t>(PixelY(top) - 3), PixelX(49), static_cast<int16_t>(PixelY(top) - 3));
  for (int i = 0; i < static_cast<int>(BottomRows); ++i) {
    OutTextXY(1, PixelY(top + i), LeftLegend[i]);
  }
  for (int i = 0; i < static_cast<int>(BottomRows); ++i) {
    OutTextXY(PixelX(41), PixelY(top + i), RightLegend[i]);
  }
  SetColor(TextColor);
}

void DrawInsIndicator(bool Erase) {
  // Erasing draws the same letters again in colour 0, so words and place must match.
  SetColor(Erase ? 0 : HighlightColor);
  OutTextXY(static_cast<int16_t>(PixelX(47) + 1), PixelY(LegendRowOffset + 17), "INS");
  SetColor(LegendColor);
}

void OpenPromptRow() {
  PromptRowOpen = true;
  BlankPromptRow();
  MoveTo(0, static_cast<int16_t>(PromptRowTop() - 1));
}

void RestoreBottomArea() {
  PromptRowOpen = false;
  // Blanking comes first, as it wipes the last legend texts along with the prompt.
  BlankPromptRow();
  DrawLegend();
  PutImage(PixelX(16), PromptRowTop(), KeyboardStripImage, CopyPut);
}
