// Line input on the graphics screen, for file names on the prompt row.
#pragma once

#include <string>

// Most characters a line input takes; further ones are refused with Signal(1).
constexpr size_t MaxInputLength = 255;

// Reads characters until Enter, echoing them at the graphics current position in the
// drawing colour found at entry, with an underscore as the caret; Backspace takes the last
// one back. Characters are plain codes 32 to 255, not mapped through the layout. Keys
// without a character are not typed. A key read once the window's close is asked ends the
// input at once (CloseRequested tells the caller so). On return the caret is erased, the
// colour is the one found at entry and the current position is after the text.
void InputLine(std::string& text);
