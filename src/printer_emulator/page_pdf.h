// Printed pages as a PDF, the one PDF writer: the program's `--printer=FILE.pdf`, kvor-render's
// and the web page's. Every dot is a vector stroke, so that the pages print sharp at any
// printer's resolution, drawn as page_raster.h draws the pixels.
#pragma once

#include <string>
#include <vector>

#include "printer_emulator/printer_emulator.h"

// A page's drawing, the content stream of its PDF page: the paper, then round dots 1.1
// points across, a run of neighbouring dots of one strike count one stroke with round ends,
// each strike count painted at once with the darkness of its strikes.
std::string PdfPageContent(const PrintedPage& page);

// Pages as a PDF of 612 × 792 points each, drawn as PdfPageContent draws them. Each page's
// drawing is made once: a page added stays as it is.
class PdfDocument {
 public:
  // The page drawn, and packed by zlib where the host has it.
  void AddPage(const PrintedPage& page);
  // A page drawn before (PdfPageContent), `packed` as a zlib stream or not: the web page's,
  // whose program has no zlib and whose browser packs the drawing.
  void AddPageContent(std::string content, bool packed);
  int Pages() const { return static_cast<int>(contents_.size()); }
  // Drops the pages from `page` on (counted from 0), to be added again as they are now.
  void DropPagesFrom(int page);
  // The whole file, of the pages added (at least one).
  std::string Bytes() const;

 private:
  struct Content {
    std::string bytes;    // the page's content stream
    bool packed = false;  // as a zlib stream
  };
  std::vector<Content> contents_;
};
