#include "run/machine_run.h"

#include <iostream>

#include "beyond_pc/clipboard.h"
#include "beyond_pc/hang_up.h"
#include "beyond_pc/recovery_copy.h"
#include "beyond_pc/screen_text.h"
#include "emulated_pc/console.h"
#include "emulated_pc/printer.h"
#include "emulated_pc/process.h"
#include "emulated_pc/screen_image.h"
#include "emulated_pc/speaker.h"
#include "emulated_pc/text_file.h"
#include "graphics_library/graph_internal.h"
#include "run/key_wait.h"

void StartMachine(MachineOptions options, std::unique_ptr<Frontend> frontend, KeyScript script) {
  Machine& machine = TheMachine();
  machine.options = std::move(options);
  machine.frontend = std::move(frontend);
  machine.script = std::move(script);
  machine.script_place = KeyScriptPlace{};
  machine.script_output_failed = false;
  machine.file_unwritten = false;
  machine.close_requested = false;
  machine.host_message.clear();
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
  ResetScreenText(machine.frontend && machine.frontend->ShowsScreenText());
}

namespace {

// A script that outlives the program usually means the program stopped earlier than its
// author thought: say how much was left, and where it begins.
void ReportUnplayedKeys() {
  const Machine& machine = TheMachine();
  size_t keys = 0;
  size_t counts[5] = {};  // by KeyScriptItem::Kind
  bool any = false;
  int first_line = 0;
  int first_column = 0;
  // A paste cut short: its keys left count, from the paste's place in the script.
  for (const PastedInput& input : machine.clipboard.from_script) {
    if (std::holds_alternative<PasteLeftOutMark>(input.item)) continue;
    ++keys;
    any = true;
    first_line = machine.clipboard.from_script_line;
    first_column = machine.clipboard.from_script_column;
  }
  KeyScriptPlace place = machine.script_place;
  KeyScriptItem item;
  while (NextKeyScriptItem(machine.script, place, item)) {
    ++counts[static_cast<size_t>(item.kind)];
    if (!any) {
      first_line = item.line;
      first_column = item.column;
    }
    any = true;
  }
  if (!any) return;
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
    std::cerr << "line " << first_line << ", column " << first_column << "\n";
  } else {
    std::cerr << machine.options.keys_path << ":" << first_line << ":" << first_column << "\n";
  }
}

}  // namespace

int FinishMachine(const ProgramExit& exit) {
  Machine& machine = TheMachine();
  int code = exit.code;
  const bool tones_complete = FinishSpeaker();
  const bool printer_complete = FinishPrinter();
  FinishRecoveryCopy();
  const bool screenshot_written = machine.options.screenshot_path.empty() ||
                                  WriteLastScreenshot(machine.options.screenshot_path);
  ReportUnplayedKeys();
  const bool frontend_complete =
      !machine.frontend || machine.frontend->Finish(code, exit.error_report);
  // A run that otherwise ended well must not report success when its outputs are missing.
  if (code == 0 &&
      !(tones_complete && printer_complete && screenshot_written && !machine.script_output_failed &&
        !machine.file_unwritten && frontend_complete)) {
    code = 1;
  }
  return code;
}
