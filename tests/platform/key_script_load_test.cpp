// Key scripts read from host files: what is loaded, and every way a file can be unfit.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/key_script.h"
#include "support/headless_machine.h"

namespace {

TEST(LoadKeyScript, AFileIsReadAndParsed) {
  ScratchDirectory scratch;
  std::ofstream("keys.txt") << "ab\n{F1}";
  const LoadedKeyScript loaded = LoadKeyScript("keys.txt");
  ASSERT_EQ(loaded.outcome, LoadedKeyScript::Outcome::Loaded) << loaded.reason;
  ASSERT_EQ(loaded.items.size(), 3u);
  EXPECT_EQ(loaded.items[2].key.scan, 0x3B);
  EXPECT_EQ(loaded.items[2].line, 2);
}

TEST(LoadKeyScript, AMistakeIsASyntaxErrorWithItsPlace) {
  ScratchDirectory scratch;
  std::ofstream("keys.txt") << "ab\n  {Hyper}";
  const LoadedKeyScript loaded = LoadKeyScript("keys.txt");
  ASSERT_EQ(loaded.outcome, LoadedKeyScript::Outcome::SyntaxError);
  EXPECT_EQ(loaded.error.line, 2);
  EXPECT_EQ(loaded.error.column, 3);
  EXPECT_TRUE(loaded.items.empty());
}

TEST(LoadKeyScript, WhatCannotBeAScriptIsUnreadableWithTheReason) {
  ScratchDirectory scratch;
  std::filesystem::create_directory("folder");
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
      {"missing.txt", std::strerror(ENOENT)},
      {"folder", std::strerror(EISDIR)},
      {"large.txt", "it is larger than 64 MB"},
      // A device without end: read only up to the limit.
      {"/dev/zero", "it is larger than 64 MB"},
  };
  for (const auto& c : cases) {
    const LoadedKeyScript loaded = LoadKeyScript(c.path);
    EXPECT_EQ(loaded.outcome, LoadedKeyScript::Outcome::Unreadable) << c.path;
    EXPECT_EQ(loaded.reason, c.reason) << c.path;
  }
}

}  // namespace
