// kvor in a web page: the printer emulator's pages for the page's print view, from a printer
// stream that the page hands in (a printout's, from the frontend, or the printer's file):
// which sheets a printout went on, each sheet's pixels, which the browser's own encoder makes
// a PNG page of, and sheets as one PDF, whose pages' drawings the browser packs in between.
// The pixels are those of the renderer's PNG pages (printer_emulator/page_raster.h), the PDF
// its PDF (printer_emulator/page_pdf.h). None of them waits, so the page may call them while
// the program waits.
#include <emscripten.h>

#include <functional>
#include <string>
#include <string_view>

#include "printer_emulator/page_pdf.h"
#include "printer_emulator/page_raster.h"
#include "printer_emulator/printer_emulator.h"
#include "web/page_bridge.h"

namespace {

// The last call's answer and its bytes, which the page reads before it calls again.
std::string answer;
std::string file_bytes;

std::string_view Stream(const char* bytes, int size) {
  return {bytes, static_cast<size_t>(size)};
}

// Hands sheets `first` to `last` of `stream` (those it has) to `take`; gives how many.
int ForSheets(std::string_view stream, int first, int last,
              const std::function<void(const PrintedPage&)>& take) {
  if (first < 0 || last < first) return 0;
  int taken = 0;
  const PageSink sink = [&](const PrintedPage& page, std::string&) {
    take(page);
    ++taken;
    return true;
  };
  PrintReport report;
  std::string error;
  PrintSheets(stream, first, last, sink, report, error);
  return taken;
}

}  // namespace

extern "C" {

// The sheets of the printer stream of `size` bytes at `stream` from the one that byte
// `from` went on, as JSON: {"first": F, "sheets": N}, the stream's sheets counted from 0, so
// that those from `from` on are F to N - 1 (none when N <= F).
EMSCRIPTEN_KEEPALIVE const char* KvorPrintoutSheets(const char* stream, int size, int from) {
  const std::string_view whole = Stream(stream, size);
  answer =
      "{\"first\":" + std::to_string(SheetUnderHead(whole.substr(0, static_cast<size_t>(from)))) +
      ",\"sheets\":" + std::to_string(CountPages(whole)) + "}";
  return answer.c_str();
}

// Sheet `sheet` of the stream at the renderer's default resolution, as JSON: {"width": W,
// "height": H}, its pixels KvorPrintoutFile's, W × H of them as RGBA, the grey of each in red,
// green and blue, opaque, as a canvas takes them; 0 × 0 when the stream has no such sheet.
EMSCRIPTEN_KEEPALIVE const char* KvorPrintoutSheet(const char* stream, int size, int sheet) {
  GreyImage pixels;
  ForSheets(Stream(stream, size), sheet, sheet, [&pixels](const PrintedPage& page) {
    pixels = RasterisePage(page, DefaultPngDotsPerInch);
  });
  file_bytes.resize(pixels.pixels.size() * 4);
  for (size_t k = 0; k < pixels.pixels.size(); ++k) {
    const auto level = static_cast<char>(pixels.pixels[k]);
    file_bytes[4 * k] = file_bytes[4 * k + 1] = file_bytes[4 * k + 2] = level;
    file_bytes[4 * k + 3] = static_cast<char>(255);
  }
  answer = "{\"width\":" + std::to_string(pixels.width) +
           ",\"height\":" + std::to_string(pixels.height) + "}";
  return answer.c_str();
}

// The drawings of sheets `first` to `first + count - 1` of the stream (those it has), the
// content streams of their PDF pages, for the page to pack: their sizes as JSON, [S1, S2,
// ...], the drawings one after the other KvorPrintoutFile's.
EMSCRIPTEN_KEEPALIVE const char* KvorPrintoutPdfPages(const char* stream, int size, int first,
                                                      int count) {
  file_bytes.clear();
  answer = "[";
  const int last = count > 0 ? first + count - 1 : first - 1;
  ForSheets(Stream(stream, size), first, last, [](const PrintedPage& page) {
    const std::string content = PdfPageContent(page);
    answer += (answer.size() > 1 ? "," : "") + std::to_string(content.size());
    file_bytes += content;
  });
  answer += "]";
  return answer.c_str();
}

// The PDF of `pages` pages whose drawings, packed as zlib streams when `packed` (else as
// KvorPrintoutPdfPages gave them), lie one after the other at `contents`, page k's
// `sizes[k]` bytes long; its size in bytes, the bytes KvorPrintoutFile's.
EMSCRIPTEN_KEEPALIVE int KvorPrintoutPdf(const char* contents, const int* sizes, int pages,
                                         int packed) {
  PdfDocument pdf;
  size_t at = 0;
  for (int k = 0; k < pages; ++k) {
    const auto length = static_cast<size_t>(sizes[k]);
    pdf.AddPageContent(std::string(contents + at, length), packed != 0);
    at += length;
  }
  file_bytes = pages > 0 ? pdf.Bytes() : "";
  return static_cast<int>(file_bytes.size());
}

EMSCRIPTEN_KEEPALIVE const char* KvorPrintoutFile() {
  return file_bytes.data();
}

}  // extern "C"
