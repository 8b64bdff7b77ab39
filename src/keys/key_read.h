// The system's reads of a whole key, through the BIOS keyboard service or the console, for
// every part that waits for one: the start-up dialogue, the page question, the prompts and
// their messages.
#pragma once

#include <cstdint>

// Waits for one key through the BIOS keyboard service and gives its scan code and its
// character (0 for function and cursor keys). No echo.
void ReadKeyWithScanCode(uint8_t& scan_code, uint8_t& char_code);

// Waits for one key and gives its character folded to upper case, or 0 for a key without
// a character (function and cursor keys). The whole key is taken, so that its scan code
// cannot be read afterwards as a character: F7 gives scan code 41h, which is "A".
uint8_t ReadAnswerKey();
