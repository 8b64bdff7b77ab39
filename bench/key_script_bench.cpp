// The key-script parser over 4 MB scripts: named keys all on one line (where the parser
// once searched for the line end from every brace, 42 s) and one key a line. A script is
// checked whole when it is loaded (ParseKeyScript) and read again item by item as it is
// played (NextKeyScriptItem). And a script's long waits played on the virtual clock of a
// headless run: 20,000 waits of an hour before one key.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "emulated_pc/dos.h"
#include "run/headless.h"
#include "run/key_script.h"
#include "run/machine_run.h"

namespace {

void Check(benchmark::State& state, const std::string& script) {
  for (auto _ : state) {
    KeyScript parsed;
    KeyScriptError error;
    if (!ParseKeyScript(script, parsed, error)) state.SkipWithError(error.message.c_str());
    benchmark::DoNotOptimize(parsed.text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(script.size()));
}

void Play(benchmark::State& state, const std::string& script) {
  KeyScript parsed;
  KeyScriptError error;
  if (!ParseKeyScript(script, parsed, error)) state.SkipWithError(error.message.c_str());
  for (auto _ : state) {
    KeyScriptPlace place;
    KeyScriptItem item;
    while (NextKeyScriptItem(parsed, place, item)) benchmark::DoNotOptimize(item.key);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(script.size()));
}

std::string FourMegabytesOf(const std::string& piece) {
  std::string script;
  while (script.size() < 4 * 1024 * 1024) script += piece;
  return script;
}

void BM_FourMegabytesOfF1OnOneLine(benchmark::State& state) {
  Check(state, FourMegabytesOf("{F1}"));
}
BENCHMARK(BM_FourMegabytesOfF1OnOneLine)->Unit(benchmark::kMillisecond);

void BM_FourMegabytesOfF1OneALine(benchmark::State& state) {
  Check(state, FourMegabytesOf("{F1}\n"));
}
BENCHMARK(BM_FourMegabytesOfF1OneALine)->Unit(benchmark::kMillisecond);

void BM_FourMegabytesOfLetters(benchmark::State& state) {
  Check(state, FourMegabytesOf("a"));
}
BENCHMARK(BM_FourMegabytesOfLetters)->Unit(benchmark::kMillisecond);

void BM_FourMegabytesOfF1Played(benchmark::State& state) {
  Play(state, FourMegabytesOf("{F1}"));
}
BENCHMARK(BM_FourMegabytesOfF1Played)->Unit(benchmark::kMillisecond);

// 20,000 waits of an hour, then the key that the program reads after them: each wait moves
// the virtual clock on in one step.
void BM_TwentyThousandHourLongWaits(benchmark::State& state) {
  std::string script;
  for (int i = 0; i < 20'000; ++i) script += "{wait=3600000}";
  script += "a";
  KeyScript parsed;
  KeyScriptError error;
  if (!ParseKeyScript(script, parsed, error)) state.SkipWithError(error.message.c_str());
  std::ostringstream console;
  for (auto _ : state) {
    MachineOptions options;
    options.headless = true;
    StartMachine(options, std::make_unique<HeadlessFrontend>(console), parsed);
    benchmark::DoNotOptimize(ReadConsoleChar());
  }
}
BENCHMARK(BM_TwentyThousandHourLongWaits)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
