// Printed pages as the bytes of PNG and PDF files, in plain C++ with our own zlib stream:
// the web page's program has neither cairo nor libpng.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "printer_emulator/page_raster.h"
#include "printer_emulator/printer_emulator.h"

// A page as an 8-bit grey PNG, its resolution recorded (pHYs) so that a viewer shows it at
// 8.5 × 11 inches.
std::string GreyPngFile(const GreyPage& page, int dots_per_inch);

// Pages as a PDF of 612 × 792 points each, every dot a vector stroke as the PDF of
// page_drawing.h draws it: round dots 1.1 points across, a run of neighbouring dots of one
// strike count one stroke with round ends, each strike count painted at once with the
// darkness of its strikes, over white paper.
class PdfDocument {
 public:
  // What packs each page's content stream into a zlib stream; null leaves it unpacked.
  using Compressor = std::string (*)(std::string_view);
  explicit PdfDocument(Compressor compress = DefaultCompressor()) : compress_(compress) {}
  static Compressor DefaultCompressor();
  void AddPage(const PrintedPage& page);
  int Pages() const { return static_cast<int>(contents_.size()); }
  // The whole file, of the pages added (at least one).
  std::string Bytes() const;

 private:
  Compressor compress_;
  std::vector<std::string> contents_;  // each page's content stream, compressed
};

// Sheet `sheet` (counted from 0) of `stream` as GreyPngFile gives it; "" when the stream
// has no such sheet.
std::string SheetPngFile(std::string_view stream, int sheet, int dots_per_inch);
// Sheets `first` to `first + count - 1` of `stream`, those that it has, as one PDF; "" when
// it has none of them.
std::string SheetsPdfFile(std::string_view stream, int first, int count);
