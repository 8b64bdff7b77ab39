/*
 * Serves the program's key reads from NextMachineKey, as BIOS interrupt 16h function 0 or as
 * single console characters, where a key without a character takes two calls.
 */
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/machine.h"

void ResetKeyboard() {
  TheMachine().keyboard = ConsoleKeyboard{};
}

void CallInterrupt(uint8_t number, Registers& registers) {
  if (number == 0x16 && registers.ah == 0) {
    const BiosKey key = NextMachineKey();
    registers.al = key.character;
    registers.ah = key.scan;
  }
}

uint8_t ReadConsoleChar() {
  // The scan code of the last key read that had no character: this call gives it.
  int& pending_scan_code = TheMachine().keyboard.pending_scan_code;
  if (pending_scan_code >= 0) {
    const uint8_t scan = static_cast<uint8_t>(pending_scan_code);
    pending_scan_code = -1;
    return scan;
  }
  const BiosKey key = NextMachineKey();
  // F1 (character 00, scan 3B) returns 0 now and 3B on the next call, without taking another key.
  if (key.character == 0) pending_scan_code = key.scan;
  return key.character;
}

uint8_t ToUpper(uint8_t ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 'a' + 'A') : ch;
}
