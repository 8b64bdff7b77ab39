// The editor run in-process on the headless machine, with keys fed one at a time by a
// frontend that can look at the screen each time the program waits for a key, and a check
// that the screen shows exactly the text buffer, the cursor, the readout and the bottom area.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "charset/glyph_patterns.h"
#include "charset/keyboard_layouts.h"
#include "commands/commands.h"
#include "config/configuration.h"
#include "editor/redisplay.h"
#include "editor/text_buffer.h"
#include "emulated_pc/screen_image.h"
#include "graphics_library/graph.h"
#include "main/startup.h"
#include "main/system_reset.h"
#include "screen/glyph_images.h"
#include "screen/graphics_setup.h"
#include "screen/screen_layout.h"
#include "support/headless_machine.h"

// Keys from key-script text; screenshot items are not allowed here.
std::vector<BiosKey> Keys(std::string_view script);

// Feeds its keys one at a time; before each it calls `on_wait`, so the screen can be looked
// at as the program leaves it for the next key. Records the tones the speaker plays.
class FeedingFrontend : public Frontend {
 public:
  std::vector<BiosKey> keys;
  size_t next = 0;
  std::function<void()> on_wait;
  std::vector<uint32_t> tones;  // frequencies started, in order

  void WaitForKey() override;
  void Sleep(uint32_t ms) override { now_ms_ += ms; }
  uint64_t NowMs() override { return now_ms_; }
  void SetTone(uint32_t hz) override;

 private:
  uint64_t now_ms_ = 0;
};

// The signals that the editor sounds, told apart by their notes.
std::vector<int> SignalsIn(const std::vector<uint32_t>& tones);

// How the program is started: the configuration file it finds, its adapter and printer.
struct EditorStart {
  int page_mode = 16;  // 16 or 32 (VGA)
  char layout = 'A';
  const char* adapter = "vga";
  std::string printer{};  // --printer; empty for the default LPT1.PRN
};

// The screen as it must be: every text cell showing its line's glyph, the cursor bar at the
// cursor (kept while a prompt is open), and the bottom area as start-up drew it with the
// readout and the INS indicator of the state. Also checks the editor's invariants.
class ScreenCheck {
 public:
  // Takes the bottom area as start-up left it, before the editor draws anything.
  void TakeBaseline() { baseline_ = ScreenPixels(); }

  // An empty string when all is as it must be, else what differs.
  std::string Check() const;

 private:
  void CheckBottomArea(std::ostringstream& fault) const;

  std::vector<uint8_t> baseline_;
};

// One editor run: start-up with `start`'s configuration (in the current directory), then
// the editor (or `hooks.body`) until the keys are used up or the user quits.
struct EditorRun {
  bool quit = false;  // the body returned: RunEditor after Q or E
  std::vector<int> signals;
};

struct EditorRunHooks {
  std::function<void()> on_wait;  // each time the program waits for a key
  ScreenCheck* check = nullptr;   // takes its baseline after start-up
  std::function<void()> body = [] { RunEditor(Commands); };  // what runs after start-up
};

EditorRun RunEditorWith(const EditorStart& start, std::vector<BiosKey> keys,
                        const EditorRunHooks& hooks = {});

// The text as lines 1 to LineCount.
std::vector<std::string> TextLines();

// Key script of `count` lines "1", "2", ... (each its number), ended with Enter but the last.
std::string NumberedLines(int count, int first = 1);
