// Commands that move the cursor, scroll or page, and switch insert mode, without changing
// the text. Every change of line lands in column 1.
#pragma once

// Left, Right, Home, End: within the current line; Right stops on the last character.
void CursorLeft();
void CursorRight();
void CursorHome();
void CursorEnd();
// Up and Down: one line, scrolling the page by one line at the top or bottom row.
void LineUp();
void LineDown();
// PgUp and PgDn: to the top or bottom row of the page, and from there a whole page.
void PageUp();
void PageDown();
// Ins: toggles InsertMode with the INS indicator; refused on a full line.
void ToggleInsertMode();
