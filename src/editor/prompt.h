// The prompt row's side of the commands that ask: the key read, and the cursor kept while
// the row shows a question, a file name being typed or a message.
#pragma once

#include <cstdint>
#include <string_view>

#include "keys/key_read.h"

// Keeps the cursor position in SavedCursorRow and SavedCursorColumn, then opens the prompt
// row: blanked, the current position where a prompt begins.
void OpenPrompt();
// Ends a prompt: the bottom area as it was before it, and the cursor where OpenPrompt kept
// it.
void ClosePrompt();
// Only the cursor back where OpenPrompt kept it; the prompt row stays as it is.
void PutCursorBack();

// A question on the prompt row: OpenPrompt, then `signal` sounds and `question` is written
// in TextColor.
void AskOnPromptRow(uint8_t signal, std::string_view question);

// A message on the prompt row, in place of what the row showed: `signal` sounds and
// `message` is written in TextColor, then a whole key is read (a function or cursor key
// leaves no scan code behind for a later prompt). Once the window's close is asked nothing
// waits: the editor is to ask the quit question. The cursor stays where the row left it;
// the prompt that the message stands in (OpenPrompt) puts it back when it closes.
void ShowMessage(uint8_t signal, std::string_view message);

// Reads whole keys until one whose upper-case character is in `answers`, and gives that
// character. A key without a character (a function or cursor key) is no answer: its scan
// code is not read as one. A key read once the window's close is asked gives N when N is
// among `answers` (a question answered no); other questions wait on.
uint8_t ReadAnswer(std::string_view answers);
