/*
 * Joins the caller's program name, the build's version string and the fixed licence lines into one
 * text that ends with a newline.
 */
#include "run/version.h"

#include "kvor_build_info.h"

std::string VersionText(std::string_view name) {
  return std::string(name) + " (KVOR) " + KVOR_VERSION_STRING +
         "\n"
         "Copyright (C) 2026 The KVOR developers.\n"
         "License MIT: <https://opensource.org/licenses/MIT>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}
