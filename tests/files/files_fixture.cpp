/*
 * Helpers that let a test drive the editor in its own process, compare its prompt row pixel by
 * pixel and handle files on disk. They share no state of their own but work on TheMachine(): its
 * FeedingFrontend holds the queue of keys and the tones sounded, its screen the pixels. So a run
 * must have been started before keys, signals or pixels are asked for. Keys are queued first and
 * read by the command afterwards, and hooks called at each wait for a key see the screen in
 * between.
 */
#include "files_fixture.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "emulated_pc/screen_image.h"

namespace {

// Where the prompt row stands in the screen's pixels.
struct PromptRowArea {
  size_t first = 0;  // index of its first pixel in the screen
  size_t size = 0;
};

// The screen is one run of pixels, line after line, so a text row is CellHeight * width
// neighbouring elements and begins at its row number times that size.
PromptRowArea PromptRowPixelArea() {
  const size_t width = static_cast<size_t>(TheMachine().screen.width);
  return {static_cast<size_t>(LegendRowOffset + 21) * CellHeight * width,
          static_cast<size_t>(CellHeight) * width};
}

// A copy of the program and its window module in a folder of its own, for as long as the
// test program runs.
class ProgramCopy {
 public:
  ProgramCopy() {
    std::string name = (std::filesystem::temp_directory_path() / "kvor-program-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a folder for the program's copy: " << std::strerror(errno);
      return;
    }
    // Set only once the folder exists: an empty folder_ tells the destructor that there is nothing
    // to remove.
    folder_ = name;
    // mkdtemp makes the folder with mode 0700; 0755 lets another user enter it and read the
    // copies.
    std::filesystem::permissions(
        folder_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                     std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                     std::filesystem::perms::others_exec);
    for (const char* file : {KVOR_PROGRAM, KVOR_WINDOW_MODULE}) {
      std::filesystem::copy_file(file, folder_ / std::filesystem::path(file).filename());
    }
  }
  ~ProgramCopy() {
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, which in a destructor
    // would end the test program.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;

  std::string Program() const {
    return (folder_ / std::filesystem::path(KVOR_PROGRAM).filename()).string();
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace

std::string ProgramForNobody() {
  if (geteuid() != 0) return KVOR_PROGRAM;
  // Built at the first call made as root and shared by later ones; its destructor runs at program
  // exit.
  static const ProgramCopy copy;
  return copy.Program();
}

void WriteHostBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> FolderNames(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

void FeedMore(std::string_view script) {
  auto* feeding = dynamic_cast<FeedingFrontend*>(TheMachine().frontend.get());
  ASSERT_NE(feeding, nullptr);
  // Keys go behind those already queued, so any still unread are read first.
  for (const BiosKey& key : Keys(script)) feeding->keys.push_back(key);
}

std::vector<int> SignalsSoFar() {
  auto* feeding = dynamic_cast<FeedingFrontend*>(TheMachine().frontend.get());
  return feeding != nullptr ? SignalsIn(feeding->tones) : std::vector<int>{};
}

void RunCommand(void (*command)(), std::string_view script) {
  FeedMore(script);
  command();
  ShowCursor();
}

std::string FileOf(const std::vector<std::string>& lines) {
  std::string bytes = "cyrillic\r\n";
  for (const std::string& line : lines) {
    for (const char ch : line)
      bytes += static_cast<char>(KeyToGlyph[static_cast<uint8_t>(ch)] + 32);
    bytes += "\r\n";
  }
  return bytes;
}

std::vector<uint8_t> PromptRowPixels() {
  const PromptRowArea area = PromptRowPixelArea();
  const auto begin = ScreenPixels().begin() + static_cast<long>(area.first);
  return {begin, begin + static_cast<long>(area.size)};
}

std::vector<uint8_t> PromptRowShowing(std::string_view message) {
  std::vector<uint8_t>& screen = ScreenPixels();
  const PromptRowArea area = PromptRowPixelArea();
  const std::vector<uint8_t> actual = PromptRowPixels();
  const uint16_t color = GetColor();
  // The row is blanked, drawn on and read, then its pixels and the colour are put back, so a test
  // can call this in mid-run and still compare the real row afterwards.
  std::fill_n(screen.begin() + static_cast<long>(area.first), area.size, 0);
  SetColor(TextColor);
  OutTextXY(0, static_cast<int16_t>((LegendRowOffset + 21) * CellHeight - 1), message);
  std::vector<uint8_t> drawn = PromptRowPixels();
  std::copy(actual.begin(), actual.end(), screen.begin() + static_cast<long>(area.first));
  SetColor(color);
  return drawn;
}

std::vector<uint8_t> RunCommandShowing(void (*command)(), std::string_view script) {
  auto* feeding = dynamic_cast<FeedingFrontend*>(TheMachine().frontend.get());
  std::vector<uint8_t> row;
  const std::function<void()> previous = feeding->on_wait;
  // Taken before RunCommand queues the script: with 5 keys queued and a script of 3, the new keys
  // have indexes 5 to 7, and the last is 7.
  const size_t last_key = feeding->keys.size() + Keys(script).size() - 1;
  feeding->on_wait = [&] {
    if (previous) previous();
    if (feeding->next == last_key) row = PromptRowPixels();
  };
  RunCommand(command, script);
  // The hook refers to this function's locals, so it must be taken out before they go.
  feeding->on_wait = previous;
  return row;
}

CheckedRun RunCheckedLooking(const std::string& script,
                             const std::function<void(size_t next)>& at_wait,
                             const std::function<void()>& before_editor, const char* adapter) {
  ScreenCheck check;
  CheckedRun checked;
  EditorRunHooks hooks;
  hooks.check = &check;
  hooks.on_wait = [&] {
    // Checking stops at the first fault, so a later one cannot replace it.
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

int PixelsPastTheRow(const std::vector<uint8_t>& row) {
  const size_t width = static_cast<size_t>(TheMachine().screen.width);
  int lit = 0;
  for (size_t i = 0; i < row.size(); ++i) {
    // i % width is the pixel's x on its own line, whichever of the row's pixel lines it is on; x =
    // MaxLineLength * CellWidth is the first counted.
    if (i % width >= static_cast<size_t>(MaxLineLength * CellWidth) && row[i] != 0) ++lit;
  }
  return lit;
}
