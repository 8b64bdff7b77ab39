#include "platform/console_font.h"

// Placeholder until the font is drawn.
const uint8_t ConsoleFont[256][16] = {};
