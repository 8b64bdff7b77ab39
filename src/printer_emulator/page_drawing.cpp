#include "printer_emulator/page_drawing.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstring>

#include "host/output_file.h"
#include "printer_emulator/page_files.h"

namespace {

// Cairo's user unit on every surface here is the point, 1/72 inch (page_raster.h).

// Each stroke of a strike count (page_raster.h) as part of one path: a lone dot is a stroke
// of no length, which cairo and PDF both draw as a round dot with round caps. Painting the
// path at once keeps the overlaps within a group from darkening; where dots of groups
// overlap, their inks add.
void AddDotGroup(cairo_t* cr, const std::vector<DotStroke>& strokes, int strikes) {
  for (const DotStroke& stroke : strokes) {
    if (stroke.strikes != strikes) continue;
    const double y = (stroke.row + 0.5) * PointsPerRow;
    cairo_move_to(cr, (stroke.first_column + 0.5) * PointsPerColumn, y);
    cairo_line_to(cr, (stroke.last_column + 0.5) * PointsPerColumn, y);
  }
}

// Every dot of the sheet, those of the characters in the printer's draft font with those
// of the bit images, in one ink: the PDF's vector drawing. PNG pages are page_files.h's,
// drawn by page_raster.h.
void DrawPage(cairo_t* cr, const PrintedPage& page) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);

  const std::vector<DotStroke> strokes = DotStrokes(page.InkedDots());
  bool present[DarkestStrikes + 1] = {};
  for (const DotStroke& stroke : strokes) present[stroke.strikes] = true;
  cairo_set_line_width(cr, DotDiameterPoints);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int strikes = 1; strikes <= DarkestStrikes; ++strikes) {
    if (!present[strikes]) continue;
    cairo_new_path(cr);
    AddDotGroup(cr, strokes, strikes);
    cairo_set_source_rgba(cr, 0, 0, 0, Darkness(strikes));
    cairo_stroke(cr);
  }
}

// "FILE: reason", the message of an output that failed.
std::string PageFileFailure(const std::string& path, const OutputFile& output) {
  return path + ": " + std::strerror(output.error);
}

// A file written through cairo's stream callbacks as a whole output of the platform's
// (output_file.h): it takes the place of the file of that name only once all of it is
// written, so that a failure leaves that file as it was. It keeps the reason of a failed
// write for the message.
class PageFile {
 public:
  explicit PageFile(std::string path) : path_(std::move(path)) {}
  ~PageFile() { Discard(); }

  bool Open(std::string& error) {
    if (!OpenOutput(path_, OutputName::Replace, output_)) return Fail(error);
    return true;
  }
  // Puts the file in its place; false, with the old file as it was, when a write or that
  // failed.
  bool Close(std::string& error) {
    if (output_.file == nullptr && !Failed()) return true;
    if (!CommitOutput(output_)) return Fail(error);
    return true;
  }
  // Drops a file that cannot be completed; the old file stays as it was.
  void Discard() { DiscardOutput(output_); }
  bool Failed() const { return output_.failed != OutputStep::None; }
  bool Fail(std::string& error) const {
    error = PageFileFailure(path_, output_);
    return false;
  }
  const std::string& path() const { return path_; }

  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<PageFile*>(closure);
    return WriteOutput(self->output_, data, length) ? CAIRO_STATUS_SUCCESS
                                                    : CAIRO_STATUS_WRITE_ERROR;
  }

 private:
  std::string path_;
  OutputFile output_;
};

// A cairo failure: the file's write error if there was one, else cairo's own reason.
bool CairoFailed(cairo_status_t status, PageFile& file, std::string& error) {
  if (file.Failed()) {
    file.Close(error);
  } else {
    file.Discard();
    error = file.path() + ": " + cairo_status_to_string(status);
  }
  return false;
}

class PdfWriter : public PageWriter {
 public:
  explicit PdfWriter(const std::string& path) : file_(path) {}
  ~PdfWriter() override { Release(); }

  bool AddPage(const PrintedPage& page, std::string& error) override {
    if (surface_ == nullptr) {
      if (!file_.Open(error)) return false;
      surface_ = cairo_pdf_surface_create_for_stream(PageFile::Write, &file_, PageWidthPoints,
                                                     PageHeightPoints);
      cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "KVOR printer emulator");
      cr_ = cairo_create(surface_);
    }
    DrawPage(cr_, page);
    cairo_show_page(cr_);
    if (const cairo_status_t status = cairo_status(cr_); status != CAIRO_STATUS_SUCCESS) {
      Release();
      return CairoFailed(status, file_, error);
    }
    return true;
  }

  bool Finish(std::string& error) override {
    if (surface_ == nullptr) return true;
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_finish(surface_);  // writes the rest of the document
    const cairo_status_t status = cairo_surface_status(surface_);
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    if (status != CAIRO_STATUS_SUCCESS) return CairoFailed(status, file_, error);
    return file_.Close(error);
  }

 private:
  void Release() {
    if (cr_ != nullptr) cairo_destroy(cr_);
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    cr_ = nullptr;
    surface_ = nullptr;
  }

  PageFile file_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

// The pages of page_files.h, the web page's own, so that both give the same files.
class PngWriter : public PageWriter {
 public:
  PngWriter(const std::string& path, int dots_per_inch)
      : path_(path), dots_per_inch_(dots_per_inch) {}

  // The page's whole file at once, which takes the place of the file of its name only once
  // all of it is written.
  bool AddPage(const PrintedPage& page, std::string& error) override {
    ++pages_;
    const std::string path = PngPagePath(path_, pages_);
    const std::string png = GreyPngFile(RasterisePage(page, dots_per_inch_), dots_per_inch_);
    OutputFile output;
    if (WriteWholeOutput(path, OutputName::Replace, png, output)) return true;
    error = PageFileFailure(path, output);
    return false;
  }

  bool Finish(std::string&) override { return true; }

 private:
  std::string path_;
  int dots_per_inch_;
  int pages_ = 0;
};

}  // namespace

std::unique_ptr<PageWriter> MakePdfWriter(const std::string& path) {
  return std::make_unique<PdfWriter>(path);
}

std::unique_ptr<PageWriter> MakePngWriter(const std::string& path, int dots_per_inch) {
  return std::make_unique<PngWriter>(path, dots_per_inch);
}

std::string PngPagePath(const std::string& path, int page) {
  const std::string number = "-" + std::to_string(page);
  if (path.size() > 4) {
    std::string ending = path.substr(path.size() - 4);
    for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ending == ".png")
      return path.substr(0, path.size() - 4) + number + path.substr(path.size() - 4);
  }
  return path + number + ".png";
}
