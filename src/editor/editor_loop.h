// The editor's main loop: the position readout, one key at a time, typing into the current
// line, the commands bound to scan codes, and the quit dialogue.
#pragma once

#include <cstdint>
#include <string_view>

// Runs the editor on an empty text until the quit dialogue is answered with Q or E.
void RunEditor();

// Waits for one key through the BIOS keyboard service and gives its scan code and its
// character (0 for function and cursor keys). No echo.
void ReadKeyWithScanCode(uint8_t& scanCode, uint8_t& charCode);

// A question on the prompt row: keeps the cursor position in SavedCursorRow and
// SavedCursorColumn, blanks the row, sounds `signal` and writes `question` in TextColor.
void AskOnPromptRow(uint8_t signal, std::string_view question);

// Reads whole keys until one whose upper-case character is in `answers`, and gives that
// character. A key without a character (a function or cursor key) is no answer: its scan
// code is not read as one. A key read once the window's close is asked gives N when N is
// among `answers` (a question answered no); other questions wait on.
uint8_t ReadAnswer(std::string_view answers);
