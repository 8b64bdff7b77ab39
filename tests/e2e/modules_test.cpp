// The window is a module the program loads only when it opens one: a headless run maps no
// library of SDL, X, Wayland or sound, and a missing or broken module is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "program_run.h"

namespace {

TEST(Modules, AHeadlessRunMapsNoWindowOrSoundLibrary) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg") << "\r\nA\r\n16\r\n";
  std::ofstream("keys.txt") << "{Esc}q";
  // The dynamic loader lists every library it loads, at start and later.
  const std::string command = std::string("LD_DEBUG=libs ") + KVOR_PROGRAM +
                              " --headless --keys=keys.txt >stdout.txt 2>loaded.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string loaded = ReadFile("loaded.txt");
  ASSERT_NE(loaded.find("calling init"), std::string::npos) << "LD_DEBUG said nothing";
  for (const char* library : {"libSDL", "libX11", "libxcb", "libwayland", "libasound", "libpulse",
                              "libdbus", "libcairo", "kvor_window_module"}) {
    EXPECT_EQ(loaded.find(library), std::string::npos) << library;
  }
}

TEST(Modules, AMissingOrBrokenWindowModuleIsNamedWithTheReason) {
  ScratchDirectory scratch;
  // The program alone, without the module that the build puts beside it.
  std::filesystem::copy_file(KVOR_PROGRAM, "kvor");
  const struct {
    const char* module;  // the file put beside the program; empty for none
    const char* said;
  } cases[] = {
      {"", "cannot open a window: the module libkvor_window_module.so is not in "},
      {"not a shared object", "cannot open a window: cannot load the module "},
  };
  for (const auto& c : cases) {
    std::filesystem::remove("libkvor_window_module.so");
    if (*c.module != '\0') std::ofstream("libkvor_window_module.so") << c.module;
    const int status = std::system("DISPLAY=:0 ./kvor --mute >stdout.txt 2>stderr.txt");
    const std::string said = ReadFile("stderr.txt");
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 69) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_NE(said.find("--headless"), std::string::npos) << said;
  }
}

}  // namespace
