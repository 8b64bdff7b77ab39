#include "print/printer_output.h"

#include <string>

#include "charset/glyph_patterns.h"
#include "charset/keyboard_layouts.h"
#include "config/configuration.h"
#include "editor/prompt.h"
#include "editor/text_buffer.h"
#include "emulated_pc/dos.h"
#include "screen/glyph_images.h"
#include "screen/screen_layout.h"

const std::array<std::string_view, 8> ChartRows = {
    "  ~ ! @ # $ % ^ & * ( ) _ +",     //
    "  ` 1 2 3 4 5 6 7 8 9 0 - =",     //
    "     Q W E R T Y U I O P { }",    //
    "     q w e r t y u i o p [ ]",    //
    "      A S D F G H J K L : \"",    //
    "      a s d f g h j k l ; '",     //
    "       Z X C V B N M < > ?  |",   //
    "       z x c v b n m , . /  \\",  //
};

namespace {

constexpr char kEscape = 27;
constexpr char kCarriageReturn = 13;

constexpr std::string_view kPrinterNotReady = "   Printer not ready ... Press any key ... ";

// The three passes over one line and its line end. The paper advances only at the line
// end, so every pass strikes the same dots again.
void PrintPasses(std::string_view keys, int margin) {
  const std::string blanks(static_cast<size_t>(margin), ' ');
  for (int pass = 1; pass <= PassesPerLine; ++pass) {
    if (pass > 1) WriteText(PrinterStream, kCarriageReturn);
    WriteText(PrinterStream, blanks);
    // Through the character as unsigned: key characters above 127 stand for glyphs.
    for (const char ch : keys) PrintGlyph(KeyToGlyph[static_cast<uint8_t>(ch)]);
  }
  WriteLine(PrinterStream);
}

// Ends the command's print job. When the printer did not take it, says so on the prompt
// row until a key is pressed; the text, the cursor and the text rows stay as they were.
// Bytes sent before the refusal stay sent: a command is never resumed, only run again.
void EndPrintCommand() {
  if (EndPrintJob() == 0) return;
  OpenPrompt();
  ShowMessage(1, kPrinterNotReady);
  ClosePrompt();
}

}  // namespace

void PrintGlyph(uint8_t g) {
  char command[4 + 13] = {kEscape, 'L', 13, 0};
  for (int column = 1; column <= 13; ++column) {
    command[3 + column] = static_cast<char>(GlyphPatterns[g][column]);
  }
  WriteText(PrinterStream, std::string_view(command, sizeof command));
}

void PrintTextLine(uint16_t n) {
  PrintPasses(Slot(n).Text(), TextLineMargin);
  if (n % TextLinesPerPage == 0) {
    for (int i = 0; i < PageSkipLineEnds; ++i) WriteLine(PrinterStream);
  }
}

void PrintChartRow(std::string_view row) {
  PrintPasses(row, ChartRowMargin);
}

void PrintText() {
  BeginPrintJob();
  // The page skip counts from line 1 at wherever the paper stands; nothing positions it.
  for (uint16_t n = 1; n <= Editor.LineCount && PrintJobResult() == 0; ++n) PrintTextLine(n);
  EndPrintCommand();
}

void PrintKeyboardChart() {
  BeginPrintJob();
  WriteLine(PrinterStream, UkrainianFont
                               ? "               Cyrillic (Ukrainian) Font Keyboard Equivalents"
                               : "               Cyrillic (Russian) Font Keyboard Equivalents");
  WriteLine(PrinterStream);
  for (size_t row = 0; row < ChartRows.size(); row += 2) {
    PrintChartRow(ChartRows[row]);
    PrintChartRow(ChartRows[row + 1]);
    WriteLine(PrinterStream);
  }
  // Three empty lines after the last pair: the one above and two more.
  WriteLine(PrinterStream);
  WriteLine(PrinterStream);
  EndPrintCommand();
}
