// Test fixture support: a headless machine with a key script and a captured console.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/headless.h"
#include "platform/key_script.h"
#include "platform/machine.h"

// Starts the machine headless with `script` (key-script text) and `options`; the console
// output goes to the returned stream. Fails the current test on a script error.
inline std::ostringstream& StartHeadless(const std::string& script = "",
                                         MachineOptions options = {}) {
  static std::ostringstream console;
  console.str("");
  console.clear();
  std::vector<KeyScriptItem> items;
  KeyScriptError error;
  if (!ParseKeyScript(script, items, error)) {
    ADD_FAILURE() << "script error " << error.line << ":" << error.column << ": " << error.message;
  }
  options.headless = true;
  StartMachine(std::move(options), std::make_unique<HeadlessFrontend>(console), std::move(items));
  return console;
}

// A fresh empty directory for one test, made the current directory while it lives.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("kvor-test-") + info->test_suite_name() + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// Runs `body`, which must end the program, and gives the exit it ended with.
template <typename Body>
ProgramExit ExpectProgramExit(Body body) {
  try {
    body();
  } catch (const ProgramExit& exit) {
    return exit;
  }
  ADD_FAILURE() << "the program did not end";
  return ProgramExit{-1, false};
}
