/*
 * Shows palette-indexed pictures in an SDL window. Open creates the window and renderer and
 * records the renderer's limits, and must succeed before Present is called. For each frame Present
 * works out the 4:3 target, has EnsureTextures supply textures that fit, expands the indices to
 * ARGB in the source texture and copies that to the window, through the enlarged texture when
 * there is one. The textures are kept between frames and remade when a size changes or after
 * ResetTextures. ConsoleFrame stands apart: it only draws a text console into an image of the kind
 * Present takes.
 */
#include "platform/window/window_display.h"

#include <algorithm>
#include <cstring>

#include "platform/console_font.h"

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
// The text mode's own cursor: an underline on scan lines 13 and 14 of the 16-line cell,
// in the colour of the text.
constexpr int kCursorFirstLine = 13;
constexpr int kCursorLastLine = 14;
constexpr uint8_t kTextColor = 7;

}  // namespace

IndexedImage ConsoleFrame(const TextConsole& console, bool cursor_visible) {
  IndexedImage image;
  image.width = TextConsole::kColumns * kCellWidth;
  image.height = TextConsole::kRows * kCellHeight;
  image.palette = DefaultPalette16();
  // Index 0 is the background; the loops below write only the pixels whose glyph bit is set.
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  for (int row = 0; row < TextConsole::kRows; ++row) {
    for (int column = 0; column < TextConsole::kColumns; ++column) {
      const uint8_t* glyph = ConsoleFont[console.cells[row][column]];
      for (int y = 0; y < kCellHeight; ++y) {
        uint8_t* line = &image.pixels[static_cast<size_t>(row * kCellHeight + y) * image.width +
                                      column * kCellWidth];
        for (int x = 0; x < kCellWidth; ++x) {
          // The highest bit is the leftmost pixel: a glyph byte of 0x81 lights x = 0 and x = 7.
          if (glyph[y] & (0x80 >> x)) line[x] = kTextColor;
        }
      }
    }
  }
  // A cursor outside the grid is left out, as its cell would lie outside the pixel array.
  if (cursor_visible && console.cursor_row >= 0 && console.cursor_row < TextConsole::kRows &&
      console.cursor_column >= 0 && console.cursor_column < TextConsole::kColumns) {
    for (int y = kCursorFirstLine; y <= kCursorLastLine; ++y) {
      uint8_t* line =
          &image.pixels[static_cast<size_t>(console.cursor_row * kCellHeight + y) * image.width +
                        console.cursor_column * kCellWidth];
      std::memset(line, kTextColor, kCellWidth);
    }
  }
  return image;
}

SDL_Rect LetterboxRect(int width, int height) {
  SDL_Rect rect{0, 0, width, height};
  // Cross-multiplying compares the aspects without rounding. 1920 × 1080 gives 5760 > 4320, so the
  // width becomes 1440 with x = 240; 1000 × 900 gives 3000 < 3600, so the height becomes 750 with
  // y = 75.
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
  // The division rounds up: 640 to 1440 gives 2079 / 640 = 3, and 200 to 1080 gives 1279 / 200 =
  // 6. A target of 0 still gives 1.
  return std::max(1, (target + source - 1) / source);
}

WindowDisplay::~WindowDisplay() {
  // Textures go before the renderer, which would free them itself and leave these pointers
  // dangling. The null checks cover an Open that failed halfway.
  if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
  if (source_ != nullptr) SDL_DestroyTexture(source_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool WindowDisplay::Open(const char* title, int width, int height, std::string& error) {
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  // No wait for vertical sync: a frame is drawn only when the screen changed, right when
  // the program waits, and should reach the screen at once.
  renderer_ =
      SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  targets_supported_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
  // SDL reports 0 when it knows no limit; 8192 then serves as the cap.
  max_texture_width_ = info.max_texture_width > 0 ? info.max_texture_width : 8192;
  max_texture_height_ = info.max_texture_height > 0 ? info.max_texture_height : 8192;
  return true;
}

void WindowDisplay::ResetTextures() {
  if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
  if (source_ != nullptr) SDL_DestroyTexture(source_);
  sharp_ = source_ = nullptr;
  // With null pointers and zero sizes, the next EnsureTextures creates both textures again.
  source_width_ = source_height_ = sharp_width_ = sharp_height_ = 0;
}

// False only when the source texture cannot be made; without the enlarged one, Present still draws
// straight from the source.
bool WindowDisplay::EnsureTextures(int width, int height, const SDL_Rect& target) {
  if (source_ == nullptr || width != source_width_ || height != source_height_) {
    if (source_ != nullptr) SDL_DestroyTexture(source_);
    source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    if (source_ == nullptr) return false;
    SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
    source_width_ = width;
    source_height_ = height;
  }
  if (!targets_supported_) return true;
  const int sharp_width = std::min(max_texture_width_, width * SharpScaleFactor(width, target.w));
  const int sharp_height =
      std::min(max_texture_height_, height * SharpScaleFactor(height, target.h));
  // The size changes only when a factor does: a 640-pixel picture keeps factor 3 for target widths
  // from 1281 to 1920, so most steps of a window resize remake nothing.
  if (sharp_ == nullptr || sharp_width != sharp_width_ || sharp_height != sharp_height_) {
    if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
    sharp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                               sharp_width, sharp_height);
    if (sharp_ == nullptr) {
      // Remembered, so that later frames do not try again.
      targets_supported_ = false;
      return true;
    }
    SDL_SetTextureScaleMode(sharp_, SDL_ScaleModeLinear);
    sharp_width_ = sharp_width;
    sharp_height_ = sharp_height;
  }
  return true;
}

void WindowDisplay::Present(const IndexedImage& image) {
  // Asked anew for each frame and in real pixels, which on a high-DPI screen differ from the
  // window's size.
  int output_width = 0, output_height = 0;
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  const SDL_Rect target = LetterboxRect(output_width, output_height);
  if (image.width <= 0 || image.height <= 0 || !EnsureTextures(image.width, image.height, target))
    return;

  // All 256 entries exist, so any pixel byte can index the table without a check.
  uint32_t colors[256] = {};
  for (size_t i = 0; i < image.palette.size() && i < 256; ++i) {
    const Rgb& rgb = image.palette[i];
    colors[i] = 0xFF000000u | static_cast<uint32_t>(rgb.r) << 16 |
                static_cast<uint32_t>(rgb.g) << 8 | rgb.b;
  }
  void* texels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(source_, nullptr, &texels, &pitch) != 0) return;
  for (int y = 0; y < image.height; ++y) {
    // Rows are stepped by pitch, in bytes, because SDL may pad them beyond width * 4.
    uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) +
                                                static_cast<ptrdiff_t>(y) * pitch);
    const uint8_t* pixels = &image.pixels[static_cast<size_t>(y) * image.width];
    for (int x = 0; x < image.width; ++x) row[x] = colors[pixels[x]];
  }
  SDL_UnlockTexture(source_);

  if (targets_supported_ && sharp_ != nullptr) {
    SDL_SetRenderTarget(renderer_, sharp_);
    SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
    // Back to the window; otherwise the clear and the final copy would go into the enlarged
    // texture.
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  // Black also fills the bars that the 4:3 target leaves uncovered.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, targets_supported_ && sharp_ != nullptr ? sharp_ : source_, nullptr,
                 &target);
  SDL_RenderPresent(renderer_);
}

void WindowDisplay::ToggleFullscreen() {
  // The state is read from the window itself, so there is no separate flag to keep in step.
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}
