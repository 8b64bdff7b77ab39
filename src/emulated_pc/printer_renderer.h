// What renders the printer's byte stream to PDF or PNG pages: the printer emulator's entry
// point, which the program loads as a module, or one that a test sets (SetPrinterRenderer in
// printer.h).
#pragma once

#include <string>

// Renders `stream` to the pages of `path`; false with `error` set when it cannot.
using PrinterRenderer = bool (*)(const std::string& stream, const std::string& path,
                                 std::string& error);

// Without one set, the renderer is the module kvor_printer_module's entry point, loaded
// when a run first renders (so that a run that does not maps none of cairo's libraries).
inline constexpr const char kPrinterModuleName[] = "kvor_printer_module";
inline constexpr const char kPrinterModuleEntry[] = "KvorRenderPrinterStream";
