#include "strip_pictures/strip_pictures.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

#include "emulated_pc/machine.h"
#include "emulated_pc/screen_image.h"
#include "main/startup.h"
#include "main/system_reset.h"
#include "run/headless.h"
#include "run/key_script.h"
#include "screen/graphics_setup.h"

namespace {

namespace fs = std::filesystem;

// Blank pixels kept around the strip's dots.
constexpr int kMarginPixels = 4;

// A folder of its own for one start, removed afterwards; the current folder is put back.
class ScratchFolder {
 public:
  ScratchFolder() : previous_(fs::current_path()) {
    for (int attempt = 0;; ++attempt) {
      path_ = fs::temp_directory_path() / ("kvor-strip-" + std::to_string(attempt));
      if (fs::create_directory(path_)) break;
    }
    fs::current_path(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

 private:
  fs::path previous_;
  fs::path path_;
};

}  // namespace

std::string StripPictureName(char layout) {
  return std::string("keyboard-") + static_cast<char>(layout - 'A' + 'a') + ".png";
}

bool DrawStripPicture(char layout, IndexedImage& picture, std::string& error) {
  // The layout letter, N to the 32-line page, N to saving the configuration.
  KeyScript keys;
  KeyScriptError script_error;
  ParseKeyScript(std::string(1, layout) + "nn", keys, script_error);

  IndexedImage screen;
  {
    ScratchFolder folder;
    std::ostringstream console;
    MachineOptions options;
    options.headless = true;
    ResetSystem(options, std::make_unique<HeadlessFrontend>(console), std::move(keys));
    try {
      StartUp();
    } catch (const ProgramExit& exit) {
      error = "the start-up ended with status " + std::to_string(exit.code) + ":\n" + console.str();
      return false;
    }
    screen = ScreenImage();
  }

  // The strip's keys stand in columns 13 to 39 of the five rows below the rule line; the
  // legend lies left and right of them, the position readout is not drawn yet.
  const int left = 12 * CellWidth, right = 39 * CellWidth + CellWidth + 1;
  const int top = (LegendRowOffset + 17) * CellHeight, bottom = (LegendRowOffset + 22) * CellHeight;
  int ink_left = right, ink_right = left, ink_top = bottom, ink_bottom = top;
  for (int y = top; y <= bottom && y < screen.height; ++y) {
    for (int x = left; x <= right && x < screen.width; ++x) {
      if (screen.pixels[static_cast<size_t>(y) * screen.width + x] == 0) continue;
      ink_left = std::min(ink_left, x);
      ink_right = std::max(ink_right, x);
      ink_top = std::min(ink_top, y);
      ink_bottom = std::max(ink_bottom, y);
    }
  }
  if (ink_left > ink_right) {
    error = "the start-up screen of layout " + std::string(1, layout) + " shows no strip";
    return false;
  }
  const int x0 = ink_left - kMarginPixels, y0 = ink_top - kMarginPixels;
  const int width = ink_right - ink_left + 1 + 2 * kMarginPixels;
  const int height = ink_bottom - ink_top + 1 + 2 * kMarginPixels;

  picture.width = width * StripPixelWidth;
  picture.height = height * StripPixelHeight;
  picture.palette = screen.palette;
  picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int screen_x = x0 + x / StripPixelWidth, screen_y = y0 + y / StripPixelHeight;
      // The margin shows only the strip's own black, not the rule line above it.
      if (screen_x < left || screen_x > right || screen_y < top || screen_y > bottom ||
          screen_x >= screen.width || screen_y >= screen.height) {
        continue;
      }
      picture.pixels[static_cast<size_t>(y) * picture.width + x] =
          screen.pixels[static_cast<size_t>(screen_y) * screen.width + screen_x];
    }
  }
  return true;
}
