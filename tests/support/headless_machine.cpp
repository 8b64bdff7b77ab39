/*
 * Sets up the headless machine, a scratch directory and the tone log for tests. StartHeadless
 * resets the machine with a parsed key script, StartHeadlessGraphics adds a graphics mode on top,
 * and TonesPlayed wraps a body between start and finish and reads back the log.
 */
#include "support/headless_machine.h"

#include <fstream>
#include <random>

#include "graphics_library/graph.h"
#include "run/machine_run.h"

KeyScript ParseTestScript(const std::string& script) {
  KeyScript parsed;
  KeyScriptError error;
  if (!ParseKeyScript(script, parsed, error)) {
    ADD_FAILURE() << "script error " << error.line << ":" << error.column << ": " << error.message;
  }
  return parsed;
}

std::vector<KeyScriptItem> ScriptItems(const KeyScript& script) {
  std::vector<KeyScriptItem> items;
  KeyScriptPlace place;
  KeyScriptItem item;
  while (NextKeyScriptItem(script, place, item)) items.push_back(item);
  return items;
}

std::ostringstream& StartHeadless(const std::string& script, MachineOptions options) {
  // One stream serves all calls, so a new start wipes the earlier output; copy the text first if
  // it is still needed.
  static std::ostringstream console;
  console.str("");
  console.clear();
  options.headless = true;
  ResetSystem(std::move(options), std::make_unique<HeadlessFrontend>(console),
              ParseTestScript(script));
  return console;
}

void StartHeadlessGraphics(int16_t driver, int16_t mode) {
  StartHeadless();
  // Registered before InitGraph, which may be asked for any of these drivers.
  for (const GraphicsModule* module : {&CGADriver, &EGAVGADriver, &HercDriver}) {
    RegisterBGIdriver(module);
  }
  RegisterBGIfont(&SmallFontData);
  InitGraph(driver, mode, "");
  if (GraphResult() != grOk)
    ADD_FAILURE() << "graphics mode " << mode << " of driver " << driver << " did not start";
}

ScratchDirectory::ScratchDirectory() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "kvor-test-";
  if (info != nullptr) name += std::string(info->test_suite_name()) + "-" + info->name() + "-";
  for (char& c : name) {
    // Parameterised tests have slashes in their names, which would otherwise make nested
    // directories.
    if (c == '/') c = '_';
  }
  std::random_device device;
  name += std::to_string(device());
  path_ = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // Leaves the directory before removing it; the error_code overloads keep file errors from
  // throwing out of the destructor.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<LoggedNote> TonesPlayed(const std::function<void()>& body) {
  ScratchDirectory scratch;
  MachineOptions options;
  options.tones_path = "tones.txt";
  StartHeadless("", options);
  body();
  // The machine is finished before the log is opened, so that the last note is in it.
  FinishMachine(ProgramExit{0, false});
  std::ifstream log("tones.txt");
  std::vector<LoggedNote> notes;
  LoggedNote note{};
  while (log >> note.start_ms >> note.hz >> note.length_ms) notes.push_back(note);
  return notes;
}
