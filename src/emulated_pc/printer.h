// The printer port LPT1 and its destination (printer.cpp), for the printer stream; the
// system's print jobs go through dos.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The start state: the destination that --printer names, not opened before the first byte.
void ResetPrinter();

// Sends bytes to the printer: 0, or the DOS error number when the destination refused
// them, with `reason` saying why.
uint16_t PrinterWrite(std::string_view bytes, std::string& reason);

// The end of the run: the destination closed (the pages of .pdf and .png were written at
// each print job's end). Says what went wrong on standard error and gives false when the
// run's printout is incomplete.
bool FinishPrinter();

// For tests: how long a printer command may make no progress (take no byte of a printout, or
// not end once it has all of it) before the program gives it up, from now on, across machine
// starts; 30000 ms is the program's own.
void SetPrinterStallLimit(int ms);
