#include "host/png_image.h"

#include "host/host.h"
#include "host/loaded_libraries.h"
#include "host/output_file.h"

#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

#include <csetjmp>

#ifndef __EMSCRIPTEN__
namespace {

// libpng's writes go to the output, through the file layer's fault seam; a refused one
// makes libpng give up (png_error jumps back to EncodePng).
void WritePngBytes(png_structp png, png_bytep data, size_t length) {
  if (!WriteOutput(*static_cast<OutputFile*>(png_get_io_ptr(png)), data, length)) {
    png_error(png, "write refused");
  }
}

void FlushNothing(png_structp /*png*/) {}

// libpng's own report would go to standard error; the writer's failure says why instead.
[[noreturn]] void GiveUp(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// What png_set_IHDR and the chunks before the rows are told of each kind of image.
void DescribeImage(png_structp png, png_infop info, const IndexedImage& image) {
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colors[256];
  for (size_t i = 0; i < image.palette.size(); ++i) {
    colors[i] = {image.palette[i].r, image.palette[i].g, image.palette[i].b};
  }
  png_set_PLTE(png, info, colors, static_cast<int>(image.palette.size()));
}

void DescribeImage(png_structp png, png_infop info, const GreyImage& image) {
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // To the nearest pixel a metre: 0.0254 metre an inch.
  const auto per_metre = static_cast<png_uint_32>((image.dots_per_inch * 10000 + 127) / 254);
  png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
  // A printed page is white paper and round dots that no filter predicts: rows without
  // one are a third smaller and twice as quick as libpng's choice of filters for each
  // (bench/README.md, "Page writers").
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
}

// Encodes `image` into `output`; false when libpng gave up (out of memory, or a write that
// `output` refused and keeps the reason of).
template <typename Image>
bool EncodePng(const Image& image, OutputFile& output) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, GiveUp, IgnoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports errors by longjmp; nothing with a destructor may live between here and
  // the end of the writing below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &output, WritePngBytes, FlushNothing);
  DescribeImage(png, info, image);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, image.pixels.data() + static_cast<size_t>(y) * image.width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace
#endif

const std::vector<Rgb>& DefaultPalette16() {
  static const std::vector<Rgb> palette = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
  };
  return palette;
}

const std::vector<Rgb>& Palette2() {
  static const std::vector<Rgb> palette = {{0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}};
  return palette;
}

#ifdef __EMSCRIPTEN__
// The web page is built without libpng, which emscripten would have to download as a port.
bool WritePng(const std::string& path, const IndexedImage& /*image*/, std::string& error) {
  error = "cannot write " + path + ": the web page writes no PNG files";
  return false;
}

bool WritePng(const std::string& path, const GreyImage& /*image*/, std::string& error) {
  error = "cannot write " + path + ": the web page writes no PNG files";
  return false;
}

bool ReadPngRgb(const std::string& path, int& /*width*/, int& /*height*/,
                std::vector<Rgb>& /*pixels*/, std::string& error) {
  error = "cannot read " + path + ": the web page reads no PNG files";
  return false;
}
#else
namespace {

bool WellFormed(const IndexedImage& image) {
  return !image.palette.empty() && image.palette.size() <= 256;
}

bool WellFormed(const GreyImage& image) {
  return image.dots_per_inch > 0;
}

template <typename Image>
bool WriteImage(const std::string& path, const Image& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 || !WellFormed(image) ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    error = "malformed image";
    return false;
  }
  if (!PngLibraryLoaded(error)) return false;
  OutputFile output;
  if (!OpenOutput(path, OutputName::Replace, output)) {
    error = OutputFailureText(output);
    return false;
  }
  if (!EncodePng(image, output) && output.failed == OutputStep::None) {
    DiscardOutput(output);
    error = "out of memory";
    return false;
  }
  if (!CommitOutput(output)) {
    error = OutputFailureText(output);
    return false;
  }
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const IndexedImage& image, std::string& error) {
  return WriteImage(path, image, error);
}

bool WritePng(const std::string& path, const GreyImage& image, std::string& error) {
  return WriteImage(path, image, error);
}

static_assert(sizeof(Rgb) == 3, "ReadPngRgb reads RGB triples straight into Rgb");

bool ReadPngRgb(const std::string& path, int& width, int& height, std::vector<Rgb>& pixels,
                std::string& error) {
  if (!PngLibraryLoaded(error)) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = "cannot read " + path + ": " + image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels.assign(static_cast<size_t>(width) * height, Rgb{});
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = "cannot read " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}
#endif
