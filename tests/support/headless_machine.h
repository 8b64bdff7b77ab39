// The fixture of the system's tests: the whole system at its start state on a headless
// machine, with a key script and a captured console; and scratch directories.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "emulated_pc/machine.h"
#include "main/system_reset.h"
#include "run/headless.h"
#include "run/key_script.h"

// The key script of `script` (key-script text). Fails the current test on a script error.
KeyScript ParseTestScript(const std::string& script);

// The items of a parsed `script`, in the order it plays them.
std::vector<KeyScriptItem> ScriptItems(const KeyScript& script);

// Puts the whole system back to its start (ResetSystem) on a headless machine with `script`
// and `options`; the console output goes to the returned stream, which the next start
// empties. Every test that runs the system, or the platform, starts here.
std::ostringstream& StartHeadless(const std::string& script = "", MachineOptions options = {});

// StartHeadless, then graphics mode `mode` of `driver` with every driver and the Small font
// registered, as a test of drawing needs it. Fails the current test if the mode does not start.
void StartHeadlessGraphics(int16_t driver, int16_t mode);

// A fresh empty directory for one test, made the current directory while it lives. Its name
// is the test's with a random part, so that builds testing at the same time (the sanitizer
// build, other worktrees) do not share it.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// A note of the headless tone log: when it started, its pitch and how long it sounded.
struct LoggedNote {
  uint64_t start_ms;
  unsigned hz;
  uint64_t length_ms;
  friend bool operator==(const LoggedNote&, const LoggedNote&) = default;
};

// Runs `body` on a fresh headless machine in a scratch directory and gives the notes that
// its tone log holds.
std::vector<LoggedNote> TonesPlayed(const std::function<void()>& body);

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
