/*
 * Begins and ends a run of the emulated PC. StartMachine fills the one shared Machine and resets
 * the services, and must come before any key is taken. FinishMachine completes the outputs,
 * reports what the key script had left, lets the frontend finish and settles the exit status.
 */
#include "platform/machine_run.h"

#include <iostream>

#include "platform/clipboard.h"
#include "platform/console.h"
#include "platform/graph_internal.h"
#include "platform/hang_up.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/recovery_copy.h"
#include "platform/screen_image.h"
#include "platform/speaker.h"
#include "platform/text_file.h"

void StartMachine(MachineOptions options, std::unique_ptr<Frontend> frontend,
                  std::vector<KeyScriptItem> script) {
  Machine& machine = TheMachine();
  machine.options = std::move(options);
  machine.frontend = std::move(frontend);
  machine.script = std::move(script);
  // The Machine object outlives a run, so positions, flags and buffered keys must be put back by
  // hand.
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
  ResetRecoveryCopy();
  ResetGraphics();
  ResetClipboard();
}

namespace {

// A script that outlives the program usually means the program stopped earlier than its
// author thought: say how much was left, and where it begins.
void ReportUnplayedKeys() {
  const Machine& machine = TheMachine();
  size_t keys = 0;
  // One slot for each Kind, indexed by its value; a new Kind needs a larger array, or the count
  // below writes past its end.
  size_t counts[5] = {};  // by KeyScriptItem::Kind
  const KeyScriptItem* first = nullptr;
  // A paste cut short: its keys left count, from the paste's place in the script.
  for (const PastedInput& input : machine.clipboard.from_script) {
    if (input.left_out_mark) continue;
    ++keys;
    // The paste was already passed by `script_position`, so it stands before any item the next
    // loop finds and stays the first.
    first = &machine.script[machine.clipboard.from_script_item];
  }
  for (size_t i = machine.script_position; i < machine.script.size(); ++i) {
    const KeyScriptItem& item = machine.script[i];
    ++counts[static_cast<size_t>(item.kind)];
    if (first == nullptr) first = &item;
  }
  if (first == nullptr) return;
  // Two keys left of a paste and three key items give "5 keys". This figure is printed even when
  // it is 0, while the other kinds appear only when some are left.
  keys += counts[static_cast<size_t>(KeyScriptItem::Kind::Key)];
  std::cerr << "kvor: the program ended with " << keys << (keys == 1 ? " key" : " keys");
  const auto also = [&](KeyScriptItem::Kind kind, const char* one, const char* many) {
    const size_t count = counts[static_cast<size_t>(kind)];
    if (count > 0) std::cerr << " and " << count << " " << (count == 1 ? one : many);
  };
  also(KeyScriptItem::Kind::Shot, "screenshot", "screenshots");
  also(KeyScriptItem::Kind::Paste, "paste", "pastes");
  also(KeyScriptItem::Kind::Copy, "copy", "copies");
  also(KeyScriptItem::Kind::Wait, "wait", "waits");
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
  // Each result is stored before they are combined, so one failed output does not keep the later
  // ones from being finished.
  const bool tones_complete = FinishSpeaker();
  const bool printer_complete = FinishPrinter();
  FinishRecoveryCopy();
  const bool screenshot_written = machine.options.screenshot_path.empty() ||
                                  WriteLastScreenshot(machine.options.screenshot_path);
  ReportUnplayedKeys();
  // The frontend is given the program's own code, before missing outputs can turn it into 1. A run
  // without a frontend counts as complete.
  const bool frontend_complete =
      !machine.frontend || machine.frontend->Finish(code, exit.error_report);
  // A run that otherwise ended well must not report success when its outputs are missing.
  if (code == 0 && !(tones_complete && printer_complete && screenshot_written &&
                     !machine.script_output_failed && frontend_complete)) {
    // Only a 0 is replaced; a status such as 124 reaches the host unchanged.
    code = 1;
  }
  return code;
}
