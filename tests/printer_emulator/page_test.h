// Helpers of the drawing tests: pages read back as pixels, and poppler's tools, which the
// PDF checks use where they are installed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/png_image.h"
#include "printer_emulator/printout_files.h"
#include "support/launcher.h"

struct PagePixels {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;

  // The red level (the pages are grey) of the pixel at x, y.
  int At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x].r; }
  // The darkest red level in a box.
  int Darkest(int x, int y, int box_width, int box_height) const {
    int darkest = 255;
    for (int row = y; row < y + box_height; ++row) {
      for (int column = x; column < x + box_width; ++column) {
        darkest = std::min(darkest, At(column, row));
      }
    }
    return darkest;
  }
};

inline PagePixels ReadPage(const std::string& path) {
  PagePixels page;
  std::string error;
  EXPECT_TRUE(ReadPngRgb(path, page.width, page.height, page.pixels, error)) << error;
  return page;
}

// The pages of `stream` written whole to `path`, as kvor-render writes them.
inline bool RenderStream(std::string_view stream, const std::string& path, PageFormat format,
                         PrintReport& report, std::string& error,
                         int dots_per_inch = DefaultPngDotsPerInch) {
  return PrintoutFiles(path, format, dots_per_inch).Write(stream, 0, report, error);
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The page count of a PDF, by poppler's pdfinfo (whose report stays in pdfinfo.txt); -1 when
// it cannot tell.
inline int PdfPageCount(const std::string& path) {
  const Launch pdfinfo =
      Launch({"pdfinfo", path}).Output(Stream::File("pdfinfo.txt")).Errors(Stream::AsOutput());
  if (RunToEnd(pdfinfo).exit_status != 0) return -1;
  std::istringstream info(ReadWholeFile("pdfinfo.txt"));
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("Pages:", 0) == 0) return std::atoi(line.substr(6).c_str());
  }
  return -1;
}
