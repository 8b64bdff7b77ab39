// Runs the kvor program headless in a scratch directory and collects what it left.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/headless_machine.h"
#include "support/host_files.h"

struct ProgramRun {
  int exit_status = -1;
  std::string out;  // standard output: the console
  std::string err;
};

// The bytes of a file the run left; empty when there is none.
inline std::string ReadFile(const std::string& path) {
  return ReadHostFile(path).value_or("");
}

// Writes `script` to keys.txt and runs `kvor --headless --keys=keys.txt ARGS` in the
// current directory.
inline ProgramRun RunKvorProgram(const std::string& script, const std::string& args = "") {
  std::ofstream("keys.txt", std::ios::binary) << script;
  const std::string command = std::string(KVOR_PROGRAM) + " --headless --keys=keys.txt " + args +
                              " >stdout.txt 2>stderr.txt";
  const int status = std::system(command.c_str());
  ProgramRun run;
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFile("stdout.txt");
  run.err = ReadFile("stderr.txt");
  return run;
}
