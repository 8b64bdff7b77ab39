#include "printer_emulator/page_raster.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Points sampled across and down each pixel.
constexpr int SamplesPerPixel = 16;
constexpr int SamplesPerPixelArea = SamplesPerPixel * SamplesPerPixel;

// Lengths are counted in whole units of 1/(40 × SamplesPerPixel × dpi) point, in which
// every sample point, dot centre and the dot's radius is a whole number: the sample point
// of sample column s lies at (2s + 1) × SampleStep / 2, dot column c's centre at (2c + 1) ×
// 0.3 point and pin row r's at (2r + 1) × 0.5 point.
constexpr int64_t SampleStep = 2880;  // a sample's width: 72 / (SamplesPerPixel × dpi) point
// 0.3 point, half a dot column, and 0.5 point, half a pin row, per SamplesPerPixel × dpi.
constexpr int64_t HalfColumnPerSampleDpi = 12;
constexpr int64_t HalfRowPerSampleDpi = 20;
// The dot's radius, 0.55 point, per SamplesPerPixel × dpi.
constexpr int64_t RadiusPerSampleDpi = 22;
static_assert(DotDiameterPoints == 2.0 * RadiusPerSampleDpi / 40.0);
static_assert(PointsPerColumn / 2 == HalfColumnPerSampleDpi / 40.0);
static_assert(PointsPerRow / 2 == HalfRowPerSampleDpi / 40.0);
static_assert(PageWidthPoints == 612 && PageHeightPoints == 792);

int64_t FloorDivide(int64_t a, int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int64_t CeilDivide(int64_t a, int64_t b) {
  return -FloorDivide(-a, b);
}

// The largest whole number whose square is at most `n` (n >= 0), a bit of it at a time: in
// whole numbers, and without the maths library, which the program maps only with libpng.
int64_t SquareRootDown(int64_t n) {
  auto rest = static_cast<uint64_t>(n);
  uint64_t root = 0;
  uint64_t bit = uint64_t{1} << 62;
  while (bit > rest) bit >>= 2;
  for (; bit != 0; bit >>= 2) {
    if (rest >= root + bit) {
      rest -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return static_cast<int64_t>(root);
}

// Sample columns first to last (both included).
struct Span {
  int64_t first = 0;
  int64_t last = 0;
};

class Rasteriser {
 public:
  Rasteriser(const PrintedPage& page, int dots_per_inch)
      : unit_(static_cast<int64_t>(SamplesPerPixel) * dots_per_inch),
        radius_(RadiusPerSampleDpi * unit_) {
    image_.width = PagePixelWidth(dots_per_inch);
    image_.height = PagePixelHeight(dots_per_inch);
    image_.dots_per_inch = dots_per_inch;
    image_.pixels.assign(static_cast<size_t>(image_.width) * image_.height, 255);
    for (auto& rows : runs_) rows.resize(PageRows);
    GroupRuns(page.InkedDots());
    for (int group = 0; group < DarkestStrikes; ++group) {
      counts_[group].assign(static_cast<size_t>(image_.width), 0);
      // The light that a pixel keeps under each number of covered samples.
      light_[group].resize(SamplesPerPixelArea + 1);
      for (int covered = 0; covered <= SamplesPerPixelArea; ++covered) {
        light_[group][covered] = 1.0 - Darkness(group + 1) * covered / SamplesPerPixelArea;
      }
    }
  }

  GreyImage Draw() {
    for (int y = 0; y < image_.height; ++y) DrawRow(y);
    return std::move(image_);
  }

 private:
  void GroupRuns(const std::vector<PrintedDot>& dots) {
    for (const DotStroke& stroke : DotStrokes(dots)) {
      runs_[stroke.strikes - 1][stroke.row].push_back(stroke);
      present_[stroke.strikes - 1] = true;
    }
  }

  void DrawRow(int y) {
    bool inked = false;
    for (int group = 0; group < DarkestStrikes; ++group) {
      if (!present_[group]) continue;
      std::fill(counts_[group].begin(), counts_[group].end(), 0);
      for (int sample = 0; sample < SamplesPerPixel; ++sample) {
        inked |= CountSampleRow(group, static_cast<int64_t>(y) * SamplesPerPixel + sample);
      }
    }
    if (!inked) return;
    uint8_t* pixels = &image_.pixels[static_cast<size_t>(y) * image_.width];
    for (int x = 0; x < image_.width; ++x) {
      double light = 1.0;
      for (int group = 0; group < DarkestStrikes; ++group) {
        if (present_[group]) light *= light_[group][counts_[group][x]];
      }
      pixels[x] = static_cast<uint8_t>(255.0 * light + 0.5);  // to the nearest level
    }
  }

  // Adds the samples of sample row `sample_row` that the strokes of `group` cover to the
  // group's counts; true if any.
  bool CountSampleRow(int group, int64_t sample_row) {
    const int64_t y = (2 * sample_row + 1) * SampleStep / 2;
    const int64_t row_step = 2 * HalfRowPerSampleDpi * unit_;
    // The pin rows whose dots reach this sample row: centres within the radius.
    const int64_t first_row =
        std::max<int64_t>(0, CeilDivide(y - radius_ - row_step / 2, row_step));
    const int64_t last_row =
        std::min<int64_t>(PageRows - 1, FloorDivide(y + radius_ - row_step / 2, row_step));
    spans_.clear();
    for (int64_t row = first_row; row <= last_row; ++row) {
      const int64_t dy = y - (2 * row + 1) * HalfRowPerSampleDpi * unit_;
      const int64_t reach_squared = radius_ * radius_ - dy * dy;
      if (reach_squared < 0) continue;
      const int64_t reach = SquareRootDown(reach_squared);
      for (const DotStroke& run : runs_[group][static_cast<size_t>(row)]) {
        const int64_t left = (2 * run.first_column + 1) * HalfColumnPerSampleDpi * unit_ - reach;
        const int64_t right = (2 * run.last_column + 1) * HalfColumnPerSampleDpi * unit_ + reach;
        // Sample column s is covered where left <= (2s + 1) × SampleStep / 2 <= right.
        const int64_t first =
            std::max<int64_t>(0, CeilDivide(2 * left - SampleStep, 2 * SampleStep));
        const int64_t last =
            std::min<int64_t>(static_cast<int64_t>(image_.width) * SamplesPerPixel - 1,
                              FloorDivide(2 * right - SampleStep, 2 * SampleStep));
        if (first <= last) spans_.push_back({first, last});
      }
    }
    if (spans_.empty()) return false;
    // The strokes of a group are painted as one: a sample covered twice counts once.
    std::sort(spans_.begin(), spans_.end(),
              [](const Span& a, const Span& b) { return a.first < b.first; });
    Span merged = spans_.front();
    for (size_t k = 1; k < spans_.size(); ++k) {
      if (spans_[k].first <= merged.last + 1) {
        merged.last = std::max(merged.last, spans_[k].last);
      } else {
        Count(group, merged);
        merged = spans_[k];
      }
    }
    Count(group, merged);
    return true;
  }

  void Count(int group, const Span& span) {
    std::vector<int>& counts = counts_[group];
    const auto first_pixel = static_cast<size_t>(span.first / SamplesPerPixel);
    const auto last_pixel = static_cast<size_t>(span.last / SamplesPerPixel);
    if (first_pixel == last_pixel) {
      counts[first_pixel] += static_cast<int>(span.last - span.first + 1);
      return;
    }
    counts[first_pixel] += SamplesPerPixel - static_cast<int>(span.first % SamplesPerPixel);
    for (size_t x = first_pixel + 1; x < last_pixel; ++x) counts[x] += SamplesPerPixel;
    counts[last_pixel] += static_cast<int>(span.last % SamplesPerPixel) + 1;
  }

  const int64_t unit_;    // SamplesPerPixel × dpi
  const int64_t radius_;  // the dot's radius
  GreyImage image_;
  // The strokes of each strike count, by pin row.
  std::array<std::vector<std::vector<DotStroke>>, DarkestStrikes> runs_;
  std::array<bool, DarkestStrikes> present_ = {};
  // Each group's covered samples in each pixel of the row being drawn.
  std::array<std::vector<int>, DarkestStrikes> counts_;
  std::array<std::vector<double>, DarkestStrikes> light_;
  std::vector<Span> spans_;  // the sample columns covered in one sample row
};

}  // namespace

std::vector<DotStroke> DotStrokes(const std::vector<PrintedDot>& dots) {
  std::vector<DotStroke> strokes;
  size_t k = 0;
  while (k < dots.size()) {
    const int strikes = std::min(dots[k].strikes, DarkestStrikes);
    size_t end = k + 1;
    while (end < dots.size() && dots[end].row == dots[k].row &&
           dots[end].column == dots[end - 1].column + 1 &&
           std::min(dots[end].strikes, DarkestStrikes) == strikes) {
      ++end;
    }
    strokes.push_back({dots[k].row, dots[k].column, dots[end - 1].column, strikes});
    k = end;
  }
  return strokes;
}

double Darkness(int strikes) {
  double light = 1.0;
  for (int k = 0; k < std::min(strikes, DarkestStrikes); ++k) light *= 1.0 - InkPerStrike;
  return 1.0 - light;
}

int PagePixelWidth(int dots_per_inch) {
  return (PageColumns * dots_per_inch * 2 / ColumnsPerInch + 1) / 2;
}

int PagePixelHeight(int dots_per_inch) {
  return PageRows * dots_per_inch / RowsPerInch;
}

GreyImage RasterisePage(const PrintedPage& page, int dots_per_inch) {
  return Rasteriser(page, dots_per_inch).Draw();
}
