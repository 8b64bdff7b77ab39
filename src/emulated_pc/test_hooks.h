// What only tests set: faults and limits that a real run cannot be made to meet, and a
// printer renderer of their own. Each is defined by the service it changes; the
// platform's own code calls none of them, but for the machine start that clears the
// file fault.
#pragma once

#include <cstdint>

#include "emulated_pc/printer_renderer.h"

// Registration of `module` (a driver or font) fails from now on, across machine starts,
// until this is called again; null refuses none (graph.cpp).
void RefuseGraphicsRegistration(const void* module);

// Limit of GetMem's heap in bytes, lowered to reach the heap-overflow stop; a machine start
// sets it back (process.cpp).
void SetHeapLimit(uint32_t bytes);

// The renderer of .pdf and .png printer destinations from now on, across machine starts;
// null for the printer module's again (printer.cpp).
void SetPrinterRenderer(PrinterRenderer renderer);

// How long a printer command may make no progress (take no byte of a printout, or not end
// once it has all of it) before the program gives it up, from now on, across machine
// starts; 30000 ms is the program's own (printer.cpp).
void SetPrinterStallLimit(int ms);

// The fault seam of the file layer (file_fault.cpp): a buffered C library write cannot be
// made to fail from outside, so the layer fails on its own. From SetFileFault on, the `nth`
// (counted from 1) operation of `point` on a disk text file fails with the host error
// `host_errno`, and with `lasting` every later one too. Write is one WriteText or
// WriteLine, or one write of an output (output_file.h); Flush one handing of buffered
// bytes to the host file; Sync the flush to the disk of a replacement; Close the host
// file's close; Rename a replacement's commit; Read one read of a block. A machine start
// clears it.
enum class FileFaultPoint : uint8_t { Write, Flush, Sync, Close, Rename, Read };
void SetFileFault(FileFaultPoint point, uint32_t nth, bool lasting, int host_errno);
void ClearFileFault();
