// Key scripts read from host files: what is loaded, and every way a file can be unfit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "run/key_script.h"
#include "support/headless_machine.h"

namespace {

TEST(LoadKeyScript, AFileIsReadAndParsed) {
  ScratchDirectory scratch;
  std::ofstream("keys.txt") << "ab\n{F1}";
  const LoadedKeyScript loaded = LoadKeyScript("keys.txt");
  ASSERT_EQ(loaded.outcome, LoadedKeyScript::Outcome::Loaded) << loaded.reason;
  const std::vector<KeyScriptItem> items = ScriptItems(loaded.script);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].key.scan, 0x3B);
  EXPECT_EQ(items[2].line, 2);
}

TEST(LoadKeyScript, AMistakeIsASyntaxErrorWithItsPlace) {
  ScratchDirectory scratch;
  std::ofstream("keys.txt") << "ab\n  {Hyper}";
  const LoadedKeyScript loaded = LoadKeyScript("keys.txt");
  ASSERT_EQ(loaded.outcome, LoadedKeyScript::Outcome::SyntaxError);
  EXPECT_EQ(loaded.error.line, 2);
  EXPECT_EQ(loaded.error.column, 3);
  EXPECT_TRUE(loaded.script.text.empty());
}

// Only a regular file is a script: what is no file is refused at once, a FIFO without
// waiting for a writer, a device without reading it.
TEST(LoadKeyScript, WhatCannotBeAScriptIsUnreadableWithTheReason) {
  ScratchDirectory scratch;
  std::filesystem::create_directory("folder");
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  {
    // One byte past the limit: a file that is too large is refused before it is read.
    std::ofstream large("large.txt");
    large.seekp(static_cast<std::streamoff>(kKeyScriptMaxBytes));
    large.put('a');
  }
  const struct {
    const char* path;
    std::string reason;
  } cases[] = {
      {"missing.txt", std::strerror(ENOENT)},      {"folder", std::strerror(EISDIR)},
      {"large.txt", "it is larger than 64 MB"},    {"fifo", "it is a FIFO, not a file"},
      {"/dev/zero", "it is a device, not a file"}, {"/dev/null", "it is a device, not a file"},
  };
  for (const auto& c : cases) {
    const LoadedKeyScript loaded = LoadKeyScript(c.path);
    EXPECT_EQ(loaded.outcome, LoadedKeyScript::Outcome::Unreadable) << c.path;
    EXPECT_EQ(loaded.reason, c.reason) << c.path;
  }
}

}  // namespace
