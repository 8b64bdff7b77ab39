// The glyph sheet tool through its command line, when its picture cannot be written.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/file_size_limit.h"
#include "support/headless_machine.h"
#include "support/host_files.h"

namespace {

// A sheet past the file-size limit: the tool says so with its status for a sheet that
// cannot be written (SIGXFSZ does not kill it), and the sheet of an earlier run stays, with
// nothing new beside it.
TEST(GlyphSheetTool, ASheetPastTheFileSizeLimitLeavesTheOldOne) {
  ScratchDirectory scratch;
  WriteHostFile("sheet.png", "old sheet");
  EXPECT_EQ(RunWithFileSizeLimit(std::string(KVOR_GLYPH_SHEET) + " sheet.png 2>stderr.txt", 4096),
            1);
  EXPECT_EQ(ReadHostFile("stderr.txt"), "kvor-glyph-sheet: cannot write sheet.png: " +
                                            std::string(std::strerror(EFBIG)) + "\n");
  EXPECT_EQ(ReadHostFile("sheet.png"), "old sheet");
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++files;
  EXPECT_EQ(files, 2u) << "the sheet and the tool's messages";
}

}  // namespace
