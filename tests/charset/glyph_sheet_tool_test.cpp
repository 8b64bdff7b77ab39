// The glyph sheet tool through its command line, when its picture cannot be written.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/headless_machine.h"
#include "support/host_files.h"
#include "support/launcher.h"

namespace {

// A sheet past the file-size limit: the tool says so with its status for a sheet that
// cannot be written (SIGXFSZ does not kill it), and the sheet of an earlier run stays, with
// nothing new beside it.
TEST(GlyphSheetTool, ASheetPastTheFileSizeLimitLeavesTheOldOne) {
  ScratchDirectory scratch;
  WriteHostFile("sheet.png", "old sheet");
  const ProgramRun run =
      RunToEnd(Launch({KVOR_GLYPH_SHEET, "sheet.png"}).Limit(RLIMIT_FSIZE, 4096));
  EXPECT_EQ(run.exit_status, 1) << run.Ending();
  EXPECT_EQ(run.err, "kvor-glyph-sheet: cannot write sheet.png: " +
                         std::string(std::strerror(EFBIG)) + "\n");
  EXPECT_EQ(ReadHostFile("sheet.png"), "old sheet");
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++files;
  EXPECT_EQ(files, 1u) << "the sheet alone";
}

}  // namespace
