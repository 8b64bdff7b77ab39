/*
 * Holds the one text and the editor state that the commands share; emptying sets only lengths to 0
 * and leaves old characters in place.
 */
#include "editor/text_buffer.h"

#include "screen/glyph_images.h"

LineText TextBuffer[MaxLineCount + 1];
EditorState Editor;

const LineText& Slot(uint32_t line) {
  static const LineText kEmptyLine;
  return line <= MaxLineCount ? TextBuffer[line] : kEmptyLine;
}

uint16_t PageTop() {
  return static_cast<uint16_t>(Editor.CurrentLine - CursorRow + 1);
}

void EmptyTextBuffer() {
  for (LineText& line : TextBuffer) line.length = 0;
}

void ResetEditor() {
  EmptyTextBuffer();
  Editor = EditorState{};
  CursorColumn = 1;
  CursorRow = 1;
}
