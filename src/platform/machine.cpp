#include "platform/machine.h"

#include <cstring>
#include <iostream>

#include "platform/console_font.h"
#include "platform/devices.h"
#include "platform/graph.h"
#include "platform/png_image.h"

bool KeyBuffer::Push(BiosKey key) {
  if (count_ == kCapacity) return false;
  keys_[(head_ + count_) % kCapacity] = key;
  ++count_;
  return true;
}

BiosKey KeyBuffer::Pop() {
  const BiosKey key = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return key;
}

Machine& TheMachine() {
  static Machine machine;
  return machine;
}

void StartMachine(MachineOptions options, std::unique_ptr<Frontend> frontend,
                  std::vector<KeyScriptItem> script) {
  Machine& machine = TheMachine();
  machine.options = std::move(options);
  machine.frontend = std::move(frontend);
  machine.script = std::move(script);
  machine.script_position = 0;
  machine.shot_failed = false;
  machine.keys.Clear();
  machine.screen = GraphicsScreen{};
  ResetConsole();
  ResetKeyboard();
  ResetSpeaker();
  ResetPrinter();
  ResetProcess();
  ResetTextFiles();
  ResetHangUp();
  ResetGraphics();
}

namespace {
// Writes `image` as PNG; says why on standard error and returns false if it cannot.
bool WriteImage(const std::string& path, const IndexedImage& image);
}  // namespace

namespace {

// A script that outlives the program usually means the program stopped earlier than its
// author thought: say how much was left, and where it begins.
void ReportUnplayedKeys() {
  const Machine& machine = TheMachine();
  size_t keys = 0;
  size_t shots = 0;
  const KeyScriptItem* first = nullptr;
  for (size_t i = machine.script_position; i < machine.script.size(); ++i) {
    const KeyScriptItem& item = machine.script[i];
    (item.kind == KeyScriptItem::Kind::Key ? keys : shots) += 1;
    if (first == nullptr) first = &item;
  }
  if (first == nullptr) return;
  std::cerr << "kvor: the program ended with " << keys << (keys == 1 ? " key" : " keys");
  if (shots > 0) std::cerr << " and " << shots << (shots == 1 ? " screenshot" : " screenshots");
  std::cerr << " of the key script left, from ";
  if (machine.options.keys_path.empty()) {
    std::cerr << "line " << first->line << ", column " << first->column << "\n";
  } else {
    std::cerr << machine.options.keys_path << ":" << first->line << ":" << first->column << "\n";
  }
}

}  // namespace

int FinishMachine(const ProgramExit& exit) {
  Machine& machine = TheMachine();
  int code = exit.code;
  const bool tones_complete = FinishSpeaker();
  const bool printer_complete = FinishPrinter();
  const bool screenshot_written =
      machine.options.screenshot_path.empty() ||
      WriteImage(machine.options.screenshot_path, LastScreenImage());
  ReportUnplayedKeys();
  const bool frontend_complete =
      !machine.frontend || machine.frontend->Finish(code, exit.error_report);
  // A run that otherwise ended well must not report success when its outputs are missing.
  if (code == 0 && !(tones_complete && printer_complete && screenshot_written &&
                     !machine.shot_failed && frontend_complete)) {
    code = 1;
  }
  return code;
}

BiosKey NextMachineKey() {
  Machine& machine = TheMachine();
  for (;;) {
    while (machine.script_position < machine.script.size()) {
      const KeyScriptItem& item = machine.script[machine.script_position++];
      if (item.kind == KeyScriptItem::Kind::Key) return item.key;
      if (!WriteScreenshot(item.shot_path)) machine.shot_failed = true;
    }
    // A request to end is taken here, where the program waits, and not in the signal.
    TakeHangUp();
    if (!machine.keys.Empty()) return machine.keys.Pop();
    machine.frontend->WaitForKey();
    TakeHangUp();
  }
}

namespace {

const std::vector<Rgb>& PaletteFor(int colors) {
  static const std::vector<Rgb> cga4 = {
      {0x00, 0x00, 0x00}, {0x55, 0xFF, 0x55}, {0xFF, 0x55, 0x55}, {0xFF, 0xFF, 0x55}};
  if (colors == 2) return Palette2();
  if (colors == 4) return cga4;
  return DefaultPalette16();
}

// The PC's text mode: 8 × 16 pixels a character, light grey on black.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
// The text mode's own cursor: an underline on scan lines 13 and 14 of the 16-line cell,
// in the colour of the text.
constexpr int kCursorFirstLine = 13;
constexpr int kCursorLastLine = 14;
constexpr uint8_t kTextColor = 7;

}  // namespace

IndexedImage ConsoleImage(const TextConsole& console, bool cursor_visible) {
  IndexedImage image;
  image.width = TextConsole::kColumns * kCellWidth;
  image.height = TextConsole::kRows * kCellHeight;
  image.palette = DefaultPalette16();
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  for (int row = 0; row < TextConsole::kRows; ++row) {
    for (int column = 0; column < TextConsole::kColumns; ++column) {
      const uint8_t* glyph = ConsoleFont[console.cells[row][column]];
      for (int y = 0; y < kCellHeight; ++y) {
        uint8_t* line = &image.pixels[static_cast<size_t>(row * kCellHeight + y) * image.width +
                                      column * kCellWidth];
        for (int x = 0; x < kCellWidth; ++x) {
          if (glyph[y] & (0x80 >> x)) line[x] = kTextColor;
        }
      }
    }
  }
  if (cursor_visible && console.cursor_row >= 0 && console.cursor_row < TextConsole::kRows &&
      console.cursor_column >= 0 && console.cursor_column < TextConsole::kColumns) {
    for (int y = kCursorFirstLine; y <= kCursorLastLine; ++y) {
      uint8_t* line =
          &image.pixels[static_cast<size_t>(console.cursor_row * kCellHeight + y) * image.width +
                        console.cursor_column * kCellWidth];
      std::memset(line, kTextColor, kCellWidth);
    }
  }
  return image;
}

namespace {

IndexedImage GraphicsImage(const GraphicsScreen& screen) {
  IndexedImage image;
  image.width = screen.width;
  image.height = screen.height;
  image.pixels = screen.pixels;
  image.palette = PaletteFor(screen.colors);
  return image;
}

bool WriteImage(const std::string& path, const IndexedImage& image) {
  std::string error;
  if (WritePng(path, image, error)) return true;
  std::cerr << "kvor: screenshot " << path << ": " << error << "\n";
  return false;
}

}  // namespace

IndexedImage ScreenImage() {
  const Machine& machine = TheMachine();
  if (!machine.screen.active) return ConsoleImage(machine.console, false);
  return GraphicsImage(machine.screen);
}

IndexedImage LastScreenImage() {
  const Machine& machine = TheMachine();
  if (!machine.screen.active && machine.screen.left &&
      machine.console.generation == machine.screen.console_generation_when_left) {
    return GraphicsImage(machine.screen);
  }
  return ScreenImage();
}

bool WriteScreenshot(const std::string& path) {
  return WriteImage(path, ScreenImage());
}
