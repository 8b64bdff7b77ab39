#include "main/startup.h"

#include <new>

#include "charset/keyboard_layouts.h"
#include "config/configuration.h"
#include "main/system_reset.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "screen/glyph_images.h"
#include "screen/graphics_setup.h"
#include "screen/screen_layout.h"

bool UkrainianSwitchGiven() {
  if (CommandLineCount() != 1) return false;
  const std::string word = CommandLineArgument(1);
  return word == "u" || word == "U";
}

void RestoreCriticalErrorVector() {
  SetInterruptVector(0x24, StartupInterruptVector(0x24));
}

namespace {

// Stands in for the editor until it is built: every key's BIOS codes (scan code and
// character in hexadecimal) are written over the text area, until Esc.
void PlaceholderEditor() {
  SetColor(TextColor);
  MoveTo(1, 1);
  Registers registers;
  do {
    registers.ah = 0;
    CallInterrupt(0x16, registers);
    static constexpr char kHex[] = "0123456789ABCDEF";
    const char code[] = {kHex[registers.ah >> 4],
                         kHex[registers.ah & 15],
                         ':',
                         kHex[registers.al >> 4],
                         kHex[registers.al & 15],
                         ' ',
                         '\0'};
    if (GetX() + TextWidth(code) > 49 * CellWidth) {
      MoveTo(1, static_cast<int16_t>(GetY() + CellHeight));
    }
    if (GetY() + CellHeight <= PageLines * CellHeight) OutText(code);
  } while (registers.ah != 0x01);
}

}  // namespace

void StartUp() {
  // 1. The platform (console, printer stream, graphics library) is ready before this runs.
  // 2. The command-line rule.
  UkrainianFont = UkrainianSwitchGiven();
  ClearConsole();
  RestoreCriticalErrorVector();
  LoadConfiguration();
  ChooseKeyboardLayout();
  BuildKeyMaps();
  SetUpGraphics();
  BuildGlyphImages();
  BuildKeyboardStrip();
  SetTextStyle(SmallFont, HorizDir, 4);
  DrawLegend();
}

void RunKvor() {
  StartUp();
  PlaceholderEditor();
  CloseGraph();
  EndProgram(0);
}

int RunSystem(MachineOptions options, std::unique_ptr<Frontend> frontend,
              std::vector<KeyScriptItem> script) {
  ResetSystem(std::move(options), std::move(frontend), std::move(script));
  ProgramExit exit;
  try {
    RunKvor();
  } catch (const ProgramExit& ended) {
    exit = ended;
  } catch (const std::bad_alloc&) {
    // The PC's answer to memory that cannot be had: the report on the console, as for the
    // program's own requests.
    constexpr uint16_t kHeapOverflow = 203;
    exit = ReportRunTimeError(kHeapOverflow, nullptr, "not enough memory");
  }
  return FinishMachine(exit);
}
