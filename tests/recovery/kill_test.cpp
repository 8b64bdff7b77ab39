// The program killed (SIGKILL, which leaves it no chance to save) at random moments while it
// is typed at in real time: its window on SDL's dummy driver plays a key script paced by
// waits, and a start afterwards keeps the recovery copy left behind in KVOR.SAV. Each time,
// that is the whole text file of the text after some key typed at most a second of typing
// before the kill: never torn, never older. Trials run some at a time, each in a folder of
// its own, as they mostly wait.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "charset/keyboard_layouts.h"
#include "recovery_fixture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTrials = 200;
constexpr int kAtOnce = 10;
// How much later than the script's own time a key may come, and how much longer than the
// second a write of the copy may take: the window's waits and the host's scheduler lag a
// little, more on a busy machine.
constexpr int kSlackMs = 250;
// How soon after a key is typed, at most, the program has taken it: the test sees the
// script's start this much late at the most.
constexpr int kSeenLateMs = 20;

// One trial's keys: letters and Enter, each after the wait before it.
struct TypedKey {
  std::string script;  // "a" or "{Enter}"
  char letter = 0;     // 0 for Enter
  int at_ms = 0;       // its time in the script, from the first key
};

std::vector<TypedKey> RandomKeys(std::mt19937& random) {
  std::vector<TypedKey> keys;
  const int count = std::uniform_int_distribution<int>(5, 40)(random);
  int at_ms = 0;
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
    key.at_ms = at_ms;
    keys.push_back(key);
    at_ms += std::uniform_int_distribution<int>(10, 150)(random);
  }
  return keys;
}

// The bytes of the text file of the text after `count` of `keys` under layout A.
std::string FileAfter(const std::vector<TypedKey>& keys, int count) {
  std::string bytes = "cyrillic\r\n";
  for (int i = 0; i < count; ++i) {
    bytes += keys[i].letter == 0
                 ? std::string("\r\n")
                 : std::string(
                       1, static_cast<char>(KeyToGlyph[static_cast<uint8_t>(keys[i].letter)] + 32));
  }
  return bytes + "\r\n";
}

// Runs one trial in `folder`; empty when it holds, else what went wrong.
std::string Trial(const fs::path& folder, unsigned seed) {
  std::mt19937 random(seed);
  fs::create_directories(folder);
  WriteHostFile((folder / "kvor.cfg").string(), "\r\nA\r\n16\r\n");
  const std::vector<TypedKey> keys = RandomKeys(random);
  // The copy of the clipboard, written as the editor first asks for a key, marks the
  // script's start: the first key follows at once.
  std::string script = "{copy=start.txt}";
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) script += "{wait=" + std::to_string(keys[i].at_ms - keys[i - 1].at_ms) + "}";
    script += keys[i].script;
  }
  // After the script the window waits for the keyboard, which no one types at.
  WriteHostFile((folder / "keys.txt").string(), script);
  const int kill_after_ms = std::uniform_int_distribution<int>(0, keys.back().at_ms + 1500)(random);

  const pid_t pid = Spawn(folder, {KVOR_PROGRAM, "--keys=keys.txt", "--mute"}, true);
  if (pid < 0) return "the program could not be started";
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
  while (!fs::exists(folder / "start.txt") && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const Clock::time_point started = Clock::now();
  std::this_thread::sleep_until(started + std::chrono::milliseconds(kill_after_ms));
  const Clock::time_point killed = Clock::now();
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (started >= deadline) {
    return "the script did not start: " +
           ReadHostFile((folder / "stderr.txt").string()).value_or("");
  }
  if (!WIFSIGNALED(status)) return "the program ended before the kill";
  const int killed_at_ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(killed - started).count());

  // A start that keeps a copy; its one key answers the notice, or moves the cursor.
  fs::remove(folder / "start.txt");
  WriteHostFile((folder / "keys.txt").string(), "{Left}");
  const pid_t recovery =
      Spawn(folder, {KVOR_PROGRAM, "--headless", "--recovery", "--keys=keys.txt"}, false);
  waitpid(recovery, &status, 0);
  const std::string kept = ReadHostFile((folder / "KVOR.SAV").string()).value_or("");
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

  // The text after `count` keys stood from key count - 1 to key count: it may be what the
  // copy holds if that was within the last second before the kill, and the key typed.
  const int count_max = static_cast<int>(keys.size());
  std::string accepted;
  for (int count = 0; count <= count_max; ++count) {
    const bool typed = count == 0 || keys[count - 1].at_ms <= killed_at_ms + kSeenLateMs;
    const bool recent = count == count_max || keys[count].at_ms > killed_at_ms - 1000 - kSlackMs;
    if (!typed || !recent) continue;
    const std::string expected = count == 0 ? "" : FileAfter(keys, count);
    if (kept == expected) return "";
    accepted += " " + std::to_string(count);
  }
  return "killed " + std::to_string(killed_at_ms) + " ms after the start, of " +
         std::to_string(keys.size()) + " keys, the last at " + std::to_string(keys.back().at_ms) +
         " ms: KVOR.SAV is not the text after any of the keys" + accepted + ": " +
         ::testing::PrintToString(kept) + "; the script: " + script;
}

TEST(Killed, TheRecoveryCopyIsAWholeTextOfAtMostASecondBefore) {
  ScratchDirectory scratch;
  // The key maps of layout A, for the expected files.
  RunRecovering("", false);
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
        const std::string failure = Trial(scratch.path() / ("trial" + std::to_string(trial)), seed);
        if (!failure.empty()) {
          const std::lock_guard<std::mutex> lock(mutex);
          failures.push_back("trial " + std::to_string(trial) + " (seed " + std::to_string(seed) +
                             "): " + failure);
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  std::cout << kTrials << " trials in "
            << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()
            << " ms\n";
}

}  // namespace
