#include "main/startup.h"

#include "platform/dos.h"
#include "platform/graph.h"

// Ukrainian glyph variants asked for on the command line; set once by the command-line rule.
bool UkrainianFont = false;

bool UkrainianSwitchGiven() {
  if (CommandLineCount() != 1) return false;
  const std::string word = CommandLineArgument(1);
  return word == "u" || word == "U";
}

void RestoreCriticalErrorVector() {
  SetInterruptVector(0x24, StartupInterruptVector(0x24));
}

namespace {

// Stands in for the phases not built yet: graphics on, then every key's BIOS codes
// (scan code and character in hexadecimal) written on the screen until Esc.
void PlaceholderEditor() {
  RegisterBGIdriver(&EGAVGADriver);
  RegisterBGIfont(&SmallFontData);
  int16_t driver = VGA;
  int16_t mode = VGALo;
  InitGraph(driver, mode, "");
  SetTextStyle(SmallFont, HorizDir, 4);
  SetColor(11);
  OutTextXY(1, 1, "KVOR: keys show their scan and character codes; ESC quits");
  SetColor(14);
  MoveTo(1, 11);
  Registers registers;
  do {
    registers.ah = 0;
    CallInterrupt(0x16, registers);
    static constexpr char kHex[] = "0123456789ABCDEF";
    const char code[] = {kHex[registers.ah >> 4], kHex[registers.ah & 15], ':',
                         kHex[registers.al >> 4], kHex[registers.al & 15], ' ', '\0'};
    if (GetX() + TextWidth(code) > GetMaxX()) MoveTo(1, static_cast<int16_t>(GetY() + 9));
    OutText(code);
  } while (registers.ah != 0x01);
  CloseGraph();
}

}  // namespace

void RunKvor() {
  // 1. The platform (console, printer stream, graphics library) is ready before this runs.
  // 2. The command-line rule.
  UkrainianFont = UkrainianSwitchGiven();
  // 3.
  ClearConsole();
  // 4.
  RestoreCriticalErrorVector();
  // 5 to 13: configuration, key maps, graphics set-up, glyph images, keyboard strip,
  // text style, legend and the editor.
  PlaceholderEditor();
  // 14 is inside the placeholder; 15.
  EndProgram(0);
}
