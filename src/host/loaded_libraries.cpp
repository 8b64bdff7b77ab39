/*
 * Looks up functions of libpng and zlib by name at run time and forwards calls to them through
 * stored pointers. One macro list of libpng names yields both the struct of pointers and the
 * lookup that fills it. The forwarding functions carry libpng's own names and signatures, so a
 * caller compiles against png.h as usual. PngLibraryLoaded must have returned true before one of
 * them runs, or Png ends the program. zlib's pointers are separate and sought by the first
 * ZlibPacked call, where a failure is only a false result.
 */
#include "host/loaded_libraries.h"

// The web page is built without libpng and zlib (png_image.cpp says so to its callers; the
// PDF is not packed there).
#ifndef __EMSCRIPTEN__
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>

#include "host/module_loader.h"

namespace {

// The libraries by the names their packages install them under, as the build linked them.
constexpr const char* kLibpng = "libpng16.so.16";
constexpr const char* kZlib = "libz.so.1";

// The library's functions that png_image.cpp calls, by their names in png.h.
#define KVOR_LIBPNG_FUNCTIONS(FUNCTION)    \
  FUNCTION(png_create_write_struct)        \
  FUNCTION(png_create_info_struct)         \
  FUNCTION(png_destroy_write_struct)       \
  FUNCTION(png_set_longjmp_fn)             \
  FUNCTION(png_longjmp)                    \
  FUNCTION(png_error)                      \
  FUNCTION(png_set_write_fn)               \
  FUNCTION(png_get_io_ptr)                 \
  FUNCTION(png_set_IHDR)                   \
  FUNCTION(png_set_PLTE)                   \
  FUNCTION(png_set_pHYs)                   \
  FUNCTION(png_set_filter)                 \
  FUNCTION(png_write_info)                 \
  FUNCTION(png_write_row)                  \
  FUNCTION(png_write_end)                  \
  FUNCTION(png_image_begin_read_from_file) \
  FUNCTION(png_image_finish_read)          \
  FUNCTION(png_image_free)

// Their addresses in the loaded library.
struct Libpng {
// The type comes from the declaration in png.h; decltype does not evaluate its operand, so this
// makes no reference to libpng for the linker. The `::` names the global function, not the member
// of the same name.
#define KVOR_LIBPNG_ADDRESS(name) decltype(&::name) name = nullptr;
  KVOR_LIBPNG_FUNCTIONS(KVOR_LIBPNG_ADDRESS)
#undef KVOR_LIBPNG_ADDRESS
};

// Set as a whole by PngLibraryLoaded and read through Png, which checks `loaded` first.
Libpng library;
bool loaded = false;

// The cast checks nothing: the signature is the one in the header the program was built with, so
// the library file named must match that header.
template <typename Function>
bool Find(Function& function, const char* file, const char* name, std::string& error) {
  function = reinterpret_cast<Function>(LoadLibrarySymbol(file, name, error));
  return function != nullptr;
}

// The loaded library. Reaching it unloaded is a fault of the program (a PNG function called
// without PngLibraryLoaded first), which would otherwise jump to address 0.
const Libpng& Png() {
  if (!loaded) {
    std::fputs("libpng was called before it was loaded\n", stderr);
    std::abort();
  }
  return library;
}

}  // namespace

bool PngLibraryLoaded(std::string& error) {
  if (loaded) return true;
  // Filled apart from `library`, so that a lookup that fails halfway leaves no partly filled table
  // there.
  Libpng found;
// Each name adds one more `&& Find(...)` after `true`, so the search stops at the first function
// not found and `error` keeps the reason for that one. `loaded` then stays false and a later call
// tries again.
#define KVOR_LIBPNG_FIND(name) &&Find(found.name, kLibpng, #name, error)
  loaded = true KVOR_LIBPNG_FUNCTIONS(KVOR_LIBPNG_FIND);
#undef KVOR_LIBPNG_FIND
  if (loaded) library = found;
  return loaded;
}

bool ZlibPacked(std::string_view data, std::string& packed) {
  // zlib's two functions, looked for once.
  static const struct Zlib {
    decltype(&::compressBound) bound = nullptr;
    decltype(&::compress2) compress = nullptr;
  } zlib = [] {
    Zlib found;
    std::string error;
    if (!Find(found.bound, kZlib, "compressBound", error) ||
        !Find(found.compress, kZlib, "compress2", error)) {
      // One function without the other is of no use, so both go back to null and the single test
      // of `compress` below covers the pair. The static keeps this result: unlike libpng, zlib is
      // not looked for again.
      return Zlib{};
    }
    return found;
  }();
  if (zlib.compress == nullptr) return false;
  uLongf size = zlib.bound(static_cast<uLong>(data.size()));
  packed.resize(size);
  // `size` goes in as the room available, the bound for the worst case, and comes back as the
  // length used. With a bound of 1013 and 400 bytes produced, the last resize cuts `packed` to
  // 400.
  if (zlib.compress(reinterpret_cast<Bytef*>(packed.data()), &size,
                    reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                    Z_DEFAULT_COMPRESSION) != Z_OK) {
    // `packed` already has the bound's length here, so its contents count only after a true
    // result.
    return false;
  }
  packed.resize(size);
  return true;
}

// The functions that png_image.cpp calls, hidden so that a module that links libpng itself
// keeps calling the library.
#define KVOR_PNG_FUNCTION __attribute__((visibility("hidden")))

// The call inside goes to the pointer member, not back to this function of the same name.
KVOR_PNG_FUNCTION png_structp png_create_write_struct(png_const_charp user_png_ver,
                                                      png_voidp error_ptr, png_error_ptr error_fn,
                                                      png_error_ptr warn_fn) {
  return Png().png_create_write_struct(user_png_ver, error_ptr, error_fn, warn_fn);
}

KVOR_PNG_FUNCTION png_infop png_create_info_struct(png_const_structrp png_ptr) {
  return Png().png_create_info_struct(png_ptr);
}

KVOR_PNG_FUNCTION void png_destroy_write_struct(png_structpp png_ptr_ptr, png_infopp info_ptr_ptr) {
  Png().png_destroy_write_struct(png_ptr_ptr, info_ptr_ptr);
}

// The png_jmpbuf macro of png.h expands to a call of this function, so a writer that uses setjmp
// needs it without naming it.
KVOR_PNG_FUNCTION jmp_buf* png_set_longjmp_fn(png_structrp png_ptr, png_longjmp_ptr longjmp_fn,
                                              size_t jmp_buf_size) {
  return Png().png_set_longjmp_fn(png_ptr, longjmp_fn, jmp_buf_size);
}

// The two that leave by a jump back to the writer, never returning.
KVOR_PNG_FUNCTION void png_longjmp(png_const_structrp png_ptr, int val) {
  Png().png_longjmp(png_ptr, val);
  // png.h declares this function and png_error as never returning; abort keeps that true even if
  // the call through the pointer came back.
  std::abort();
}

KVOR_PNG_FUNCTION void png_error(png_const_structrp png_ptr, png_const_charp error_message) {
  Png().png_error(png_ptr, error_message);
  std::abort();
}

KVOR_PNG_FUNCTION void png_set_write_fn(png_structrp png_ptr, png_voidp io_ptr,
                                        png_rw_ptr write_data_fn, png_flush_ptr output_flush_fn) {
  Png().png_set_write_fn(png_ptr, io_ptr, write_data_fn, output_flush_fn);
}

// Gives back the io_ptr handed to png_set_write_fn, which is how a write callback finds its
// destination.
KVOR_PNG_FUNCTION png_voidp png_get_io_ptr(png_const_structrp png_ptr) {
  return Png().png_get_io_ptr(png_ptr);
}

KVOR_PNG_FUNCTION void png_set_IHDR(png_const_structrp png_ptr, png_inforp info_ptr,
                                    png_uint_32 width, png_uint_32 height, int bit_depth,
                                    int color_type, int interlace_method, int compression_method,
                                    int filter_method) {
  Png().png_set_IHDR(png_ptr, info_ptr, width, height, bit_depth, color_type, interlace_method,
                     compression_method, filter_method);
}

KVOR_PNG_FUNCTION void png_set_PLTE(png_structrp png_ptr, png_inforp info_ptr,
                                    png_const_colorp palette, int num_palette) {
  Png().png_set_PLTE(png_ptr, info_ptr, palette, num_palette);
}

KVOR_PNG_FUNCTION void png_set_pHYs(png_const_structrp png_ptr, png_inforp info_ptr,
                                    png_uint_32 res_x, png_uint_32 res_y, int unit_type) {
  Png().png_set_pHYs(png_ptr, info_ptr, res_x, res_y, unit_type);
}

KVOR_PNG_FUNCTION void png_set_filter(png_structrp png_ptr, int method, int filters) {
  Png().png_set_filter(png_ptr, method, filters);
}

// Writes out the header, palette and resolution set on info_ptr, so those setters come before it;
// the rows follow, then png_write_end.
KVOR_PNG_FUNCTION void png_write_info(png_structrp png_ptr, png_const_inforp info_ptr) {
  Png().png_write_info(png_ptr, info_ptr);
}

KVOR_PNG_FUNCTION void png_write_row(png_structrp png_ptr, png_const_bytep row) {
  Png().png_write_row(png_ptr, row);
}

KVOR_PNG_FUNCTION void png_write_end(png_structrp png_ptr, png_inforp info_ptr) {
  Png().png_write_end(png_ptr, info_ptr);
}

// This and the next two belong to libpng's simplified interface, where the two read calls return 0
// on failure instead of jumping.
KVOR_PNG_FUNCTION int png_image_begin_read_from_file(png_imagep image, const char* file_name) {
  return Png().png_image_begin_read_from_file(image, file_name);
}

KVOR_PNG_FUNCTION int png_image_finish_read(png_imagep image, png_const_colorp background,
                                            void* buffer, png_int_32 row_stride, void* colormap) {
  return Png().png_image_finish_read(image, background, buffer, row_stride, colormap);
}

KVOR_PNG_FUNCTION void png_image_free(png_imagep image) {
  Png().png_image_free(image);
}

#else

// False leaves `packed` untouched.
bool ZlibPacked(std::string_view /*data*/, std::string& /*packed*/) {
  return false;
}

#endif  // __EMSCRIPTEN__
