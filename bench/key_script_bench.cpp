// The key-script parser over 4 MB scripts: named keys all on one line (where the parser
// once searched for the line end from every brace, 42 s) and one key a line.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/key_script.h"

namespace {

void Parse(benchmark::State& state, const std::string& script) {
  for (auto _ : state) {
    std::vector<KeyScriptItem> items;
    KeyScriptError error;
    if (!ParseKeyScript(script, items, error)) state.SkipWithError(error.message.c_str());
    benchmark::DoNotOptimize(items.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(script.size()));
}

void BM_FourMegabytesOfF1OnOneLine(benchmark::State& state) {
  std::string script;
  while (script.size() < 4 * 1024 * 1024) script += "{F1}";
  Parse(state, script);
}
BENCHMARK(BM_FourMegabytesOfF1OnOneLine)->Unit(benchmark::kMillisecond);

void BM_FourMegabytesOfF1OneALine(benchmark::State& state) {
  std::string script;
  while (script.size() < 4 * 1024 * 1024) script += "{F1}\n";
  Parse(state, script);
}
BENCHMARK(BM_FourMegabytesOfF1OneALine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
