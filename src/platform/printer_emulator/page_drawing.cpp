#include "platform/printer_emulator/page_drawing.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstring>

#include "platform/output_file.h"

namespace {

// Cairo's user unit on every surface here is the point, 1/72 inch.
constexpr double PointsPerColumn = 72.0 / ColumnsPerInch;
constexpr double PointsPerRow = 72.0 / RowsPerInch;
constexpr double PageWidthPoints = PageColumns * PointsPerColumn;  // 612
constexpr double PageHeightPoints = PageRows * PointsPerRow;       // 792
// A pin's dot: about 1/72 inch across, a little more for the ink that spreads into the
// paper, so that the dots of one pin column just meet.
constexpr double DotDiameterPoints = 1.1;
// The share of light that one strike of the ribbon takes away. Each strike darkens what
// is there: one pass prints dark grey, the system's three passes nearly black.
constexpr double InkPerStrike = 0.7;
// Strikes past this many make no visible difference; such dots are drawn as this many.
constexpr int DarkestStrikes = 4;

double Darkness(int strikes) {
  return 1.0 - std::pow(1.0 - InkPerStrike, strikes);
}

// The dots struck `strikes` times (or, for the last group, at least that often) as one
// path: each run of neighbouring dots in a row is one stroke with round caps, a lone dot a
// stroke of no length, which cairo and PDF both draw as a round dot. Painting the path at
// once keeps the overlaps within a group from darkening; where dots of groups overlap,
// their inks add.
void AddDotGroup(cairo_t* cr, const std::vector<PrintedDot>& dots, int strikes) {
  const auto in_group = [strikes](const PrintedDot& dot) {
    return std::min(dot.strikes, DarkestStrikes) == strikes;
  };
  size_t k = 0;
  while (k < dots.size()) {
    if (!in_group(dots[k])) {
      ++k;
      continue;
    }
    size_t end = k + 1;
    while (end < dots.size() && dots[end].row == dots[k].row &&
           dots[end].column == dots[end - 1].column + 1 && in_group(dots[end])) {
      ++end;
    }
    const double y = (dots[k].row + 0.5) * PointsPerRow;
    cairo_move_to(cr, (dots[k].column + 0.5) * PointsPerColumn, y);
    cairo_line_to(cr, (dots[end - 1].column + 0.5) * PointsPerColumn, y);
    k = end;
  }
}

// Every dot of the sheet, those of the characters in the printer's draft font with those
// of the bit images, in one ink.
void DrawPage(cairo_t* cr, const PrintedPage& page) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);

  const std::vector<PrintedDot> dots = page.InkedDots();
  bool present[DarkestStrikes + 1] = {};
  for (const PrintedDot& dot : dots) present[std::min(dot.strikes, DarkestStrikes)] = true;
  cairo_set_line_width(cr, DotDiameterPoints);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int strikes = 1; strikes <= DarkestStrikes; ++strikes) {
    if (!present[strikes]) continue;
    cairo_new_path(cr);
    AddDotGroup(cr, dots, strikes);
    cairo_set_source_rgba(cr, 0, 0, 0, Darkness(strikes));
    cairo_stroke(cr);
  }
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
    error = path_ + ": " + std::strerror(output_.error);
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

class PngWriter : public PageWriter {
 public:
  PngWriter(const std::string& path, int dots_per_inch)
      : path_(path), dots_per_inch_(dots_per_inch) {}
  ~PngWriter() override {
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
  }

  bool AddPage(const PrintedPage& page, std::string& error) override {
    ++pages_;
    PageFile file(PngPagePath(path_, pages_));
    if (surface_ == nullptr) {
      const double scale = dots_per_inch_ / 72.0;
      surface_ = cairo_image_surface_create(
          CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(PageWidthPoints * scale)),
          static_cast<int>(std::lround(PageHeightPoints * scale)));
      if (const cairo_status_t status = cairo_surface_status(surface_);
          status != CAIRO_STATUS_SUCCESS) {
        error = file.path() + ": " + cairo_status_to_string(status);
        return false;
      }
    }
    if (!file.Open(error)) return false;
    cairo_t* cr = cairo_create(surface_);
    cairo_scale(cr, dots_per_inch_ / 72.0, dots_per_inch_ / 72.0);
    DrawPage(cr, page);
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    if (drawn != CAIRO_STATUS_SUCCESS) return CairoFailed(drawn, file, error);
    const cairo_status_t written =
        cairo_surface_write_to_png_stream(surface_, PageFile::Write, &file);
    if (written != CAIRO_STATUS_SUCCESS) return CairoFailed(written, file, error);
    return file.Close(error);
  }

  bool Finish(std::string&) override { return true; }

 private:
  std::string path_;
  int dots_per_inch_;
  int pages_ = 0;
  cairo_surface_t* surface_ = nullptr;  // reused for every page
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
