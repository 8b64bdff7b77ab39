// The window's display: the emulated screen shown at 4:3, sharp and letterboxed.
//
// Screen pixels are not square on a PC (640 × 200 fills a 4:3 tube), so the picture is
// first enlarged by a whole factor on each axis with nearest-pixel sampling, which keeps
// every pixel edge sharp, and only then stretched to the window with linear filtering,
// which spreads the small remaining fraction over at most one row or column.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/machine.h"
#include "platform/png_image.h"

// The text console as the PC's text mode shows it (light grey on black, 8 × 16 a cell),
// with the underline cursor when `cursor_visible`; without it, the same as ScreenImage.
IndexedImage ConsoleFrame(const TextConsole& console, bool cursor_visible);

// The largest rectangle of aspect 4:3 inside an output of `width` × `height`, centred.
SDL_Rect LetterboxRect(int width, int height);

// The whole factor by which a `source` length is enlarged before the final stretch to
// `target`: the smallest that reaches it, so the stretch only ever shrinks a little.
int SharpScaleFactor(int source, int target);

class WindowDisplay {
 public:
  WindowDisplay() = default;
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;
  ~WindowDisplay();

  // Opens a resizable window of `width` × `height` and its renderer; false with `error`.
  bool Open(const char* title, int width, int height, std::string& error);
  // Draws `image` and presents it.
  void Present(const IndexedImage& image);
  void ToggleFullscreen();
  SDL_Window* Window() const { return window_; }
  // The textures were lost with the rendering device: make them anew.
  void ResetTextures();

 private:
  bool EnsureTextures(int width, int height, const SDL_Rect& target);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* source_ = nullptr;  // the screen, one texel per pixel
  SDL_Texture* sharp_ = nullptr;   // the screen enlarged by whole factors, a render target
  int source_width_ = 0, source_height_ = 0;
  int sharp_width_ = 0, sharp_height_ = 0;
  bool targets_supported_ = false;
  int max_texture_width_ = 0, max_texture_height_ = 0;
};
