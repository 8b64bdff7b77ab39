#include "keys/key_read.h"

#include "emulated_pc/dos.h"

void ReadKeyWithScanCode(uint8_t& scan_code, uint8_t& char_code) {
  Registers registers;
  registers.ah = 0;
  CallInterrupt(0x16, registers);
  scan_code = registers.ah;
  char_code = registers.al;
}

uint8_t ReadAnswerKey() {
  const uint8_t character = ReadConsoleChar();
  if (character == 0) {
    ReadConsoleChar();  // the scan code of a key without a character
    return 0;
  }
  return ToUpper(character);
}
