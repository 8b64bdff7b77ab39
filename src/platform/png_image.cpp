/*
 * Writes palette images as PNG files, reads PNG files back as RGB triples, and supplies two fixed
 * palettes. The reader and the writer return false with a message in error when they fail, and
 * both ask PngLibraryLoaded before their first libpng call. The writer uses libpng's low-level
 * interface, whose errors come back through setjmp, while the reader uses the simplified one,
 * which reports by return value. The Emscripten build replaces both with functions that always
 * fail.
 */
#include "platform/png_image.h"

#include "platform/host.h"
#include "platform/png_library.h"

#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Drops fclose's result, so it serves the early returns; WritePng closes the file itself where the
// result matters.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// "cannot write PATH: REASON", with the host's reason for the last failure.
[[maybe_unused]] std::string HostFailure(const char* what, const std::string& path,
                                         int error_number) {
  return std::string(what) + " " + path + ": " + HostErrorText(error_number);
}

}  // namespace

// Pixel values index this table, so the order of entries matters. The reference stays valid until
// the program exits.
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

bool ReadPngRgb(const std::string& path, int& /*width*/, int& /*height*/,
                std::vector<Rgb>& /*pixels*/, std::string& error) {
  error = "cannot read " + path + ": the web page reads no PNG files";
  return false;
}
#else
bool WritePng(const std::string& path, const IndexedImage& image, std::string& error) {
  // The product is taken in size_t so that large dimensions cannot overflow int. A 640 by 350
  // image must hold exactly 224000 pixels, one byte each.
  if (image.width <= 0 || image.height <= 0 || image.palette.empty() ||
      image.palette.size() > 256 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    error = "malformed image";
    return false;
  }
  // Must come before fopen, whose "wb" mode empties an existing file: with no library, that file
  // keeps its contents.
  if (!PngLibraryLoaded(error)) return false;
  FilePtr file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = HostFailure("cannot create", path, errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A null info covers both failed allocations, and the destroy call accepts a null png.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  // libpng reports errors by longjmp; nothing with a destructor may live between here
  // and the end of the writing below.
  errno = 0;
  // Returns 0 when first called and nonzero when libpng jumps back. As errno was cleared just
  // before, an old value is not taken for the reason. The file pointer was made earlier, so its
  // destructor still runs on return.
  if (setjmp(png_jmpbuf(png))) {
    const int write_error = errno;  // set by the write that made libpng give up
    png_destroy_write_struct(&png, &info);
    error = HostFailure("cannot write", path, write_error);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The size check at the top keeps the palette within these 256 entries. A plain array has no
  // destructor for longjmp to skip.
  png_color colors[256];
  for (size_t i = 0; i < image.palette.size(); ++i) {
    colors[i] = {image.palette[i].r, image.palette[i].g, image.palette[i].b};
  }
  png_set_PLTE(png, info, colors, static_cast<int>(image.palette.size()));
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, image.pixels.data() + static_cast<size_t>(y) * image.width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may fail only here, on a full disk for instance. release() hands the file over
  // so that it is not closed twice; if the flush fails, release() is not reached and FilePtr
  // closes the file.
  if (std::fflush(file.get()) != 0 || std::fclose(file.release()) != 0) {
    error = HostFailure("cannot write", path, errno);
    return false;
  }
  return true;
}

static_assert(sizeof(Rgb) == 3, "ReadPngRgb reads RGB triples straight into Rgb");

// If opening or reading the header fails, the outputs are untouched; if decoding fails, they have
// already been overwritten.
bool ReadPngRgb(const std::string& path, int& width, int& height, std::vector<Rgb>& pixels,
                std::string& error) {
  if (!PngLibraryLoaded(error)) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = "cannot read " + path + ": " + image.message;
    return false;
  }
  // Has to follow the begin call, which stores the file's own format here; the new value makes
  // libpng convert to 8-bit RGB.
  image.format = PNG_FORMAT_RGB;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels.assign(static_cast<size_t>(width) * height, Rgb{});
  // Stride 0 means rows without gaps. With no background given, libpng blends transparent pixels
  // onto what the buffer holds, so the fill above matters.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = "cannot read " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}
#endif
