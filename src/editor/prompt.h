// The prompt row's side of the commands that ask: the key read, and the cursor kept while
// the row shows a question, a file name being typed or a message.
#pragma once

#include <cstdint>
#include <string_view>

// Waits for one key through the BIOS keyboard service and gives its scan code and its
// character (0 for function and cursor keys). No echo.
void ReadKeyWithScanCode(uint8_t& scan_code, uint8_t& char_code);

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

// Reads whole keys until one whose upper-case character is in `answers`, and gives that
// character. A key without a character (a function or cursor key) is no answer: its scan
// code is not read as one. A key read once the window's close is asked gives N when N is
// among `answers` (a question answered no); other questions wait on.
uint8_t ReadAnswer(std::string_view answers);
