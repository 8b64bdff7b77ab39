// The window's start size from the desktop's work area and the size the user last gave it,
// and that size kept in the state folder: plain code, with a state folder of the test's own.
#include "window/window_size.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/headless_machine.h"
#include "support/host_files.h"

namespace {

std::string Shown(const WindowSize& size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

TEST(WindowSize, OpensAtTheLargestWholeMultipleOfThePictureThatFitsTheWorkArea) {
  const struct {
    WindowSize work_area;
    WindowSize size;
  } cases[] = {
      {{1920, 1053}, {1280, 960}},  // a desktop of 1920 × 1080 with a panel
      {{1600, 1200}, {1280, 960}},
      {{1920, 1440}, {1920, 1440}},
      {{3840, 2110}, {2560, 1920}},
      {{1366, 728}, {640, 480}},
      {{1279, 959}, {640, 480}},
      // Smaller than the picture: the 4:3 that fits, never less than the least size.
      {{600, 800}, {600, 450}},
      {{800, 300}, {400, 300}},
      {{100, 100}, {320, 240}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Shown(FittingWindowSize(c.work_area)), Shown(c.size)) << Shown(c.work_area);
    EXPECT_EQ(Shown(StartWindowSize(std::nullopt, c.work_area)), Shown(c.size));
  }
}

TEST(WindowSize, ComesBackAtTheSizeGivenCutToTheWorkArea) {
  const struct {
    WindowSize remembered, work_area, size;
  } cases[] = {
      {{900, 700}, {1920, 1053}, {900, 700}},
      {{2000, 1500}, {1366, 728}, {1366, 728}},
      {{100, 50}, {1920, 1053}, {320, 240}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Shown(StartWindowSize(c.remembered, c.work_area)), Shown(c.size))
        << Shown(c.remembered) << " on " << Shown(c.work_area);
  }
}

TEST(WindowSize, TheStateFileHoldsTwoNumbersOfPixels) {
  const struct {
    const char* text;
    std::optional<WindowSize> size;
  } cases[] = {
      {"900x700\n", WindowSize{900, 700}},
      {"900x700", WindowSize{900, 700}},
      {"1x100000\n", WindowSize{1, 100000}},
      {"", std::nullopt},
      {"900 700\n", std::nullopt},
      {"900x\n", std::nullopt},
      {"x700\n", std::nullopt},
      {"0x700\n", std::nullopt},
      {"-900x700\n", std::nullopt},
      {"+900x700\n", std::nullopt},
      {"900x700x3\n", std::nullopt},
      {"900x700\n\n", std::nullopt},
      {"99999999999x700\n", std::nullopt},
      {"100001x700\n", std::nullopt},
      {"\x89PNG\r\n", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<WindowSize> got = ParseWindowSize(c.text);
    EXPECT_EQ(got.has_value(), c.size.has_value()) << c.text;
    if (got && c.size) {
      EXPECT_EQ(Shown(*got), Shown(*c.size)) << c.text;
    }
  }
}

TEST(WindowSize, IsKeptInTheStateFolderMadeForTheUserAlone) {
  ScratchDirectory scratch;
  const StateHome home((scratch.path() / "state").string());
  EXPECT_EQ(RememberedWindowSize(), std::nullopt) << "nothing kept yet";
  std::string error;
  ASSERT_TRUE(RememberWindowSize({900, 700}, error)) << error;
  EXPECT_EQ(WindowSizeFile(), (scratch.path() / "state/kvor/window-size").string());
  EXPECT_EQ(ReadHostFile("state/kvor/window-size"), "900x700\n");
  struct stat folder {};
  ASSERT_EQ(stat("state/kvor", &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(Shown(RememberedWindowSize().value_or(WindowSize{})), "900x700");
  ASSERT_TRUE(RememberWindowSize({1024, 768}, error)) << error;
  EXPECT_EQ(ReadHostFile("state/kvor/window-size"), "1024x768\n");
}

// A state file that is no size, or no file, is no size; a state folder that cannot be made
// keeps nothing and says why.
TEST(WindowSize, ABadOrUnwritableStateIsNoSize) {
  ScratchDirectory scratch;
  const StateHome home((scratch.path() / "state").string());
  WriteHostFile("state/kvor/window-size", "big\n");
  EXPECT_EQ(RememberedWindowSize(), std::nullopt);
  WriteHostFile("state/kvor/window-size", std::string(100, '9') + "x700\n");
  EXPECT_EQ(RememberedWindowSize(), std::nullopt);
  std::filesystem::remove("state/kvor/window-size");
  std::filesystem::create_directory("state/kvor/window-size");
  EXPECT_EQ(RememberedWindowSize(), std::nullopt) << "a folder";

  const StateHome blocked((scratch.path() / "file").string());
  WriteHostFile("file", "");
  std::string error;
  EXPECT_FALSE(RememberWindowSize({900, 700}, error));
  EXPECT_EQ(error, (scratch.path() / "file").string() + " is not a folder");
}

}  // namespace
