// Whole sessions of the program, each a folder of data/ (the format is in README.md): the
// program runs in-process on the headless machine, from ResetSystem to its end, in a scratch
// folder, and what it left is compared with what the folder expects. With
// KVOR_UPDATE_SESSIONS=1 the expected files are rewritten from the run instead, for review.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "main/startup.h"
#include "platform/headless.h"
#include "platform/key_script.h"
#include "platform/options.h"
#include "support/headless_machine.h"
#include "support/host_files.h"
#include "support/output_compare.h"

namespace fs = std::filesystem;

namespace {

struct SessionCase {
  std::string name;  // the folder's name, also the test's
  fs::path folder;
};

void PrintTo(const SessionCase& c, std::ostream* out) {
  *out << c.name;
}

// The case folders that CMake found when it configured the build.
std::vector<SessionCase> ListCases() {
  std::vector<SessionCase> cases;
  std::istringstream names(KVOR_SESSION_CASES);
  std::string name;
  while (names >> name) cases.push_back({name, fs::path(KVOR_TEST_DATA_DIR) / name});
  return cases;
}

bool Updating() {
  const char* value = std::getenv("KVOR_UPDATE_SESSIONS");
  return value != nullptr && *value != '\0' && std::string(value) != "0";
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The words of the `args` file, one a line; a CR before the line end is not part of it.
std::vector<std::string> ReadWords(const fs::path& path) {
  std::vector<std::string> words;
  const std::string text = ReadHostFile(path.string()).value_or("");
  std::istringstream lines(text);
  std::string word;
  while (std::getline(lines, word)) {
    if (!word.empty() && word.back() == '\r') word.pop_back();
    words.push_back(word);
  }
  return words;
}

// The regular files below `root`, by their paths relative to it.
std::set<std::string> FilesBelow(const fs::path& root) {
  std::set<std::string> files;
  std::error_code error;
  if (!fs::is_directory(root, error)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).generic_string());
  }
  return files;
}

// What one session did.
struct SessionRun {
  int status = -1;
  std::string console;  // the headless console: standard output
  std::string errors;   // standard error
};

// Where the runner's own outputs go, beside the folder the program runs in, so that they
// are not among the files the session leaves.
const char* const kScreenshot = "../screen.png";
const char* const kTones = "../tones";

// Runs the case in `work` (the current folder) as `kvor --headless --keys=... ARGS` would.
SessionRun RunSession(const SessionCase& c, bool screenshot, bool tones) {
  std::vector<std::string> words = {"kvor", "--headless", "--keys=" + (c.folder / "keys").string()};
  if (screenshot) words.push_back(std::string("--screenshot=") + kScreenshot);
  if (tones) words.push_back(std::string("--tones=") + kTones);
  for (const std::string& word : ReadWords(c.folder / "args")) words.push_back(word);
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  ParsedCommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  SessionRun run;
  if (parsed.action != ParsedCommandLine::Action::Run) {
    ADD_FAILURE() << c.name << ": args is not a run of the program"
                  << (parsed.error.empty() ? "" : ": " + parsed.error);
    return run;
  }
  LoadedKeyScript script = LoadKeyScript((c.folder / "keys").string());
  if (script.outcome != LoadedKeyScript::Outcome::Loaded) {
    ADD_FAILURE() << c.name << ": keys"
                  << (script.outcome == LoadedKeyScript::Outcome::Unreadable
                          ? ": " + script.reason
                          : ":" + std::to_string(script.error.line) + ":" +
                                std::to_string(script.error.column) + ": " + script.error.message);
    return run;
  }

  // They outlive the run: the machine's frontend keeps writing to `console` until the next
  // reset.
  static std::ostringstream console;
  static std::ostringstream errors;
  console.str("");
  errors.str("");
  std::streambuf* const host_errors = std::cerr.rdbuf(errors.rdbuf());
  try {
    run.status = RunSystem(std::move(parsed.options), std::make_unique<HeadlessFrontend>(console),
                           std::move(script.script));
  } catch (const std::exception& failure) {
    ADD_FAILURE() << c.name << ": the program threw " << failure.what();
  }
  std::cerr.rdbuf(host_errors);
  run.console = console.str();
  run.errors = errors.str();
  return run;
}

// Compares the run's outputs with the case's expected files, or rewrites these. A difference
// fails the test, naming the output, and leaves the actual output in the case's actual/.
class SessionCheck {
 public:
  SessionCheck(const SessionCase& c, bool updating) : case_(c), updating_(updating) {}

  // An output that the case checks only when it has the expected file.
  void Text(const std::string& file, const std::string& actual) {
    const fs::path expected = case_.folder / file;
    if (!fs::exists(expected)) return;
    Judge(file, TextDifference(ReadHostFile(expected.string()).value_or(""), actual),
          [&](const fs::path& to) { WriteBytes(to, actual); });
  }

  void Picture(const std::string& file, const fs::path& actual) {
    const fs::path expected = case_.folder / file;
    if (!fs::exists(expected)) return;
    if (!fs::exists(actual)) {
      ADD_FAILURE() << case_.name << ": " << file << ": no screenshot was written";
      return;
    }
    Judge(file, PictureDifference(expected.string(), actual.string()),
          [&](const fs::path& to) { CopyFile(actual, to); });
  }

  // The exit status, 0 unless the case has a `status` file; updating writes the file only
  // for another status.
  void Status(int actual) {
    const fs::path file = case_.folder / "status";
    const std::string expected = ReadHostFile(file.string()).value_or("0");
    if (updating_) {
      if (actual == 0) {
        fs::remove(file);
      } else if (std::atoi(expected.c_str()) != actual) {
        WriteBytes(file, std::to_string(actual) + "\n");
      }
    } else if (std::atoi(expected.c_str()) != actual) {
      ADD_FAILURE() << case_.name << ": the exit status is " << actual << ", expected "
                    << std::atoi(expected.c_str());
    }
  }

  // The working folder after the run holds exactly the files of after/, each the same.
  void Folder(const fs::path& work) {
    const fs::path after = case_.folder / "after";
    if (updating_) {
      const std::set<std::string> left = FilesBelow(work);
      for (const std::string& name : FilesBelow(after)) {
        if (!left.contains(name)) fs::remove(after / name);
      }
      for (const std::string& name : left) {
        if (!fs::exists(after / name) || Differs(after / name, work / name)) {
          CopyFile(work / name, after / name);
        }
      }
      RemoveEmptyFolders(after);
      return;
    }
    const std::set<std::string> expected = FilesBelow(after);
    const std::set<std::string> left = FilesBelow(work);
    for (const std::string& name : expected) {
      if (!left.contains(name)) {
        ADD_FAILURE() << case_.name << ": the session did not leave after/" << name;
      }
    }
    for (const std::string& name : left) {
      const std::string shown = "after/" + name;
      if (!expected.contains(name)) {
        Keep(shown, work / name);
        ADD_FAILURE() << case_.name << ": the session left " << name
                      << ", which after/ does not hold (kept in " << Actual(shown).string() << ")";
      } else {
        Judge(shown, Difference(after / name, work / name),
              [&](const fs::path& to) { CopyFile(work / name, to); });
      }
    }
  }

 private:
  static void CopyFile(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  }

  static void RemoveEmptyFolders(const fs::path& root) {
    std::error_code error;
    if (!fs::is_directory(root, error)) return;
    for (const auto& entry : fs::directory_iterator(root)) {
      if (entry.is_directory()) RemoveEmptyFolders(entry.path());
    }
    if (fs::is_empty(root)) fs::remove(root);
  }

  static std::string Difference(const fs::path& expected, const fs::path& actual) {
    if (expected.extension() == ".png")
      return PictureDifference(expected.string(), actual.string());
    return TextDifference(ReadHostFile(expected.string()).value_or(""),
                          ReadHostFile(actual.string()).value_or(""));
  }

  static bool Differs(const fs::path& expected, const fs::path& actual) {
    return ReadHostFile(expected.string()) != ReadHostFile(actual.string());
  }

  fs::path Actual(const std::string& file) const { return case_.folder / "actual" / file; }

  void Keep(const std::string& file, const fs::path& actual) const {
    CopyFile(actual, Actual(file));
  }

  // Rewrites the expected file when updating, else fails on a difference and writes the
  // actual output beside the expected one.
  template <typename Write>
  void Judge(const std::string& file, const std::string& difference, Write write) {
    if (difference.empty()) return;
    if (updating_) {
      write(case_.folder / file);
      return;
    }
    write(Actual(file));
    ADD_FAILURE() << case_.name << ": " << file << ": " << difference << " (actual in "
                  << Actual(file).string() << ")";
  }

  const SessionCase& case_;
  const bool updating_;
};

class SessionTest : public ::testing::TestWithParam<SessionCase> {
 protected:
  // The program's run-time modules (the printer renderer of `--printer=FILE.pdf`) are built
  // beside the program, not beside this test.
  static void SetUpTestSuite() { setenv("KVOR_MODULE_DIR", KVOR_BINARY_DIR "/src/main", 1); }
};

TEST_P(SessionTest, LeavesWhatTheCaseExpects) {
  const SessionCase& c = GetParam();
  const bool updating = Updating();
  fs::remove_all(c.folder / "actual");
  ScratchDirectory scratch;
  const fs::path work = scratch.path() / "work";
  fs::create_directory(work);
  if (fs::exists(c.folder / "before"))
    fs::copy(c.folder / "before", work, fs::copy_options::recursive);
  fs::current_path(work);

  const bool screenshot = fs::exists(c.folder / "screen.png");
  const SessionRun run = RunSession(c, screenshot, fs::exists(c.folder / "tones"));
  fs::current_path(scratch.path());
  if (run.status < 0) return;  // the case itself is wrong: already reported

  SessionCheck check(c, updating);
  check.Status(run.status);
  check.Text("console", run.console);
  check.Text("stderr", run.errors);
  check.Text("tones", ReadHostFile((scratch.path() / "tones").string()).value_or(""));
  check.Picture("screen.png", scratch.path() / "screen.png");
  check.Folder(work);
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionTest, ::testing::ValuesIn(ListCases()),
                         [](const ::testing::TestParamInfo<SessionCase>& param_info) {
                           return param_info.param.name;
                         });

}  // namespace
