// Printed pages written as an 8-pin printer puts them on paper: round dots of about the
// pin's size, 1/72 inch across, so that neighbouring dots 1/120 inch apart run together; ink
// that darkens where passes strike again; characters in the dots of the printer's draft
// font, 10 characters an inch, in the same ink. To a PDF of all pages, its dots cairo's
// vector strokes, or one PNG a page, the grey pages of page_files.h (which the web page
// makes alike).
#pragma once

#include <memory>
#include <string>

#include "printer_emulator/page_raster.h"
#include "printer_emulator/printer_emulator.h"

enum class PageFormat { Pdf, Png };

// Writes pages in order. The file (for PNG, each page's file) is created when its page is
// added, so a writer given no page leaves nothing behind.
class PageWriter {
 public:
  virtual ~PageWriter() = default;
  // False with `error` set ("FILE: reason") when the page cannot be written.
  virtual bool AddPage(const PrintedPage& page, std::string& error) = 0;
  // Completes the output. A file left incomplete by a failure is dropped, by Finish or when
  // the writer is destroyed unfinished, and the file of its name is left as it was.
  virtual bool Finish(std::string& error) = 0;
};

std::unique_ptr<PageWriter> MakePdfWriter(const std::string& path);
std::unique_ptr<PageWriter> MakePngWriter(const std::string& path, int dots_per_inch);

// The file of PNG page `page` (counted from 1) for the output name `path`: "out.png" gives
// "out-1.png", "out-2.png", ... (the ending keeps its letter case); a name that does not
// end in ".png" gets "-1.png", "-2.png", ... appended. Pages are numbered even when there
// is only one.
std::string PngPagePath(const std::string& path, int page);
