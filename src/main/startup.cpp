#include "main/startup.h"

#include <new>

#include "beyond_pc/clipboard_hooks.h"
#include "charset/keyboard_layouts.h"
#include "commands/commands.h"
#include "config/configuration.h"
#include "emulated_pc/dos.h"
#include "emulated_pc/run_time_error.h"
#include "files/ending.h"
#include "graphics_library/graph.h"
#include "main/paste_keys.h"
#include "main/system_reset.h"
#include "run/machine_run.h"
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

void StartUp() {
  // The platform (console, printer stream, graphics library) is ready before this runs;
  // then the phases in their order, from the command-line rule to the legend.
  UkrainianFont = UkrainianSwitchGiven();
  ClearConsole();
  RestoreCriticalErrorVector();
  LoadConfiguration();
  // After the banner and before any question: what runs that ended without saving left.
  KeepLeftBehindCopies();
  ChooseKeyboardLayout();
  BuildKeyMaps();
  // From here on a paste has keys to become (the platform's clipboard, beyond the PC).
  SetPasteHook(PasteKeys, SignalLeftOut);
  SetUpGraphics();
  BuildGlyphImages();
  BuildKeyboardStrip();
  SetTextStyle(SmallFont, HorizDir, 4);
  DrawLegend();
}

void RunKvor() {
  StartUp();
  RunEditor(Commands);
  CloseGraph();
  EndProgram(0);
}

int RunSystem(MachineOptions options, std::unique_ptr<Frontend> frontend, KeyScript script) {
  ResetSystem(std::move(options), std::move(frontend), std::move(script));
  ProgramExit exit;
  try {
    RunKvor();
  } catch (const ProgramExit& ended) {
    exit = ended;
  } catch (const std::bad_alloc&) {
    // The PC's answer to memory that cannot be had: the report on the console, as for the
    // program's own requests.
    exit = ReportHeapOverflow();
  }
  return FinishMachine(exit);
}
