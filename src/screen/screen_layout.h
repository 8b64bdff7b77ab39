// The fixed bottom area below the text: rule line, keyboard strip, command legend, INS
// indicator and the prompt row, which doubles as the strip's last row.
#pragma once

#include <cstdint>

// The saved strip row 5, from (16 × CellWidth, (L + 21) × CellHeight) to
// (40 × CellWidth, (L + 22) × CellHeight), for putting it back after a prompt. Filled once
// by BuildKeyboardStrip.
extern uint8_t* KeyboardStripImage;
// Bytes of KeyboardStripImage.
extern uint16_t KeyboardStripSize;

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
