// The whole start-up, in-process: the phases in their order up to the editor.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "charset/glyph_patterns.h"
#include "charset/keyboard_layouts.h"
#include "config/configuration.h"
#include "emulated_pc/dos.h"
#include "host/png_image.h"
#include "main/startup.h"
#include "screen/graphics_setup.h"
#include "support/headless_machine.h"

namespace {

// Starts the machine anew with the given keys and words, then catches the program's end and
// returns it, so a script has to lead to an exit; here "{Esc}q" does that.
ProgramExit RunWith(const std::string& script, std::vector<std::string> args = {}) {
  MachineOptions options;
  options.system_args = std::move(args);
  StartHeadless(script, options);
  return ExpectProgramExit([] { RunKvor(); });
}

TEST(StartUp, RestoresTheCriticalErrorVectorAndEndsWithExitCode0InTextMode) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg") << "\r\nA\r\n16\r\n";
  const ProgramExit exit = RunWith("{Esc}q");
  EXPECT_EQ(exit.code, 0);
  EXPECT_FALSE(exit.error_report);
  // The run must leave the vector as it was at start-up, so the current one is compared with the
  // start-up one, not with a fixed address.
  EXPECT_EQ(GetInterruptVector(0x24), StartupInterruptVector(0x24));
  EXPECT_FALSE(TheMachine().screen.active);
}

TEST(StartUp, TheUSwitchAppliesTheUkrainianVariantsBeforeTheImagesAreBuilt) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg") << "\r\nA\r\n16\r\n";
  RunWith("{Esc}q", {"u"});
  EXPECT_TRUE(UkrainianFont);
  EXPECT_EQ(GlyphPatterns[51], GlyphPatterns[107]);
  // The second run gets a word that is no switch and must find the two patterns different again: a
  // variant left over from the first run would fail here.
  RunWith("{Esc}q", {"-u"});
  EXPECT_FALSE(UkrainianFont);
  EXPECT_NE(GlyphPatterns[51], GlyphPatterns[107]);
}

// A kvor.cfg whose page mode is no number stops every start with run-time error 106, as the
// system reads it; the report says how to get past it, on the console in lines that cut no
// word (but one longer than a line) and on standard error, and keeps it for a window's
// message box.
TEST(StartUp, AConfigurationThatStopsTheStartSaysHowToMendIt) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg") << "\r\nA\r\nxx\r\n";
  std::ostringstream& console = StartHeadless("{Esc}q");
  ::testing::internal::CaptureStderr();
  const ProgramExit exit = ExpectProgramExit([] { RunKvor(); });
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(exit.code, 106);
  EXPECT_TRUE(exit.error_report);
  const std::string advice = "To start KVOR, delete kvor.cfg in " + scratch.path().string() +
                             " (the next start asks for the layout again), or mend its line 3 "
                             "to the page mode 16, 32 or 0.";
  EXPECT_NE(said.find("kvor: Runtime error 106: invalid numeric format. File kvor.cfg, line 3: "
                      "\"xx\" is not a whole number.\nkvor: " +
                      advice + "\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(TheMachine().start_advice, advice);
  EXPECT_EQ(TheMachine().error_report,
            "Runtime error 106: invalid numeric format. File kvor.cfg, line 3: \"xx\" is not a "
            "whole number.");
  // On the console after the report, broken at blanks into lines of at most 79 characters.
  std::string shown = console.str().substr(console.str().find("To start KVOR"));
  // (A word longer than a line, the scratch folder's name, stands on a line of its own.)
  for (size_t start = 0, end; (end = shown.find('\n', start)) != std::string::npos;) {
    const std::string line = shown.substr(start, end - start);
    EXPECT_TRUE(line.size() <= 79 || line.find(' ') == std::string::npos) << shown;
    shown[end] = ' ';
    start = end + 1;
  }
  EXPECT_EQ(shown, advice + " ");
}

TEST(StartUp, ReachesTheEditorWithTheStartUpScreenDrawn) {
  ScratchDirectory scratch;
  // The second line is the layout letter and the third the page length, both read back below.
  std::ofstream("kvor.cfg") << "\r\nB\r\n32\r\n";
  RunWith("{shot=editor.png}{Esc}q");
  EXPECT_EQ(LayoutLetter, 'B');
  EXPECT_EQ(PageLines, 32);
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  std::string error;
  ASSERT_TRUE(ReadPngRgb("editor.png", width, height, pixels, error)) << error;
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 350);
  const Rgb green{0x00, 0xAA, 0x00};  // the legend colour of 16-colour screens
  EXPECT_EQ(pixels[294 * 640 + 0], green) << "the rule line of the long page";
  EXPECT_EQ(pixels[294 * 640 + 637], green);
  int strip = 0;
  for (int y = 297; y <= 342; ++y) {
    // The comparison adds 1 for each matching pixel, over 364 columns and 46 rows.
    for (int x = 12 * 13; x < 40 * 13; ++x) strip += pixels[y * 640 + x] == Rgb{0x55, 0xFF, 0xFF};
  }
  EXPECT_GT(strip, 500) << "the keyboard strip in the text colour";
}

}  // namespace
