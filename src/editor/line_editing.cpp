#include "editor/line_editing.h"

#include <cstring>

#include "config/configuration.h"
#include "editor/prompt.h"
#include "editor/redisplay.h"
#include "editor/text_buffer.h"
#include "screen/glyph_images.h"
#include "screen/graphics_setup.h"
#include "screen/screen_layout.h"
#include "sound/signals.h"

namespace {

LineText& CurrentText() {
  return TextBuffer[Editor.CurrentLine];
}

// Removes character `column` (1-based, at most the length) from `line`.
void RemoveCharacter(LineText& line, uint16_t column) {
  std::memmove(&line.characters[column - 1], &line.characters[column],
               static_cast<size_t>(line.length - column));
  --line.length;
}

// Draws the current line from column 1 and a blank in the cell after its end, where its
// last character stood before one was removed; the cursor keeps its column.
void RedrawShortenedLine() {
  const uint16_t column = CursorColumn;
  CursorColumn = 1;
  DrawText(CurrentText().Text());
  DrawGlyph(' ');
  CursorColumn = column;
}

// Opening a line: after LineCount has been raised, slots CurrentLine to LineCount - 1
// move one down and slot CurrentLine becomes empty.
void ShiftDown() {
  for (uint16_t i = Editor.LineCount; i > Editor.CurrentLine; --i)
    TextBuffer[i] = TextBuffer[i - 1];
  TextBuffer[Editor.CurrentLine].length = 0;
}

// Closing a line: slots after CurrentLine move one up, the slot vacated at the end is
// emptied, and LineCount falls by one unless it is 1.
void ShiftUp() {
  for (uint16_t i = Editor.CurrentLine; i < Editor.LineCount; ++i)
    TextBuffer[i] = TextBuffer[i + 1];
  TextBuffer[Editor.LineCount].length = 0;
  if (Editor.LineCount > 1) --Editor.LineCount;
}

// Enter and F3 open a line only while the text has fewer than 300; at 300 they sound
// Signal(11) and change nothing, the cursor included.
bool RefusedAtLineLimit() {
  if (Editor.LineCount < MaxLineCount) return false;
  Signal(11);
  return true;
}

// After a line has been opened at CurrentLine: each row from the cursor row to the bottom
// now shows the line before the one it showed. The cursor keeps its row.
void RepaintOpenedRows() {
  const uint16_t row = CursorRow;
  const uint32_t bottom_line = Editor.CurrentLine + PageLines - row;
  for (uint32_t i = Editor.CurrentLine; i <= bottom_line; ++i) RepaintRow(i + 1, i);
  CursorRow = row;
}

// Blanks the whole cursor row and leaves CursorColumn at 1.
void BlankCursorRow() {
  CursorColumn = 1;
  DrawText(BlankLine);
  CursorColumn = 1;
}

}  // namespace

void DeleteLeftCharacter() {
  if (CursorColumn == 1) return;
  HideCursorBar();
  --CursorColumn;
  RemoveCharacter(CurrentText(), CursorColumn);
  RedrawShortenedLine();
}

void DeleteCharacter() {
  // Past the end of the line nothing changes, so nothing is drawn.
  if (CursorColumn > CurrentText().length) return;
  HideCursorBar();
  RemoveCharacter(CurrentText(), CursorColumn);
  RedrawShortenedLine();
}

void ClearLine() {
  HideCursorBar();
  BlankCursorRow();
  CurrentText().length = 0;
}

void DeleteLine() {
  if (Editor.LineCount == 1) {
    CurrentText().length = 0;
    BlankCursorRow();
    return;
  }
  HideCursorBar();
  CursorColumn = 1;
  if (Editor.CurrentLine < Editor.LineCount) {
    const uint16_t row = CursorRow;
    ShiftUp();
    // The row of the deleted line shows the line that moved up into its slot; each row
    // below shows the line after the one it showed.
    BlankCursorRow();
    DrawText(CurrentText().Text());
    ++CursorRow;
    CursorColumn = 1;
    const uint32_t bottom_line = Editor.CurrentLine + PageLines - row;
    for (uint32_t i = Editor.CurrentLine + 1u; i <= bottom_line; ++i) RepaintRow(i - 1, i);
    CursorRow = row;
    CursorColumn = 1;
    return;
  }
  // The last line: it goes, and the cursor goes to the new last line, one row up, or
  // on row 1 with the page scrolled down by one line so that the row keeps the cursor.
  CurrentText().length = 0;
  BlankCursorRow();
  --Editor.LineCount;
  --Editor.CurrentLine;
  if (CursorRow > 1) {
    --CursorRow;
  } else {
    RepaintPage(Editor.CurrentLine + 1u, Editor.CurrentLine);
    CursorRow = 1;
    CursorColumn = 1;
  }
}

void InsertLineUp() {
  if (RefusedAtLineLimit()) return;
  HideCursorBar();
  ++Editor.LineCount;
  CursorColumn = 1;
  ShiftDown();
  if (CursorRow < PageLines) {
    RepaintOpenedRows();
  } else {
    // The line that was under the cursor has moved below the page.
    BlankCursorRow();
  }
  CursorColumn = 1;
}

void InsertLineDown() {
  if (RefusedAtLineLimit()) return;
  HideCursorBar();
  ++Editor.CurrentLine;
  ++Editor.LineCount;
  CursorColumn = 1;
  // After the last line the new slot is the empty one that followed the text.
  const bool moved = Editor.CurrentLine < Editor.LineCount;
  if (moved) ShiftDown();
  if (CursorRow < PageLines) {
    // Below the last line the row is blank already: nothing to repaint.
    ++CursorRow;
    if (moved) RepaintOpenedRows();
  } else {
    const uint32_t new_top = Editor.CurrentLine + 1u - PageLines;
    RepaintPage(new_top - 1, new_top);
    CursorRow = PageLines;
  }
  CursorColumn = 1;
}

void ConfirmClearText() {
  AskOnPromptRow(0, "   Clear all text? Are you sure (Y/N) ? ");
  if (ReadAnswer("YN") == 'Y') ClearText();
  ClosePrompt();
}

void ClearText() {
  PutCursorBack();
  HideCursorBar();
  CursorColumn = 1;
  Editor.CurrentLine = PageTop();
  CursorRow = 1;
  // Only the cells that hold characters are blanked.
  const uint32_t page_end = Editor.CurrentLine + PageLines;
  for (uint32_t i = Editor.CurrentLine; i < page_end; ++i) {
    DrawText(BlankString(Slot(i).length));
    CursorColumn = 1;
    ++CursorRow;
  }
  EmptyTextBuffer();
  Editor.CurrentLine = 1;
  Editor.LineCount = 1;
  CursorColumn = 1;
  CursorRow = 1;
  Editor.SavedCursorRow = 1;
  Editor.SavedCursorColumn = 1;
}
