// The program itself, given a key script whose file to paste cannot be read: refused before
// the start, at the place of the {paste=FILE}, with the status of an input that cannot be read.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/headless_machine.h"
#include "support/host_files.h"

namespace {

TEST(PasteFile, ThatCannotBeReadIsRefusedBeforeTheStart) {
  ScratchDirectory scratch;
  std::filesystem::create_directory("folder");
  std::ofstream("keys") << "ann\n\t{paste=folder}";
  const std::string kvor = std::string(KVOR_BINARY_DIR) + "/src/main/kvor";
  const int status =
      std::system((kvor + " --headless --keys=keys >stdout.txt 2>stderr.txt").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 66);
  EXPECT_EQ(ReadHostFile("stderr.txt"),
            "keys:2:2: cannot read the file to paste folder: Is a directory\n");
  EXPECT_EQ(ReadHostFile("stdout.txt"), "") << "the program started";
}

}  // namespace
