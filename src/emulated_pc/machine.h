// The emulated PC: text console, graphics screen, keyboard buffer and clock, as the
// platform services change them and the frontends show them. Only state: the services
// (console.cpp, speaker.cpp, keyboard_read.cpp ...) do the work on it, and run/machine_run.cpp
// starts and finishes a run; none of them is called from here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "emulated_pc/bios_keyboard.h"
#include "emulated_pc/frontend.h"
#include "emulated_pc/key_buffer.h"
#include "host/output_file.h"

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
//
// The graphics library may hold drawing back until the screen is read (a text that may be
// erased before anyone sees it): outside the library the pixels and the generation are read
// through ScreenPixels() and ScreenGeneration() (screen_image.h), which have what is held
// written first.
struct GraphicsScreen {
  bool active = false;  // graphics mode on (between InitGraph and CloseGraph)
  int width = 0;
  int height = 0;
  int colors = 2;               // 2, 4 or 16: the colour numbers the mode can show
  std::vector<uint8_t> memory;  // kept when graphics mode is left, for the final screenshot
  // Drawing held back by the graphics library, which `write_held` (the library's) writes
  // into `memory`.
  bool holding = false;
  void (*write_held)() = nullptr;
  // Raised when a drawing has changed pixels since the generation was last read: a drawing
  // sets `changed` (a store, where a count raised by each of the hundreds of cell puts of a
  // redisplay would have each wait for the one before), which ScreenGeneration() turns into
  // the next generation.
  uint64_t generation = 0;
  bool changed = false;
  // Set by CloseGraph: graphics mode has been left, and the console's generation just after
  // it was blanked, so that the final screenshot can tell whether the console has been
  // written to since.
  bool left = false;
  uint64_t console_generation_when_left = 0;
};

// Thrown to end the program: by EndProgram, FatalIoStop, the end of a key script, the
// window's close button before the editor. main catches it; nothing else should.
struct ProgramExit {
  int code = 0;
  bool error_report = false;  // a run-time error report stands on the console
};

// Exit status of a headless run whose key script is used up: neither 0 nor a run-time
// error number.
constexpr int kScriptEndedExitCode = 124;

// The printer's file when --printer names no other destination: in the current folder.
inline constexpr std::string_view kDefaultPrinterFile = "LPT1.PRN";

// How the platform runs, from the platform's own command-line options.
struct MachineOptions {
  bool headless = false;
  std::string keys_path;                     // key script, empty for none
  std::string adapter = "vga";               // what DetectGraph reports
  std::string printer{kDefaultPrinterFile};  // file, "|COMMAND", or a .pdf/.png rendering
  std::string screenshot_path;               // PNG written at the end of the run
  std::string tones_path;                    // tone log, appended
  bool mute = false;
  bool visual_bell = false;  // show each tone signal in the window or page (outside the screen)
  bool stats = false;        // print latency figures at the end (window)
  bool recovery = false;     // keep the recovery copy: a window's and the web page's run always
  std::vector<std::string> system_args;  // the words left for the system's command line
  // The text file named on the command line, which the editor opens at its start ("" for
  // none), and the further words that could have named one: they stay system_args.
  std::string start_file;
  std::vector<std::string> further_files;
};

// The graphics library's own state (graph.cpp): what is registered, the last result and
// the drawing state. InitGraph sets the drawing state; the drawing calls change it.
struct GraphicsLibrary {
  bool driver_registered[3] = {};  // CGA, EGA/VGA, Hercules: set by RegisterBGIdriver
  bool font_registered[5] = {};    // by font number (0, the bitmap font, needs none)
  int16_t result = 0;              // what GraphResult gives next (grOk when nothing failed)
  uint16_t color = 0;              // SetColor: colour of lines and text
  int16_t x = 0;                   // the current position of OutText (MoveTo, MoveRel)
  int16_t y = 0;
  uint16_t font = 0;  // SetTextStyle: font, direction and size of text
  uint16_t direction = 0;
  uint16_t char_size = 1;
};

// The keyboard read of the BIOS and the console (keyboard_read.cpp).
struct ConsoleKeyboard {
  BiosKey (*key_source)() = nullptr;  // where the keys come from: set at machine start
  int pending_scan_code = -1;         // ReadConsoleChar's second half of a key without a character
};

// The PC speaker and the tone log of --tones (speaker.cpp).
struct Speaker {
  bool sounding = false;           // a note sounds, from StartSpeaker until the next change
  uint64_t note_start_ms = 0;      // when it began, on the frontend's clock
  uint16_t note_frequency_hz = 0;  // and at what frequency
  AppendedFile tone_log;           // open for the whole run, one line a note; closed without one
  bool tone_log_failed = false;    // a line could not be written: the log is incomplete
  int tone_log_errno = 0;          // why the log failed first
};

class PrintoutFiles;

// The printer port LPT1 and where its bytes go (printer.cpp).
struct PrinterPort {
  enum class Destination { File, Pipe, Rendering };
  Destination destination = Destination::File;  // from --printer, at machine start
  std::string target;      // file name, shell command, or the PDF/PNG to render
  bool opened = false;     // the first byte has been sent and the destination opened
  FILE* output = nullptr;  // Pipe: the command's input, while it is open
  AppendedFile file;       // File: the open file, a print job (or a write outside one) a piece
  int command_pid = -1;    // Pipe: the shell running the command, while output is open
  std::string rendering;   // Rendering: the stream of the print jobs taken so far
  size_t job_start = 0;    // Rendering: where the print job's bytes begin in it
  // Rendering: its pages, written again from the sheet that each print job went on when
  // the job ends (printer_emulator/printout_files.h).
  std::shared_ptr<PrintoutFiles> pages;
  std::string failure;    // the first refusal, for the report; while it is set nothing more
                          // is sent (until the job ends); "" while none
  bool in_job = false;    // between BeginPrintJob and EndPrintJob: refusals are reported
  bool job_lost = false;  // a print job failed: the run's printout is incomplete
};

// The DOS process (process.cpp): interrupt vectors and GetMem's heap.
struct DosProcess {
  uint32_t interrupt_vectors[256] = {};  // the vector table; SetInterruptVector changes it
  uint32_t startup_vectors[256] = {};    // the table as DOS had it when the program started
  std::vector<std::unique_ptr<uint8_t[]>> heap_blocks;  // every GetMem block, never freed
  uint32_t heap_used = 0;                               // bytes handed out by GetMem
  uint32_t heap_limit = 0;  // free memory of the PC; tests lower it (SetHeapLimit)
};

// The whole emulated PC. Besides it there are only the system-facing streams
// `ConsoleStream` and `PrinterStream` (dos.h), the host files open through text files
// (host_file.cpp), the texts drawn on the screen (graphics_library/drawn_texts.cpp), a test's
// file fault (host/file_fault.cpp), the host's message and request to end
// (host/host_message.cpp, host/ending_signals.cpp), what the program adds beyond the PC
// (the clipboard, the screen text hook, the recovery copy, the hang-up handler and the close
// request, in beyond_pc/) and the key script being played (run/key_wait.cpp), all put back at
// machine start; and what outlives machine starts: the modules loaded
// (host/module_loader.cpp), and the tests' refused graphics module (graph.cpp).
struct Machine {
  MachineOptions options;              // the platform's options for this run
  TextConsole console;                 // the text screen (console.cpp)
  GraphicsScreen screen;               // the adapter's display memory (graph.cpp)
  GraphicsLibrary graphics;            // the graphics library's state (graph.cpp)
  KeyBuffer keys;                      // the BIOS key buffer, filled by the frontend
  ConsoleKeyboard keyboard;            // the keys' source, ReadConsoleChar's pending scan code
  Speaker speaker;                     // the speaker and the tone log (speaker.cpp)
  PrinterPort printer;                 // LPT1 and its destination (printer.cpp)
  DosProcess process;                  // vectors and heap (process.cpp)
  std::unique_ptr<Frontend> frontend;  // the window or the headless runner
  bool file_unwritten = false;         // a file the program wrote failed (ReportUnwrittenFile)
  // The run-time error report made, in one line as standard error has it ("" for none), and
  // for a start that it stopped on what the user can mend, how to get past it: a window
  // shows both in a message box, for a user who sees no standard error.
  std::string error_report;
  std::string start_advice;
};

// The one machine of the program, which StartMachine puts in its start state. A global
// object, reached without a call (the drawing calls reach it hundreds of times a key), built
// before every other static object of the program and so destroyed after them all
// (machine.cpp): no static initialiser or destructor elsewhere can meet it unbuilt.
extern Machine TheOneMachine;
inline Machine& TheMachine() {
  return TheOneMachine;
}
