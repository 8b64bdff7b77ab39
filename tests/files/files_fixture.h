// The editor in-process with keys fed one at a time (tests/editor's fixture), and what the
// text file tests look at: the text, the files of the working folder, the signals.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "files/text_commands.h"
#include "support/host_files.h"

inline void WriteHostBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The names in the current folder, hidden ones included.
inline std::set<std::string> FolderNames(const std::filesystem::path& folder = ".") {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// More keys for the frontend of the run in progress (after RunEditorWith has returned).
inline void FeedMore(std::string_view script) {
  auto* feeding = dynamic_cast<FeedingFrontend*>(TheMachine().frontend.get());
  ASSERT_NE(feeding, nullptr);
  for (const BiosKey& key : Keys(script)) feeding->keys.push_back(key);
}

// The signals sounded since the run started.
inline std::vector<int> SignalsSoFar() {
  auto* feeding = dynamic_cast<FeedingFrontend*>(TheMachine().frontend.get());
  return feeding != nullptr ? SignalsIn(feeding->tones) : std::vector<int>{};
}

// Runs `command` (SaveText or RetrieveText) in the run in progress with the keys of
// `script` (the file name, Enter and a key for any message), the screen checked after it.
inline void RunCommand(void (*command)(), std::string_view script) {
  FeedMore(script);
  command();
  ShowCursor();
}

// The file bytes of a text of `lines` (key characters of the layout in use).
inline std::string FileOf(const std::vector<std::string>& lines) {
  std::string bytes = "cyrillic\r\n";
  for (const std::string& line : lines) {
    for (const char ch : line)
      bytes += static_cast<char>(KeyToGlyph[static_cast<uint8_t>(ch)] + 32);
    bytes += "\r\n";
  }
  return bytes;
}

// The prompt row, the last row of the bottom area, across the whole screen width: where
// messages stand, and where nothing may be left once the bottom area is back.
struct PromptRowArea {
  size_t first = 0;  // index of its first pixel in the screen
  size_t size = 0;
};

inline PromptRowArea PromptRowPixelArea() {
  const size_t width = static_cast<size_t>(TheMachine().screen.width);
  return {static_cast<size_t>(LegendRowOffset + 21) * CellHeight * width,
          static_cast<size_t>(CellHeight) * width};
}

inline std::vector<uint8_t> PromptRowPixels() {
  const PromptRowArea area = PromptRowPixelArea();
  const auto begin = TheMachine().screen.pixels.begin() + static_cast<long>(area.first);
  return {begin, begin + static_cast<long>(area.size)};
}

// The prompt row as it is when it shows `message` alone, written as every prompt writes it.
inline std::vector<uint8_t> PromptRowShowing(std::string_view message) {
  std::vector<uint8_t>& screen = TheMachine().screen.pixels;
  const PromptRowArea area = PromptRowPixelArea();
  const std::vector<uint8_t> actual = PromptRowPixels();
  const uint16_t color = GetColor();
  std::fill_n(screen.begin() + static_cast<long>(area.first), area.size, 0);
  SetColor(TextColor);
  OutTextXY(0, static_cast<int16_t>((LegendRowOffset + 21) * CellHeight - 1), message);
  std::vector<uint8_t> drawn = PromptRowPixels();
  std::copy(actual.begin(), actual.end(), screen.begin() + static_cast<long>(area.first));
  SetColor(color);
  return drawn;
}

// Runs `command` with the keys of `script`, which end in a message's key, and gives the
// prompt row as the command waits for that last key.
inline std::vector<uint8_t> RunCommandShowing(void (*command)(), std::string_view script) {
  auto* feeding = dynamic_cast<FeedingFrontend*>(TheMachine().frontend.get());
  std::vector<uint8_t> row;
  const std::function<void()> previous = feeding->on_wait;
  const size_t last_key = feeding->keys.size() + Keys(script).size() - 1;
  feeding->on_wait = [&] {
    if (previous) previous();
    if (feeding->next == last_key) row = PromptRowPixels();
  };
  RunCommand(command, script);
  feeding->on_wait = previous;
  return row;
}

// A run from start-up (layout A on `adapter`) on the keys of `script`, the screen checked
// at every wait: the run and the first fault the check found. `at_wait` is called at each
// wait with the index of the key about to be read, `before_editor` once start-up is over.
struct CheckedRun {
  EditorRun run;
  std::string fault;
};

inline CheckedRun RunCheckedLooking(const std::string& script,
                                    const std::function<void(size_t next)>& at_wait = {},
                                    const std::function<void()>& before_editor = {},
                                    const char* adapter = "vga") {
  ScreenCheck check;
  CheckedRun checked;
  EditorRunHooks hooks;
  hooks.check = &check;
  hooks.on_wait = [&] {
    if (checked.fault.empty()) checked.fault = check.Check();
    if (at_wait) at_wait(dynamic_cast<FeedingFrontend*>(TheMachine().frontend.get())->next);
  };
  hooks.body = [&] {
    if (before_editor) before_editor();
    RunEditor(Commands);
  };
  checked.run = RunEditorWith({.adapter = adapter}, Keys(script), hooks);
  return checked;
}
