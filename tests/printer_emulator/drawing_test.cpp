// Pages drawn to PNG and PDF: dots and characters at their pixels, ink that darkens with
// each strike, the files' names and counts, and outputs that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "page_test.h"
#include "support/headless_machine.h"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// At 240 pixels an inch a dot column is 2 pixels wide and a pin row 10/3 pixels high.
int PixelX(int column) {
  return (2 * column + 1);
}
int PixelY(int row) {
  return (row * 10 + 5) / 3;
}

// The first line prints at the top of form, 36 rows (half an inch) below the top edge.
constexpr int Top = 36;

// ESC L with `data` as its dot columns.
std::string Image(const std::string& data) {
  return "\x1bL"s + static_cast<char>(data.size() % 256) + static_cast<char>(data.size() / 256) +
         data;
}

// A dot at the left edge of the first line; on the second line, one inch in, a dot struck
// by three passes; on the third, two neighbouring dots; on line 5 the character H; then a
// second page with one dot at the bottom pin of its first line.
const std::string TestStream = Image("\x80") + "\r\n" +                         //
                               std::string(10, ' ') + Image("\x80") + "\r" +    //
                               std::string(10, ' ') + Image("\x80") + "\r" +    //
                               std::string(10, ' ') + Image("\x80") + "\r\n" +  //
                               Image(std::string(200, '\0') + "\x80\x80") +     //
                               "\r\n\r\nH\f" + Image("\x01");

class DrawingTest : public ::testing::Test {
 protected:
  ScratchDirectory scratch_;
};

void ExpectTestPage(const PagePixels& page) {
  ASSERT_EQ(page.width, 2040);
  ASSERT_EQ(page.height, 2640);
  // Nothing above the top of form.
  EXPECT_EQ(page.Darkest(0, 0, page.width, PixelY(Top) - 4), 255);
  // One strike is dark grey, three nearly black.
  EXPECT_GT(page.At(PixelX(0), PixelY(Top)), 40);
  EXPECT_LT(page.At(PixelX(0), PixelY(Top)), 120);
  EXPECT_LT(page.At(PixelX(120), PixelY(Top + 12)), 30);
  // The dot is round and about 1/72 inch across: paper two pixels beyond its rim.
  EXPECT_EQ(page.At(PixelX(120) + 4, PixelY(Top + 12)), 255);
  EXPECT_EQ(page.At(PixelX(120), PixelY(Top + 12) + 4), 255);
  EXPECT_EQ(page.At(PixelX(120) + 3, PixelY(Top + 12) + 3), 255);
  // Neighbouring dots 1/120 inch apart run together.
  EXPECT_LT(page.At(PixelX(200) + 1, PixelY(Top + 24)), 120);
  // The H on line 5 prints in the draft font's dots, struck once as the dots of images
  // are: its left stem in the second column of its cell from the top pin to the seventh,
  // the bar on the fourth pin, paper between the stems elsewhere and around the cell.
  const int line5 = Top + 48;
  for (int pin = 0; pin < 7; ++pin) {
    EXPECT_EQ(page.At(PixelX(1), PixelY(line5 + pin)), page.At(PixelX(0), PixelY(Top)))
        << "pin " << pin;
  }
  EXPECT_LT(page.At(PixelX(5), PixelY(line5 + 3)), 120);
  EXPECT_EQ(page.At(PixelX(5), PixelY(line5 + 1)), 255);
  EXPECT_EQ(page.At(PixelX(5), PixelY(line5 + 5)), 255);
  EXPECT_EQ(page.Darkest(0, PixelY(line5) - 12, 40, 10), 255);
  EXPECT_EQ(page.Darkest(30, PixelY(line5), 40, 40), 255);
}

TEST_F(DrawingTest, PngPagesShowTheDots) {
  PrintReport report;
  std::string error;
  ASSERT_TRUE(RenderStream(TestStream, "page.png", PageFormat::Png, report, error)) << error;
  EXPECT_EQ(report.pages, 2);
  ExpectTestPage(ReadPage("page-1.png"));
  const PagePixels second = ReadPage("page-2.png");
  EXPECT_LT(second.At(PixelX(0), PixelY(Top + 7)), 120);
  EXPECT_EQ(second.At(PixelX(0), PixelY(Top)), 255);
  EXPECT_FALSE(fs::exists("page-3.png"));
}

TEST_F(DrawingTest, PdfPagesShowTheDots) {
  PrintReport report;
  std::string error;
  ASSERT_TRUE(RenderStream(TestStream, "pages.pdf", PageFormat::Pdf, report, error)) << error;
  EXPECT_EQ(ReadWholeFile("pages.pdf").substr(0, 5), "%PDF-");
  if (!OnPath("pdftoppm") || !OnPath("pdfinfo")) {
    GTEST_SKIP() << "poppler-utils (pdftoppm, pdfinfo) are not installed";
  }
  EXPECT_EQ(PdfPageCount("pages.pdf"), 2);
  ASSERT_EQ(RunToEnd(CommandLine("pdftoppm -r 240 -png pages.pdf shown")).exit_status, 0);
  ExpectTestPage(ReadPage("shown-1.png"));
}

TEST_F(DrawingTest, PngResolutionSetsThePageSize) {
  PrintReport report;
  std::string error;
  ASSERT_TRUE(RenderStream(Image("\x80"), "small.png", PageFormat::Png, report, error, 72));
  const PagePixels page = ReadPage("small-1.png");
  EXPECT_EQ(page.width, 612);
  EXPECT_EQ(page.height, 792);
  EXPECT_LT(page.Darkest(0, Top, 2, 2), 200);
  EXPECT_EQ(page.Darkest(0, 0, 612, Top - 1), 255);
}

struct PngNameCase {
  const char* path;
  int page;
  const char* expected;
};

TEST(PngPagePath, NumbersEveryPage) {
  const PngNameCase cases[] = {
      {"out.png", 1, "out-1.png"},     {"dir/out.png", 12, "dir/out-12.png"},
      {"OUT.PNG", 2, "OUT-2.PNG"},     {"out", 1, "out-1.png"},
      {"out.pdf", 3, "out.pdf-3.png"}, {"a.b/page.png", 1, "a.b/page-1.png"},
  };
  for (const PngNameCase& c : cases) {
    EXPECT_EQ(PngPagePath(c.path, c.page), c.expected) << c.path << " page " << c.page;
  }
}

struct FailureCase {
  const char* name;
  PageFormat format;
  const char* output;
  const char* error;
};

// Test names and failures show the case by its name.
void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class OutputFailureTest : public ::testing::TestWithParam<FailureCase> {
 protected:
  ScratchDirectory scratch_;
};

// An output that cannot be written gives the reason, and no incomplete file stays.
TEST_P(OutputFailureTest, GivesTheReason) {
  fs::create_directory("folder.pdf");
  fs::create_directory("folder-1.png");
  fs::create_symlink("/dev/full", "full.pdf");
  fs::create_symlink("/dev/full", "full-1.png");
  PrintReport report;
  std::string error;
  EXPECT_FALSE(
      RenderStream("A" + Image("\x80"), GetParam().output, GetParam().format, report, error));
  EXPECT_EQ(error, GetParam().error);
  EXPECT_FALSE(fs::exists("missing"));
  EXPECT_TRUE(fs::is_directory("folder.pdf"));
  EXPECT_TRUE(fs::is_symlink("full.pdf"));
  EXPECT_TRUE(fs::is_symlink("full-1.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Render, OutputFailureTest,
    ::testing::Values(FailureCase{"PdfInMissingFolder", PageFormat::Pdf, "missing/out.pdf",
                                  "cannot create missing/out.pdf: No such file or directory"},
                      FailureCase{"PngInMissingFolder", PageFormat::Png, "missing/out.png",
                                  "cannot create missing/out-1.png: No such file or directory"},
                      FailureCase{"PdfOverAFolder", PageFormat::Pdf, "folder.pdf",
                                  "cannot write folder.pdf: Is a directory"},
                      FailureCase{"PngOverAFolder", PageFormat::Png, "folder.png",
                                  "cannot write folder-1.png: Is a directory"},
                      FailureCase{"PdfOnAFullDisk", PageFormat::Pdf, "full.pdf",
                                  "cannot write full.pdf: No space left on device"},
                      FailureCase{"PngOnAFullDisk", PageFormat::Png, "full.png",
                                  "cannot write full-1.png: No space left on device"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(DrawingTest, StreamsWithoutPagesToRenderAreRefused) {
  PrintReport report;
  std::string error;
  EXPECT_FALSE(RenderStream("", "empty.pdf", PageFormat::Pdf, report, error));
  EXPECT_EQ(error, "the printer stream is empty: there is no page to render");
  const std::string form_feeds(MaxRenderedPages + 1, '\f');
  EXPECT_FALSE(RenderStream(form_feeds, "many.png", PageFormat::Png, report, error, 72));
  EXPECT_EQ(error,
            "the printer stream makes 10001 pages, more than the 10000 that are rendered "
            "at most");
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

}  // namespace
