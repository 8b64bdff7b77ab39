/*
 * Makes palette images of what the PC shows, either the graphics screen's memory or the text
 * console drawn with its font, for display or for a PNG file. CurrentFrame notes which of the two
 * is shown and its generation number, and FrameImage or FrameView then gives the pixels for that
 * note. The note holds no pixels, so they are those of the moment of the later call. Graphics
 * pixels are reached through ScreenPixels, which first has held drawing written to the memory.
 */
#include "emulated_pc/screen_image.h"

#include <cstring>
#include <iostream>

#include "emulated_pc/console_font.h"
#include "emulated_pc/machine.h"

namespace {

// Any count other than 2 or 4 gets the 16-colour palette. The four colours are static because
// FrameView keeps a pointer to the palette returned here.
const std::vector<Rgb>& PaletteFor(int colors) {
  static const std::vector<Rgb> cga4 = {
      {0x00, 0x00, 0x00}, {0x55, 0xFF, 0x55}, {0xFF, 0x55, 0x55}, {0xFF, 0xFF, 0x55}};
  if (colors == 2) return Palette2();
  if (colors == 4) return cga4;
  return DefaultPalette16();
}

// The PC's text mode: 8 × 16 pixels a character, light grey on black.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
// The text mode's own cursor: an underline on scan lines 13 and 14 of the 16-line cell,
// in the colour of the text.
constexpr int kCursorFirstLine = 13;
constexpr int kCursorLastLine = 14;
constexpr uint8_t kTextColor = 7;

// The pixels come from the machine's own screen, whatever is passed, so `screen` must be that one.
// They are copied, and later drawing does not alter the image.
IndexedImage GraphicsImage(const GraphicsScreen& screen) {
  IndexedImage image;
  image.width = screen.width;
  image.height = screen.height;
  image.pixels = ScreenPixels();
  image.palette = PaletteFor(screen.colors);
  return image;
}

// Writes `image` as PNG; says why on standard error and returns false if it cannot.
bool WriteImage(const std::string& path, const IndexedImage& image) {
  std::string error;
  if (WritePng(path, image, error)) return true;
  std::cerr << "kvor: screenshot " << path << ": " << error << "\n";
  return false;
}

// The last screen shown (WriteLastScreenshot).
IndexedImage LastScreenImage() {
  const Machine& machine = TheMachine();
  // The graphics screen left last still counts as the last one shown while the console's
  // generation is what it was at that moment; once it differs, the console is the picture.
  if (!machine.screen.active && machine.screen.left &&
      machine.console.generation == machine.screen.console_generation_when_left) {
    return GraphicsImage(machine.screen);
  }
  return ScreenImage();
}

}  // namespace

std::vector<uint8_t>& ScreenPixels() {
  GraphicsScreen& screen = TheMachine().screen;
  if (screen.holding) screen.write_held();
  return screen.memory;
}

uint64_t ScreenGeneration() {
  GraphicsScreen& screen = TheMachine().screen;
  if (screen.holding) screen.write_held();
  // However many changes came since the last call, the number rises by one: 7 becomes 8, and stays
  // 8 until `changed` is set again. Held drawing goes first, so that a change it marks is counted
  // now.
  if (screen.changed) {
    ++screen.generation;
    screen.changed = false;
  }
  return screen.generation;
}

IndexedImage ConsoleImage(const TextConsole& console, bool cursor_visible) {
  IndexedImage image;
  image.width = TextConsole::kColumns * kCellWidth;
  image.height = TextConsole::kRows * kCellHeight;
  image.palette = DefaultPalette16();
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  for (int row = 0; row < TextConsole::kRows; ++row) {
    for (int column = 0; column < TextConsole::kColumns; ++column) {
      const uint8_t* glyph = ConsoleFont[console.cells[row][column]];
      for (int y = 0; y < kCellHeight; ++y) {
        uint8_t* line = &image.pixels[static_cast<size_t>(row * kCellHeight + y) * image.width +
                                      column * kCellWidth];
        for (int x = 0; x < kCellWidth; ++x) {
          // The highest bit is the leftmost pixel: a glyph byte of 0xC0 lights x = 0 and 1. Unlit
          // pixels keep the 0 that the image was filled with.
          if (glyph[y] & (0x80 >> x)) line[x] = kTextColor;
        }
      }
    }
  }
  // A cursor position outside the grid draws nothing; the memset below would otherwise write into
  // another cell or past the pixels.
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

IndexedImage ScreenImage() {
  const Machine& machine = TheMachine();
  if (!machine.screen.active) return ConsoleImage(machine.console, false);
  return GraphicsImage(machine.screen);
}

ShownFrame CurrentFrame(bool console, bool cursor_on) {
  const Machine& machine = TheMachine();
  ShownFrame frame;
  frame.console = console;
  frame.cursor = console && cursor_on;
  // The side not shown gets 0, so that drawing on a hidden graphics screen leaves the frame's
  // numbers as they were.
  frame.console_generation = console ? machine.console.generation : 0;
  frame.screen_generation = console ? 0 : ScreenGeneration();
  frame.screen_active = machine.screen.active;
  return frame;
}

IndexedImage FrameImage(const ShownFrame& frame) {
  return frame.console ? ConsoleImage(TheMachine().console, frame.cursor) : ScreenImage();
}

// An active graphics screen is viewed in place, without a copy, so the view holds only as long as
// the screen's memory stays where it is. Otherwise the picture is drawn into the caller's
// `console`, which must outlive the view.
IndexedView FrameView(const ShownFrame& frame, IndexedImage& console) {
  const Machine& machine = TheMachine();
  if (frame.console || !machine.screen.active) {
    console = frame.console ? ConsoleImage(machine.console, frame.cursor) : ScreenImage();
    return console;
  }
  IndexedView view;
  view.width = machine.screen.width;
  view.height = machine.screen.height;
  view.pixels = ScreenPixels().data();
  view.palette = &PaletteFor(machine.screen.colors);
  return view;
}

bool WriteScreenshot(const std::string& path) {
  return WriteImage(path, ScreenImage());
}

bool WriteLastScreenshot(const std::string& path) {
  return WriteImage(path, LastScreenImage());
}
