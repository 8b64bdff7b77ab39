// A printer stream's pages as files, PDF or PNG, chosen by the file's name: the program's
// `--printer=FILE.pdf` and `FILE.png`, which are brought up to date at the end of every print
// job, and kvor-render's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "printer_emulator/page_pdf.h"
#include "printer_emulator/page_raster.h"
#include "printer_emulator/printer_emulator.h"

enum class PageFormat { Pdf, Png };

// The format that the ending of `path` names, ".pdf" or ".png" in any letter case; none for
// any other name. The one place where a name says that the pages are wanted.
std::optional<PageFormat> PageFormatOfName(std::string_view path);

// The file of PNG page `page` (counted from 1) for the output name `path`: "out.png" gives
// "out-1.png", "out-2.png", ... (the ending keeps its letter case); a name that does not
// end in ".png" gets "-1.png", "-2.png", ... appended. Pages are numbered even when there
// is only one.
std::string PngPagePath(const std::string& path, int page);

// A stream that would make more pages than this is refused before any page is written: no
// printout of the system comes near it, and a file that is not a printer stream (whose
// bytes 12 are form feeds) would otherwise fill a folder with pages.
constexpr int MaxRenderedPages = 10000;

// The pages of a stream that grows, written as files each time it has grown: a PDF of all
// its pages, or a PNG file a page. Each file takes the place of the file of its name only
// once it is complete (output_file.h), so a reader never finds a part of one.
class PrintoutFiles {
 public:
  PrintoutFiles(std::string path, PageFormat format, int png_dots_per_inch = DefaultPngDotsPerInch)
      : path_(std::move(path)), format_(format), png_dots_per_inch_(png_dots_per_inch) {}

  // Writes the pages of `stream` from the sheet that its byte `from` went on, which are
  // those that the bytes from `from` on changed: the PDF again whole (the pages before that
  // sheet as they were drawn before), or the PNG files of those sheets. A stream that gives
  // no page writes nothing. False, with `error` set, for an empty stream, a stream of too
  // many pages, or a file that cannot be written: that file is then as it was (PNG files
  // written before it are the new ones). `report` holds the warnings about the stream.
  bool Write(std::string_view stream, size_t from, PrintReport& report, std::string& error);

 private:
  bool WritePdf(std::string_view stream, int first, PrintReport& report, std::string& error);
  bool WritePng(std::string_view stream, int first, PrintReport& report, std::string& error);

  std::string path_;
  PageFormat format_;
  int png_dots_per_inch_;
  PdfDocument pdf_;  // the PDF's pages as last written
};
