#include "render/printout.h"

#include "charset/glyph_patterns.h"
#include "charset/keyboard_layouts.h"
#include "config/configuration.h"
#include "editor/text_buffer.h"
#include "emulated_pc/dos.h"
#include "files/document.h"
#include "print/printer_output.h"

namespace {

// The character set and the font as the program's start-up leaves them for `layout` and
// the `u` switch, and an empty text.
void SetUpSystem(char layout, bool ukrainian) {
  ResetConfiguration();
  ResetCharset();
  ResetEditor();
  UkrainianFont = ukrainian;
  if (ukrainian) ApplyUkrainianVariants();
  LayoutLetter = layout;
  BuildKeyMaps();
}

// Runs the print command `print` with the printer stream written into memory, and gives
// its bytes. A memory file takes every byte, so the print job cannot fail. The machine is
// not started: its start would take over the ending signals, which a tool leaves as they
// are; the job's begin and end find the printer port as a run finds it before its first
// printout, and a job that sent the port nothing ends well without opening it.
std::string Printed(void (*print)()) {
  CreateTextBytes(PrinterStream);
  print();
  return CloseTextBytes(PrinterStream);
}

}  // namespace

std::string TextPrintout(const std::vector<GlyphLine>& lines, bool ukrainian, char layout) {
  SetUpSystem(layout, ukrainian);
  StoreDocument(KeyLinesOfGlyphs(lines));
  return Printed(PrintText);
}

std::string ChartPrintout(char layout, bool ukrainian) {
  SetUpSystem(layout, ukrainian);
  return Printed(PrintKeyboardChart);
}
