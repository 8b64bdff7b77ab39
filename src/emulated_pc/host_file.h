// The host side of the disk text files (host_file.cpp): the host files opened and closed
// through text files, and how a failure after the open is taken. The text file calls that the
// system makes (dos.h, defined in text_file.cpp) open and close through these.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "emulated_pc/dos.h"

// Opens the host file of `file` for reading (TextFileMode::Input) or writing, as the DOS
// open and create do, with `check` and `kinds` as OpenTextFile and CreateTextFile take them;
// a replacement is created beside its target. Gives 0 or the DOS error number.
uint16_t OpenHostFile(TextFile& file, TextFileMode mode, IoCheck check, CreateKind kind,
                      FileKinds kinds);

// Closes the host file of `file` without a word, unless a machine start has closed it
// already: an unfinished replacement is discarded, its target untouched.
void DiscardHostFile(TextFile& file);

// The host file that `file` has open.
FILE* HostFile(const TextFile& file);

// True while the host file of `file` is open: neither closed since it was opened nor closed
// by a machine start.
bool HostFileOpen(const TextFile& file);

// Closes the open host file of `file`, whose buffered bytes have been handed to it: a
// replacement is synced to the disk and put in its target's place, or discarded when a
// failure is recorded in the file. Gives 0 or the file's failure (as FailLater does).
uint16_t CloseHostFile(TextFile& file);

// Closes every host file open through a text file, a replacement's new file removed: what
// a stopped program left open, at machine start.
void CloseHostFiles();

// A failure of an operation on `file` after its open: for a ReportAll file the first one
// is kept in the file, else the program stops. Gives the error kept.
uint16_t FailLater(TextFile& file, uint16_t error, int host_errno, std::string_view detail);

// "WHAT: REASON" with the host's reason for the failure that errno holds.
std::string HostReason(std::string_view what);
