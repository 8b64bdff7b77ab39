// The page writers side by side, on the system's heaviest printout (the whole text of 300
// lines of 49 characters, five pages): each PDF writer and each PNG encoder that the printer
// emulator could keep, timed and sized on the same pages, to choose one of each.
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/output_file.h"
#include "host/png_library.h"
#include "printer_emulator/page_files.h"
#include "printer_emulator/render.h"
#include "printer_emulator/system_printout.h"
#include "printer_emulator/zlib_stream.h"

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

const std::vector<PrintedPage>& FullTextPages() {
  static const std::vector<PrintedPage> pages = ParsePrinterStream(FullTextStream());
  return pages;
}

std::string ScratchPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// cairo's PDF, as kvor-render writes it today: the stream read, drawn and written.
void BM_PdfCairo(benchmark::State& state) {
  const std::string path = ScratchPath("kvor-writers-cairo.pdf");
  for (auto _ : state) {
    PrintReport report;
    std::string error;
    if (!RenderPrinterStream(FullTextStream(), path, {}, report, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_PdfCairo)->Unit(benchmark::kMillisecond);

template <int Level>
std::string Zlib(std::string_view data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), Level);
  out.resize(size);
  return out;
}

std::string OwnDeflate(std::string_view data) {
  return ZlibCompress(data);
}

// Our own PDF: the stream read, each page's content stream made and packed by `compress`
// (none, our own deflate, zlib at a level), the file written whole.
void BM_PdfOwn(benchmark::State& state) {
  const PdfDocument::Compressor compressors[] = {nullptr, OwnDeflate, Zlib<1>, Zlib<6>, Zlib<9>};
  const char* names[] = {"none", "own deflate", "zlib 1", "zlib 6", "zlib 9"};
  const PdfDocument::Compressor compress = compressors[state.range(0)];
  state.SetLabel(names[state.range(0)]);
  const std::string path = ScratchPath("kvor-writers-own.pdf");
  size_t bytes = 0;
  for (auto _ : state) {
    PdfDocument pdf(compress);
    PrintReport report;
    std::string error;
    PrintStream(
        FullTextStream(),
        [&pdf](const PrintedPage& page, std::string&) {
          pdf.AddPage(page);
          return true;
        },
        report, error);
    const std::string file = pdf.Bytes();
    bytes = file.size();
    OutputFile output;
    if (!WriteWholeOutput(path, OutputName::Replace, file, output)) {
      state.SkipWithError("cannot write");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  std::filesystem::remove(path);
}
BENCHMARK(BM_PdfOwn)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The five pages drawn as grey pixels at 240 pixels an inch, once, for the encoders.
const std::vector<GreyPage>& Rasters() {
  static const std::vector<GreyPage> rasters = [] {
    std::vector<GreyPage> all;
    for (const PrintedPage& page : FullTextPages()) all.push_back(RasterisePage(page, 240));
    return all;
  }();
  return rasters;
}

void BM_Rasterise240(benchmark::State& state) {
  for (auto _ : state) {
    for (const PrintedPage& page : FullTextPages()) {
      GreyPage raster = RasterisePage(page, 240);
      benchmark::DoNotOptimize(raster.pixels.data());
    }
  }
}
BENCHMARK(BM_Rasterise240)->Unit(benchmark::kMillisecond);

// Our own PNG (its own deflate of fixed codes), the five pages encoded.
void BM_PngOwn(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const GreyPage& raster : Rasters()) bytes += GreyPngFile(raster, 240).size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PngOwn)->Unit(benchmark::kMillisecond);

void AppendBytes(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}
void FlushNothing(png_structp) {}

// libpng's grey PNG of `raster` at a zlib level, with one filter or libpng's adaptive choice.
std::string LibpngGrey(const GreyPage& raster, int level, int filters) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "";
  }
  png_set_write_fn(png, &out, AppendBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(raster.width),
               static_cast<png_uint_32>(raster.height), 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, 9449, 9449, PNG_RESOLUTION_METER);
  png_set_compression_level(png, level);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_write_info(png, info);
  for (int y = 0; y < raster.height; ++y) {
    png_write_row(png, raster.pixels.data() + static_cast<size_t>(y) * raster.width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// libpng, the five pages encoded: zlib level and filters as the arguments give them.
void BM_PngLibpng(benchmark::State& state) {
  std::string error;
  if (!PngLibraryLoaded(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const int level = static_cast<int>(state.range(0));
  const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_UP, PNG_ALL_FILTERS};
  const char* names[] = {"no filter", "up", "adaptive"};
  state.SetLabel(std::string("level ") + std::to_string(level) + ", " + names[state.range(1)]);
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const GreyPage& raster : Rasters()) {
      bytes += LibpngGrey(raster, level, filters[state.range(1)]).size();
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PngLibpng)
    ->ArgsProduct({{1, 3, 6, 9}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
