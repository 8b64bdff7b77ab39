#include "screen/graphics_setup.h"

#include <iostream>

#include "config/configuration.h"
#include "emulated_pc/dos.h"
#include "graphics_library/graph.h"
#include "keys/key_read.h"
#include "sound/signals.h"

int16_t GraphDriver = 0;
int16_t GraphMode = 0;
uint16_t CellWidth = 0;
uint16_t CellHeight = 0;
uint16_t TextColor = 0;
uint16_t LegendColor = 0;
uint16_t CursorColor = 0;
uint16_t HighlightColor = 0;
uint16_t PageLines = 16;
uint16_t LegendRowOffset = 0;

namespace {

// Mode, cell and colours of one adapter, before the page length is decided.
struct AdapterSetup {
  int16_t driver;
  int16_t mode;
  uint16_t cell_width, cell_height;
  uint16_t text, legend, cursor, highlight;
};

constexpr AdapterSetup kAdapterSetups[] = {
    // driver    mode        cell    text legend cursor highlight
    {CGA, CGAHi, 13, 9, 1, 1, 1, 1},
    {MCGA, MCGAMed, 13, 9, 1, 1, 1, 1},
    {EGA, EGALo, 13, 9, 11, 2, 14, 14},
    // The EGA with 64 KB shows 16 colours only at 640 × 200, and has no long page; its
    // layout needs (0 + 22) × CellHeight + 1 lines, so it takes the 9-line cell of the
    // other 200-line screens: 199 lines.
    {EGA64, EGA64Lo, 13, 9, 11, 2, 12, 14},
    {EGAMono, EGAMonoHi, 13, 15, 1, 1, 1, 1},
    {HercMono, HercMonoHi, 14, 15, 1, 1, 1, 1},
    {VGA, VGALo, 13, 9, 11, 2, 12, 14},
};

// Adapters that no driver of the program serves are set up as the nearest one that is:
// the 8514 shows VGA's modes, the AT&T 400-line board CGA's 640 × 200 two-colour mode,
// and the 3270 PC's graphics card is a Hercules-like monochrome screen.
int16_t ServedDriver(int16_t driver) {
  switch (driver) {
    case IBM8514:
      return VGA;
    case ATT400:
      return CGA;
    case PC3270:
      return HercMono;
    default:
      return driver;
  }
}

void AskPageLength() {
  ConfigPageMode = 16;
  ConfigLoaded = false;
  WriteLine(ConsoleStream, GraphDriver == EGA
                               ? "Your graphics system has been detected as EGA color."
                               : "Your graphics system has been detected as VGA color.");
  WriteText(ConsoleStream, "Default page size is 16 lines. Do you wish 32 lines (Y/N) [N] ? ");
  if (ReadAnswerKey() == 'Y') ConfigPageMode = 32;
}

// Graphics that cannot be started end the program with this status, not with 0, so that
// whoever started it learns that it did not run.
constexpr uint8_t kNoGraphicsExitCode = 69;

// Ends the program after a refused registration, saying which module was refused.
void RegistrationFailed(const char* module, int16_t result) {
  std::cerr << "kvor: the graphics library refused " << module << " (graphics error " << result
            << ")\n";
  EndProgram(kNoGraphicsExitCode);
}

void TakeLongPage() {
  PageLines = 32;
  LegendRowOffset = 16;
  GraphMode = GraphDriver == EGA ? EGAHi : VGAMed;
  if (GraphDriver == EGA) CursorColor = 12;
}

}  // namespace

void ResetGraphicsSetup() {
  GraphDriver = GraphMode = 0;
  CellWidth = CellHeight = 0;
  TextColor = LegendColor = CursorColor = HighlightColor = 0;
  PageLines = 16;
  LegendRowOffset = 0;
}

void RegisterGraphicsDrivers() {
  static constexpr struct {
    const GraphicsModule* module;
    const char* name;
  } kDrivers[] = {{&CGADriver, "the CGA driver"},
                  {&EGAVGADriver, "the EGA/VGA driver"},
                  {&HercDriver, "the Hercules driver"}},
    kFonts[] = {{&GothicFontData, "the Gothic font"},
                {&SansSerifFontData, "the Sans Serif font"},
                {&SmallFontData, "the Small font"},
                {&TriplexFontData, "the Triplex font"}};
  for (const auto& driver : kDrivers) {
    if (const int16_t result = RegisterBGIdriver(driver.module); result < 0) {
      RegistrationFailed(driver.name, result);
    }
  }
  for (const auto& font : kFonts) {
    if (const int16_t result = RegisterBGIfont(font.module); result < 0) {
      RegistrationFailed(font.name, result);
    }
  }
}

void SetUpGraphics() {
  RegisterGraphicsDrivers();
  DetectGraph(GraphDriver, GraphMode);
  if (GraphDriver < 1) {
    Signal(9);
    WriteLine(ConsoleStream, "Graphics not adequate for this program. Aborting program.");
    EndProgram(kNoGraphicsExitCode);
  }
  GraphDriver = ServedDriver(GraphDriver);
  LegendRowOffset = 0;
  PageLines = 16;
  for (const AdapterSetup& setup : kAdapterSetups) {
    if (setup.driver != GraphDriver) continue;
    GraphMode = setup.mode;
    CellWidth = setup.cell_width;
    CellHeight = setup.cell_height;
    TextColor = setup.text;
    LegendColor = setup.legend;
    CursorColor = setup.cursor;
    HighlightColor = setup.highlight;
  }

  if (GraphDriver == EGA || GraphDriver == VGA) {
    if (ConfigPageMode == 0) AskPageLength();
    if (ConfigPageMode == 32) TakeLongPage();
  }

  if (!ConfigLoaded) PresentConfiguration();

  InitGraph(GraphDriver, GraphMode, "");
  if (const int16_t result = GraphResult(); result != grOk) {
    // Every driver that can be chosen is registered, so this is the host refusing.
    WriteLine(ConsoleStream);
    WriteText(ConsoleStream, "Graphics mode could not be started (graphics error ");
    WriteText(ConsoleStream, result);
    WriteLine(ConsoleStream, ").");
    EndProgram(kNoGraphicsExitCode);
  }
  SetColor(LegendColor);
}
