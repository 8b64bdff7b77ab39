/*
 * Keeps the files of a growing print stream up to date, drawing again from the sheet that the new
 * bytes begin on. The stream is given whole on each call: its pages are counted and that sheet is
 * found before anything is drawn. The PDF route reuses the pages held in pdf_ from call to call,
 * while the PNG route holds no pages and leaves the files of earlier sheets alone.
 */
#include "printer_emulator/printout_files.h"

#include <algorithm>
#include <limits>

#include "host/ascii.h"
#include "host/output_file.h"
#include "host/png_image.h"

std::optional<PageFormat> PageFormatOfName(std::string_view path) {
  if (EndsWithIgnoringAsciiCase(path, ".pdf")) return PageFormat::Pdf;
  if (EndsWithIgnoringAsciiCase(path, ".png")) return PageFormat::Png;
  return std::nullopt;
}

std::string PngPagePath(const std::string& path, int page) {
  const std::string number = "-" + std::to_string(page);
  // A bare ".png" has no stem to number, so its page 1 becomes ".png-1.png".
  if (path.size() > 4 && PageFormatOfName(path) == PageFormat::Png) {
    return path.substr(0, path.size() - 4) + number + path.substr(path.size() - 4);
  }
  return path + number + ".png";
}

bool PrintoutFiles::Write(std::string_view stream, size_t from, PrintReport& report,
                          std::string& error) {
  report = PrintReport();
  if (stream.empty()) {
    error = "the printer stream is empty: there is no page to render";
    return false;
  }
  if (const int pages = CountPages(stream); pages > MaxRenderedPages) {
    error = "the printer stream makes " + std::to_string(pages) + " pages, more than the " +
            std::to_string(MaxRenderedPages) + " that are rendered at most";
    return false;
  }
  // A `from` past the end is cut by substr to the whole stream.
  const int first = SheetUnderHead(stream.substr(0, from));
  return format_ == PageFormat::Pdf ? WritePdf(stream, first, report, error)
                                    : WritePng(stream, first, report, error);
}

bool PrintoutFiles::WritePdf(std::string_view stream, int first, PrintReport& report,
                             std::string& error) {
  // The pages before `first` are finished: as they were drawn for the file before. Pages
  // that a failed write did not keep are drawn again.
  first = std::min(first, pdf_.Pages());
  pdf_.DropPagesFrom(first);
  const PageSink add = [this](const PrintedPage& page, std::string&) {
    pdf_.AddPage(page);
    return true;
  };
  // The result can be dropped because `add` accepts every page.
  PrintSheets(stream, first, std::numeric_limits<int>::max(), add, report, error);
  if (pdf_.Pages() == 0) return true;
  OutputFile output;
  if (WriteWholeOutput(path_, OutputName::Replace, pdf_.Bytes(), output)) return true;
  error = OutputFailureText(output);
  return false;
}

bool PrintoutFiles::WritePng(std::string_view stream, int first, PrintReport& report,
                             std::string& error) {
  int sheet = first;
  const PageSink write = [&](const PrintedPage& page, std::string& page_error) {
    // Sheets count from 0 but file names from 1: with `first` at 2, the first file is number 3.
    ++sheet;
    // The leading :: reaches the free function, which the member of the same name hides.
    return ::WritePng(PngPagePath(path_, sheet), RasterisePage(page, png_dots_per_inch_),
                      page_error);
  };
  return PrintSheets(stream, first, std::numeric_limits<int>::max(), write, report, error);
}
