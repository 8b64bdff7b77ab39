// F7 and F8 on a full text, 300 lines of 49 characters, as the user runs them: the prompt,
// the file name typed, the file written (a replacement: written, synced, renamed) or read
// and checked whole, the message or the first page drawn, the bottom area restored.
// Saved in a tmpfs folder (/dev/shm), where the sync costs nothing, and on the disk of
// /tmp, where it costs what the disk takes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "editor/text_buffer.h"
#include "emulated_pc/machine.h"
#include "files/document.h"
#include "files/text_commands.h"
#include "main/startup.h"
#include "main/system_reset.h"
#include "run/key_script.h"
#include "screen/glyph_images.h"

namespace fs = std::filesystem;

namespace {

// Gives the keys it holds, over and over.
class RepeatingFrontend : public Frontend {
 public:
  std::vector<BiosKey> keys;
  void WaitForKey() override { TheMachine().keys.Push(keys[next_++ % keys.size()]); }
  void Sleep(uint32_t ms) override { now_ms_ += ms; }
  uint64_t NowMs() override { return now_ms_; }
  void SetTone(uint32_t) override {}
  void Restart() { next_ = 0; }

 private:
  size_t next_ = 0;
  uint64_t now_ms_ = 0;
};

RepeatingFrontend* frontend = nullptr;

// The system started in a fresh folder below `parent`, the full text in the buffer, the
// keys of `script` to be typed at each prompt.
fs::path Start(const fs::path& parent, const std::string& script) {
  const fs::path folder = parent / ("kvor-bench-" + std::to_string(std::random_device{}()));
  fs::create_directories(folder);
  fs::current_path(folder);
  std::ofstream("kvor.cfg") << "\r\nA\r\n16\r\n";
  auto owned = std::make_unique<RepeatingFrontend>();
  frontend = owned.get();
  std::vector<KeyScriptItem> items;
  KeyScriptError error;
  ParseKeyScript(script, items, error);
  for (const KeyScriptItem& item : items) frontend->keys.push_back(item.key);
  MachineOptions options;
  options.headless = true;
  ResetSystem(std::move(options), std::move(owned));
  StartUp();
  std::mt19937 random(7);
  std::vector<LineText> lines(MaxLineCount);
  for (LineText& line : lines) {
    line.length = MaxLineLength;
    for (uint8_t& ch : line.characters) ch = static_cast<uint8_t>('!' + random() % 94);
  }
  StoreDocument(lines);
  return folder;
}

void Finish(const fs::path& folder) {
  fs::current_path(folder.parent_path());
  fs::remove_all(folder);
}

fs::path TmpfsFolder() {
  return fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
}

void BM_SaveText(benchmark::State& state, const fs::path& parent) {
  const fs::path folder = Start(parent, "doc.txt{Enter}{Space}");
  for (auto _ : state) {
    frontend->Restart();
    SaveText();
  }
  state.SetLabel(std::to_string(fs::file_size("doc.txt")) + " bytes");
  Finish(folder);
}

void BM_SaveTextTmpfs(benchmark::State& state) {
  BM_SaveText(state, TmpfsFolder());
}
void BM_SaveTextDisk(benchmark::State& state) {
  BM_SaveText(state, fs::temp_directory_path());
}

void BM_RetrieveText(benchmark::State& state) {
  const fs::path folder = Start(TmpfsFolder(), "doc.txt{Enter}");
  TextFile file;
  BindFileName(file, "doc.txt");
  CreateTextFile(file);
  WriteDocument(file);
  CloseTextFile(file);
  for (auto _ : state) {
    frontend->Restart();
    RetrieveText();
  }
  if (Editor.LineCount != MaxLineCount) state.SkipWithError("the text was not retrieved");
  Finish(folder);
}

}  // namespace

BENCHMARK(BM_SaveTextTmpfs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveTextDisk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RetrieveText)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
