// The program killed (SIGKILL, which leaves it no chance to save) at random moments while it
// is typed at in real time: its window on SDL's dummy driver plays a key script paced by
// waits, and a start afterwards keeps the recovery copy left behind in KVOR.SAV. Each time,
// that is the whole text file of the text after some key, at most a second of typing before
// the kill: never torn, never older. Before each key the script copies the clipboard to a
// file of its own, which marks when the program took that key, on its own timeline. Trials
// run some at a time, each in a folder of its own, as they mostly wait.
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "charset/keyboard_layouts.h"
#include "recovery_fixture.h"
#include "support/sanitizer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTrials = 200;
constexpr int kAtOnce = 20;
// How much longer than the second the copy may come: a write takes a moment, and the host
// may keep the program from running for a while, more on a busy machine.
constexpr int64_t kSlackMs = 250;

// One trial's keys: letters and Enter, each after the wait before it.
struct TypedKey {
  std::string script;  // "a" or "{Enter}"
  char letter = 0;     // 0 for Enter
  int wait_ms = 0;     // the wait before it
};

std::vector<TypedKey> RandomKeys(std::mt19937& random) {
  std::vector<TypedKey> keys;
  const int count = std::uniform_int_distribution<int>(5, 40)(random);
  int line_length = 0;
  for (int i = 0; i < count; ++i) {
    TypedKey key;
    if (line_length >= 30 || (line_length > 0 && random() % 8 == 0)) {
      key.script = "{Enter}";
      line_length = 0;
    } else {
      key.letter = static_cast<char>('a' + random() % 26);
      key.script = std::string(1, key.letter);
      ++line_length;
    }
    key.wait_ms = i == 0 ? 0 : std::uniform_int_distribution<int>(10, 150)(random);
    keys.push_back(key);
  }
  return keys;
}

// The bytes of the text file of the text after `count` of `keys` under layout A.
std::string FileAfter(const std::vector<TypedKey>& keys, int count) {
  std::string bytes = "cyrillic\r\n";
  for (int i = 0; i < count; ++i) {
    const uint8_t letter = static_cast<uint8_t>(keys[i].letter);
    bytes += letter == 0 ? std::string("\r\n")
                         : std::string(1, static_cast<char>(KeyToGlyph[letter] + 32));
  }
  return bytes + "\r\n";
}

int64_t RealTimeMs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// When the file `path` was last written, in real time; none when it is not there.
std::optional<int64_t> WrittenMs(const fs::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return static_cast<int64_t>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
}

std::string Mark(size_t key) {
  return "took" + std::to_string(key) + ".txt";
}

// Runs one trial in `folder`; empty when it holds, else what went wrong.
std::string Trial(const fs::path& folder, unsigned seed) {
  std::mt19937 random(seed);
  fs::create_directories(folder);
  WriteHostFile((folder / "kvor.cfg").string(), "\r\nA\r\n16\r\n");
  const std::vector<TypedKey> keys = RandomKeys(random);
  int script_ms = 0;
  std::string script;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].wait_ms > 0) script += "{wait=" + std::to_string(keys[i].wait_ms) + "}";
    script += "{copy=" + Mark(i) + "}" + keys[i].script;
    script_ms += keys[i].wait_ms;
  }
  // After the script the window waits for the keyboard, which no one types at.
  WriteHostFile((folder / "keys.txt").string(), script);
  const int kill_after_ms = std::uniform_int_distribution<int>(0, script_ms + 1500)(random);

  Process window(ProgramIn(folder, {KVOR_PROGRAM, "--keys=keys.txt", "--mute"}, true));
  if (!window.Started()) return "the program could not be started";
  // The first key's mark: the editor asks for its first key.
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
  while (!fs::exists(folder / Mark(0)) && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(kill_after_ms));
  const int64_t killed_ms = RealTimeMs();
  const ProgramRun killed = window.Kill();
  if (Clock::now() >= deadline) {
    return "the script did not start: " +
           ReadHostFile((folder / "stderr.txt").string()).value_or("");
  }
  if (killed.signal == 0) return "the program ended before the kill";
  std::vector<std::optional<int64_t>> took;
  for (size_t i = 0; i < keys.size(); ++i) {
    took.push_back(WrittenMs(folder / Mark(i)));
    fs::remove(folder / Mark(i));
  }

  // A start that keeps a copy; its one key answers the notice, or moves the cursor.
  WriteHostFile((folder / "keys.txt").string(), "{Left}");
  RunToEnd(ProgramIn(folder, {KVOR_PROGRAM, "--headless", "--recovery", "--keys=keys.txt"}, false));
  // None when there was no copy to keep: the run was killed before its first.
  const std::optional<std::string> kept = ReadHostFile((folder / "KVOR.SAV").string());
  std::string left;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // A kill in the middle of a write leaves the replacement's new file; the copy in its
    // place is the one before.
    if (name.rfind(".kvor-save-", 0) == 0) continue;
    if (name != "kvor.cfg" && name != "keys.txt" && name != "stdout.txt" && name != "stderr.txt" &&
        name != "KVOR.SAV") {
      left += " " + name;
    }
  }
  if (!left.empty()) return "left after the start that kept the copy:" + left;

  // The text after `count` keys stood from the program's taking key count - 1 to its taking
  // key count: the copy may hold it when that key was taken before the kill and the next
  // one not taken until a second before the kill, or not at all.
  std::string accepted;
  for (size_t count = 0; count <= keys.size(); ++count) {
    if (count > 0 && (!took[count - 1] || *took[count - 1] > killed_ms)) continue;
    if (count < keys.size() && took[count] && *took[count] <= killed_ms - 1000 - kSlackMs) {
      continue;
    }
    const std::optional<std::string> expected =
        count == 0 ? std::nullopt : std::optional(FileAfter(keys, static_cast<int>(count)));
    if (kept == expected) return "";
    accepted += " " + std::to_string(count);
  }
  std::string taken;
  for (const std::optional<int64_t>& at : took) {
    taken += " " + (at ? std::to_string(*at - killed_ms) : std::string("-"));
  }
  return "KVOR.SAV is not the text after any of the keys" + accepted + ": " +
         ::testing::PrintToString(kept) + "; the keys taken, in ms from the kill:" + taken +
         "; the script: " + script;
}

TEST(Killed, TheRecoveryCopyIsAWholeTextOfAtMostASecondBefore) {
  // Against the clock, with a second's margin: the sanitizer build's program, several times
  // slower, would judge the machine's speed; the copy's own checks run there in-process.
  if (kSanitizedBuild) GTEST_SKIP() << "a test against the clock, for the optimised program";
  ScratchDirectory scratch;
  // The key maps of layout A, for the expected files.
  RunRecovering("", false);
  // The trials' folders are in memory where the host has it: the copy's sync to the disk is
  // then no wait, which the disks of a busy machine can make longer than the second.
  fs::path trials = scratch.path();
  if (std::error_code error; fs::is_directory("/dev/shm", error)) {
    trials = fs::path("/dev/shm") / scratch.path().filename();
    fs::create_directories(trials, error);
    if (error) trials = scratch.path();
  }
  std::mutex mutex;
  std::vector<std::string> failures;
  int next = 0;
  std::vector<std::thread> workers;
  const Clock::time_point start = Clock::now();
  for (int worker = 0; worker < kAtOnce; ++worker) {
    workers.emplace_back([&] {
      for (;;) {
        int trial = 0;
        {
          const std::lock_guard<std::mutex> lock(mutex);
          if (next == kTrials) return;
          trial = next++;
        }
        const unsigned seed = 1000 + static_cast<unsigned>(trial);
        const std::string failure = Trial(trials / ("trial" + std::to_string(trial)), seed);
        if (!failure.empty()) {
          const std::lock_guard<std::mutex> lock(mutex);
          failures.push_back("trial " + std::to_string(trial) + " (seed " + std::to_string(seed) +
                             "): " + failure);
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  if (trials != scratch.path()) fs::remove_all(trials);
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  std::cout << kTrials << " trials in "
            << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()
            << " ms\n";
}

}  // namespace
