// libpng, loaded when the first PNG is written or read instead of at every start of every
// program: png_library.cpp defines the libpng functions that png_image.cpp calls, each
// handing the call to the library's own, found when the library is loaded.
#pragma once

#include <string>

// Loads libpng once: false, with `error` saying which library and why, when it cannot be
// had. The libpng functions that png_image.cpp calls may be called only after it said true.
bool PngLibraryLoaded(std::string& error);
