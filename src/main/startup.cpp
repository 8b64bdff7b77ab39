#include "main/startup.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>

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

namespace {

// The run-time error of a number that is no number.
constexpr int kInvalidNumericFormat = 106;

// Writes `text` on the console in lines of at most 79 characters, broken at blanks (a word
// longer than a line stands on a line of its own), so that no word is cut at the edge.
void WriteWrappedLines(const std::string& text) {
  constexpr size_t kWidth = 79;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > kWidth) {
      WriteLine(ConsoleStream, line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  if (!line.empty()) WriteLine(ConsoleStream, line);
}

// kvor.cfg read as the system reads it. A page mode that is no number stops the start with
// run-time error 106, as it did on the PC, and so every start after it until the file is
// mended or deleted, which the quit question's E can no longer do: the report is followed by
// how to get past it, on the console and standard error, and in a window's message box for a
// user started from the desktop menu.
void LoadConfigurationSayingHowToMendIt() {
  try {
    LoadConfiguration();
  } catch (const ProgramExit& stopped) {
    if (stopped.code == kInvalidNumericFormat) {
      std::error_code error;
      const std::filesystem::path folder = std::filesystem::current_path(error);
      std::string advice = "To start KVOR, delete " + ConfigFile.name;
      if (!error) advice += " in " + folder.string();
      advice += " (the next start asks for the layout again), or mend its line " +
                std::to_string(ConfigFile.line_number) + " to the page mode 16, 32 or 0.";
      WriteWrappedLines(advice);
      std::cerr << "kvor: " << advice << "\n";
      TheMachine().start_advice = advice;
    }
    throw;
  }
}

}  // namespace

void StartUp() {
  // The platform (console, printer stream, graphics library) is ready before this runs;
  // then the phases in their order, from the command-line rule to the legend.
  UkrainianFont = UkrainianSwitchGiven();
  ClearConsole();
  RestoreCriticalErrorVector();
  LoadConfigurationSayingHowToMendIt();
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
