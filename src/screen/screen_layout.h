// The fixed bottom area below the text: rule line, keyboard strip, command legend, INS
// indicator and the prompt row, which doubles as the strip's last row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The saved strip row 5, from (16 × CellWidth, (L + 21) × CellHeight) to
// (40 × CellWidth, (L + 22) × CellHeight), for putting it back after a prompt. Filled once
// by BuildKeyboardStrip.
extern uint8_t* KeyboardStripImage;
// Bytes of KeyboardStripImage.
extern uint16_t KeyboardStripSize;

// The bottom area's rows, counted from 1 as CursorRow is and from the text's end (L + ...):
// the strip's five rows and the legend's from L + 18, the last of them the prompt row,
// L + 22. Five rows, as the PC keyboard has five rows of keys: the legend's columns are full.
constexpr int BottomFirstRow = 18;
constexpr size_t BottomRows = 5;
static_assert(BottomFirstRow + static_cast<int>(BottomRows) - 1 == 22,
              "the strip's and the legend's last row is the prompt row, L + 22");

// The strip rows, each drawn with DrawText from its start column: the keys of each key row
// with a blank between them, behind two leading blanks.
struct StripRow {
  uint16_t start_column;
  std::string_view keys;
};
extern const std::array<StripRow, BottomRows> KeyboardStripRows;

// The command legend's two columns, one text on each bottom row from the first (the row of
// strip row 1): the left one from x = 1, the right one from x = 41 × CellWidth. A command's
// key and name stand here, and nowhere else on the screen.
extern const std::array<std::string_view, BottomRows> LeftLegend;
extern const std::array<std::string_view, BottomRows> RightLegend;

// True from OpenPromptRow to RestoreBottomArea: a question, a file name or a message stands
// on the prompt row instead of the strip row and the last legend texts. For the screen's
// text (a screen reader's); false after ResetScreenLayout.
extern bool PromptRowOpen;

// The y of the prompt row's top, the bottom area's last row ((L + 21) × CellHeight): strip
// row 5, the last legend texts and the position readout stand on it, and prompts cover it.
int16_t PromptRowTop();

// Where BuildKeyboardStrip draws strip row `row` (0 to 4), as a row of cells counted from 1
// as CursorRow is: L + 18 + row, the last the prompt row.
uint16_t StripTextRow(size_t row);
// The column, counted from 1 as CursorColumn is, of character `index` (from 0) of strip row
// `row`'s keys as BuildKeyboardStrip draws them: the row's start column + index.
uint16_t StripKeyColumn(size_t row, size_t index);

// Clears the screen, draws the five strip rows of the layout in use and saves the last.
void BuildKeyboardStrip();
// The rule line and the ten command texts.
void DrawLegend();
// Shows "INS", or erases it when `Erase` is true.
void DrawInsIndicator(bool Erase);
// Blanks the prompt row and puts the current position where a prompt begins.
void OpenPromptRow();
// Puts back what a prompt covered: the legend texts and the strip row.
void RestoreBottomArea();

// Start state: no strip image.
void ResetScreenLayout();
