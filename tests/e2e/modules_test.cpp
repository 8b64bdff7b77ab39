// The window is a module the program loads only when it opens one: a headless run maps no
// library of SDL, X, Wayland or sound, and a missing or broken module is reported. A headless
// run maps the C library and the unwinder alone, libpng once it writes a PNG, and zlib
// once it packs a PDF.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "program_run.h"
#include "support/sanitizer.h"

namespace {

TEST(Modules, AHeadlessRunMapsNoWindowOrSoundLibrary) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg") << "\r\nA\r\n16\r\n";
  std::ofstream("keys.txt") << "{Esc}q";
  // The dynamic loader lists every library it loads, at start and later.
  const ProgramRun run =
      RunToEnd(Launch({KVOR_PROGRAM, "--headless", "--keys=keys.txt"}).Set("LD_DEBUG=libs"));
  ASSERT_EQ(run.exit_status, 0);
  const std::string& loaded = run.err;
  ASSERT_NE(loaded.find("calling init"), std::string::npos) << "LD_DEBUG said nothing";
  for (const char* library : {"libSDL", "libX11", "libxcb", "libwayland", "libasound", "libpulse",
                              "libdbus", "kvor_window_module"}) {
    EXPECT_EQ(loaded.find(library), std::string::npos) << library;
  }
}

// The libraries whose start the dynamic loader reports (LD_DEBUG=libs), by file name, in
// the order they started; the loader itself left out.
std::vector<std::string> LibrariesStarted(const std::string& loader_log) {
  std::vector<std::string> started;
  std::istringstream lines(loader_log);
  std::string line;
  const std::string mark = "calling init: ";
  while (std::getline(lines, line)) {
    const size_t at = line.find(mark);
    if (at == std::string::npos) continue;
    const std::string file = std::filesystem::path(line.substr(at + mark.size())).filename();
    if (!file.starts_with("ld-")) started.push_back(file);
  }
  return started;
}

TEST(Modules, AHeadlessRunMapsTheCLibraryAndTheUnwinderAloneUntilItWritesAPngOrAPdf) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg") << "\r\nA\r\n16\r\n";
  std::ofstream("keys.txt") << "{F9}{Esc}q";
  // The program carries the C++ library; the sanitizer build has it shared, with the
  // sanitizers' own run-times.
  const std::vector<std::string> at_start = {"libc.so.6", "libgcc_s.so.1"};
  const bool sanitized = kSanitizedBuild;
  const struct {
    const char* args;
    std::vector<std::string> later;  // started after those of the start, sorted
  } cases[] = {
      {"", {}},
      {"--screenshot=end.png", {"libm.so.6", "libpng16.so.16", "libz.so.1"}},
      {"--printer=chart.pdf", {"libz.so.1"}},
      {"--printer=chart.png", {"libm.so.6", "libpng16.so.16", "libz.so.1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ProgramRun run = RunToEnd(
        Launch({KVOR_PROGRAM, "--headless", "--keys=keys.txt"}).Args(c.args).Set("LD_DEBUG=libs"));
    ASSERT_EQ(run.exit_status, 0) << run.err;
    std::vector<std::string> started = LibrariesStarted(run.err);
    const auto has = [&started](const std::string& library) {
      return std::find(started.begin(), started.end(), library) != started.end();
    };
    if (sanitized) {
      for (const std::string& library : at_start) EXPECT_TRUE(has(library)) << library;
      for (const std::string library : {"libpng16.so.16", "libz.so.1"}) {
        const bool later = std::find(c.later.begin(), c.later.end(), library) != c.later.end();
        EXPECT_EQ(has(library), later) << library;
      }
      continue;
    }
    ASSERT_GE(started.size(), at_start.size());
    const auto start_end = started.begin() + static_cast<ptrdiff_t>(at_start.size());
    EXPECT_EQ(std::vector<std::string>(started.begin(), start_end), at_start);
    std::vector<std::string> later(start_end, started.end());
    std::sort(later.begin(), later.end());
    EXPECT_EQ(later, c.later);
  }
  EXPECT_TRUE(std::filesystem::exists("end.png"));
  EXPECT_TRUE(std::filesystem::exists("chart.pdf"));
  EXPECT_TRUE(std::filesystem::exists("chart-1.png"));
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
    const ProgramRun run = RunToEnd(Launch({"./kvor", "--mute"}).Set("DISPLAY=:0"));
    const std::string& said = run.err;
    EXPECT_EQ(run.exit_status, 69) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_NE(said.find("--headless"), std::string::npos) << said;
  }
}

}  // namespace
