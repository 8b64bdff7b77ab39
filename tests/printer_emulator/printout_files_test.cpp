// The pages of a stream as files: each PNG file is its own sheet with its resolution, the
// sheets that the web page draws are those files' pixels, the files of a stream that grows
// job by job are those of the whole stream written at once (only the sheets that a job went
// on written again), and the ink darkens with each strike.
#include "printer_emulator/printout_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "page_test.h"
#include "printer_emulator/system_printout.h"
#include "support/headless_machine.h"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// ESC L with `data` as its dot columns.
std::string Image(const std::string& data) {
  return "\x1bL"s + static_cast<char>(data.size() % 256) + static_cast<char>(data.size() / 256) +
         data;
}

// One strike takes 70 % of the light, and each further strike 70 % of what is left, up to
// four: where the dot covers a pixel wholly, 255 × 0.3, 0.09, 0.027 and 0.0081, rounded.
// At 240 pixels an inch the dot of line 1 (column 0, row 36) has its middle at 1.0 across
// and 121.7 down, and its radius of 1.8 pixels covers pixel 1 of row 121 wholly.
TEST(PageRaster, EachStrikeDarkensTheDot) {
  const struct {
    int strikes;
    int level;
  } cases[] = {{1, 77}, {2, 23}, {3, 7}, {4, 2}, {5, 2}};
  for (const auto& c : cases) {
    std::string stream;
    for (int k = 0; k < c.strikes; ++k) stream += Image("\x80") + "\r";
    const GreyImage page = RasterisePage(ParsePrinterStream(stream).at(0), 240);
    EXPECT_EQ(page.pixels[121 * 2040 + 1], c.level) << c.strikes << " strikes";
    EXPECT_EQ(page.pixels[121 * 2040 + 5], 255) << c.strikes << " strikes";
  }
}

class PrintoutFilesTest : public ::testing::Test {
 protected:
  ScratchDirectory scratch_;
};

// Three sheets, each with one dot of its own at the top of form (pin row 36): sheet k's
// (counted from 0) in dot column 120 × k, the blanks before it taking the head 1 inch on
// for each sheet.
std::string ThreeSheets() {
  return Image("\x80") + "\f" + std::string(10, ' ') + Image("\x80") + "\f" + std::string(20, ' ') +
         Image("\x80");
}

// Sheet `sheet` of `stream` alone, drawn as the web page draws the sheet it asks for.
GreyImage SheetAlone(const std::string& stream, int sheet, int dots_per_inch) {
  GreyImage drawn;
  PrintReport report;
  std::string error;
  PrintSheets(
      stream, sheet, sheet,
      [&](const PrintedPage& page, std::string&) {
        EXPECT_EQ(drawn.width, 0) << "more than sheet " << sheet;
        drawn = RasterisePage(page, dots_per_inch);
        return true;
      },
      report, error);
  return drawn;
}

// Each PNG file is its own sheet: it has its own dot and neither of the others', at the
// default resolution and at one whose sheet is no whole number of pixels wide (637.5,
// rounded up), its size and resolution (in pixels a metre) recorded; there is no fourth.
// The sheet that the web page draws alone is the file's pixels, so the page's sheets are the
// renderer's pages in the same order.
TEST_F(PrintoutFilesTest, EachPngFileIsItsOwnSheet) {
  const std::string stream = ThreeSheets();
  ASSERT_EQ(CountPages(stream), 3);
  // A dot's middle lies at (2c + 1) / 240 inch across and (2r + 1) / 144 inch down: the
  // pixels that hold the three dots' middles, at 240 dpi (1.0, 241.0 and 481.0 across,
  // 121.7 down) and at 75 (0.3, 75.3 and 150.3 across, 38.0 down).
  const struct {
    int dpi;
    int width, height;
    int dot_x[3];
    int dot_y;
    std::string resolution;  // the pHYs chunk's type and body
  } cases[] = {
      {240, 2040, 2640, {1, 241, 481}, 121, "pHYs\x00\x00\x24\xE9\x00\x00\x24\xE9\x01"s},
      {75, 638, 825, {0, 75, 150}, 38, "pHYs\x00\x00\x0B\x89\x00\x00\x0B\x89\x01"s},
  };
  for (const auto& c : cases) {
    PrintReport report;
    std::string error;
    ASSERT_TRUE(RenderStream(stream, "desktop.png", PageFormat::Png, report, error, c.dpi))
        << error;
    EXPECT_FALSE(fs::exists(PngPagePath("desktop.png", 4)));
    for (int sheet = 0; sheet < 3; ++sheet) {
      const std::string path = PngPagePath("desktop.png", sheet + 1);
      EXPECT_NE(ReadWholeFile(path).find(c.resolution), std::string::npos)
          << "sheet " << sheet << " at " << c.dpi;
      const PagePixels page = ReadPage(path);
      ASSERT_EQ(page.width, c.width);
      ASSERT_EQ(page.height, c.height);
      for (int dot = 0; dot < 3; ++dot) {
        EXPECT_EQ(page.At(c.dot_x[dot], c.dot_y) < 255, dot == sheet)
            << "the dot of sheet " << dot << " on sheet " << sheet << " at " << c.dpi;
      }
      const GreyImage alone = SheetAlone(stream, sheet, c.dpi);
      ASSERT_EQ(alone.pixels.size(), page.pixels.size());
      size_t differing = 0;
      for (size_t k = 0; k < alone.pixels.size(); ++k) {
        differing += alone.pixels[k] != page.pixels[k].r;
      }
      EXPECT_EQ(differing, 0u) << "sheet " << sheet << " at " << c.dpi;
    }
    EXPECT_EQ(SheetAlone(stream, 3, c.dpi).width, 0);
  }
}

// The chart and a text of 120 lines after it on three sheets: the chart's 22 line positions
// and the text's two pages of 60 lines and 6 line ends run over two perforations.
std::string Printout() {
  std::vector<std::string> lines;
  for (int n = 0; n < 120; ++n)
    lines.push_back("qwertyuiop[]asdfghjkl;'zxcvbnm,./ " + std::to_string(n));
  return PrintedChart(false) + PrintedText(lines);
}

// A stream written job by job, each time from where the job began, gives the files of the
// whole stream written at once: the PDF with every sheet, the PNG files of every sheet. A
// job that goes on on the sheet where the one before ended writes that sheet again with
// both; the PNG files of the sheets before it are not written again.
TEST_F(PrintoutFilesTest, AStreamWrittenJobByJobGivesTheFilesOfTheWholeStream) {
  const std::string chart = PrintedChart(false);
  const std::string whole = Printout();
  ASSERT_EQ(SheetUnderHead(chart), 0) << "the text goes on on the chart's sheet";
  for (const PageFormat format : {PageFormat::Pdf, PageFormat::Png}) {
    const bool pdf = format == PageFormat::Pdf;
    SCOPED_TRACE(pdf ? "PDF" : "PNG");
    PrintReport report;
    std::string error;
    ASSERT_TRUE(RenderStream(whole, pdf ? "whole.pdf" : "whole.png", format, report, error))
        << error;
    PrintoutFiles jobs(pdf ? "jobs.pdf" : "jobs.png", format);
    ASSERT_TRUE(jobs.Write(chart, 0, report, error)) << error;
    if (pdf) {
      EXPECT_EQ(PdfPageCount("jobs.pdf"), 1);
    } else {
      EXPECT_FALSE(fs::exists("jobs-2.png"));
    }
    ASSERT_TRUE(jobs.Write(whole, chart.size(), report, error)) << error;
    if (pdf) {
      EXPECT_TRUE(ReadWholeFile("jobs.pdf") == ReadWholeFile("whole.pdf"));
      continue;
    }
    for (int page = 1; page <= 3; ++page) {
      EXPECT_TRUE(ReadWholeFile(PngPagePath("jobs.png", page)) ==
                  ReadWholeFile(PngPagePath("whole.png", page)))
          << "page " << page;
    }
    EXPECT_FALSE(fs::exists("jobs-4.png"));
    // Another printout, from the top of form of the fourth sheet: the first three stay.
    std::ofstream("jobs-1.png") << "as it was";
    const std::string more = whole + "\f" + Image("\x80");
    ASSERT_TRUE(jobs.Write(more, whole.size(), report, error)) << error;
    EXPECT_EQ(ReadWholeFile("jobs-1.png"), "as it was");
    EXPECT_TRUE(fs::exists("jobs-4.png"));
  }
}

// A PDF that could not be written is as it was, and the next write from the same place (a
// refused job is cut off the stream) gives the file of its whole stream: the sheets that the
// failed write drew are not kept.
TEST_F(PrintoutFilesTest, APdfThatCouldNotBeWrittenIsWrittenWholeNextTime) {
  const std::string first_job = Printout();  // three sheets, the head on the third
  const std::string refused = first_job + "\f" + Image("\x80");
  const std::string next = first_job + "B";
  PrintoutFiles jobs("jobs.pdf", PageFormat::Pdf);
  PrintReport report;
  std::string error;
  ASSERT_TRUE(jobs.Write(first_job, 0, report, error)) << error;
  const std::string written = ReadWholeFile("jobs.pdf");
  fs::rename("jobs.pdf", "kept.pdf");
  fs::create_directory("jobs.pdf");
  EXPECT_FALSE(jobs.Write(refused, first_job.size(), report, error));
  EXPECT_EQ(error, "cannot write jobs.pdf: Is a directory");
  fs::remove("jobs.pdf");
  ASSERT_TRUE(jobs.Write(next, first_job.size(), report, error)) << error;
  ASSERT_TRUE(RenderStream(next, "whole.pdf", PageFormat::Pdf, report, error)) << error;
  EXPECT_TRUE(ReadWholeFile("jobs.pdf") == ReadWholeFile("whole.pdf"));
  EXPECT_TRUE(ReadWholeFile("kept.pdf") == written);
}

// The one place where a name says which pages are wanted.
TEST(PageFormatOfName, ByTheEndingInAnyLetterCase) {
  const struct {
    const char* name;
    std::optional<PageFormat> format;
  } cases[] = {
      {"out.pdf", PageFormat::Pdf},  {"OUT.PDF", PageFormat::Pdf}, {"a/b.Png", PageFormat::Png},
      {".png", PageFormat::Png},     {"out.prn", std::nullopt},    {"pdf", std::nullopt},
      {"out.pdf.txt", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PageFormatOfName(c.name), c.format) << c.name;
}

}  // namespace
