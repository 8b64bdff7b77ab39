// Runs of the whole program in-process on the headless machine with the recovery copy kept
// (--recovery), and what they leave in the current folder.
#pragma once

#include <gtest/gtest.h>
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
#include "support/launcher.h"

// The bytes of a text file of the text typed as "d", "da" ... under layout A.
inline const std::string kEmptyText = "cyrillic\r\n\r\n";
inline const std::string kD = "cyrillic\r\n*\r\n";
inline const std::string kDa = "cyrillic\r\n*\"\r\n";
inline const std::string kDaB = "cyrillic\r\n*\"\r\n$\r\n";  // da{Enter}b
inline const std::string kB = "cyrillic\r\n$\r\n";
inline const std::string kA = "cyrillic\r\n\"\r\n";

struct RecoveringRun {
  int status = -1;
  std::string console;  // standard output
  std::string err;
};

// `kvor --headless --recovery --keys=...` on `script` in the current folder, layout A set,
// on a frontend of `FrontendKind`: a HeadlessFrontend, or one of its kind that a test looks
// through, made with the run's console; `made` points to it, which the machine keeps after
// the run.
template <typename FrontendKind>
RecoveringRun RunRecovering(const std::string& script, FrontendKind*& made, bool recovery = true) {
  WriteHostFile("kvor.cfg", "\r\nA\r\n16\r\n");
  MachineOptions options;
  options.headless = true;
  options.recovery = recovery;
  std::ostringstream console;
  auto frontend = std::make_unique<FrontendKind>(console);
  made = frontend.get();
  RecoveringRun run;
  ::testing::internal::CaptureStderr();
  run.status = RunSystem(std::move(options), std::move(frontend), ParseTestScript(script));
  run.err = ::testing::internal::GetCapturedStderr();
  run.console = console.str();
  return run;
}

inline RecoveringRun RunRecovering(const std::string& script, bool recovery = true) {
  HeadlessFrontend* made = nullptr;
  return RunRecovering(script, made, recovery);
}

// Every file of `folder` (the current one) but kvor.cfg, with its bytes.
inline std::map<std::string, std::string> FolderFiles(const std::string& folder = ".") {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "kvor.cfg") {
      files[name] = ReadHostFile(entry.path().string()).value_or("(not a file)");
    }
  }
  return files;
}

// What the console shows first: the banner and its blank line.
inline const std::string kBanner =
    "        KVOR WORD PROCESSOR (4.0 - Feb.1989)\n"
    "        Using Cyrillic (Russian) Font.   See KVOR4.DOC file for details.\n"
    "\n";

// The program `words` (the program's path first) in `folder`, its standard output and error
// into stdout.txt and stderr.txt there; `window`: on SDL's dummy drivers, a window frontend
// that waits for keys in real time as the window does.
inline Launch ProgramIn(const std::filesystem::path& folder, std::vector<std::string> words,
                        bool window) {
  Launch program(std::move(words));
  program.InFolder(folder.string())
      .Output(Stream::File("stdout.txt"))
      .Errors(Stream::File("stderr.txt"));
  if (window) program.Set("SDL_VIDEODRIVER=dummy").Set("SDL_AUDIODRIVER=dummy");
  return program;
}
