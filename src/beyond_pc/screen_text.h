// The screen as text for a screen reader, beyond the PC: the web page keeps a text mirror of
// its canvas. The system tells what only it knows (the current line as UTF-8, the position,
// where the prompt row lies and whether something stands on it) through its hook
// (`SetScreenTextHook` in screen_text_hook.h); the prompt row is read from the texts that the
// graphics library's stroked font drew and that are still on the screen
// (graphics_library/drawn_texts.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What a screen reader is told of the editor's screen.
struct ScreenText {
  std::string line;    // the current line, UTF-8 in the reading in use
  std::string prompt;  // the question, file name or message on the prompt row; "" when none
  uint16_t line_number = 0;
  uint16_t line_count = 0;
  uint16_t column = 0;
  bool insert_mode = false;

  bool operator==(const ScreenText&) const = default;
};

// The editor's screen as text now; nothing before the system registers its hook.
std::optional<ScreenText> CurrentScreenText();

// The start state: no hook.
void ResetScreenText();
