#include "editor/editor_loop.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "charset/keyboard_layouts.h"
#include "charset/unicode_text.h"
#include "config/configuration.h"
#include "editor/cursor_movement.h"
#include "editor/line_editing.h"
#include "editor/redisplay.h"
#include "editor/text_buffer.h"
#include "files/text_commands.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "print/printer_output.h"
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

void QuitDialogue() {
  // A close of the window asked for this question; it is taken now, so that after R the
  // editor goes on.
  ClearCloseRequest();
  AskOnPromptRow(6, "  Press Q to quit, E to quit & erase config.file, R to return to program : _");
  const uint8_t answer = ReadAnswer("QER");
  if (answer == 'R') {
    RestoreBottomArea();
  } else {
    // After Q or E the question stays on the screen until the program ends.
    Editor.QuitRequested = true;
    if (answer == 'E') EraseConfigurationFile();
  }
  CursorRow = Editor.SavedCursorRow;
  CursorColumn = Editor.SavedCursorColumn;
}

// The text as the desktop clipboard's copy takes it: lines 1 to LineCount as UTF-8 in the
// reading in use, "\n" after each.
std::string TextAsUtf8() {
  std::vector<GlyphLine> lines;
  lines.reserve(Editor.LineCount);
  for (uint16_t line = 1; line <= Editor.LineCount; ++line) {
    GlyphLine& glyphs = lines.emplace_back();
    for (const char ch : TextBuffer[line].Text()) {
      glyphs.push_back(KeyToGlyph[static_cast<uint8_t>(ch)]);
    }
  }
  return GlyphLinesToUtf8(lines, UkrainianFont, "\n").text;
}

using Command = void (*)();

struct Binding {
  uint8_t scan_code;
  Command command;
};

// The commands by the scan code the BIOS gives for their key; every other scan code
// (F5, F10, Tab, ...) does nothing.
constexpr Binding kBindings[] = {
    {0x01, QuitDialogue},         // Esc
    {0x0E, DeleteLeftCharacter},  // Backspace
    {0x1C, InsertLineDown},       // Enter
    {0x3B, ClearLine},            // F1
    {0x3C, DeleteLine},           // F2
    {0x3D, InsertLineUp},         // F3
    {0x3E, ConfirmClearText},     // F4
    {0x40, PrintText},            // F6
    {0x41, SaveText},             // F7
    {0x42, RetrieveText},         // F8
    {0x43, PrintKeyboardChart},   // F9
    // Cursor movement, insert mode and Del.
    {0x47, CursorHome},        // Home
    {0x48, LineUp},            // Up
    {0x49, PageUp},            // PgUp
    {0x4B, CursorLeft},        // Left
    {0x4D, CursorRight},       // Right
    {0x4F, CursorEnd},         // End
    {0x50, LineDown},          // Down
    {0x51, PageDown},          // PgDn
    {0x52, ToggleInsertMode},  // Ins
    {0x53, DeleteCharacter},   // Del
};

constexpr std::array<Command, 256> kCommandOfScanCode = [] {
  std::array<Command, 256> commands{};
  for (const Binding& binding : kBindings) commands[binding.scan_code] = binding.command;
  return commands;
}();

std::string ReadoutText() {
  return NumberText3(CursorColumn) + "/" + NumberText3(Editor.CurrentLine);
}

void DrawReadout(const std::string& readout) {
  OutTextXY(static_cast<int16_t>(12 * CellWidth),
            static_cast<int16_t>((LegendRowOffset + 21) * CellHeight), readout);
}

// One turn's work for a key that has been read: types its character or runs the command
// of its scan code, then shows the cursor.
void HandleKey(uint8_t scanCode, uint8_t charCode) {
  // The character decides first: keypad digits with Num Lock on type their digit.
  if (charCode >= 32 && charCode <= 126) {
    TypeCharacter(charCode);
  } else if (const Command command = kCommandOfScanCode[scanCode]) {
    command();
  }
  ShowCursor();
}

}  // namespace

void ReadKeyWithScanCode(uint8_t& scanCode, uint8_t& charCode) {
  Registers registers;
  registers.ah = 0;
  CallInterrupt(0x16, registers);
  scanCode = registers.ah;
  charCode = registers.al;
}

void AskOnPromptRow(uint8_t signal, std::string_view question) {
  Editor.SavedCursorRow = CursorRow;
  Editor.SavedCursorColumn = CursorColumn;
  OpenPromptRow();
  SetColor(TextColor);
  Signal(signal);
  OutTextXY(0, static_cast<int16_t>((LegendRowOffset + 21) * CellHeight - 1), question);
}

uint8_t ReadAnswer(std::string_view answers) {
  for (;;) {
    const uint8_t answer = ReadAnswerKey();
    // The window's close answers no, where no is an answer; the quit question itself waits
    // on, for closing must not quit unasked.
    if (CloseRequested() && answers.find('N') != std::string_view::npos) return 'N';
    if (answer != 0 && answers.find(static_cast<char>(answer)) != std::string_view::npos) {
      return answer;
    }
  }
}

void RunEditor() {
  Editor.QuitRequested = false;
  Editor.InsertMode = false;
  Editor.CurrentLine = 1;
  Editor.LineCount = 1;
  CursorColumn = 1;
  CursorRow = 1;
  ShowCursor();
  EmptyTextBuffer();
  // From here on there is a text to lose: a hang-up saves it first.
  SetHangUpHandler(SaveTextOnHangUp);
  // From here on the text is there to copy (the platform's clipboard, beyond the PC).
  SetCopyHook(TextAsUtf8);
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
    HandleKey(scan_code, char_code);
  } while (!Editor.QuitRequested);
}
