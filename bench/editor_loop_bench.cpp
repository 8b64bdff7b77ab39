// The editor's main loop driven key by key, as a key script drives it: each key's turn is
// timed from the moment the program takes the key to the moment it asks for the next one,
// so it holds the readout's erasing and drawing, the command with its drawing and the
// cursor. Reported as median and 99th percentile per kind of key.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "editor/text_buffer.h"
#include "emulated_pc/machine.h"
#include "main/startup.h"
#include "main/system_reset.h"
#include "run/key_script.h"
#include "screen/glyph_images.h"

namespace {

using Clock = std::chrono::steady_clock;

// Feeds the keys one at a time and times every turn whose key `timed` picks, as the state
// stands when the key is taken.
class TimingFrontend : public Frontend {
 public:
  std::vector<BiosKey> keys;
  std::function<bool(const BiosKey&)> timed;
  std::vector<double> turns_us;

  void WaitForKey() override {
    const Clock::time_point now = Clock::now();
    if (timing_) {
      turns_us.push_back(std::chrono::duration<double, std::micro>(now - taken_).count());
    }
    if (next_ >= keys.size()) throw ProgramExit{0, false};
    const BiosKey key = keys[next_++];
    timing_ = timed(key);
    TheMachine().keys.Push(key);
    taken_ = Clock::now();
  }
  void Sleep(uint32_t ms) override { now_ms_ += ms; }
  uint64_t NowMs() override { return now_ms_; }
  void SetTone(uint32_t) override {}

 private:
  size_t next_ = 0;
  bool timing_ = false;
  Clock::time_point taken_;
  uint64_t now_ms_ = 0;
};

std::vector<BiosKey> Keys(const std::string& script) {
  std::vector<KeyScriptItem> items;
  KeyScriptError error;
  ParseKeyScript(script, items, error);
  std::vector<BiosKey> keys;
  for (const KeyScriptItem& item : items) keys.push_back(item.key);
  return keys;
}

// 300 lines of 49 random characters.
std::string FullText() {
  std::mt19937 random(7);
  std::string script;
  for (int line = 1; line <= 300; ++line) {
    for (int column = 1; column <= 49; ++column) {
      const char ch = static_cast<char>('!' + random() % 90);
      script += ch == '{' ? std::string("{{") : std::string(1, ch);
    }
    if (line < 300) script += "{Enter}";
  }
  return script;
}

// Runs the editor headless on the long or short page over `script`, timing the keys that
// `timed` picks; gives their turns in microseconds.
std::vector<double> TimeTurns(int page_lines, const std::string& script,
                              std::function<bool(const BiosKey&)> timed) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kvor-editor-bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  std::ofstream("kvor.cfg") << "\r\nA\r\n" << page_lines << "\r\n";
  auto frontend = std::make_unique<TimingFrontend>();
  TimingFrontend* timing = frontend.get();
  timing->keys = Keys(script);
  timing->timed = std::move(timed);
  MachineOptions options;
  options.headless = true;
  ResetSystem(std::move(options), std::move(frontend));
  try {
    StartUp();
    RunEditor(Commands);
  } catch (const ProgramExit&) {
  }
  return timing->turns_us;
}

void Report(benchmark::State& state, std::vector<double> turns_us) {
  std::sort(turns_us.begin(), turns_us.end());
  const auto at = [&](double fraction) {
    return turns_us[static_cast<size_t>(fraction * static_cast<double>(turns_us.size() - 1))];
  };
  state.counters["keys"] = static_cast<double>(turns_us.size());
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = turns_us.back();
}

bool IsTyped(const BiosKey& key) {
  return key.character >= 32 && key.character <= 126;
}

// Typing 300 lines of 49 characters in overwrite mode: every typed key.
void BM_TypedKey(benchmark::State& state) {
  std::vector<double> turns;
  for (auto _ : state) turns = TimeTurns(16, FullText(), IsTyped);
  Report(state, turns);
}
BENCHMARK(BM_TypedKey)->Iterations(1)->Unit(benchmark::kMillisecond);

// Typing in insert mode redraws the line: on the first page, a character inserted at the
// start of lines that grow to 48 characters.
void BM_InsertedKey(benchmark::State& state) {
  std::string script = "{Ins}";
  for (int line = 1; line <= 16; ++line) {
    for (int i = 0; i < 48; ++i) script += "x{Home}";
    if (line < 16) script += "{Enter}";
  }
  std::vector<double> turns;
  for (auto _ : state) turns = TimeTurns(16, script, IsTyped);
  Report(state, turns);
}
BENCHMARK(BM_InsertedKey)->Iterations(1)->Unit(benchmark::kMillisecond);

// Cursor moves within a full page: Left, Right, Up, Down, Home and End, none of which
// changes the page.
void BM_CursorMove(benchmark::State& state) {
  std::string script = FullText() + "{PgUp}";
  const std::string round = "{Right}{Right}{Down}{End}{Left}{Down}{Home}{Up}{Up}{Down}";
  for (int i = 0; i < 3000; ++i) script += round;
  std::vector<double> turns;
  for (auto _ : state) {
    bool filled = false;
    turns = TimeTurns(16, script, [&filled](const BiosKey& key) {
      // The PgUp after the text marks the start of the moves.
      if (key.scan == 0x49) filled = true;
      return filled && key.scan != 0x49 && key.character == 0;
    });
  }
  Report(state, turns);
}
BENCHMARK(BM_CursorMove)->Iterations(1)->Unit(benchmark::kMillisecond);

// Page changes over 300 full lines: PgUp from row 1 and PgDn from the bottom row.
void BM_PageChange(benchmark::State& state) {
  const int page_lines = static_cast<int>(state.range(0));
  std::string script = FullText();
  for (int i = 0; i < 100; ++i) {
    for (int k = 0; k < 300 / page_lines + 1; ++k) script += "{PgUp}";
    for (int k = 0; k < 2 * (300 / page_lines + 1); ++k) script += "{PgDn}";
  }
  std::vector<double> turns;
  for (auto _ : state) {
    turns = TimeTurns(page_lines, script, [page_lines](const BiosKey& key) {
      if (key.scan == 0x49) return CursorRow == 1 && Editor.CurrentLine > 1;
      if (key.scan == 0x51) return CursorRow == page_lines && Editor.CurrentLine < Editor.LineCount;
      return false;
    });
  }
  Report(state, turns);
}
BENCHMARK(BM_PageChange)->Arg(16)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
