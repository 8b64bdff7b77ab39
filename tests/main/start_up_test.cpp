// The whole start-up, in-process: the phases in their order up to the editor.
#include <gtest/gtest.h>

#include <fstream>

#include "charset/glyph_patterns.h"
#include "charset/keyboard_layouts.h"
#include "config/configuration.h"
#include "emulated_pc/dos.h"
#include "host/png_image.h"
#include "main/startup.h"
#include "screen/graphics_setup.h"
#include "support/headless_machine.h"

namespace {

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
  EXPECT_EQ(GetInterruptVector(0x24), StartupInterruptVector(0x24));
  EXPECT_FALSE(TheMachine().screen.active);
}

TEST(StartUp, TheUSwitchAppliesTheUkrainianVariantsBeforeTheImagesAreBuilt) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg") << "\r\nA\r\n16\r\n";
  RunWith("{Esc}q", {"u"});
  EXPECT_TRUE(UkrainianFont);
  EXPECT_EQ(GlyphPatterns[51], GlyphPatterns[107]);
  RunWith("{Esc}q", {"-u"});
  EXPECT_FALSE(UkrainianFont);
  EXPECT_NE(GlyphPatterns[51], GlyphPatterns[107]);
}

TEST(StartUp, ReachesTheEditorWithTheStartUpScreenDrawn) {
  ScratchDirectory scratch;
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
    for (int x = 12 * 13; x < 40 * 13; ++x) strip += pixels[y * 640 + x] == Rgb{0x55, 0xFF, 0xFF};
  }
  EXPECT_GT(strip, 500) << "the keyboard strip in the text colour";
}

}  // namespace
