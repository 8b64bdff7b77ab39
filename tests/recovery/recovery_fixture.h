// Runs of the whole program in-process on the headless machine with the recovery copy kept
// (--recovery), and what they leave in the current folder.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "main/startup.h"
#include "run/headless.h"
#include "support/headless_machine.h"
#include "support/host_files.h"

// The bytes of a text file of the text typed as "d", "da" ... under layout A.
inline const std::string kEmptyText = "cyrillic\r\n\r\n";
inline const std::string kD = "cyrillic\r\n*\r\n";
inline const std::string kDa = "cyrillic\r\n*\"\r\n";
inline const std::string kDaB = "cyrillic\r\n*\"\r\n$\r\n";  // da{Enter}b
inline const std::string kB = "cyrillic\r\n$\r\n";

struct RecoveringRun {
  int status = -1;
  std::string console;  // standard output
  std::string err;
};

// `kvor --headless --recovery --keys=...` on `script` in the current folder, layout A set.
inline RecoveringRun RunRecovering(const std::string& script, bool recovery = true) {
  WriteHostFile("kvor.cfg", "\r\nA\r\n16\r\n");
  MachineOptions options;
  options.headless = true;
  options.recovery = recovery;
  std::ostringstream console;
  RecoveringRun run;
  ::testing::internal::CaptureStderr();
  run.status = RunSystem(std::move(options), std::make_unique<HeadlessFrontend>(console),
                         ParseTestScript(script));
  run.err = ::testing::internal::GetCapturedStderr();
  run.console = console.str();
  return run;
}

// Every file of the current folder but kvor.cfg, with its bytes.
inline std::map<std::string, std::string> FolderFiles() {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name != "kvor.cfg") files[name] = ReadHostFile(name).value_or("(not a file)");
  }
  return files;
}

// What the console shows first: the banner and its blank line.
inline const std::string kBanner =
    "        KVOR WORD PROCESSOR (4.0 - Feb.1989)\n"
    "        Using Cyrillic (Russian) Font.   See KVOR4.DOC file for details.\n"
    "\n";

// Starts the program `words` (the program's path first) in `folder`, its standard output
// and error into stdout.txt and stderr.txt there; `window`: on SDL's dummy drivers, a window
// frontend that waits for keys in real time as the window does. Safe in a test's threads.
inline pid_t Spawn(const std::filesystem::path& folder, const std::vector<std::string>& words,
                   bool window) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    environment.emplace_back(*variable);
  }
  if (window) {
    environment.emplace_back("SDL_VIDEODRIVER=dummy");
    environment.emplace_back("SDL_AUDIODRIVER=dummy");
  }
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "stdout.txt",
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "stderr.txt",
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}
