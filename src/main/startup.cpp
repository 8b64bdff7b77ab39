#include "main/startup.h"

#include "charset/keyboard_layouts.h"
#include "config/configuration.h"
#include "editor/editor_loop.h"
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
  RunEditor();
  CloseGraph();
  EndProgram(0);
}
