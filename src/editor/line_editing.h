// Commands that change the text other than by typing. Each repaints only the rows whose
// line changed. There is no joining or splitting of lines.
#pragma once

// Backspace: deletes the character left of the cursor; nothing at column 1.
void DeleteLeftCharacter();
// Del: deletes the character at the cursor; nothing past the end of the line.
void DeleteCharacter();
// F1: the current line becomes empty; it stays in the text.
void ClearLine();
// F2: deletes the current line; the only line is emptied instead.
void DeleteLine();
// F3: an empty line at the cursor line, which moves down with all below it.
void InsertLineUp();
// Enter: an empty line below the current one, and the cursor on it.
void InsertLineDown();
// F4: asks on the prompt row, and on Y clears the whole text.
void ConfirmClearText();

// Blanks the page and empties the text to one empty line, the cursor at column 1 of row
// 1. The cursor bar is taken away at SavedCursorRow and SavedCursorColumn, where the
// caller kept it before opening the prompt row; both are set to 1.
void ClearText();
