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
  machine.script_output_failed = false;
  machine.close_requested = false;
  machine.keys.Clear();
  ResetConsole();
  ResetKeyboard();
  ResetSpeaker();
  ResetPrinter();
  ResetProcess();
  ResetTextFiles();
  ResetHangUp();
  ResetGraphics();
  ResetClipboard();
}

namespace {

// Writes `image` as PNG; says why on standard error and returns false if it cannot.
bool WriteImage(const std::string& path, const IndexedImage& image) {
  std::string error;
  if (WritePng(path, image, error)) return true;
  std::cerr << "kvor: screenshot " << path << ": " << error << "\n";
  return false;
}

// A script that outlives the program usually means the program stopped earlier than its
// author thought: say how much was left, and where it begins.
void ReportUnplayedKeys() {
  const Machine& machine = TheMachine();
  size_t keys = 0;
  size_t counts[4] = {};  // by KeyScriptItem::Kind
  const KeyScriptItem* first = nullptr;
  // A paste cut short: its keys left count, from the paste's place in the script.
  for (const PastedInput& input : machine.clipboard.from_script) {
    if (input.left_out_mark) continue;
    ++keys;
    first = &machine.script[machine.clipboard.from_script_item];
  }
  for (size_t i = machine.script_position; i < machine.script.size(); ++i) {
    const KeyScriptItem& item = machine.script[i];
    ++counts[static_cast<size_t>(item.kind)];
    if (first == nullptr) first = &item;
  }
  if (first == nullptr) return;
  keys += counts[static_cast<size_t>(KeyScriptItem::Kind::Key)];
  std::cerr << "kvor: the program ended with " << keys << (keys == 1 ? " key" : " keys");
  const auto also = [&](KeyScriptItem::Kind kind, const char* one, const char* many) {
    const size_t count = counts[static_cast<size_t>(kind)];
    if (count > 0) std::cerr << " and " << count << " " << (count == 1 ? one : many);
  };
  also(KeyScriptItem::Kind::Shot, "screenshot", "screenshots");
  also(KeyScriptItem::Kind::Paste, "paste", "pastes");
  also(KeyScriptItem::Kind::Copy, "copy", "copies");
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
  const bool screenshot_written = machine.options.screenshot_path.empty() ||
                                  WriteImage(machine.options.screenshot_path, LastScreenImage());
  ReportUnplayedKeys();
  const bool frontend_complete =
      !machine.frontend || machine.frontend->Finish(code, exit.error_report);
  // A run that otherwise ended well must not report success when its outputs are missing.
  if (code == 0 && !(tones_complete && printer_complete && screenshot_written &&
                     !machine.script_output_failed && frontend_complete)) {
    code = 1;
  }
  return code;
}

BiosKey NextMachineKey() {
  Machine& machine = TheMachine();
  Clipboard& clipboard = machine.clipboard;
  for (;;) {
    // A request to end is taken here, where the program waits for a key from wherever it
    // comes, and not in the signal.
    TakeHangUp();
    if (const std::optional<BiosKey> key = TakePastedKey(clipboard.from_script)) return *key;
    bool pasting = false;
    while (!pasting && machine.script_position < machine.script.size()) {
      const size_t index = machine.script_position++;
      const KeyScriptItem& item = machine.script[index];
      switch (item.kind) {
        case KeyScriptItem::Kind::Key:
          return item.key;
        case KeyScriptItem::Kind::Shot:
          if (!WriteScreenshot(item.path)) machine.script_output_failed = true;
          break;
        case KeyScriptItem::Kind::Copy:
          if (!WriteScriptCopy(item.path)) machine.script_output_failed = true;
          break;
        case KeyScriptItem::Kind::Paste:
          // Its keys come first, before the rest of the script.
          PasteScriptText(item, index);
          pasting = true;
          break;
      }
    }
    if (pasting) continue;
    if (const std::optional<BiosKey> key = TakePastedKey(clipboard.from_host)) return *key;
    if (!machine.keys.Empty()) return machine.keys.Pop();
    machine.frontend->WaitForKey();
    TakeHangUp();
  }
}

bool CloseRequested() {
  return TheMachine().close_requested;
}

void ClearCloseRequest() {
  Machine& machine = TheMachine();
  if (!machine.close_requested) return;
  machine.close_requested = false;
  // Typed before the quit question came, these keys (the close's own Esc among them) must
  // not answer it: an E typed ahead would quit with the text unsaved.
  machine.keys.Clear();
  machine.clipboard.from_host.clear();
}

bool TypedKeyWaiting() {
  const Machine& machine = TheMachine();
  return !machine.keys.Empty() || !machine.clipboard.from_host.empty();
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

}  // namespace

IndexedImage ScreenImage() {
  const Machine& machine = TheMachine();
  if (!machine.screen.active) return ConsoleImage(machine.console, false);
  return GraphicsImage(machine.screen);
}

ShownFrame CurrentFrame(bool console, bool cursor_on) {
  const Machine& machine = TheMachine();
  ShownFrame frame;
  frame.console = console;
  frame.cursor = console && cursor_on;
  frame.console_generation = console ? machine.console.generation : 0;
  frame.screen_generation = console ? 0 : machine.screen.generation;
  frame.screen_active = machine.screen.active;
  return frame;
}

IndexedImage FrameImage(const ShownFrame& frame) {
  return frame.console ? ConsoleImage(TheMachine().console, frame.cursor) : ScreenImage();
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
