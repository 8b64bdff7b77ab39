// The window's display: the emulated screen shown at 4:3, sharp and letterboxed.
//
// Screen pixels are not square on a PC (640 × 200 fills a 4:3 tube), so the picture is
// first enlarged by a whole factor on each axis with nearest-pixel sampling, which keeps
// every pixel edge sharp, and only then stretched to the window with linear filtering,
// which spreads the small remaining fraction over at most one row or column.
//
// Both steps are computed together here, on the CPU, for only the part of the picture that
// changed since the last frame; only that part is sent to the window. A typed key changes a
// few cells, so its frame costs microseconds even on a host without a graphics processor,
// where stretching and sending the whole window took several milliseconds a frame.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "emulated_pc/machine.h"
#include "host/png_image.h"
#include "window/window_size.h"

// The largest rectangle of aspect 4:3 inside an output of `width` × `height`, centred.
SDL_Rect LetterboxRect(int width, int height);

// The whole factor by which a `source` length is enlarged before the final stretch to
// `target`: the smallest that reaches it, so the stretch only ever shrinks a little.
int SharpScaleFactor(int source, int target);

// What one output row or column shows: source pixel `first`, mixed with `second` by
// `weight` / 256 where the linear stretch falls between two of them.
struct SharpSample {
  int first = 0;
  int second = 0;
  int weight = 0;
};

// The samples of an output length `target` showing a source length `source`: the source
// enlarged `SharpScaleFactor` times with nearest pixels, then sampled linearly at each
// output pixel's centre.
std::vector<SharpSample> SharpSamples(int source, int target);

// The margin's colours: black, and the PC's light grey while the visual bell shows there.
inline constexpr uint32_t kMarginColor = 0xFF000000u;
inline constexpr uint32_t kBellMarginColor = 0xFFAAAAAAu;

// The window's content: the picture in its 4:3 rectangle between bars of the margin's
// colour, in 0xFFRRGGBB pixels, kept from frame to frame so that only changes need drawing.
class SharpPicture {
 public:
  // Brings the content up to date with `image` in an output of `width` × `height`, the bars
  // in `margin_color`, and gives the rectangle that changed (empty when nothing did).
  // `redraw_all` draws it all anew.
  SDL_Rect Update(const IndexedImage& image, int width, int height, bool redraw_all,
                  uint32_t margin_color = kMarginColor);
  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  void Draw(const IndexedImage& image, int x0, int y0, int x1, int y1);
  void FillMargin();

  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
  uint32_t margin_color_ = kMarginColor;
  SDL_Rect picture_{0, 0, 0, 0};
  std::vector<SharpSample> columns_, rows_;
  IndexedImage shown_;  // the image the content shows now
  uint32_t colors_[256] = {};
};

class WindowDisplay {
 public:
  WindowDisplay() = default;
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;
  ~WindowDisplay();

  // Opens a resizable window of `width` × `height`; false with `error` set.
  bool Open(const char* title, int width, int height, std::string& error);
  // Shows `image`: draws what changed and sends it to the window. `redraw_all` after the
  // window was resized, uncovered, newly shown or switched to or from fullscreen: the
  // picture is then fitted anew to the size the window really has. With `bell`, the visual
  // bell lights the margin when it is wide enough to be seen; gives whether it does (else
  // the caller shows the bell elsewhere).
  bool Present(const IndexedImage& image, bool redraw_all, bool bell = false);
  // The window's title, set when it differs from the one shown.
  void SetTitle(const std::string& title);
  void ToggleFullscreen();
  // Neither fullscreen nor maximized: its size is one the user gave it.
  bool Windowed() const;
  // The size it shows as the window system has it, as taken at the last full redraw.
  WindowSize ShownSize() const { return {shown_width_, shown_height_}; }
  SDL_Window* SdlWindow() const { return window_; }

 private:
  // The size of what the window shows as the window system has it, which can be less than
  // the size SDL gives the window's surface: without a window manager, X keeps a window's
  // size when fullscreen is asked for, while SDL takes the fullscreen size for its own.
  void TakeShownSize(const SDL_Surface& surface);

  SDL_Window* window_ = nullptr;
  SharpPicture picture_;
  SDL_Surface* content_ = nullptr;  // wraps picture_'s pixels for blitting
  std::string title_;               // the title shown
  int shown_width_ = 0;             // TakeShownSize's, taken again at every full redraw
  int shown_height_ = 0;
};
