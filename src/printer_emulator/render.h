// A printer stream rendered to pages in one call: what the renderer tool and the
// program's --printer=FILE.pdf and FILE.png use.
#pragma once

#include <string>
#include <string_view>

#include "printer_emulator/page_drawing.h"
#include "printer_emulator/printer_emulator.h"

// A stream that would make more pages than this is refused before any page is written: no
// printout of the system comes near it, and a file that is not a printer stream (whose
// bytes 12 are form feeds) would otherwise fill a folder with pages.
constexpr int MaxRenderedPages = 10000;

struct RenderOptions {
  PageFormat format = PageFormat::Pdf;
  int png_dots_per_inch = DefaultPngDotsPerInch;
};

// The format that the ending of `path` names, ".pdf" or ".png" in any letter case; false
// for any other name.
bool FormatFromPath(const std::string& path, PageFormat& format);

// Prints `stream` and writes its pages. False, with `error` set and no output left
// behind (the files of its names as they were), for an empty stream, a stream of too many
// pages, or an output that cannot be written (pages written before a failed PNG page stay).
// `report` holds the pages and the warnings either way.
bool RenderPrinterStream(std::string_view stream, const std::string& path,
                         const RenderOptions& options, PrintReport& report, std::string& error);

// The program's printer renderer: the format from the ending of `path`, PNG pages at the
// default resolution, and the emulator's warnings on standard error.
bool RenderPrinterOutput(const std::string& stream, const std::string& path, std::string& error);
