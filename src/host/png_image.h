// PNG files, written and read by libpng: indexed images (screenshots, glyph sheets, the
// icons) and grey ones (printed pages).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// An image of colour numbers and the palette that gives them their colours.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width × height colour numbers, row by row
  std::vector<Rgb> palette;     // at most 256 entries
};

// An image of grey levels, 0 black to 255 white, and its resolution.
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width × height levels, row by row from the top left corner
  int dots_per_inch = 0;        // recorded in the file, so that a viewer knows its size
};

// The 16-colour palette of the PC's graphics and text modes.
const std::vector<Rgb>& DefaultPalette16();
// Black and white, for the two-colour modes.
const std::vector<Rgb>& Palette2();

// Writes `image` as an 8-bit palette PNG, or an 8-bit grey one with its resolution, through
// the platform's whole outputs (output_file.h). On failure returns false with `error` set
// ("cannot write PATH: reason", ...), and the file of that name is as it was.
bool WritePng(const std::string& path, const IndexedImage& image, std::string& error);
bool WritePng(const std::string& path, const GreyImage& image, std::string& error);

// Reads any PNG as RGB pixels (for tests and tools): false with `error` set on failure.
bool ReadPngRgb(const std::string& path, int& width, int& height, std::vector<Rgb>& pixels,
                std::string& error);
