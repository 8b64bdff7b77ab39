/*
 * Keeps the text screen in the machine state as a grid of cells with a cursor. ConsoleWrite acts
 * on control bytes and stores the others; a line feed or a filled row moves down through LineFeed,
 * which scrolls at the bottom. Each write or reset raises the generation once, after the cells
 * have changed.
 */
#include "emulated_pc/console.h"

#include <cstring>

#include "emulated_pc/dos.h"
#include "emulated_pc/machine.h"

namespace {

void ScrollUp(TextConsole& console) {
  // The two ranges overlap, which memmove allows and memcpy does not.
  std::memmove(console.cells[0], console.cells[1],
               sizeof(console.cells) - sizeof(console.cells[0]));
  std::memset(console.cells[TextConsole::kRows - 1], ' ', sizeof(console.cells[0]));
}

// Keeps the column; only CR returns it to 0.
void LineFeed(TextConsole& console) {
  if (console.cursor_row == TextConsole::kRows - 1) {
    ScrollUp(console);
  } else {
    ++console.cursor_row;
  }
}

void PutCharacter(TextConsole& console, uint8_t ch) {
  console.cells[console.cursor_row][console.cursor_column] = ch;
  if (++console.cursor_column == TextConsole::kColumns) {
    console.cursor_column = 0;
    LineFeed(console);
  }
}

}  // namespace

void ResetConsole() {
  TextConsole& console = TheMachine().console;
  std::memset(console.cells, ' ', sizeof(console.cells));
  console.cursor_row = 0;
  console.cursor_column = 0;
  ++console.generation;
}

void ClearConsole() {
  ResetConsole();
}

void ConsoleWrite(std::string_view bytes) {
  Machine& machine = TheMachine();
  TextConsole& console = machine.console;
  for (const char byte : bytes) {
    const uint8_t ch = static_cast<uint8_t>(byte);
    switch (ch) {
      case '\r':
        console.cursor_column = 0;
        break;
      case '\n':
        LineFeed(console);
        break;
      case 8:
        if (console.cursor_column > 0) --console.cursor_column;
        break;
      case '\t':
        // Writes at least one blank: from column 3 five, from column 8 eight.
        do {
          PutCharacter(console, ' ');
        } while (console.cursor_column % 8 != 0);
        break;
      case 7:  // the bell rings nothing here: the system sounds its own signals
        break;
      default:
        PutCharacter(console, ch);
    }
  }
  ++console.generation;
  // The frontend may be null; it gets the bytes unprocessed, control bytes included.
  if (machine.frontend) machine.frontend->ConsoleOutput(bytes);
}
