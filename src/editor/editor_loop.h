// The editor's main loop: the position readout, one key at a time, typing into the current
// line, the commands of the keys bound to them, and the quit dialogue.
#pragma once

#include <span>

#include "beyond_pc/edited_text_hook.h"
#include "beyond_pc/hang_up_handler.h"
#include "beyond_pc/recovery_copy_hooks.h"
#include "emulated_pc/dos.h"

// What a key runs: a command of the editor, the text files or the printer.
using Command = void (*)();

// A key of the PC keyboard, with Shift or not, and the command it runs.
struct KeyBinding {
  PcKey key;
  Command command;
  bool shift = false;
};

// What the editor runs besides typing, set by the layer above it, which knows every command:
// the command of each bound key (a key without a character whose scan code no binding has,
// such as F5, F10 or Tab, does nothing), what saves the text when the host ends the
// program (null: nothing is saved), what writes the text to the recovery copy (null: none
// is kept), what says which file the text belongs to and whether it is changed (null:
// nothing), and what runs once the editor shows its first page, before the first key (the
// text named on the command line opened; null: nothing).
struct EditorCommands {
  std::span<const KeyBinding> keys;
  HangUpHandler save_on_hang_up = nullptr;
  RecoveryTextHook recovery_text = nullptr;
  EditedTextHook edited_text = nullptr;
  Command at_start = nullptr;
};

// Runs the editor on an empty text with `commands` until the quit dialogue is answered with
// Q or E, which gives the text up: its recovery copy goes.
void RunEditor(const EditorCommands& commands);

// Esc: asks on the prompt row whether to quit (Q), to quit and erase the configuration file
// (E) or to go on editing (R).
void QuitDialogue();
