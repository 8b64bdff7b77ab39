#include "printer_emulator/page_pdf.h"

#include <cstdio>

#include "host/loaded_libraries.h"
#include "printer_emulator/page_raster.h"

namespace {

// The drawing's sizes (page_raster.h), written here as whole points and tenths of a point:
// each is asserted to be one exactly, so that a change of them cannot make the PDF differ
// from the pixels unseen.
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

}  // namespace

// In PDF's points, with the y axis turned to run down the sheet as rows do.
std::string PdfPageContent(const PrintedPage& page) {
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

void PdfDocument::AddPage(const PrintedPage& page) {
  std::string content = PdfPageContent(page);
  std::string packed;
  if (ZlibPacked(content, packed)) {
    AddPageContent(std::move(packed), true);
  } else {
    AddPageContent(std::move(content), false);
  }
}

void PdfDocument::AddPageContent(std::string content, bool packed) {
  contents_.push_back({std::move(content), packed});
}

void PdfDocument::DropPagesFrom(int page) {
  if (page < Pages()) contents_.resize(static_cast<size_t>(page));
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
    const Content& content = contents_[static_cast<size_t>(k)];
    object("<< /Length " + std::to_string(content.bytes.size()) +
           (content.packed ? " /Filter /FlateDecode" : "") + " >>\nstream\n" + content.bytes +
           "\nendstream");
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
