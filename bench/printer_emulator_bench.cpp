// The printer emulator on the system's heaviest printout: the whole text of 300 lines of
// 49 characters (five pages), read into pages, and rendered to PDF and to PNG pages.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "printer_emulator/printout_files.h"
#include "printer_emulator/system_printout.h"

namespace {

const std::string& FullTextStream() {
  static const std::string stream = [] {
    const std::string keys = "Shirokaya elektrifikaciya yuzhnyh guberniy dast moshchnyy";
    std::vector<std::string> lines;
    for (int n = 0; n < 300; ++n) lines.push_back(keys.substr(n % 8, 49));
    return PrintedText(lines);
  }();
  return stream;
}

std::string ScratchPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

void BM_ParseFullText(benchmark::State& state) {
  const std::string& stream = FullTextStream();
  for (auto _ : state) {
    PrintReport report;
    std::string error;
    PrintStream(
        stream,
        [](const PrintedPage& page, std::string&) {
          benchmark::DoNotOptimize(&page);
          return true;
        },
        report, error);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_ParseFullText)->Unit(benchmark::kMillisecond);

// The whole stream to one PDF of five pages; the time a page is a fifth of it.
void BM_RenderFullTextPdf(benchmark::State& state) {
  const std::string path = ScratchPath("kvor-bench-printout.pdf");
  for (auto _ : state) {
    PrintReport report;
    std::string error;
    if (!PrintoutFiles(path, PageFormat::Pdf).Write(FullTextStream(), 0, report, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_RenderFullTextPdf)->Unit(benchmark::kMillisecond);

// The five pages as PNG at the given resolution.
void BM_RenderFullTextPng(benchmark::State& state) {
  const std::string path = ScratchPath("kvor-bench-printout.png");
  const int dots_per_inch = static_cast<int>(state.range(0));
  for (auto _ : state) {
    PrintReport report;
    std::string error;
    if (!PrintoutFiles(path, PageFormat::Png, dots_per_inch)
             .Write(FullTextStream(), 0, report, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  for (int page = 1; page <= 5; ++page) std::filesystem::remove(PngPagePath(path, page));
}
BENCHMARK(BM_RenderFullTextPng)->Arg(72)->Arg(DefaultPngDotsPerInch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
