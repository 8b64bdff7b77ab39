// The run-time module loader: a module is found in the first folder that has it, a host
// library where the dynamic loader finds it, and every way either can fail names the file
// and the reason.
#include "host/module_loader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/headless_machine.h"

namespace {

using ProbeAnswer = int (*)();

TEST(ModuleLoader, FindsTheModuleInTheFirstFolderThatHoldsIt) {
  std::string error;
  void* symbol = LoadModuleSymbol("kvor_probe_module", "KvorProbeAnswer", error,
                                  {"/nonexistent-kvor-modules", KVOR_PROBE_MODULE_DIR});
  ASSERT_NE(symbol, nullptr) << error;
  EXPECT_EQ(reinterpret_cast<ProbeAnswer>(symbol)(), 42);
}

TEST(ModuleLoader, TheProgramsFolderComesFirst) {
  const std::vector<std::string> directories = ModuleDirectories();
  ASSERT_EQ(directories.size(), 2u);
  EXPECT_EQ(directories[0] + "/", std::string(KVOR_BINARY_DIR) + "/tests/platform/");
  EXPECT_NE(directories[1].find("/kvor"), std::string::npos) << directories[1];
}

TEST(ModuleLoader, FailuresNameTheFileAndTheReason) {
  ScratchDirectory scratch;
  std::ofstream(scratch.path() / "libkvor_broken.so") << "not a shared object";
  const std::string here = scratch.path().string();
  struct Case {
    const char* what;
    const char* module;
    const char* symbol;
    std::vector<std::string> directories;
    std::vector<std::string> expected;  // parts of the message
  };
  const Case cases[] = {
      {"missing",
       "kvor_missing",
       "Entry",
       {here, "/nonexistent"},
       {"libkvor_missing.so", here, "/nonexistent", "No such file or directory"}},
      {"not a shared object",
       "kvor_broken",
       "Entry",
       {here},
       {"cannot load the module", here + "/libkvor_broken.so", "file too short"}},
      {"no such symbol",
       "kvor_probe_module",
       "KvorNoSuchEntry",
       {KVOR_PROBE_MODULE_DIR},
       {"libkvor_probe_module.so", "KvorNoSuchEntry", "undefined symbol"}},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(LoadModuleSymbol(c.module, c.symbol, error, c.directories), nullptr) << c.what;
    for (const std::string& part : c.expected) {
      EXPECT_NE(error.find(part), std::string::npos) << c.what << ": " << error;
    }
  }
}

TEST(ModuleLoader, AHostLibraryIsFoundByItsNameAndItsFailuresAreNamed) {
  std::string error;
  // libpng is the one the platform loads this way, when the first PNG is written or read.
  using PngAccessVersionNumber = unsigned (*)();
  void* version = LoadLibrarySymbol("libpng16.so.16", "png_access_version_number", error);
  ASSERT_NE(version, nullptr) << error;
  EXPECT_EQ(reinterpret_cast<PngAccessVersionNumber>(version)() / 100, 106u) << "libpng 1.6";
  const struct {
    const char* library;
    const char* symbol;
    std::vector<std::string> expected;  // parts of the message
  } cases[] = {
      {"libkvor-no-such-library.so.1",
       "Entry",
       {"cannot load the library libkvor-no-such-library.so.1", "No such file or directory"}},
      {"libpng16.so.16",
       "png_no_such_function",
       {"the library libpng16.so.16 has no png_no_such_function", "undefined symbol"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoadLibrarySymbol(c.library, c.symbol, error), nullptr) << c.library;
    for (const std::string& part : c.expected) {
      EXPECT_NE(error.find(part), std::string::npos) << c.library << ": " << error;
    }
  }
}

}  // namespace
