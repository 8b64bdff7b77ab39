// Runs the kvor program headless in a scratch directory and collects what it left.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "support/headless_machine.h"
#include "support/host_files.h"
#include "support/launcher.h"

// The bytes of a file the run left; empty when there is none.
inline std::string ReadFile(const std::string& path) {
  return ReadHostFile(path).value_or("");
}

// Writes `script` to keys.txt and runs `kvor --headless --keys=keys.txt ARGS` (blank-separated)
// in the current directory to its end, at most `timeout`, with `environment` ("NAME=value")
// put over the test's and the names `unset` taken out.
inline ProgramRun RunKvorProgram(const std::string& script, const std::string& args = "",
                                 const std::vector<std::string>& environment = {},
                                 const std::vector<std::string>& unset = {},
                                 std::chrono::milliseconds timeout = kRunTimeout) {
  std::ofstream("keys.txt", std::ios::binary) << script;
  Launch launch({KVOR_PROGRAM, "--headless", "--keys=keys.txt"});
  launch.Args(args);
  launch.environment = environment;
  launch.unset_names = unset;
  return RunToEnd(launch, timeout);
}
