// The fault seam of the file layer (file_fault.cpp): where the text files and the
// replacements ask whether an operation is to fail. Tests set the fault (test_hooks.h).
#pragma once

#include "emulated_pc/test_hooks.h"

// True, with errno set to the fault's host error, when this operation of `point` is one to
// fail; counts the operation.
bool FileFaultStrikes(FileFaultPoint point);
