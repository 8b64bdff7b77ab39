/*
 * Takes keys from the source that ResetKeyboardRead sets, which must come first, for both the BIOS
 * read and the console read.
 */
#include "emulated_pc/keyboard_read.h"

#include "emulated_pc/dos.h"
#include "emulated_pc/machine.h"

void ResetKeyboardRead(KeySource source) {
  ConsoleKeyboard& keyboard = TheMachine().keyboard;
  keyboard = ConsoleKeyboard{};
  keyboard.key_source = source;
}

// Serves only interrupt 16h with AH 0; other calls leave the registers unchanged. A pending scan
// code stays pending.
void CallInterrupt(uint8_t number, Registers& registers) {
  if (number == 0x16 && registers.ah == 0) {
    const BiosKey key = TheMachine().keyboard.key_source();
    registers.al = key.character;
    registers.ah = key.scan;
  }
}

uint8_t ReadConsoleChar() {
  ConsoleKeyboard& keyboard = TheMachine().keyboard;
  // The scan code of the last key read that had no character: this call gives it.
  if (keyboard.pending_scan_code >= 0) {
    const uint8_t scan = static_cast<uint8_t>(keyboard.pending_scan_code);
    keyboard.pending_scan_code = -1;
    return scan;
  }
  const BiosKey key = keyboard.key_source();
  // F1, with character 0 and scan code 59, gives 0 now and 59 on the next call.
  if (key.character == 0) keyboard.pending_scan_code = key.scan;
  return key.character;
}

uint8_t ToUpper(uint8_t ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 'a' + 'A') : ch;
}
