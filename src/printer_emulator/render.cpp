/*
 * Renders a complete print stream in a single call, keeping nothing between calls.
 * RenderPrinterOutput takes the format from the name and calls RenderPrinterStream, which counts
 * the pages first and then sends them one by one through a sink to a PDF or PNG writer. Warnings
 * come back in the report.
 */
#include "printer_emulator/render.h"

#include <iostream>
#include <memory>

bool FormatFromPath(const std::string& path, PageFormat& format) {
  // For a shorter name the size minus 4 would wrap round and substr would throw.
  if (path.size() < 4) return false;
  std::string ending = path.substr(path.size() - 4);
  for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (ending == ".pdf") {
    format = PageFormat::Pdf;
  } else if (ending == ".png") {
    format = PageFormat::Png;
  } else {
    return false;
  }
  return true;
}

bool RenderPrinterStream(std::string_view stream, const std::string& path,
                         const RenderOptions& options, PrintReport& report, std::string& error) {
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
  std::unique_ptr<PageWriter> writer = options.format == PageFormat::Pdf
                                           ? MakePdfWriter(path)
                                           : MakePngWriter(path, options.png_dots_per_inch);
  const PageSink sink = [&writer](const PrintedPage& page, std::string& page_error) {
    return writer->AddPage(page, page_error);
  };
  // Finish runs only when the writer took every page; after a refused page the writer is destroyed
  // unfinished.
  return PrintStream(stream, sink, report, error) && writer->Finish(error);
}

bool RenderPrinterOutput(const std::string& stream, const std::string& path, std::string& error) {
  RenderOptions options;
  if (!FormatFromPath(path, options.format)) {
    error = path + ": the name must end in .pdf or .png";
    return false;
  }
  PrintReport report;
  const bool rendered = RenderPrinterStream(stream, path, options, report, error);
  // Printed after a failed rendering too; a stream refused before printing leaves the list empty.
  for (const std::string& warning : report.warnings) {
    std::cerr << "kvor: printer output: warning: " << warning << "\n";
  }
  return rendered;
}
