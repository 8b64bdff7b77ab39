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
