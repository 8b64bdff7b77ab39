// The texts that the graphics library's stroked font drew and that are still on the screen
// (drawn_texts.cpp), from which the screen as text (beyond_pc/screen_text.h) reads the prompt
// row's question, file name or message.
#pragma once

#include <string>
#include <string_view>

// Whether the graphics library notes what it draws: while a frontend shows the screen as
// text (Frontend::ShowsScreenText), set at machine start. Without it, the prompt row reads
// empty.
extern bool drawn_texts_noted;
inline bool DrawnTextsNoted() {
  return drawn_texts_noted;
}

// The graphics library's side, called only while DrawnTextsNoted: text drawn with the stroked
// font in the box from (x, y), `width` × `height` pixels, in a colour (`ink`) or in colour 0,
// which erases. Any drawing over a kept text takes it off the screen; a text in a colour is
// kept.
void NoteTextDrawn(int x, int y, int width, int height, bool ink, std::string_view text);
// Pixels drawn over the box from (x, y), `width` × `height`: the texts under them are gone.
void NoteAreaDrawn(int x, int y, int width, int height);
// The whole screen cleared.
void ForgetDrawnTexts();

// The kept texts whose top lies in the pixel rows from `top` (included) to `bottom` (not),
// from left to right, one after the other.
std::string DrawnTextsInRows(int top, int bottom);

// The start state: no texts, noted when `noted`.
void ResetDrawnTexts(bool noted);
