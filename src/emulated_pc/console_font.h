// The bitmap font of the text console: 8 × 16 pixels a character, for all 256 codes.
#pragma once

#include <cstdint>

// Row by row from the top; in each row byte, bit 7 is the leftmost pixel. Codes 32 to 126
// are the printable ASCII characters; every other code has a visible form of its own
// (a blank cell would hide that something was written).
extern const uint8_t ConsoleFont[256][16];
