// The run-time module loader: a module is found in the first folder that has it, and
// every way it can fail names the file and the reason.
#include "platform/module_loader.h"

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

}  // namespace
