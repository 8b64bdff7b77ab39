// Runs the start-up from the configuration to the legend, headless, on a chosen adapter.
#pragma once

#include <fstream>

#include "charset/glyph_patterns.h"
#include "charset/keyboard_layouts.h"
#include "config/configuration.h"
#include "graphics_library/graph.h"
#include "main/startup.h"
#include "screen/glyph_images.h"
#include "screen/graphics_setup.h"
#include "screen/screen_layout.h"
#include "support/headless_machine.h"

struct StartUpCase {
  const char* adapter = "vga";
  int page_mode = 16;  // as the configuration file says
  char layout = 'A';
  bool ukrainian = false;
};

inline void PrintTo(const StartUpCase& c, std::ostream* out) {
  *out << c.adapter << " page mode " << c.page_mode << " layout " << c.layout
       << (c.ukrainian ? " Ukrainian" : "");
}

// Leaves the machine in graphics mode with the start-up screen drawn. The configuration file
// is written to the current directory: run it in a ScratchDirectory.
inline void StartUpToLegend(const StartUpCase& c) {
  std::ofstream("kvor.cfg") << "\r\n" << c.layout << "\r\n" << c.page_mode << "\r\n";
  MachineOptions options;
  options.adapter = c.adapter;
  if (c.ukrainian) options.system_args = {"u"};
  StartHeadless("", options);
  StartUp();
}

inline int Pixel(int x, int y) {
  return GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
}
