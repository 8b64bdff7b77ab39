// glyph_sheet: draws the 108 glyphs of the font to a PNG sheet for review by eye.

#include <cstdio>
#include <string>

#include "glyph_sheet/sheet.h"

int main(int argc, char** argv) {
  SheetOptions options;
  std::string error;
  switch (ParseSheetOptions(argc, argv, options, error)) {
    case ParseResult::Help:
      std::fputs(SheetHelpText, stdout);
      return 0;
    case ParseResult::Wrong:
      std::fprintf(stderr, "glyph_sheet: %s\nTry 'glyph_sheet --help'.\n", error.c_str());
      return 2;
    case ParseResult::Run:
      break;
  }
  if (!WritePng(options.output, DrawSheet(options), error)) {
    std::fprintf(stderr, "glyph_sheet: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
