// The pages' own files, which the web page makes without cairo: PNG sheets that are the
// sheets asked for and the renderer's pages of their numbers, PDF pages whose vector dots
// lie where cairo's PDF has them, the ink's darkening with each strike, and the zlib stream
// under both, read back by zlib itself.
#include "printer_emulator/page_files.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "page_test.h"
#include "printer_emulator/render.h"
#include "printer_emulator/system_printout.h"
#include "printer_emulator/zlib_stream.h"
#include "support/headless_machine.h"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// Bytes that no compressor can shorten, the same in every run.
std::string Noise(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<char>(seed >> 23);
  }
  return bytes;
}

std::string Inflated(const std::string& compressed, size_t size) {
  std::string out(size + 1, '\0');
  uLongf length = static_cast<uLongf>(out.size());
  const int status = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                                reinterpret_cast<const Bytef*>(compressed.data()),
                                static_cast<uLong>(compressed.size()));
  EXPECT_EQ(status, Z_OK);
  out.resize(length);
  return out;
}

struct ZlibCase {
  const char* name;
  std::string data;
};

void PrintTo(const ZlibCase& c, std::ostream* out) {
  *out << c.name;
}

class ZlibStreamTest : public ::testing::TestWithParam<ZlibCase> {};

TEST_P(ZlibStreamTest, InflatesToItsInput) {
  const std::string& data = GetParam().data;
  EXPECT_TRUE(Inflated(ZlibCompress(data), data.size()) == data);
}

std::string AllBytes() {
  std::string bytes;
  for (int n = 0; n < 3 * 256; ++n) bytes.push_back(static_cast<char>(n % 256));
  return bytes;
}

// A repeat as far back as deflate reaches (32768 bytes), one a byte too far, and repeats
// that overlap themselves.
INSTANTIATE_TEST_SUITE_P(
    PageFiles, ZlibStreamTest,
    ::testing::Values(ZlibCase{"Empty", ""}, ZlibCase{"OneByte", "x"},
                      ZlibCase{"EveryByteValue", AllBytes()},
                      ZlibCase{"Paper", std::string(100000, '\xFF')},
                      ZlibCase{"Noise", Noise(70000, 1)},
                      ZlibCase{"RepeatAtTheWindowsEdge", Noise(32768, 2) + Noise(32768, 2)},
                      ZlibCase{"RepeatPastTheWindow", Noise(32769, 3) + Noise(300, 3)},
                      ZlibCase{"ShortRepeats", "abcabcabcabcaXabcabXXXXXXXab"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(PageFiles, PaperCompressesToAFewBitsARun) {
  // 13 bits for each run of 258 bytes: 100000 bytes in about 630.
  EXPECT_LT(ZlibCompress(std::string(100000, '\xFF')).size(), 700u);
}

TEST(PageFiles, Crc32) {
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32("IEND"), 0xAE426082u);  // the end chunk of every PNG file
  EXPECT_EQ(Crc32("6789", Crc32("12345")), 0xCBF43926u);
}

// ESC L with `data` as its dot columns.
std::string Image(const std::string& data) {
  return "\x1bL"s + static_cast<char>(data.size() % 256) + static_cast<char>(data.size() / 256) +
         data;
}

// One strike takes 70 % of the light, and each further strike 70 % of what is left, up to
// four: where the dot covers a pixel wholly, 255 × 0.3, 0.09, 0.027 and 0.0081, rounded.
// At 240 pixels an inch the dot of line 1 (column 0, row 36) has its middle at 1.0 across
// and 121.7 down, and its radius of 1.8 pixels covers pixel 1 of row 121 wholly.
TEST(PageFiles, EachStrikeDarkensTheDot) {
  const struct {
    int strikes;
    int level;
  } cases[] = {{1, 77}, {2, 23}, {3, 7}, {4, 2}, {5, 2}};
  for (const auto& c : cases) {
    std::string stream;
    for (int k = 0; k < c.strikes; ++k) stream += Image("\x80") + "\r";
    const GreyPage page = RasterisePage(ParsePrinterStream(stream).at(0), 240);
    EXPECT_EQ(page.pixels[121 * 2040 + 1], c.level) << c.strikes << " strikes";
    EXPECT_EQ(page.pixels[121 * 2040 + 5], 255) << c.strikes << " strikes";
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

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class PageFilesTest : public ::testing::Test {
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

// Each PNG sheet is the sheet asked for: it has its own dot and neither of the others', at
// the default resolution and at one whose sheet is no whole number of pixels wide (637.5,
// rounded up), its size and resolution (in pixels a metre) recorded; there is no fourth.
// The renderer's PNG page of each number is the same file, so the web page's sheets are
// the renderer's pages in the same order.
TEST_F(PageFilesTest, EachPngSheetIsItsOwnSheet) {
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
    ASSERT_TRUE(RenderPrinterStream(stream, "desktop.png", {PageFormat::Png, c.dpi}, report, error))
        << error;
    for (int sheet = 0; sheet < 3; ++sheet) {
      const std::string png = SheetPngFile(stream, sheet, c.dpi);
      EXPECT_NE(png.find(c.resolution), std::string::npos) << "sheet " << sheet << " at " << c.dpi;
      WriteFile("page.png", png);
      const PagePixels page = ReadPage("page.png");
      ASSERT_EQ(page.width, c.width);
      ASSERT_EQ(page.height, c.height);
      for (int dot = 0; dot < 3; ++dot) {
        EXPECT_EQ(page.At(c.dot_x[dot], c.dot_y) < 255, dot == sheet)
            << "the dot of sheet " << dot << " on sheet " << sheet << " at " << c.dpi;
      }
      EXPECT_TRUE(ReadWholeFile(PngPagePath("desktop.png", sheet + 1)) == png)
          << "sheet " << sheet << " at " << c.dpi;
    }
    EXPECT_EQ(SheetPngFile(stream, 3, c.dpi), "");
  }
}

// The PDF of sheets 2 and 3 has their two pages of 612 × 792 points and no text, and
// poppler shows its dots on the very pixels where it shows those of the renderer's PDF.
TEST_F(PageFilesTest, PdfSheetsAreTheRenderersPages) {
  const std::string stream = Printout();
  const std::string pdf = SheetsPdfFile(stream, 1, 5);
  ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(SheetsPdfFile(stream, 3, 1), "");
  WriteFile("page.pdf", pdf);
  if (!OnPath("pdftoppm") || !OnPath("pdfinfo")) {
    GTEST_SKIP() << "poppler-utils (pdftoppm, pdfinfo) are not installed";
  }
  EXPECT_EQ(PdfPageCount("page.pdf"), 2);
  EXPECT_NE(ReadWholeFile("pdfinfo.txt").find("612 x 792 pts"), std::string::npos);
  PrintReport report;
  std::string error;
  ASSERT_TRUE(RenderPrinterStream(stream, "desktop.pdf", {}, report, error)) << error;
  ASSERT_EQ(RunToEnd(CommandLine("pdftoppm -r 240 -png page.pdf page")).exit_status, 0);
  ASSERT_EQ(RunToEnd(CommandLine("pdftoppm -r 240 -png -f 2 desktop.pdf desktop")).exit_status, 0);
  for (const int sheet : {2, 3}) {
    const PagePixels page = ReadPage("page-" + std::to_string(sheet - 1) + ".png");
    const PagePixels desktop = ReadPage("desktop-" + std::to_string(sheet) + ".png");
    ASSERT_EQ(page.pixels.size(), desktop.pixels.size());
    size_t inked = 0, elsewhere = 0;
    for (size_t k = 0; k < page.pixels.size(); ++k) {
      inked += page.pixels[k].r < 255;
      elsewhere += (page.pixels[k].r < 255) != (desktop.pixels[k].r < 255);
    }
    EXPECT_GT(inked, 10000u) << "sheet " << sheet;
    EXPECT_EQ(elsewhere, 0u) << "sheet " << sheet;
  }
  ASSERT_EQ(RunToEnd(CommandLine("pdftotext page.pdf page.txt")).exit_status, 0);
  EXPECT_EQ(ReadWholeFile("page.txt").find_first_not_of(" \n\f"), std::string::npos);
}

}  // namespace
