#include "window/window_display.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>

#include "window/window_selection.h"

SDL_Rect LetterboxRect(int width, int height) {
  SDL_Rect rect{0, 0, width, height};
  if (width * 3 > height * 4) {
    rect.w = height * 4 / 3;
    rect.x = (width - rect.w) / 2;
  } else {
    rect.h = width * 3 / 4;
    rect.y = (height - rect.h) / 2;
  }
  return rect;
}

int SharpScaleFactor(int source, int target) {
  if (source <= 0) return 1;
  return std::max(1, (target + source - 1) / source);
}

std::vector<SharpSample> SharpSamples(int source, int target) {
  std::vector<SharpSample> samples(static_cast<size_t>(std::max(0, target)));
  if (source <= 0 || target <= 0) return samples;
  const int factor = SharpScaleFactor(source, target);
  const int enlarged = source * factor;
  const double ratio = static_cast<double>(enlarged) / target;
  for (int o = 0; o < target; ++o) {
    // Linear filtering samples the enlarged picture at the output pixel's centre, between
    // the two nearest enlarged pixels' centres.
    const double u = std::clamp((o + 0.5) * ratio - 0.5, 0.0, enlarged - 1.0);
    const int near = static_cast<int>(u);
    const int far = std::min(near + 1, enlarged - 1);
    SharpSample& sample = samples[static_cast<size_t>(o)];
    sample.first = near / factor;
    sample.second = far / factor;
    sample.weight = static_cast<int>((u - near) * 256.0 + 0.5);
    if (sample.first == sample.second || sample.weight == 0) {
      sample.second = sample.first;
      sample.weight = 0;
    } else if (sample.weight == 256) {
      sample.first = sample.second;
      sample.weight = 0;
    }
  }
  return samples;
}

namespace {

// The narrowest margin that the visual bell lights: a thinner one would hardly be seen.
constexpr int kBellMarginMinPx = 8;

// Changes of the screen this near one another, in screen pixels, are drawn and sent as one
// rectangle: each rectangle costs the window system a request of its own.
constexpr int kNearColumns = 16;
constexpr int kNearRows = 4;

// The picture's palettes of up to this many colours have their mixes in tables.
constexpr int kTableColors = 16;

// Two colours mixed, `weight` / 256 of the second: each of the four bytes on its own, so that
// the bytes' order does not matter, and a byte that both have alike (alpha) stays as it is.
uint32_t Mix(uint32_t a, uint32_t b, int weight) {
  if (weight == 0) return a;
  uint32_t mixed = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    mixed |= static_cast<uint32_t>(ca + ((cb - ca) * weight + 128) / 256) << shift;
  }
  return mixed;
}

// The rows `a` and `b` of `count` pixels mixed into `out`, byte by byte as Mix does: a loop
// over bytes that the compiler does many at a time.
void MixRows(const uint32_t* a, const uint32_t* b, int weight, uint32_t* out, int count) {
  const auto* first = reinterpret_cast<const uint8_t*>(a);
  const auto* second = reinterpret_cast<const uint8_t*>(b);
  auto* mixed = reinterpret_cast<uint8_t*>(out);
  for (int i = 0; i < 4 * count; ++i) {
    const int ca = first[i];
    mixed[i] = static_cast<uint8_t>(ca + ((second[i] - ca) * weight + 128) / 256);
  }
}

// The first and past-the-last output positions whose samples read any source pixel from
// `low` to `high`.
std::pair<int, int> OutputSpan(const std::vector<SharpSample>& samples, int low, int high) {
  const auto begin = std::partition_point(
      samples.begin(), samples.end(),
      [low](const SharpSample& s) { return std::max(s.first, s.second) < low; });
  const auto end = std::partition_point(begin, samples.end(), [high](const SharpSample& s) {
    return std::min(s.first, s.second) <= high;
  });
  return {static_cast<int>(begin - samples.begin()), static_cast<int>(end - samples.begin())};
}

// Whether two rectangles overlap or lie near one another.
bool Near(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w + kNearColumns && b.x < a.x + a.w + kNearColumns &&
         a.y < b.y + b.h + kNearRows && b.y < a.y + a.h + kNearRows;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  const int x0 = std::min(a.x, b.x);
  const int y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w);
  const int y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// The index of the first pixel from `from` on where the rows `a` and `b` of `count` pixels
// differ, or `count`; eight pixels at a time.
int FirstDifference(const uint8_t* a, const uint8_t* b, int from, int count) {
  int x = from;
  for (; x + 8 <= count; x += 8) {
    uint64_t wa;
    uint64_t wb;
    std::memcpy(&wa, a + x, 8);
    std::memcpy(&wb, b + x, 8);
    if (wa != wb) break;
  }
  while (x < count && a[x] == b[x]) ++x;
  return x;
}

// The past-the-last index of the run of differing pixels from `from`, where the rows agree
// again for kNearColumns pixels or end.
int EndOfDifference(const uint8_t* a, const uint8_t* b, int from, int count) {
  int end = from + 1;
  for (int x = from + 1; x < count && x < end + kNearColumns; ++x) {
    if (a[x] != b[x]) end = x + 1;
  }
  return end;
}

}  // namespace

bool TakesPicture(const SDL_PixelFormat& format) {
  return format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0 &&
         format.Rshift % 8 == 0 && format.Gshift % 8 == 0 && format.Bshift % 8 == 0;
}

uint32_t SharpPicture::Mapped(uint32_t argb) const {
  if (target_.format == nullptr) return argb;
  return SDL_MapRGB(target_.format, static_cast<uint8_t>(argb >> 16),
                    static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb));
}

void SharpPicture::ScaleRow(IndexedView image, int row, int begin, int end, uint32_t* out) const {
  const uint8_t* source = image.pixels + static_cast<size_t>(row) * image.width;
  for (int x = begin; x < end; ++x, ++out) {
    const SharpSample& column = columns_[static_cast<size_t>(x)];
    const uint8_t first = source[column.first];
    const int mix = column_mixes_[static_cast<size_t>(x)];
    if (mix == 0) {
      *out = colors_[first];
      continue;
    }
    const uint8_t second = source[column.second];
    *out = (first | second) < kTableColors
               ? mixes_[(static_cast<size_t>(mix) * kTableColors + first) * kTableColors + second]
               : Mix(colors_[first], colors_[second], column.weight);
  }
}

void SharpPicture::Draw(IndexedView image, int x0, int y0, int x1, int y1) {
  const std::pair<int, int> columns = OutputSpan(columns_, x0, x1 - 1);
  const std::pair<int, int> rows = OutputSpan(rows_, y0, y1 - 1);
  const int begin_x = columns.first;
  const int end_x = columns.second;
  const int begin_y = rows.first;
  const int end_y = rows.second;
  if (begin_x >= end_x || begin_y >= end_y) return;
  const int count = end_x - begin_x;
  // The two source rows scaled last, which the output rows after them mostly show again.
  int scaled_rows[2] = {-1, -1};
  for (auto& row : scaled_) row.resize(static_cast<size_t>(count));
  const auto scaled = [&](int row) -> const uint32_t* {
    for (int slot = 0; slot < 2; ++slot) {
      if (scaled_rows[slot] == row) return scaled_[slot].data();
    }
    const int slot = scaled_rows[0] < scaled_rows[1] ? 0 : 1;
    scaled_rows[slot] = row;
    ScaleRow(image, row, begin_x, end_x, scaled_[slot].data());
    return scaled_[slot].data();
  };
  for (int y = begin_y; y < end_y; ++y) {
    const SharpSample& row = rows_[static_cast<size_t>(y)];
    uint32_t* out =
        target_.pixels + static_cast<size_t>(picture_.y + y) * target_.pitch + picture_.x + begin_x;
    const uint32_t* near = scaled(row.first);
    if (row.weight == 0) {
      std::memcpy(out, near, static_cast<size_t>(count) * sizeof(uint32_t));
    } else {
      MixRows(near, scaled(row.second), row.weight, out, count);
    }
  }
  changed_.push_back({picture_.x + begin_x, picture_.y + begin_y, count, end_y - begin_y});
}

void SharpPicture::FillMargin() {
  const uint32_t color = Mapped(margin_color_);
  for (int y = 0; y < target_.height; ++y) {
    uint32_t* row = target_.pixels + static_cast<size_t>(y) * target_.pitch;
    if (y < picture_.y || y >= picture_.y + picture_.h) {
      std::fill(row, row + target_.width, color);
    } else {
      std::fill(row, row + picture_.x, color);
      std::fill(row + picture_.x + picture_.w, row + target_.width, color);
    }
  }
}

void SharpPicture::FindChanges(IndexedView image) {
  changes_.clear();
  const int width = image.width;
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* now = image.pixels + static_cast<size_t>(y) * width;
    uint8_t* shown = shown_pixels_.data() + static_cast<size_t>(y) * width;
    if (std::memcmp(now, shown, static_cast<size_t>(width)) == 0) continue;
    for (int x = FirstDifference(now, shown, 0, width); x < width;
         x = FirstDifference(now, shown, x, width)) {
      const int end = EndOfDifference(now, shown, x, width);
      const SDL_Rect span{x, y, end - x, 1};
      x = end;
      // The rectangle of the rows just above that this part touches, or a new one.
      auto grown = std::find_if(changes_.begin(), changes_.end(),
                                [&span](const SDL_Rect& r) { return Near(r, span); });
      if (grown == changes_.end()) {
        changes_.push_back(span);
      } else {
        *grown = Union(*grown, span);
      }
    }
    std::memcpy(shown, now, static_cast<size_t>(width));
  }
  // Rectangles that grew near one another become one.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < changes_.size() && !merged; ++i) {
      for (size_t j = i + 1; j < changes_.size(); ++j) {
        if (Near(changes_[i], changes_[j])) {
          changes_[i] = Union(changes_[i], changes_[j]);
          changes_.erase(changes_.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
  }
}

const std::vector<SDL_Rect>& SharpPicture::Update(IndexedView image, const PictureTarget& target,
                                                  bool redraw_all, uint32_t margin_color) {
  changed_.clear();
  const std::vector<Rgb>& palette = *image.palette;
  const bool geometry_changed = target.pixels != target_.pixels || target.width != target_.width ||
                                target.height != target_.height || target.pitch != target_.pitch ||
                                target.format != target_.format || image.width != shown_width_ ||
                                image.height != shown_height_ || palette != shown_palette_;
  if (geometry_changed) {
    target_ = target;
    picture_ = LetterboxRect(target.width, target.height);
    columns_ = SharpSamples(image.width, picture_.w);
    rows_ = SharpSamples(image.height, picture_.h);
    for (size_t i = 0; i < 256; ++i) {
      const Rgb rgb = i < palette.size() ? palette[i] : Rgb{};
      colors_[i] = Mapped(0xFF000000u | static_cast<uint32_t>(rgb.r) << 16 |
                          static_cast<uint32_t>(rgb.g) << 8 | rgb.b);
    }
    // A table of mixes for each weight that a column has.
    std::vector<int> weights = {0};
    column_mixes_.assign(columns_.size(), 0);
    for (size_t x = 0; x < columns_.size(); ++x) {
      const int weight = columns_[x].weight;
      if (weight == 0) continue;
      auto known = std::find(weights.begin(), weights.end(), weight);
      if (known == weights.end() && weights.size() < 256) {
        weights.push_back(weight);
        known = weights.end() - 1;
      }
      // A column of a weight past the 255th tables (none in practice) is mixed as it is drawn.
      column_mixes_[x] = known == weights.end() ? 0 : static_cast<uint8_t>(known - weights.begin());
    }
    mixes_.resize(weights.size() * kTableColors * kTableColors);
    for (size_t m = 0; m < weights.size(); ++m) {
      for (int a = 0; a < kTableColors; ++a) {
        for (int b = 0; b < kTableColors; ++b) {
          mixes_[(m * kTableColors + a) * kTableColors + b] =
              Mix(colors_[a], colors_[b], weights[m]);
        }
      }
    }
    shown_width_ = image.width;
    shown_height_ = image.height;
    shown_palette_ = palette;
    redraw_all = true;
  }
  if (margin_color != margin_color_ || redraw_all) {
    margin_color_ = margin_color;
    FillMargin();
    redraw_all = true;
  }
  if (redraw_all) {
    shown_pixels_.assign(image.pixels,
                         image.pixels + static_cast<size_t>(image.width) * image.height);
    if (image.width > 0 && image.height > 0) Draw(image, 0, 0, image.width, image.height);
    changed_.assign(1, SDL_Rect{0, 0, target.width, target.height});
    return changed_;
  }
  FindChanges(image);
  for (const SDL_Rect& change : changes_) {
    Draw(image, change.x, change.y, change.x + change.w, change.y + change.h);
  }
  return changed_;
}

const std::vector<SDL_Rect>& SharpPicture::Update(IndexedView image, int width, int height,
                                                  bool redraw_all, uint32_t margin_color) {
  const size_t size = static_cast<size_t>(std::max(0, width)) * std::max(0, height);
  if (own_pixels_.size() != size) own_pixels_.assign(size, margin_color);
  PictureTarget target;
  target.pixels = own_pixels_.data();
  target.width = std::max(0, width);
  target.height = std::max(0, height);
  target.pitch = target.width;
  return Update(image, target, redraw_all, margin_color);
}

WindowDisplay::~WindowDisplay() {
  if (content_ != nullptr) SDL_FreeSurface(content_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool WindowDisplay::Open(const char* title, int width, int height, std::string& error) {
  title_ = title;
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kLeastWindowSize.width, kLeastWindowSize.height);
  return true;
}

void WindowDisplay::TakeShownSize(const SDL_Surface& surface) {
  shown_width_ = surface.w;
  shown_height_ = surface.h;
  Display* display = nullptr;
  Window x11_window = 0;
  if (!X11WindowOf(window_, display, x11_window)) return;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, x11_window, &attributes) == 0) return;
  shown_width_ = std::min(shown_width_, attributes.width);
  shown_height_ = std::min(shown_height_, attributes.height);
}

bool WindowDisplay::Present(IndexedView image, bool redraw_all, bool bell) {
  // The window's surface is made anew after every resize.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  if (redraw_all || shown_width_ == 0) TakeShownSize(*surface);
  // The margin the picture will have at this size, which the bell needs wide enough.
  const SDL_Rect letterbox = LetterboxRect(shown_width_, shown_height_);
  const bool bell_in_margin = bell && std::max(letterbox.x, letterbox.y) >= kBellMarginMinPx;
  const uint32_t margin_color = bell_in_margin ? kBellMarginColor : kMarginColor;
  const std::vector<SDL_Rect>* changed = nullptr;
  if (TakesPicture(*surface->format) && !SDL_MUSTLOCK(surface)) {
    // The picture straight into the surface, in its format: nothing to convert or copy.
    PictureTarget target;
    target.pixels = static_cast<uint32_t*>(surface->pixels);
    target.width = shown_width_;
    target.height = shown_height_;
    target.pitch = surface->pitch / 4;
    target.format = surface->format;
    changed = &picture_.Update(image, target, redraw_all, margin_color);
  } else {
    // Drawn apart, and converted by SDL into the surface's format.
    changed = &picture_.Update(image, shown_width_, shown_height_, redraw_all, margin_color);
    const std::vector<uint32_t>& pixels = picture_.Pixels();
    if (content_ == nullptr || content_->pixels != pixels.data() || content_->w != shown_width_ ||
        content_->h != shown_height_) {
      if (content_ != nullptr) SDL_FreeSurface(content_);
      content_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()),
                                                    shown_width_, shown_height_, 32,
                                                    shown_width_ * 4, SDL_PIXELFORMAT_ARGB8888);
      if (content_ == nullptr) return false;
      SDL_SetSurfaceBlendMode(content_, SDL_BLENDMODE_NONE);
    }
    for (const SDL_Rect& rect : *changed) {
      SDL_Rect source = rect;
      SDL_Rect target = rect;
      SDL_BlitSurface(content_, &source, surface, &target);
    }
  }
  if (changed->empty()) return bell_in_margin;
  SDL_UpdateWindowSurfaceRects(window_, changed->data(), static_cast<int>(changed->size()));
  return bell_in_margin;
}

void WindowDisplay::SetTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  Display* display = nullptr;
  Window x11_window = 0;
  if (!X11WindowOf(window_, display, x11_window)) {
    SDL_SetWindowTitle(window_, title.c_str());
    return;
  }
  // SDL gives X the title through Xlib's conversion of text, which in the program's C locale
  // refuses what is not ASCII (the title's dash and mark, a Cyrillic file name), keeps the
  // memory of every refusal, and leaves the old title where window managers read it. SDL
  // and the old name property get the title in ASCII, each other character a '?'; the name
  // that window managers read gets it in UTF-8, as it is.
  std::string ascii;
  for (const char ch : title) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) {
      ascii += ch;
    } else if ((byte & 0xC0) != 0x80) {
      ascii += '?';  // a character's first byte; the bytes that follow it add nothing
    }
  }
  SDL_SetWindowTitle(window_, ascii.c_str());
  XChangeProperty(display, x11_window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
  XFlush(display);
}

bool WindowDisplay::Windowed() const {
  return (SDL_GetWindowFlags(window_) &
          (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED)) == 0;
}

void WindowDisplay::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}
