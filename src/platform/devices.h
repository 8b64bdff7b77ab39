// Internals shared by the platform's service files; the system's code does not use these.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/bios_keyboard.h"

// Text console: writes bytes at the cursor with CR, LF, BS and TAB acting as on a PC.
void ConsoleWrite(std::string_view bytes);
// Printer on LPT1: 0, or the DOS error number when the destination refused the bytes,
// with `reason` saying why.
uint16_t PrinterWrite(std::string_view bytes, std::string& reason);

// `text` in double quotes for a message, cut after `max_chars` bytes (with "..." after
// it), with control bytes, non-ASCII bytes, quotes and backslashes escaped (\x01, \").
std::string QuotedForMessage(std::string_view text, size_t max_chars = 20);

// The adapters that --adapter names, with the driver number DetectGraph then reports
// (negative for none), in the order --help lists them.
struct AdapterName {
  const char* name;
  int16_t driver;
};
std::span<const AdapterName> AdapterNames();

// Start states, set by StartMachine.
void ResetConsole();
void ResetKeyboard();
void ResetSpeaker();
void ResetPrinter();
void ResetProcess();
void ResetTextFiles();
void ResetClipboard();

// The clipboard's part of the key read (clipboard.cpp). The script's {paste=FILE} at
// `index` of the script: its keys queued to be read before the script goes on.
struct KeyScriptItem;
void PasteScriptText(const KeyScriptItem& item, size_t index);
// The next key of a queue of pasted input, sounding the left-out signal at each mark
// passed; nothing when the queue runs out.
struct PastedInput;
std::optional<BiosKey> TakePastedKey(std::deque<PastedInput>& queue);
// The script's {copy=FILE}: writes what a copy takes now. False when the file could not be
// written (said on standard error); before the editor runs there is nothing to write, and
// the file is left as it was.
bool WriteScriptCopy(const std::string& path);

// End of the run, called by FinishMachine: the speaker silent and its last note logged,
// the printer destination closed (and rendered, for .pdf and .png). Both report problems
// on standard error and return false if the run's output is incomplete.
bool FinishSpeaker();
bool FinishPrinter();

// Renders a printer byte stream to PDF or PNG pages; set by the printer emulator.
using PrinterRenderer = bool (*)(const std::string& stream, const std::string& path,
                                 std::string& error);
void SetPrinterRenderer(PrinterRenderer renderer);
// Without one set, the renderer is the module kvor_printer_module's entry point, loaded
// when a run first renders (so that a run that does not maps none of cairo's libraries).
inline constexpr const char kPrinterModuleName[] = "kvor_printer_module";
inline constexpr const char kPrinterModuleEntry[] = "KvorRenderPrinterStream";

// Tests: registration of `module` (a driver or font) fails from now on, across machine
// starts, until this is called again; null refuses none.
void RefuseGraphicsRegistration(const void* module);

// Limit of GetMem's heap in bytes (tests lower it to reach the heap-overflow stop).
void SetHeapLimit(uint32_t bytes);

// The fault seam of the file layer, for tests: a buffered C library write cannot be made
// to fail from outside, so the layer fails on its own. From SetFileFault on, the `nth`
// (counted from 1) operation of `point` on a disk text file fails with the host error
// `host_errno`, and with `lasting` every later one too. Write is one WriteText or
// WriteLine; Flush one handing of buffered bytes to the host file; Sync the flush to the
// disk of a replacement; Close the host file's close; Rename a replacement's commit; Read
// one read of a block. A machine start clears it.
enum class FileFaultPoint : uint8_t { Write, Flush, Sync, Close, Rename, Read };
void SetFileFault(FileFaultPoint point, uint32_t nth, bool lasting, int host_errno);
void ClearFileFault();
// True, with errno set to the fault's host error, when this operation is one to fail.
bool FileFaultStrikes(FileFaultPoint point);

// The hang-up and termination signals, caught from machine start (hang_up.cpp): the
// catching set up and nothing pending, no handler.
void ResetHangUp();
// Takes a pending request to end: runs the handler, reports, and ends the program with
// 128 + the signal's number (throws ProgramExit). Returns when nothing is pending.
void TakeHangUp();
// True when a request to end waits to be taken; for the frontends' waits, which return
// so that it is.
bool HangUpPending();
