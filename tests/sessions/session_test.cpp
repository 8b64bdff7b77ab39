// Whole sessions of the program, each a folder of data/ or one variant of it (the format is
// in README.md): the program runs in-process on the headless machine, from ResetSystem to its
// end, in a scratch folder, and what it left is compared with what the case expects. With
// KVOR_UPDATE_SESSIONS=1 the expected files are rewritten from the run instead, for review.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "main/startup.h"
#include "run/headless.h"
#include "run/key_script.h"
#include "run/options.h"
#include "support/headless_machine.h"
#include "support/host_files.h"
#include "support/output_compare.h"

namespace fs = std::filesystem;

namespace {

// One test: a case, or one variant of a case that has them.
struct SessionCase {
  std::string name;  // the test's: the folder's name, then the variant's parts, joined by _
  fs::path folder;
  std::vector<std::string> parts;  // the variant's, none for a case without variants
};

void PrintTo(const SessionCase& c, std::ostream* out) {
  *out << c.name;
}

// The cases that CMake found when it configured the build: a folder's name, followed for a
// variant by its parts, each after a /.
std::vector<SessionCase> ListCases() {
  std::vector<SessionCase> cases;
  std::istringstream entries(KVOR_SESSION_CASES);
  std::string entry;
  while (entries >> entry) {
    std::istringstream words(entry);
    std::string folder;
    std::getline(words, folder, '/');
    SessionCase c{folder, fs::path(KVOR_TEST_DATA_DIR) / folder, {}};
    for (std::string part; std::getline(words, part, '/');) {
      c.parts.push_back(part);
      c.name += "_" + part;
    }
    cases.push_back(c);
  }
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

void RemoveEmptyFolders(const fs::path& root) {
  std::error_code error;
  if (!fs::is_directory(root, error)) return;
  for (const auto& entry : fs::directory_iterator(root)) {
    if (entry.is_directory()) RemoveEmptyFolders(entry.path());
  }
  if (fs::is_empty(root)) fs::remove(root);
}

// The files of a case as one test sees them, each named by its path in the case folder
// ("keys", "after/kvor.cfg"). A variant lays the folders of its parts, then the folder named
// after it, over the case's own files: a file of a later one stands for the same file of an
// earlier one. A case without variants is its folder alone.
class CaseFiles {
 public:
  explicit CaseFiles(const SessionCase& c) : layers_{c.folder}, own_(c.folder) {
    if (c.parts.empty()) return;
    std::string variant;
    for (const std::string& part : c.parts) {
      layers_.push_back(c.folder / part);
      variant += (variant.empty() ? "" : "_") + part;
    }
    own_ = c.folder / variant;
    layers_.push_back(own_);
  }

  // The file `name` of the last layer that has it; nothing when none has.
  std::optional<fs::path> Find(const std::string& name) const {
    std::error_code error;
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
      if (fs::is_regular_file(*layer / name, error)) return *layer / name;
    }
    return std::nullopt;
  }

  // The files below the folder `name` of every layer, by their paths relative to it.
  std::set<std::string> Below(const std::string& name) const {
    std::set<std::string> files;
    for (const fs::path& layer : layers_) files.merge(FilesBelow(layer / name));
    return files;
  }

  // The folder `name` of every layer copied into `to`, in order, a later file over an earlier.
  void CopyBelow(const std::string& name, const fs::path& to) const {
    std::error_code error;
    for (const fs::path& layer : layers_) {
      if (fs::is_directory(layer / name, error)) {
        fs::copy(layer / name, to,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      }
    }
  }

  // Updating: `name` rewritten with `bytes` where the test found it, so that a file that
  // variants share stays shared; a new file goes to the test's own folder. A variant that
  // differs from a shared file that another variant has already rewritten in this run gets a
  // file of its own instead.
  void Write(const std::string& name, const std::string& bytes) const {
    fs::path target = Find(name).value_or(own_ / name);
    const auto earlier = Rewritten().find(target);
    if (IsShared(target) && earlier != Rewritten().end() && earlier->second != bytes) {
      target = own_ / name;
    }
    WriteBytes(target, bytes);
    if (IsShared(target)) Rewritten()[target] = bytes;
  }

  // Updating: the file `name` removed, unless another variant has rewritten it in this run.
  void Remove(const std::string& name) const {
    const std::optional<fs::path> found = Find(name);
    if (!found) return;
    const auto earlier = Rewritten().find(*found);
    if (IsShared(*found) && earlier != Rewritten().end() && earlier->second) {
      ADD_FAILURE() << name << ": this variant leaves none, another one left " << found->string()
                    << ": give the one that leaves it a file of its own";
      return;
    }
    fs::remove(*found);
    if (IsShared(*found)) Rewritten()[*found] = std::nullopt;
    for (const fs::path& layer : layers_) RemoveEmptyFolders(layer / "after");
  }

 private:
  bool IsShared(const fs::path& file) const {
    return file.parent_path().lexically_relative(own_).native().starts_with("..");
  }

  // The shared files that this run of the tests has rewritten, with what it wrote (nothing
  // for a removed one).
  static std::map<fs::path, std::optional<std::string>>& Rewritten() {
    static std::map<fs::path, std::optional<std::string>> rewritten;
    return rewritten;
  }

  std::vector<fs::path> layers_;  // the case folder first, the test's own folder last
  fs::path own_;
};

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
SessionRun RunSession(const SessionCase& c, const CaseFiles& files, bool screenshot, bool tones) {
  const fs::path keys = files.Find("keys").value_or(c.folder / "keys");
  std::vector<std::string> words = {"kvor", "--headless", "--keys=" + keys.string()};
  if (screenshot) words.push_back(std::string("--screenshot=") + kScreenshot);
  if (tones) words.push_back(std::string("--tones=") + kTones);
  if (const std::optional<fs::path> args = files.Find("args")) {
    for (const std::string& word : ReadWords(*args)) words.push_back(word);
  }
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  ParsedCommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  SessionRun run;
  if (parsed.action != ParsedCommandLine::Action::Run) {
    ADD_FAILURE() << c.name << ": args is not a run of the program"
                  << (parsed.error.empty() ? "" : ": " + parsed.error);
    return run;
  }
  LoadedKeyScript script = LoadKeyScript(keys.string());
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

// Where a failing test leaves its actual outputs: in the build folder, one folder a test,
// so that builds testing at the same time do not meet in the source.
fs::path ActualFolder(const SessionCase& c) {
  return fs::path(KVOR_SESSION_ACTUAL_DIR) / c.name;
}

// Compares the run's outputs with the case's expected files, or rewrites these. A difference
// fails the test, naming the output, and leaves the actual output in the test's ActualFolder.
class SessionCheck {
 public:
  SessionCheck(const SessionCase& c, const CaseFiles& files, bool updating)
      : case_(c), files_(files), updating_(updating) {}

  // An output that the case checks only when it has the expected file.
  void Text(const std::string& file, const std::string& actual) {
    const std::optional<fs::path> expected = files_.Find(file);
    if (!expected) return;
    Judge(file, TextDifference(ReadHostFile(expected->string()).value_or(""), actual), actual);
  }

  void Picture(const std::string& file, const fs::path& actual) {
    const std::optional<fs::path> expected = files_.Find(file);
    if (!expected) return;
    if (!fs::exists(actual)) {
      ADD_FAILURE() << case_.name << ": " << file << ": no screenshot was written";
      return;
    }
    Judge(file, PictureDifference(expected->string(), actual.string()),
          ReadHostFile(actual.string()).value_or(""));
  }

  // The exit status, 0 unless the case has a `status` file; updating writes the file only
  // for another status.
  void Status(int actual) {
    const std::optional<fs::path> file = files_.Find("status");
    const std::string expected = file ? ReadHostFile(file->string()).value_or("") : "0";
    if (updating_) {
      if (actual == 0) {
        files_.Remove("status");
      } else if (std::atoi(expected.c_str()) != actual) {
        files_.Write("status", std::to_string(actual) + "\n");
      }
    } else if (std::atoi(expected.c_str()) != actual) {
      ADD_FAILURE() << case_.name << ": the exit status is " << actual << ", expected "
                    << std::atoi(expected.c_str());
    }
  }

  // The working folder after the run holds exactly the files of after/, each the same.
  void Folder(const fs::path& work) {
    const std::set<std::string> expected = files_.Below("after");
    const std::set<std::string> left = FilesBelow(work);
    if (updating_) {
      for (const std::string& name : expected) {
        if (!left.contains(name)) files_.Remove("after/" + name);
      }
      for (const std::string& name : left) {
        const std::optional<std::string> bytes = ReadHostFile((work / name).string());
        const std::optional<fs::path> found = files_.Find("after/" + name);
        if (!found || ReadHostFile(found->string()) != bytes) {
          files_.Write("after/" + name, bytes.value_or(""));
        }
      }
      return;
    }
    for (const std::string& name : expected) {
      if (!left.contains(name)) {
        ADD_FAILURE() << case_.name << ": the session did not leave after/" << name;
      }
    }
    for (const std::string& name : left) {
      const std::string shown = "after/" + name;
      const std::string bytes = ReadHostFile((work / name).string()).value_or("");
      if (!expected.contains(name)) {
        WriteBytes(Actual(shown), bytes);
        ADD_FAILURE() << case_.name << ": the session left " << name
                      << ", which after/ does not hold (kept in " << Actual(shown).string() << ")";
      } else {
        Judge(shown, Difference(*files_.Find(shown), work / name), bytes);
      }
    }
  }

 private:
  static std::string Difference(const fs::path& expected, const fs::path& actual) {
    if (expected.extension() == ".png")
      return PictureDifference(expected.string(), actual.string());
    return TextDifference(ReadHostFile(expected.string()).value_or(""),
                          ReadHostFile(actual.string()).value_or(""));
  }

  fs::path Actual(const std::string& file) const { return ActualFolder(case_) / file; }

  // Rewrites the expected file when updating, else fails on a difference and writes the
  // actual output to the test's ActualFolder.
  void Judge(const std::string& file, const std::string& difference, const std::string& actual) {
    if (difference.empty()) return;
    if (updating_) {
      files_.Write(file, actual);
      return;
    }
    WriteBytes(Actual(file), actual);
    ADD_FAILURE() << case_.name << ": " << file << ": " << difference << " (actual in "
                  << Actual(file).string() << ")";
  }

  const SessionCase& case_;
  const CaseFiles& files_;
  const bool updating_;
};

class SessionTest : public ::testing::TestWithParam<SessionCase> {
 protected:
  // The program's run-time module (the window) is built beside the program, not beside this
  // test.
  static void SetUpTestSuite() { setenv("KVOR_MODULE_DIR", KVOR_BINARY_DIR "/src/main", 1); }
};

TEST_P(SessionTest, LeavesWhatTheCaseExpects) {
  const SessionCase& c = GetParam();
  const CaseFiles files(c);
  const bool updating = Updating();
  fs::remove_all(ActualFolder(c));
  ScratchDirectory scratch;
  const fs::path work = scratch.path() / "work";
  fs::create_directory(work);
  files.CopyBelow("before", work);
  fs::current_path(work);

  const bool screenshot = files.Find("screen.png").has_value();
  const SessionRun run = RunSession(c, files, screenshot, files.Find("tones").has_value());
  fs::current_path(scratch.path());
  if (run.status < 0) return;  // the case itself is wrong: already reported

  SessionCheck check(c, files, updating);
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
