// F6 on a full text, 300 lines of 49 characters: the system's PrintText sending its stream
// to the default printer file, and the printer emulator rendering that same stream to PDF.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "charset/keyboard_layouts.h"
#include "editor/text_buffer.h"
#include "main/system_reset.h"
#include "print/printer_output.h"
#include "printer_emulator/printout_files.h"
#include "run/headless.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own, the current directory while the benchmarks run, for LPT1.PRN.
const fs::path& WorkFolder() {
  static const fs::path folder = [] {
    fs::path path =
        fs::temp_directory_path() / ("kvor-print-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
    fs::current_path(path);
    return path;
  }();
  return folder;
}

// The system afresh, layout A, with 300 lines of 49 characters; the printer file is
// emptied at the first byte printed after this.
void StartWithFullText() {
  static std::ostringstream console;
  MachineOptions options;
  options.headless = true;
  ResetSystem(std::move(options), std::make_unique<HeadlessFrontend>(console));
  LayoutLetter = 'A';
  BuildKeyMaps();
  const std::string keys = "Shirokaya elektrifikaciya yuzhnyh guberniy dast moshchnyy";
  for (uint16_t n = 1; n <= MaxLineCount; ++n) {
    const std::string line = keys.substr(n % 8, MaxLineLength);
    TextBuffer[n].length = static_cast<uint8_t>(line.size());
    std::copy(line.begin(), line.end(), TextBuffer[n].characters);
  }
  Editor.LineCount = MaxLineCount;
}

void BM_PrintFullTextToFile(benchmark::State& state) {
  WorkFolder();
  for (auto _ : state) {
    state.PauseTiming();
    StartWithFullText();
    state.ResumeTiming();
    PrintText();
  }
  const auto bytes = fs::file_size("LPT1.PRN");
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PrintFullTextToFile)->Unit(benchmark::kMillisecond);

// The stream of the benchmark above (five pages) to one PDF; a page is a fifth of the time.
void BM_RenderPrintedTextToPdf(benchmark::State& state) {
  WorkFolder();
  StartWithFullText();
  PrintText();
  std::ifstream in("LPT1.PRN", std::ios::binary);
  const std::string stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int pages = 0;
  for (auto _ : state) {
    PrintReport report;
    std::string error;
    if (!PrintoutFiles("printout.pdf", PageFormat::Pdf).Write(stream, 0, report, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    pages = report.pages;
  }
  state.counters["pages"] = pages;
  state.counters["pdf_bytes"] = static_cast<double>(fs::file_size("printout.pdf"));
}
BENCHMARK(BM_RenderPrintedTextToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(WorkFolder());
  return 0;
}
