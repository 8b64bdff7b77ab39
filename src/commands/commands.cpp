#include "commands/commands.h"

#include "editor/cursor_movement.h"
#include "editor/line_editing.h"
#include "files/document.h"
#include "files/ending.h"
#include "files/text_commands.h"
#include "files/text_source.h"
#include "print/printer_output.h"

namespace {

// Every other key without a character (F5, F10, Tab, ...) does nothing.
constexpr KeyBinding kBindings[] = {
    {PcKey::Esc, QuitDialogue},
    {PcKey::Backspace, DeleteLeftCharacter},
    {PcKey::Enter, InsertLineDown},
    {PcKey::F1, ClearLine},
    {PcKey::F2, DeleteLine},
    {PcKey::F3, InsertLineUp},
    {PcKey::F4, ConfirmClearText},
    {PcKey::F6, PrintText},
    {PcKey::F7, SaveText},
    {PcKey::F7, SaveTextBack, true},  // Shift+F7, which the PC's program left unbound
    {PcKey::F8, RetrieveText},
    {PcKey::F9, PrintKeyboardChart},
    // Cursor movement, insert mode and Del. The BIOS gives the grey keys and the keypad's
    // the same scan codes, so both run these commands (the keypad's only without Num Lock,
    // since with it they type digits).
    {PcKey::Home, CursorHome},
    {PcKey::Up, LineUp},
    {PcKey::PageUp, PageUp},
    {PcKey::Left, CursorLeft},
    {PcKey::Right, CursorRight},
    {PcKey::End, CursorEnd},
    {PcKey::Down, LineDown},
    {PcKey::PageDown, PageDown},
    {PcKey::Insert, ToggleInsertMode},
    {PcKey::Delete, DeleteCharacter},
};

}  // namespace

const EditorCommands Commands = {kBindings, SaveTextOnHangUp, WriteDocument, EditedTextNow,
                                 OpenStartText};
