// The screen as text for a screen reader, the system's side (the web page's mirror of its
// canvas): beyond the PC. The platform knows the texts it drew; the system tells the rest
// through this hook, which a machine start unsets.
#pragma once

#include <cstdint>
#include <string>

struct ScreenTextState {
  std::string line;          // the current line, UTF-8 in the reading in use
  uint16_t line_number = 0;  // the current line's number, of line_count
  uint16_t line_count = 0;
  uint16_t column = 0;  // the cursor's column in the line, also while a prompt is open
  bool insert_mode = false;
  bool prompt_open = false;   // a question, file name or message stands on the prompt row
  int16_t prompt_top = 0;     // the pixel rows whose texts are the prompt row's: top included,
  int16_t prompt_bottom = 0;  // bottom not
};

using ScreenTextHook = ScreenTextState (*)();

// Registers how the system's side of the screen's text is found; until then there is none.
void SetScreenTextHook(ScreenTextHook hook);
