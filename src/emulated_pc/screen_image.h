// The screen as a picture (screen_image.cpp): what the frontends show, the screenshots of
// the key script and of the end of the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/png_image.h"

struct TextConsole;

// The graphics screen's pixels (width × height colour numbers, row by row) with everything
// that the graphics library holds back written into them: as every drawing so far left them.
// Nothing is held then, so pixels written into them (by a test) stay under later drawings.
std::vector<uint8_t>& ScreenPixels();
// The graphics screen's generation: the same as when it was last read unless a drawing has
// changed pixels since (a cell image copied counts as a change, whatever it left).
uint64_t ScreenGeneration();

// The screen as a picture: the graphics screen in graphics mode, else the text console.
IndexedImage ScreenImage();

// The text console as the PC's text mode shows it (light grey on black, 8 × 16 a cell),
// with the underline cursor on lines 13 and 14 of its cell when `cursor_visible`.
IndexedImage ConsoleImage(const TextConsole& console, bool cursor_visible);

// What a frontend's frame shows, so that it draws again only when something changed: the
// console (with or without its blinking cursor) or the graphics screen, each at the
// generation it had.
struct ShownFrame {
  bool console = false;
  bool cursor = false;
  uint64_t console_generation = 0;
  uint64_t screen_generation = 0;
  bool screen_active = false;
  friend bool operator==(const ShownFrame&, const ShownFrame&) = default;
};

// The frame to show now: the console when `console` (the text mode, or a run-time error
// report kept on view), with its cursor when `cursor_on`, else the graphics screen.
ShownFrame CurrentFrame(bool console, bool cursor_on);

// The picture of `frame`, as it stands now.
IndexedImage FrameImage(const ShownFrame& frame);

// A picture of colour numbers read where another keeps it, as IndexedImage holds one.
struct IndexedView {
  int width = 0;
  int height = 0;
  const uint8_t* pixels = nullptr;  // width × height colour numbers, row by row
  const std::vector<Rgb>* palette = nullptr;

  IndexedView() = default;
  IndexedView(const IndexedImage& image)  // implicit: an image is read as it lies
      : width(image.width),
        height(image.height),
        pixels(image.pixels.data()),
        palette(&image.palette) {}
};

// FrameImage without a copy of the graphics screen, which a frontend's frame reads where it
// lies: valid until the screen is drawn on or its mode changes. The console is drawn into
// `console`, which the view then reads.
IndexedView FrameView(const ShownFrame& frame, IndexedImage& console);

// Writes ScreenImage as PNG; the console is drawn at 8 × 16 pixels a character, without
// the blinking cursor, so that shots of the same screen are the same. Returns false and
// says why on standard error if it fails.
bool WriteScreenshot(const std::string& path);
// The same with the last screen shown, for the screenshot at the end of the run: the
// graphics screen as it stood when graphics mode was left, unless the console has been
// written to since (or graphics never started); then the console. While graphics is on,
// the graphics screen.
bool WriteLastScreenshot(const std::string& path);
