// The printer's own font, the draft characters that it prints for bytes 32 to 126: dots of
// its pins, as it prints the bit images, so that text and images share one ink.
#pragma once

#include <array>
#include <cstdint>

// A character is 9 dot columns, 1/120 inch apart, by the head's 8 pins; it stands in the
// 12 columns of its 1/10 inch cell from the second column on, so that three blank columns
// part it from the next. Capitals and digits take the top seven pins, their base line under
// the seventh, as the glyphs of bit images do; small letters have their body on pins 3 to
// 7 and the eighth pin carries the descenders.
constexpr int DraftColumns = 9;
constexpr int DraftRows = 8;
constexpr int DraftCellOffset = 1;

// One character: a byte a column, left column first, bit 7 the top pin, as in a bit image.
using DraftCharacter = std::array<uint8_t, DraftColumns>;

// The dots of `character`; no dot for the blank and for anything outside 32 to 126.
const DraftCharacter& DraftFontCharacter(char character);
