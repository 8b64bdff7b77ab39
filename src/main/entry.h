// What the program's entry points share: the program in a window or headless (main.cpp) and
// in a web page (web/web_main.cpp) take their options, key script and exceptions
// the same way.
#pragma once

#include <optional>
#include <string>

#include "run/key_script.h"
#include "run/options.h"

// Exit statuses of the platform's own refusals, apart from the system's run-time errors.
constexpr int kOutputFailedExitCode = 1;
constexpr int kUsageExitCode = 64;
constexpr int kScriptErrorExitCode = 65;
constexpr int kNoInputExitCode = 66;
constexpr int kNoDisplayExitCode = 69;
constexpr int kInternalErrorExitCode = 70;
constexpr int kCannotCreateExitCode = 73;

// --help, --version and a wrong option: the text on standard output or the mistake on
// standard error, and the exit status; nothing for a run.
std::optional<int> AnswerWithoutRunning(const ParsedCommandLine& parsed);

// Loads the key script at `path` into `script` (nothing to do for an empty path): nothing
// when it is loaded, else the exit status, its reason said on standard error (and given in
// `said`, when asked for, without the line end and without "kvor: ").
std::optional<int> LoadKeyScriptOrSay(const std::string& path, KeyScript& script,
                                      std::string* said = nullptr);

// Runs `run`, turning every exception into its report and exit status: nothing may escape
// an entry point, since an exception leaving main aborts with a core instead of the report
// and the exit status that scripts rely on. The web build lets only this function and
// RunSystem catch, by their mangled names (the root CMakeLists.txt): a new signature must
// be written there too.
int RunCatchingEverything(int (*run)(int, char**), int argc, char** argv);
