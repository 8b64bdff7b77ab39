// The window's display: the emulated screen shown at 4:3, sharp and letterboxed.
//
// Screen pixels are not square on a PC (640 × 200 fills a 4:3 tube), so the picture is
// first enlarged by a whole factor on each axis with nearest-pixel sampling, which keeps
// every pixel edge sharp, and only then stretched to the window with linear filtering,
// which spreads the small remaining fraction over at most one row or column.
//
// Both steps are computed together here, on the CPU, for only the parts of the picture that
// changed since the last frame, straight into the window's surface in its own pixel format;
// only those parts are sent to the window. A typed key changes a cell and the readout, so its
// frame costs microseconds even on a host without a graphics processor, where stretching and
// sending the whole window took several milliseconds a frame.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "emulated_pc/machine.h"
#include "emulated_pc/screen_image.h"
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

// Rows of 32-bit pixels that the picture is drawn into: a window's surface, or a buffer. Each
// of the pixel's four bytes is a channel of its own (SDL's 8888 formats), so that two colours
// mix byte by byte whatever their order.
struct PictureTarget {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;                            // pixels from the start of one row to the next
  const SDL_PixelFormat* format = nullptr;  // null for 0xFFRRGGBB
};

// Whether SDL's `format` is one a PictureTarget takes.
bool TakesPicture(const SDL_PixelFormat& format);

// The window's content: the picture in its 4:3 rectangle between bars of the margin's
// colour, kept from frame to frame so that only changes need drawing.
class SharpPicture {
 public:
  // Brings `target` up to date with `image`, the bars in `margin_color` (0xFFRRGGBB), and
  // gives the rectangles that changed, apart from one another (none when nothing did).
  // Everything is drawn anew with `redraw_all`, or when the target, its size or the image's
  // size or palette changed since the last call; else only the parts of the picture whose
  // screen pixels changed.
  const std::vector<SDL_Rect>& Update(IndexedView image, const PictureTarget& target,
                                      bool redraw_all, uint32_t margin_color = kMarginColor);
  // The same into a buffer of its own of `width` × `height` 0xFFRRGGBB pixels (Pixels()).
  const std::vector<SDL_Rect>& Update(IndexedView image, int width, int height, bool redraw_all,
                                      uint32_t margin_color = kMarginColor);
  const std::vector<uint32_t>& Pixels() const { return own_pixels_; }

 private:
  // The changed parts of the picture, as rectangles of source pixels, apart from one another.
  void FindChanges(IndexedView image);
  // Draws the source pixels from (x0, y0) to before (x1, y1), and what they are mixed into.
  void Draw(IndexedView image, int x0, int y0, int x1, int y1);
  // The picture's pixels from its left edge, for the output columns `begin` to `end`, of
  // source row `row`.
  void ScaleRow(IndexedView image, int row, int begin, int end, uint32_t* out) const;
  void FillMargin();
  uint32_t Mapped(uint32_t argb) const;

  PictureTarget target_;
  std::vector<uint32_t> own_pixels_;
  uint32_t margin_color_ = kMarginColor;
  SDL_Rect picture_{0, 0, 0, 0};
  std::vector<SharpSample> columns_, rows_;
  // For each output column, which of mixes_ gives it: 0 for a column that mixes nothing.
  std::vector<uint8_t> column_mixes_;
  // The colours of the picture's pixel pairs mixed by a column's weight, 16 × 16 each, for
  // the palettes of up to 16 colours: the first for no weight (the first colour alone).
  std::vector<uint32_t> mixes_;
  int shown_width_ = 0, shown_height_ = 0;
  std::vector<uint8_t> shown_pixels_;  // the image the content shows now
  std::vector<Rgb> shown_palette_;
  uint32_t colors_[256] = {};        // the palette in the target's format
  std::vector<SDL_Rect> changes_;    // FindChanges's, in source pixels
  std::vector<SDL_Rect> changed_;    // Update's, in target pixels
  std::vector<uint32_t> scaled_[2];  // two source rows scaled, for the rows that mix them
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
  bool Present(IndexedView image, bool redraw_all, bool bell = false);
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
  // Wraps picture_'s own pixels for blitting, where the window's surface has a format that
  // the picture is not drawn in.
  SDL_Surface* content_ = nullptr;
  std::string title_;    // the title shown
  int shown_width_ = 0;  // TakeShownSize's, taken again at every full redraw
  int shown_height_ = 0;
};
