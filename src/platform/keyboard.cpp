#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace {

// Scan code of the last key read by ReadConsoleChar that had no character; the next call
// gives it. -1 when there is none.
int pending_scan_code = -1;

}  // namespace

void ResetKeyboard() {
  pending_scan_code = -1;
}

void CallInterrupt(uint8_t number, Registers& registers) {
  if (number == 0x16 && registers.ah == 0) {
    const BiosKey key = NextMachineKey();
    registers.al = key.character;
    registers.ah = key.scan;
  }
}

uint8_t ReadConsoleChar() {
  if (pending_scan_code >= 0) {
    const uint8_t scan = static_cast<uint8_t>(pending_scan_code);
    pending_scan_code = -1;
    return scan;
  }
  const BiosKey key = NextMachineKey();
  if (key.character == 0) pending_scan_code = key.scan;
  return key.character;
}

uint8_t ToUpper(uint8_t ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 'a' + 'A') : ch;
}
