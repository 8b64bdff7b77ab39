// The screen as text for a screen reader, beyond the PC: the web page keeps a text mirror of
// its canvas. The system tells what only it knows (the current line as UTF-8, the position,
// where the prompt row lies and whether something stands on it) through its hook
// (`SetScreenTextHook` in dos.h); the platform keeps the texts that the graphics library's
// stroked font drew and that are still on the screen, and reads the prompt row from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// Whether the graphics library notes what it draws: while a frontend shows the screen as
// text (Frontend::ShowsScreenText), set at machine start. Without it, the prompt row reads
// empty.
extern bool screen_text_noted;
inline bool ScreenTextNoted() {
  return screen_text_noted;
}

// The graphics library's side, called only while ScreenTextNoted: text drawn with the stroked font
// in the box from (x, y), `width` × `height` pixels, in a colour (`ink`) or in colour 0, which
// erases. Any drawing over a kept text takes it off the screen; a text in a colour is kept.
void NoteTextDrawn(int x, int y, int width, int height, bool ink, std::string_view text);
// Pixels drawn over the box from (x, y), `width` × `height`: the texts under them are gone.
void NoteAreaDrawn(int x, int y, int width, int height);
// The whole screen cleared.
void ForgetDrawnTexts();

// The start state: no hook, no texts, noted when `noted`.
void ResetScreenText(bool noted);
