// The host's libraries that the program loads when it first needs them instead of at every
// start of every program: libpng, for the PNG files, and zlib, which packs the PDF pages.
// loaded_libraries.cpp defines the libpng functions that png_image.cpp calls, each handing
// the call to the library's own, found when the library is loaded.
#pragma once

#include <string>
#include <string_view>

// Loads libpng once: false, with `error` saying which library and why, when it cannot be
// had. The libpng functions that png_image.cpp calls may be called only after it said true.
bool PngLibraryLoaded(std::string& error);

// `data` packed by zlib as a zlib stream (RFC 1950) at zlib's default level, zlib loaded the
// first time; false where zlib cannot be had: in the web page, which is built without it,
// and on a host that lacks it.
bool ZlibPacked(std::string_view data, std::string& packed);
