// The text buffer and the editor's state: the text is at most 300 lines of at most 49 key
// characters, and the state says which line is under the cursor and which part is on screen.
#pragma once

#include <cstdint>
#include <string_view>

// Longest line and most lines of a text.
constexpr uint16_t MaxLineLength = 49;
constexpr uint16_t MaxLineCount = 300;

// One line of the text: key characters as typed (32 to 126), never glyph codes. A retrieved
// file may also bring 127 (the cursor bar's glyph) and characters above 127 (glyphs that the
// layout has no key for). Bytes past `length` have no meaning.
struct LineText {
  uint8_t length = 0;                      // 0 to 49
  uint8_t characters[MaxLineLength] = {};  // characters 1 to length, at index 0 to length - 1

  std::string_view Text() const { return {reinterpret_cast<const char*>(characters), length}; }
};

// Slots 0 to 300. Lines 1 to Editor.LineCount are the text; slot 0 and every slot above
// LineCount are empty, which Enter relies on when it adds a line after the last.
extern LineText TextBuffer[MaxLineCount + 1];

// Slot `line`, or an empty line for an index above 300: a page may reach past the end of
// the buffer (after PgDn near the end of a long text), and those rows show nothing.
const LineText& Slot(uint32_t line);

// The editor's state, in the order of its table; counters 16-bit unsigned, counted from 1.
// The cursor cell itself, CursorColumn (1 to 49, at most the current line's length + 1)
// and CursorRow (1 to PageLines), belongs to the drawing routines (screen/glyph_images.h);
// together they keep PageTop = CurrentLine - CursorRow + 1 as the line on screen row 1.
struct EditorState {
  uint16_t LineCount = 1;          // 1 to 300: lines in the text; an empty text is one empty line
  uint16_t CurrentLine = 1;        // 1 to LineCount: slot of the line under the cursor
  bool InsertMode = false;         // typed characters are inserted, else they overwrite; Ins only
  bool QuitRequested = false;      // set by the quit dialogue; the loop ends after that turn
  uint16_t SavedCursorRow = 1;     // the cursor kept while the prompt row is in use
  uint16_t SavedCursorColumn = 1;  // (quit dialogue, F4, F7, F8); ClearText sets both to 1
};
extern EditorState Editor;

// The line on screen row 1.
uint16_t PageTop();

// Empties all 301 slots.
void EmptyTextBuffer();

// Start state: empty buffer, one empty line, cursor at column 1 of row 1, overwrite mode.
void ResetEditor();
