// The fault seam of the file layer (file_fault.cpp): where the text files, the replacements
// and the outputs ask whether an operation is to fail, and where tests set the fault.
#pragma once

#include <cstdint>

// Only tests set the fault: a buffered C library write cannot be made to fail from outside,
// so the layer fails on its own. From SetFileFault on, the `nth` (counted from 1) operation
// of `point` on a disk text file fails with the host error `host_errno`, and with `lasting`
// every later one too. Write is one WriteText or WriteLine, or one write of an output
// (output_file.h); Flush one handing of buffered bytes to the host file; Sync the flush to
// the disk of a replacement; Close the host file's close; Rename a replacement's commit;
// Read one read of a block. A machine start clears it.
enum class FileFaultPoint : uint8_t { Write, Flush, Sync, Close, Rename, Read };
void SetFileFault(FileFaultPoint point, uint32_t nth, bool lasting, int host_errno);
void ClearFileFault();

// True, with errno set to the fault's host error, when this operation of `point` is one to
// fail; counts the operation.
bool FileFaultStrikes(FileFaultPoint point);
