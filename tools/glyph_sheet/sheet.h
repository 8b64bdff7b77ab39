// The glyph sheet: the 108 glyphs of the font drawn to one picture for review by eye.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/png_image.h"

// The shape of one dot on the sheet.
enum class SheetAspect {
  Square,  // as in screenshots
  Screen,  // the 640 × 200 two-colour screen, dots 2.4 times as tall as wide
  Paper,   // the 8-pin printer, 120 × 72 dots an inch
};

struct SheetOptions {
  bool russian = true;
  bool ukrainian = true;
  SheetAspect aspect = SheetAspect::Square;
  int scale = 6;                     // width in pixels of one magnified dot, 2 to 16
  std::vector<std::string> samples;  // more sample lines, UTF-8
  bool samples_only = false;         // leave out the tables and the built-in samples
  std::string output;                // the PNG to write
};

// The sheet's colour numbers; the palette of the drawn image gives their colours.
enum SheetColour : uint8_t {
  Paper = 0,      // background
  Ink = 1,        // dots
  GridLine = 2,   // lines between magnified dots
  OffGrid = 3,    // columns that never carry ink
  Guide = 4,      // base line and small-letter top line
  Label = 5,      // codes and headings
  ScreenOff = 6,  // the screen's background
  ScreenOn = 7,   // the screen's lit pixels
};

// The blank paper that the sheet keeps around everything it draws, in pixels.
constexpr int SheetMargin = 24;

// The columns of the text, which a sample line fills at most, on the screen and on paper.
constexpr int SampleColumns = 49;

extern const char* const SheetHelpText;

enum class ParseResult { Run, Help, Version, Wrong };

// Reads the command line into `options`. Wrong: `error` says why.
ParseResult ParseSheetOptions(int argc, const char* const* argv, SheetOptions& options,
                              std::string& error);

// Draws the sheet. Characters that the form lacks and sample lines longer than the text's
// 49 columns are reported on standard error; the lines are cut to their first 49 characters.
// Leaves the charset as ResetCharset sets it.
IndexedImage DrawSheet(const SheetOptions& options);
