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

uint32_t Mix(uint32_t a, uint32_t b, int weight) {
  if (weight == 0) return a;
  const auto channel = [&](int shift) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    return static_cast<uint32_t>(ca + ((cb - ca) * weight + 128) / 256) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// The first and past-the-last output positions whose samples read any source pixel from
// `low` to `high`.
std::pair<int, int> OutputSpan(const std::vector<SharpSample>& samples, int low, int high) {
  int begin = 0;
  const int size = static_cast<int>(samples.size());
  while (begin < size && std::max(samples[begin].first, samples[begin].second) < low) ++begin;
  int end = size;
  while (end > begin && std::min(samples[end - 1].first, samples[end - 1].second) > high) --end;
  return {begin, end};
}

}  // namespace

void SharpPicture::Draw(const IndexedImage& image, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) {
    const SharpSample& row = rows_[static_cast<size_t>(y)];
    const uint8_t* near_row = &image.pixels[static_cast<size_t>(row.first) * image.width];
    const uint8_t* far_row = &image.pixels[static_cast<size_t>(row.second) * image.width];
    uint32_t* out = &pixels_[static_cast<size_t>(picture_.y + y) * width_ + picture_.x];
    for (int x = x0; x < x1; ++x) {
      const SharpSample& column = columns_[static_cast<size_t>(x)];
      const uint32_t top =
          Mix(colors_[near_row[column.first]], colors_[near_row[column.second]], column.weight);
      if (row.weight == 0) {
        out[x] = top;
        continue;
      }
      const uint32_t bottom =
          Mix(colors_[far_row[column.first]], colors_[far_row[column.second]], column.weight);
      out[x] = Mix(top, bottom, row.weight);
    }
  }
}

void SharpPicture::FillMargin() {
  for (int y = 0; y < height_; ++y) {
    uint32_t* row = &pixels_[static_cast<size_t>(y) * width_];
    if (y < picture_.y || y >= picture_.y + picture_.h) {
      std::fill(row, row + width_, margin_color_);
    } else {
      std::fill(row, row + picture_.x, margin_color_);
      std::fill(row + picture_.x + picture_.w, row + width_, margin_color_);
    }
  }
}

SDL_Rect SharpPicture::Update(const IndexedImage& image, int width, int height, bool redraw_all,
                              uint32_t margin_color) {
  const bool geometry_changed = width != width_ || height != height_ ||
                                image.width != shown_.width || image.height != shown_.height ||
                                image.palette != shown_.palette;
  if (geometry_changed) {
    width_ = width;
    height_ = height;
    margin_color_ = margin_color;
    pixels_.assign(static_cast<size_t>(std::max(0, width)) * std::max(0, height), margin_color);
    picture_ = LetterboxRect(width, height);
    columns_ = SharpSamples(image.width, picture_.w);
    rows_ = SharpSamples(image.height, picture_.h);
    for (size_t i = 0; i < 256; ++i) {
      const Rgb rgb = i < image.palette.size() ? image.palette[i] : Rgb{};
      colors_[i] = 0xFF000000u | static_cast<uint32_t>(rgb.r) << 16 |
                   static_cast<uint32_t>(rgb.g) << 8 | rgb.b;
    }
    shown_ = image;
    if (image.width > 0 && image.height > 0) Draw(image, 0, 0, picture_.w, picture_.h);
    return {0, 0, width, height};
  }

  // The box around every source pixel that changed.
  int low_x = image.width, high_x = -1, low_y = image.height, high_y = -1;
  for (int y = 0; y < image.height; ++y) {
    const size_t row = static_cast<size_t>(y) * image.width;
    if (std::memcmp(&image.pixels[row], &shown_.pixels[row], static_cast<size_t>(image.width)) ==
        0) {
      continue;
    }
    low_y = std::min(low_y, y);
    high_y = y;
    for (int x = 0; x < image.width; ++x) {
      if (image.pixels[row + x] != shown_.pixels[row + x]) {
        low_x = std::min(low_x, x);
        high_x = std::max(high_x, x);
      }
    }
  }
  SDL_Rect changed{0, 0, 0, 0};
  if (margin_color != margin_color_) {
    margin_color_ = margin_color;
    FillMargin();
    redraw_all = true;
  }
  if (high_y >= 0) {
    shown_.pixels = image.pixels;
    const auto [x0, x1] = OutputSpan(columns_, low_x, high_x);
    const auto [y0, y1] = OutputSpan(rows_, low_y, high_y);
    Draw(image, x0, y0, x1, y1);
    changed = {picture_.x + x0, picture_.y + y0, x1 - x0, y1 - y0};
  }
  if (redraw_all) return {0, 0, width, height};
  return changed;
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
  SDL_SetWindowMinimumSize(window_, 320, 240);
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

bool WindowDisplay::Present(const IndexedImage& image, bool redraw_all, bool bell) {
  // The window's surface is made anew after every resize.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  if (redraw_all || shown_width_ == 0) TakeShownSize(*surface);
  // The margin the picture will have at this size, which the bell needs wide enough.
  const SDL_Rect letterbox = LetterboxRect(shown_width_, shown_height_);
  const bool bell_in_margin = bell && std::max(letterbox.x, letterbox.y) >= kBellMarginMinPx;
  const SDL_Rect changed = picture_.Update(image, shown_width_, shown_height_, redraw_all,
                                           bell_in_margin ? kBellMarginColor : kMarginColor);
  if (changed.w <= 0 || changed.h <= 0) return bell_in_margin;
  const std::vector<uint32_t>& pixels = picture_.Pixels();
  if (content_ == nullptr || content_->pixels != pixels.data() || content_->w != picture_.Width() ||
      content_->h != picture_.Height()) {
    if (content_ != nullptr) SDL_FreeSurface(content_);
    content_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()),
                                                  picture_.Width(), picture_.Height(), 32,
                                                  picture_.Width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (content_ == nullptr) return false;
    SDL_SetSurfaceBlendMode(content_, SDL_BLENDMODE_NONE);
  }
  SDL_Rect source = changed;
  SDL_Rect target = changed;
  SDL_BlitSurface(content_, &source, surface, &target);
  SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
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
