/*
 * Starts and ends a run on the one Machine that TheMachine() returns. StartMachine overwrites what
 * an earlier run left there, then resets the services; FinishMachine finishes the outputs in turn
 * and folds their results into the exit status.
 */
#include "run/machine_run.h"

#include <iostream>

#include "beyond_pc/clipboard.h"
#include "beyond_pc/close_request.h"
#include "beyond_pc/edited_text.h"
#include "beyond_pc/hang_up.h"
#include "beyond_pc/recovery_copy.h"
#include "beyond_pc/screen_text.h"
#include "emulated_pc/console.h"
#include "emulated_pc/keyboard_read.h"
#include "emulated_pc/printer.h"
#include "emulated_pc/process.h"
#include "emulated_pc/screen_image.h"
#include "emulated_pc/speaker.h"
#include "emulated_pc/text_file.h"
#include "graphics_library/drawn_texts.h"
#include "graphics_library/graph_internal.h"
#include "host/host_message.h"
#include "run/key_wait.h"

void StartMachine(MachineOptions options, std::unique_ptr<Frontend> frontend, KeyScript script) {
  Machine& machine = TheMachine();
  machine.options = std::move(options);
  machine.frontend = std::move(frontend);
  machine.file_unwritten = false;
  machine.error_report.clear();
  machine.start_advice.clear();
  machine.keys.Clear();
  ClearHostMessage();
  // Also clears the failure flag that ScriptOutputFailed gives FinishMachine.
  ResetKeyWait(std::move(script));
  ResetConsole();
  // Passed as a function, so the keyboard read need not call up into run/.
  ResetKeyboardRead(NextMachineKey);
  ResetSpeaker();
  ResetPrinter();
  ResetProcess();
  ResetTextFiles();
  ResetHangUp();
  ResetRecoveryCopy();
  ResetGraphics();
  ResetClipboard();
  ResetCloseRequest();
  ResetEditedText();
  ResetScreenText();
  // Needs `frontend` already moved in above; a null one counts as false.
  ResetDrawnTexts(machine.frontend && machine.frontend->ShowsScreenText());
}

int FinishMachine(const ProgramExit& exit) {
  Machine& machine = TheMachine();
  int code = exit.code;
  // Results are kept in locals: inside the && below, one failure would skip the later steps.
  const bool tones_complete = FinishSpeaker();
  const bool printer_complete = FinishPrinter();
  FinishRecoveryCopy();
  // With no path asked for, nothing is missing.
  const bool screenshot_written = machine.options.screenshot_path.empty() ||
                                  WriteLastScreenshot(machine.options.screenshot_path);
  ReportUnplayedKeys();
  const bool frontend_complete =
      !machine.frontend || machine.frontend->Finish(code, exit.error_report);
  // A run that otherwise ended well must not report success when its outputs are missing.
  if (code == 0 && !(tones_complete && printer_complete && screenshot_written &&
                     !ScriptOutputFailed() && !machine.file_unwritten && frontend_complete)) {
    // A 0 with a failed {shot=FILE} becomes 1; a program's own 3 stays 3.
    code = 1;
  }
  return code;
}
