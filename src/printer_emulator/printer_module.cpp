// The entry point of the printer module, a library that the program loads at run time
// when it renders its printer output, so that cairo and the X libraries it maps stay out
// of every run that does not. The module exports this one symbol.
#include <type_traits>

#include "emulated_pc/printer_renderer.h"
#include "printer_emulator/render.h"

extern "C" __attribute__((visibility("default"))) bool KvorRenderPrinterStream(
    const std::string& stream, const std::string& path, std::string& error) {
  return RenderPrinterOutput(stream, path, error);
}

static_assert(std::is_same_v<decltype(&KvorRenderPrinterStream), PrinterRenderer>,
              "the module's entry point is the program's printer renderer");
