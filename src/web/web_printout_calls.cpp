// kvor in a web page: the printer emulator's pages for the page's print view, from a printer
// stream that the page hands in (a printout's, from the frontend, or the printer's file):
// which sheets a printout went on, each sheet as a PNG page, and sheets as one PDF. The
// pixels are those of the renderer's PNG pages (printer_emulator/page_raster.h).
// None of them waits, so the page may call them while the program waits.
#include <emscripten.h>

#include <string>
#include <string_view>

#include "printer_emulator/page_files.h"
#include "printer_emulator/printer_emulator.h"
#include "web/page_bridge.h"

namespace {

// The last call's file, which the page reads before it calls again.
std::string file_bytes;

std::string_view Stream(const char* bytes, int size) {
  return {bytes, static_cast<size_t>(size)};
}

}  // namespace

extern "C" {

// The sheets of the printer stream of `size` bytes at `stream` from the one that byte
// `from` went on, as JSON: {"first": F, "sheets": N}, the stream's sheets counted from 0, so
// that those from `from` on are F to N - 1 (none when N <= F).
EMSCRIPTEN_KEEPALIVE const char* KvorPrintoutSheets(const char* stream, int size, int from) {
  const std::string_view whole = Stream(stream, size);
  file_bytes =
      "{\"first\":" + std::to_string(SheetUnderHead(whole.substr(0, static_cast<size_t>(from)))) +
      ",\"sheets\":" + std::to_string(CountPages(whole)) + "}";
  return file_bytes.c_str();
}

// Sheet `sheet` of the stream as a PNG page at the renderer's default resolution; its size
// in bytes (0 when the stream has no such sheet), the bytes KvorPrintoutFile's.
EMSCRIPTEN_KEEPALIVE int KvorPrintoutPng(const char* stream, int size, int sheet) {
  file_bytes = SheetPngFile(Stream(stream, size), sheet, DefaultPngDotsPerInch);
  return static_cast<int>(file_bytes.size());
}

// Sheets `first` to `first + count - 1` of the stream as one PDF; its size in bytes (0 when
// the stream has none of them), the bytes KvorPrintoutFile's.
EMSCRIPTEN_KEEPALIVE int KvorPrintoutPdf(const char* stream, int size, int first, int count) {
  file_bytes = SheetsPdfFile(Stream(stream, size), first, count);
  return static_cast<int>(file_bytes.size());
}

EMSCRIPTEN_KEEPALIVE const char* KvorPrintoutFile() {
  return file_bytes.data();
}

}  // extern "C"
