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

// The end of the run: the destination closed (and rendered, for .pdf and .png). Says what
// went wrong on standard error and gives false when the run's printout is incomplete.
bool FinishPrinter();
