#include "editor/editor_loop.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "beyond_pc/clipboard_hooks.h"
#include "beyond_pc/close_request.h"
#include "beyond_pc/screen_text_hook.h"
#include "charset/keyboard_layouts.h"
#include "charset/unicode_text.h"
#include "config/configuration.h"
#include "editor/cursor_movement.h"
#include "editor/line_editing.h"
#include "editor/prompt.h"
#include "editor/redisplay.h"
#include "editor/text_buffer.h"
#include "graphics_library/graph.h"
#include "keys/key_read.h"
#include "screen/glyph_images.h"
#include "screen/graphics_setup.h"
#include "screen/screen_layout.h"
#include "sound/signals.h"

namespace {

// Types `ch` into the current line at the cursor. The cursor bar is not hidden first:
// drawing the glyph, or the whole line, covers the cursor cell.
void TypeCharacter(uint8_t ch) {
  LineText& line = TextBuffer[Editor.CurrentLine];
  const uint16_t column = CursorColumn;
  if (!Editor.InsertMode) {
    // At column 49 the cursor stays, so further characters keep replacing character 49.
    if (line.length >= column) {
      line.characters[column - 1] = ch;
    } else {
      line.characters[line.length++] = ch;
    }
    DrawGlyph(ch);
    if (column < MaxLineLength) CursorColumn = static_cast<uint16_t>(column + 1);
    return;
  }
  if (line.length == MaxLineLength) {
    Signal(1);
    return;
  }
  std::memmove(&line.characters[column], &line.characters[column - 1],
               static_cast<size_t>(line.length - (column - 1)));
  line.characters[column - 1] = ch;
  ++line.length;
  CursorColumn = 1;
  DrawText(line.Text());
  CursorColumn = column < MaxLineLength ? static_cast<uint16_t>(column + 1) : MaxLineLength;
}

// The glyphs that the key characters of `line` show under the layout in use.
GlyphLine GlyphsOfLine(const LineText& line) {
  GlyphLine glyphs;
  for (const char ch : line.Text()) glyphs.push_back(KeyToGlyph[static_cast<uint8_t>(ch)]);
  return glyphs;
}

// The text as the desktop clipboard's copy takes it: lines 1 to LineCount as UTF-8 in the
// reading in use, "\n" after each.
std::string TextAsUtf8() {
  std::vector<GlyphLine> lines;
  lines.reserve(Editor.LineCount);
  for (uint16_t line = 1; line <= Editor.LineCount; ++line) {
    lines.push_back(GlyphsOfLine(TextBuffer[line]));
  }
  return GlyphLinesToUtf8(lines, UkrainianFont, "\n").text;
}

// The editor's side of the screen as text (a screen reader's): the current line as UTF-8,
// the position, and the prompt row, where the texts of a prompt are drawn from one pixel
// above its top.
ScreenTextState EditorScreenText() {
  ScreenTextState state;
  state.line =
      GlyphLinesToUtf8({GlyphsOfLine(TextBuffer[Editor.CurrentLine])}, UkrainianFont, "").text;
  state.line_number = Editor.CurrentLine;
  state.line_count = Editor.LineCount;
  state.column = PromptRowOpen ? Editor.SavedCursorColumn : CursorColumn;
  state.insert_mode = Editor.InsertMode;
  state.prompt_open = PromptRowOpen;
  state.prompt_top = static_cast<int16_t>(PromptRowTop() - 1);
  state.prompt_bottom = static_cast<int16_t>(PromptRowTop() + CellHeight);
  return state;
}

// The command of each scan code, from the bindings' keys as the BIOS reports them, unshifted
// or with Shift: the grey Home key and keypad 7 without Num Lock both give scan code 47h,
// Shift+F7 gives 5Ah.
using CommandTable = std::array<Command, 256>;

CommandTable CommandsByScanCode(std::span<const KeyBinding> bindings) {
  CommandTable commands{};
  for (const KeyBinding& binding : bindings) {
    if (const std::optional<BiosKey> key =
            TranslatePcKey(binding.key, KeyModifiers{.shift = binding.shift})) {
      commands[key->scan] = binding.command;
    }
  }
  return commands;
}

std::string ReadoutText() {
  return NumberText3(CursorColumn) + "/" + NumberText3(Editor.CurrentLine);
}

// The readout stands on the prompt row, from 12 cell widths.
void DrawReadout(const std::string& readout) {
  OutTextXY(static_cast<int16_t>(12 * CellWidth), PromptRowTop(), readout);
}

// One turn's work for a key that has been read: types its character or runs the command
// of its scan code, then shows the cursor.
void HandleKey(const CommandTable& commands, uint8_t scan_code, uint8_t char_code) {
  // The character decides first: keypad digits with Num Lock on type their digit.
  if (char_code >= 32 && char_code <= 126) {
    TypeCharacter(char_code);
  } else if (const Command command = commands[scan_code]) {
    command();
  }
  ShowCursor();
}

}  // namespace

void RunEditor(const EditorCommands& commands) {
  const CommandTable commands_by_scan_code = CommandsByScanCode(commands.keys);
  Editor.QuitRequested = false;
  Editor.InsertMode = false;
  Editor.CurrentLine = 1;
  Editor.LineCount = 1;
  CursorColumn = 1;
  CursorRow = 1;
  ShowCursor();
  EmptyTextBuffer();
  // From here on there is a text to lose: a hang-up saves it first, and the recovery copy
  // follows it.
  SetHangUpHandler(commands.save_on_hang_up);
  if (commands.recovery_text != nullptr) SetRecoveryTextHook(commands.recovery_text);
  // From here on the text is there to copy (the platform's clipboard, beyond the PC).
  SetCopyHook(TextAsUtf8);
  SetScreenTextHook(EditorScreenText);
  if (commands.edited_text != nullptr) SetEditedTextHook(commands.edited_text);
  // The first page is shown; what is to be read into it comes now, as a retrieve would.
  if (commands.at_start != nullptr) {
    commands.at_start();
    ShowCursor();
  }
  do {
    const std::string readout = ReadoutText();
    SetColor(HighlightColor);
    DrawReadout(readout);
    // A close of the window that a prompt or a question ended on has left no Esc to read:
    // the quit question comes now.
    uint8_t scan_code = 0x01;
    uint8_t char_code = 0x1B;
    if (!CloseRequested()) ReadKeyWithScanCode(scan_code, char_code);
    // The same text again in colour 0 erases it; every command starts in TextColor.
    SetColor(0);
    DrawReadout(readout);
    SetColor(TextColor);
    HandleKey(commands_by_scan_code, scan_code, char_code);
  } while (!Editor.QuitRequested);
  // Q or E: the user has given the text up.
  SetRecoveryTextHook(nullptr);
}

void QuitDialogue() {
  // A close of the window asked for this question; it is taken now, so that after R the
  // editor goes on.
  ClearCloseRequest();
  AskOnPromptRow(6, "  Press Q to quit, E to quit & erase config.file, R to return to program : _");
  const uint8_t answer = ReadAnswer("QER");
  if (answer == 'R') {
    ClosePrompt();
    return;
  }
  // After Q or E the question stays on the screen until the program ends.
  Editor.QuitRequested = true;
  if (answer == 'E') EraseConfigurationFile();
  PutCursorBack();
}
