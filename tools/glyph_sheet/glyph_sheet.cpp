// kvor-glyph-sheet: draws the 108 glyphs of the font to a PNG sheet for review by eye.

#include <cstdio>
#include <string>

#include "glyph_sheet/sheet.h"
#include "host/output_file.h"
#include "run/version.h"

namespace {

constexpr const char* ProgramName = "kvor-glyph-sheet";
constexpr int FailureExit = 1;
constexpr int UsageExit = 64;

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit refuses the write that passes it, reported as any failed write; the
  // file of that name stays as it was.
  TakeFileSizeLimitAsWriteError();
  SheetOptions options;
  std::string error;
  switch (ParseSheetOptions(argc, argv, options, error)) {
    case ParseResult::Help:
      std::fputs(SheetHelpText, stdout);
      return 0;
    case ParseResult::Version:
      std::fputs(VersionText(ProgramName).c_str(), stdout);
      return 0;
    case ParseResult::Wrong:
      std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", ProgramName,
                   error.c_str(), ProgramName);
      return UsageExit;
    case ParseResult::Run:
      break;
  }
  if (!WritePng(options.output, DrawSheet(options), error)) {
    std::fprintf(stderr, "%s: %s\n", ProgramName, error.c_str());
    return FailureExit;
  }
  return 0;
}
