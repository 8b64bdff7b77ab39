// The emulated PC: text console, graphics screen, keyboard buffer and clock, as the
// platform services change them and the frontends show them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bios_keyboard.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/key_script.h"
#include "platform/png_image.h"

// The PC's text screen: 80 columns by 25 rows of character codes and a cursor.
struct TextConsole {
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  uint8_t cells[kRows][kColumns];  // character codes, blank (32) where nothing was written
  int cursor_row = 0;              // 0-based
  int cursor_column = 0;
  uint64_t generation = 0;  // raised on every change, so a frontend sees what is new
};

// The graphics adapter's display memory, one colour number per pixel, row by row.
struct GraphicsScreen {
  bool active = false;  // graphics mode on (between InitGraph and CloseGraph)
  int width = 0;
  int height = 0;
  int colors = 2;  // 2, 4 or 16: the colour numbers the mode can show
  std::vector<uint8_t> pixels;
  uint64_t generation = 0;  // raised on every drawing operation
};

// The BIOS keyboard buffer: 15 keys, oldest first.
class KeyBuffer {
 public:
  static constexpr int kCapacity = 15;
  // False, and the key is dropped, when the buffer is full.
  bool Push(BiosKey key);
  bool Empty() const { return count_ == 0; }
  int Size() const { return count_; }
  BiosKey Pop();
  void Clear() { head_ = count_ = 0; }

 private:
  BiosKey keys_[kCapacity];
  int head_ = 0;
  int count_ = 0;
};

// Thrown to end the program: by EndProgram, FatalIoStop, the end of a key script, the
// window's close button before the editor. main catches it; nothing else should.
struct ProgramExit {
  int code = 0;
  bool error_report = false;  // a run-time error report stands on the console
};

// Writes the run-time error report for `error` (as FatalIoStop does) and gives the exit
// that ends the run with it; for main, which reports an allocation failure as error 203.
ProgramExit ReportRunTimeError(uint16_t error, const TextFile* file, std::string_view detail);

// Exit status of a headless run whose key script is used up: neither 0 nor a run-time
// error number.
constexpr int kScriptEndedExitCode = 124;

// How the platform runs, from the platform's own command-line options.
struct MachineOptions {
  bool headless = false;
  std::string keys_path;             // key script, empty for none
  std::string adapter = "vga";       // what DetectGraph reports
  std::string printer = "LPT1.PRN";  // file, "|COMMAND", or a .pdf/.png rendering
  std::string screenshot_path;       // PNG written at the end of the run
  std::string tones_path;            // tone log, appended
  bool mute = false;
  bool stats = false;                    // print latency figures at the end (window)
  std::vector<std::string> system_args;  // the words left for the system's command line
};

struct Machine {
  MachineOptions options;
  TextConsole console;
  GraphicsScreen screen;
  KeyBuffer keys;
  std::vector<KeyScriptItem> script;  // keys played before the keyboard
  size_t script_position = 0;
  std::unique_ptr<Frontend> frontend;
  bool shot_failed = false;  // a {shot=FILE} of the script could not be written
};

Machine& TheMachine();

// Sets every platform service to its start state with `options` and `frontend`; the key
// script, if any, must already be parsed into `script`.
void StartMachine(MachineOptions options, std::unique_ptr<Frontend> frontend,
                  std::vector<KeyScriptItem> script = {});

// Ends the run: closes the printer stream and the tone log, writes the final screenshot,
// lets the frontend finish. Returns the exit status to give the host.
int FinishMachine(const ProgramExit& exit);

// Takes the next key for the BIOS keyboard read: script keys first (writing the
// screenshots that come before them), then the keyboard buffer, waiting on the frontend.
BiosKey NextMachineKey();

// The screen as a picture: the graphics screen in graphics mode, else the text console.
IndexedImage ScreenImage();

// The text console as the PC's text mode shows it (light grey on black, 8 × 16 a cell),
// with the underline cursor on lines 13 and 14 of its cell when `cursor_visible`.
IndexedImage ConsoleImage(const TextConsole& console, bool cursor_visible);

// Writes ScreenImage as PNG; the console is drawn at 8 × 16 pixels a character, without
// the blinking cursor, so that shots of the same screen are the same. Returns false and
// says why on standard error if it fails.
bool WriteScreenshot(const std::string& path);
