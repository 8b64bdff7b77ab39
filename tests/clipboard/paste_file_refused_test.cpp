// The program itself, given a key script whose file to paste cannot be read: refused before
// the start, at the place of the {paste=FILE}, with the status of an input that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/headless_machine.h"
#include "support/launcher.h"

namespace {

TEST(PasteFile, ThatCannotBeReadIsRefusedBeforeTheStart) {
  ScratchDirectory scratch;
  std::filesystem::create_directory("folder");
  std::ofstream("keys") << "ann\n\t{paste=folder}";
  const std::string kvor = std::string(KVOR_BINARY_DIR) + "/src/main/kvor";
  const ProgramRun run = RunToEnd(Launch({kvor, "--headless", "--keys=keys"}));
  EXPECT_EQ(run.exit_status, 66) << run.Ending();
  EXPECT_EQ(run.err, "keys:2:2: cannot read the file to paste folder: Is a directory\n");
  EXPECT_EQ(run.out, "") << "the program started";
}

}  // namespace
