#include "printer_emulator/page_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "printer_emulator/zlib_stream.h"

namespace {

void AppendBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void AppendChunk(std::string& out, const char* type, const std::string& body) {
  AppendBigEndian(out, static_cast<uint32_t>(body.size()));
  const std::string typed = type + body;
  out += typed;
  AppendBigEndian(out, Crc32(typed));
}

// The drawing's sizes (page_raster.h), which cairo's PDF takes as they are, written here as
// whole points and tenths of a point: each is asserted to be one exactly, so that a change
// of them cannot make this PDF differ from cairo's unseen.
constexpr int WholeTenths(double points) {
  return static_cast<int>(points * 10 + 0.5);
}
constexpr int PageWidth = WholeTenths(PageWidthPoints) / 10;
constexpr int PageHeight = WholeTenths(PageHeightPoints) / 10;
constexpr int DotDiameterTenths = WholeTenths(DotDiameterPoints);
constexpr int HalfColumnTenths = WholeTenths(PointsPerColumn / 2);
constexpr int HalfRowTenths = WholeTenths(PointsPerRow / 2);
static_assert(PageWidth == PageWidthPoints && PageHeight == PageHeightPoints);
static_assert(DotDiameterTenths / 10.0 == DotDiameterPoints);
static_assert(HalfColumnTenths / 10.0 == PointsPerColumn / 2);
static_assert(HalfRowTenths / 10.0 == PointsPerRow / 2);

// Tenths as a decimal number: 3 gives "0.3", 365 "36.5".
std::string Tenths(int tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// The page's size, "612 792".
std::string PageSize() {
  return std::to_string(PageWidth) + " " + std::to_string(PageHeight);
}

// A page's drawing: the paper, then the dots of each strike count as one stroke of round
// dots, in PDF's points with the y axis turned to run down the sheet as rows do.
std::string PageContent(const PrintedPage& page) {
  const std::vector<DotStroke> strokes = DotStrokes(page.InkedDots());
  std::string content = "1 g 0 0 " + PageSize() + " re f\n1 0 0 -1 0 " +
                        std::to_string(PageHeight) + " cm\n" + Tenths(DotDiameterTenths) +
                        " w 1 J 0 G\n";
  for (int strikes = 1; strikes <= DarkestStrikes; ++strikes) {
    std::string path;
    for (const DotStroke& stroke : strokes) {
      if (stroke.strikes != strikes) continue;
      // Dot column c's centre at (2c + 1) half columns, pin row r's at (2r + 1) half rows.
      const std::string y = " " + Tenths((2 * stroke.row + 1) * HalfRowTenths);
      path += Tenths((2 * stroke.first_column + 1) * HalfColumnTenths) + y + " m " +
              Tenths((2 * stroke.last_column + 1) * HalfColumnTenths) + y + " l\n";
    }
    if (!path.empty()) content += "/K" + std::to_string(strikes) + " gs\n" + path + "S\n";
  }
  return content;
}

// Prints `stream` and hands sheets `first` to `first + count - 1` to `take`, stopping after
// the last of them; gives how many it handed over.
int ForSheets(std::string_view stream, int first, int count,
              const std::function<void(const PrintedPage&)>& take) {
  if (first < 0 || count <= 0) return 0;
  int sheet = 0;
  int taken = 0;
  const PageSink sink = [&](const PrintedPage& page, std::string&) {
    if (sheet >= first) {
      take(page);
      ++taken;
    }
    ++sheet;
    return sheet < first + count;
  };
  PrintReport report;
  std::string error;
  PrintStream(stream, sink, report, error);
  return taken;
}

}  // namespace

std::string GreyPngFile(const GreyPage& page, int dots_per_inch) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  AppendBigEndian(header, static_cast<uint32_t>(page.width));
  AppendBigEndian(header, static_cast<uint32_t>(page.height));
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
  AppendChunk(png, "IHDR", header);
  std::string resolution;
  const auto per_metre = static_cast<uint32_t>(std::lround(dots_per_inch / 0.0254));
  AppendBigEndian(resolution, per_metre);
  AppendBigEndian(resolution, per_metre);
  resolution.push_back(1);  // the unit is the metre
  AppendChunk(png, "pHYs", resolution);
  // Each row after its filter byte 0 (none): the repeats of the paper and of the rows
  // above are found by the compression itself.
  std::string rows;
  const auto width = static_cast<size_t>(page.width);
  rows.reserve((width + 1) * static_cast<size_t>(page.height));
  for (size_t y = 0; y < static_cast<size_t>(page.height); ++y) {
    rows.push_back('\0');
    rows.append(reinterpret_cast<const char*>(&page.pixels[y * width]), width);
  }
  AppendChunk(png, "IDAT", ZlibCompress(rows));
  AppendChunk(png, "IEND", "");
  return png;
}

PdfDocument::Compressor PdfDocument::DefaultCompressor() {
  return [](std::string_view data) { return ZlibCompress(data); };
}

void PdfDocument::AddPage(const PrintedPage& page) {
  contents_.push_back(compress_ ? compress_(PageContent(page)) : PageContent(page));
}

std::string PdfDocument::Bytes() const {
  // Objects: 1 the catalogue, 2 the page tree, 3 the document's information, 4 to 7 the
  // inks of 1 to 4 strikes; then each page and its content.
  constexpr int FirstInk = 4;
  constexpr int FirstPage = FirstInk + DarkestStrikes;
  const int pages = Pages();
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  const auto object = [&](const std::string& body) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int k = 0; k < pages; ++k)
    kids += (k == 0 ? "" : " ") + std::to_string(FirstPage + 2 * k) + " 0 R";
  object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  object("<< /Producer (KVOR printer emulator) >>");
  std::string inks;
  for (int strikes = 1; strikes <= DarkestStrikes; ++strikes) {
    char alpha[32];
    std::snprintf(alpha, sizeof alpha, "%.6f", Darkness(strikes));
    object(std::string("<< /Type /ExtGState /CA ") + alpha + " >>");
    inks += " /K" + std::to_string(strikes) + " " + std::to_string(FirstInk + strikes - 1) + " 0 R";
  }
  for (int k = 0; k < pages; ++k) {
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + PageSize() +
           "] /Resources << /ExtGState <<" + inks + " >> >> /Contents " +
           std::to_string(FirstPage + 2 * k + 1) + " 0 R >>");
    const std::string& content = contents_[static_cast<size_t>(k)];
    object("<< /Length " + std::to_string(content.size()) +
           (compress_ ? " /Filter /FlateDecode" : "") + " >>\nstream\n" +
           content + "\nendstream");
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (const size_t offset : offsets) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
         " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

std::string SheetPngFile(std::string_view stream, int sheet, int dots_per_inch) {
  std::string png;
  ForSheets(stream, sheet, 1, [&](const PrintedPage& page) {
    png = GreyPngFile(RasterisePage(page, dots_per_inch), dots_per_inch);
  });
  return png;
}

std::string SheetsPdfFile(std::string_view stream, int first, int count) {
  PdfDocument pdf;
  if (ForSheets(stream, first, count, [&pdf](const PrintedPage& page) { pdf.AddPage(page); }) ==
      0) {
    return "";
  }
  return pdf.Bytes();
}
