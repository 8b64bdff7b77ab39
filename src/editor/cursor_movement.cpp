#include "editor/cursor_movement.h"

#include "editor/redisplay.h"
#include "editor/text_buffer.h"
#include "screen/glyph_images.h"
#include "screen/graphics_setup.h"
#include "screen/screen_layout.h"
#include "sound/signals.h"

namespace {

uint16_t CurrentLength() {
  return TextBuffer[Editor.CurrentLine].length;
}

}  // namespace

void CursorLeft() {
  if (CursorColumn <= 1) return;
  HideCursorBar();
  --CursorColumn;
}

void CursorRight() {
  // Column length + 1 is reached only by typing.
  if (CurrentLength() <= CursorColumn) return;
  HideCursorBar();
  ++CursorColumn;
}

void CursorHome() {
  HideCursorBar();
  CursorColumn = 1;
}

void CursorEnd() {
  HideCursorBar();
  CursorColumn = CurrentLength() > 0 ? CurrentLength() : 1;
}

void LineUp() {
  if (CursorRow > 1) {
    HideCursorBar();
    --Editor.CurrentLine;
    --CursorRow;
    CursorColumn = 1;
  } else if (Editor.CurrentLine > 1) {
    HideCursorBar();
    --Editor.CurrentLine;
    RepaintPage(Editor.CurrentLine + 1u, Editor.CurrentLine);
    CursorRow = 1;
  }
}

void LineDown() {
  if (Editor.CurrentLine >= Editor.LineCount) return;
  HideCursorBar();
  ++Editor.CurrentLine;
  CursorColumn = 1;
  if (CursorRow < PageLines) {
    ++CursorRow;
  } else {
    const uint32_t new_top = Editor.CurrentLine - PageLines + 1u;
    RepaintPage(new_top - 1, new_top);
    CursorRow = PageLines;
  }
}

void PageUp() {
  if (CursorRow > 1) {
    HideCursorBar();
    CursorColumn = 1;
    Editor.CurrentLine = PageTop();
    CursorRow = 1;
  } else if (Editor.CurrentLine > 1) {
    HideCursorBar();
    // When fewer than a page of lines lie above, the new page starts at line 1 and
    // overlaps the old one.
    const uint16_t old_top = Editor.CurrentLine;
    Editor.CurrentLine = old_top > PageLines ? static_cast<uint16_t>(old_top - PageLines) : 1;
    RepaintPage(old_top, Editor.CurrentLine);
    CursorRow = 1;
  }
}

void PageDown() {
  if (Editor.CurrentLine >= Editor.LineCount) return;
  HideCursorBar();
  CursorColumn = 1;
  if (CursorRow < PageLines) {
    const uint32_t bottom_line = Editor.CurrentLine + PageLines - CursorRow;
    if (bottom_line < Editor.LineCount) {
      Editor.CurrentLine = static_cast<uint16_t>(bottom_line);
      CursorRow = PageLines;
    } else {
      // The text ends on this page: the cursor goes to the last line.
      CursorRow = static_cast<uint16_t>(CursorRow + Editor.LineCount - Editor.CurrentLine);
      Editor.CurrentLine = Editor.LineCount;
    }
  } else {
    // The new page starts with the line after the old bottom line; rows past the end of
    // the text stay empty.
    ++Editor.CurrentLine;
    RepaintPage(Editor.CurrentLine - PageLines, Editor.CurrentLine);
    CursorRow = 1;
  }
}

void ToggleInsertMode() {
  if (Editor.InsertMode) {
    Editor.InsertMode = false;
    DrawInsIndicator(true);
  } else if (CurrentLength() < MaxLineLength) {
    Editor.InsertMode = true;
    DrawInsIndicator(false);
  } else {
    Signal(1);
  }
}
