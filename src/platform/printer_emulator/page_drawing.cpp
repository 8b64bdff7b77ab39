#include "platform/printer_emulator/page_drawing.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/printer_emulator/page_files.h"

namespace {

// Removes an output that could not be completed; only a regular file, never a device or
// anything else the name may stand for (such as /dev/stdout).
void RemoveIncomplete(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) {
    std::filesystem::remove(path, error);
  }
}

// Cairo's user unit on every surface here is the point, 1/72 inch.
constexpr double PointsPerColumn = 72.0 / ColumnsPerInch;
constexpr double PointsPerRow = 72.0 / RowsPerInch;
constexpr double PageWidthPoints = PageColumns * PointsPerColumn;  // 612
constexpr double PageHeightPoints = PageRows * PointsPerRow;       // 792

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

// A file written through cairo's stream callbacks, which keeps the reason of a failed
// write for the message.
class OutputFile {
 public:
  explicit OutputFile(std::string path) : path_(std::move(path)) {}
  ~OutputFile() { Discard(); }

  bool Open(std::string& error) {
    file_ = std::fopen(path_.c_str(), "wb");
    if (file_ == nullptr) return Fail(errno, error);
    return true;
  }
  // Closes the file; false, with the file removed, when a write or the close failed.
  bool Close(std::string& error) {
    if (file_ == nullptr) return true;
    const int close_result = std::fclose(file_);
    file_ = nullptr;
    if (write_errno_ == 0 && close_result != 0) write_errno_ = errno;
    if (write_errno_ != 0) {
      RemoveIncomplete(path_);
      return Fail(write_errno_, error);
    }
    return true;
  }
  // Closes and removes a file that cannot be completed.
  void Discard() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    file_ = nullptr;
    RemoveIncomplete(path_);
  }
  bool Failed() const { return write_errno_ != 0; }
  bool Fail(int error_number, std::string& error) const {
    error = path_ + ": " + std::strerror(error_number);
    return false;
  }
  const std::string& path() const { return path_; }

  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<OutputFile*>(closure);
    if (self->write_errno_ != 0) return CAIRO_STATUS_WRITE_ERROR;
    if (std::fwrite(data, 1, length, self->file_) != length) {
      self->write_errno_ = errno != 0 ? errno : EIO;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }

 private:
  std::string path_;
  FILE* file_ = nullptr;
  int write_errno_ = 0;
};

// A cairo failure: the file's write error if there was one, else cairo's own reason.
bool CairoFailed(cairo_status_t status, OutputFile& file, std::string& error) {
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
      surface_ = cairo_pdf_surface_create_for_stream(OutputFile::Write, &file_, PageWidthPoints,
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

  OutputFile file_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

// The pages of page_files.h, the web page's own, so that both give the same files.
class PngWriter : public PageWriter {
 public:
  PngWriter(const std::string& path, int dots_per_inch)
      : path_(path), dots_per_inch_(dots_per_inch) {}

  bool AddPage(const PrintedPage& page, std::string& error) override {
    ++pages_;
    OutputFile file(PngPagePath(path_, pages_));
    if (!file.Open(error)) return false;
    const std::string png = GreyPngFile(RasterisePage(page, dots_per_inch_), dots_per_inch_);
    // A failed write is kept in the file, whose close reports it and removes the file.
    OutputFile::Write(&file, reinterpret_cast<const unsigned char*>(png.data()),
                      static_cast<unsigned int>(png.size()));
    return file.Close(error);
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
