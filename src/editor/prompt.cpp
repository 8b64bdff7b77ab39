/*
 * Runs questions and messages on the prompt row while Editor holds the text cursor's position. A
 * question goes from AskOnPromptRow through ReadAnswer to ClosePrompt. Only one position is kept,
 * so prompts cannot nest.
 */
#include "editor/prompt.h"

#include "beyond_pc/close_request.h"
#include "config/configuration.h"
#include "editor/text_buffer.h"
#include "emulated_pc/dos.h"
#include "graphics_library/graph.h"
#include "screen/glyph_images.h"
#include "screen/graphics_setup.h"
#include "screen/screen_layout.h"
#include "sound/signals.h"

void OpenPrompt() {
  Editor.SavedCursorRow = CursorRow;
  Editor.SavedCursorColumn = CursorColumn;
  OpenPromptRow();
}

void ClosePrompt() {
  RestoreBottomArea();
  PutCursorBack();
}

void PutCursorBack() {
  CursorRow = Editor.SavedCursorRow;
  CursorColumn = Editor.SavedCursorColumn;
}

void AskOnPromptRow(uint8_t signal, std::string_view question) {
  OpenPrompt();
  SetColor(TextColor);
  Signal(signal);
  // EditorScreenText starts its prompt band at this same pixel; change both together.
  OutTextXY(0, static_cast<int16_t>(PromptRowTop() - 1), question);
}

void ShowMessage(uint8_t signal, std::string_view message) {
  // Not OpenPrompt: saving again here would overwrite the position the surrounding prompt must
  // restore.
  OpenPromptRow();
  SetColor(TextColor);
  Signal(signal);
  OutText(message);
  if (CloseRequested()) return;
  uint8_t scan_code = 0;
  uint8_t char_code = 0;
  ReadKeyWithScanCode(scan_code, char_code);
}

uint8_t ReadAnswer(std::string_view answers) {
  for (;;) {
    // The close is tested after the read, so even a Y then comes back as N.
    const uint8_t answer = ReadAnswerKey();
    // The window's close answers no, where no is an answer; the quit question itself waits
    // on, for closing must not quit unasked.
    if (CloseRequested() && answers.find('N') != std::string_view::npos) return 'N';
    if (answer != 0 && answers.find(static_cast<char>(answer)) != std::string_view::npos) {
      return answer;
    }
  }
}
