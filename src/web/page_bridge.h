// The bridge between the program and its web page, in one place: every call that the page's
// script makes into the program, every event that the program gives the page, and every
// name, limit and message of the program's that the page uses. The page takes these values
// from here alone: the web build writes them as an ES module (page_bridge_module.cpp) that
// the page's bundle imports (web/src/program.js), so that the page copies none of them and
// asks the program for none at start.
//
// No call comes into the program while it waits: the page queues its events (keys, the
// focus lost, pastes) and the program takes them when it looks (KvorTakeEvent). The calls
// that the page makes wait for nothing, so it may make them at any time.
//
// Plain C++: the definitions are emscripten's (page_bridge.cpp, web_page_calls.cpp,
// web_printout_calls.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "config/configuration.h"
#include "emulated_pc/frontend.h"
#include "emulated_pc/machine.h"
#include "files/text_format.h"
#include "files/text_reading.h"
#include "host/replacement_file.h"
#include "run/options.h"

// ---- The page's queue of events, which the program takes when it looks.

// The kind of an event (KvorTakeEvent's answer).
enum class PageEvent : int {
  None = 0,       // the queue is empty
  Key = 1,        // a key pressed or released, by its KeyboardEvent.code, with its flags
  FocusLost = 2,  // the keyboard went elsewhere: the keys held are let go there, unseen
  Paste = 3,      // the browser's paste: its text is KvorPastedText's
  // The visitor asked for a kept text to be retrieved (the Restore button): the file's name
  // comes as a key's code does. The editor retrieves it as F8 does, once it waits for a
  // command.
  Retrieve = 4,
  // The page is being hidden or closed, and may not run again: it is given what the recovery
  // copy is to hold as the text stands (KvorRecoveryCopyKept), to keep where a write to the
  // browser's storage that does not finish cannot lose it. A copy that the program writes
  // waits for that write (the file's sync is IDBFS's), which a closing page may not see end.
  Hidden = 5,
};

// A key event's flags, the bits of one number.
inline constexpr int kKeyPressed = 1;   // keydown, else keyup
inline constexpr int kKeyRepeated = 2;  // a keydown repeated by holding the key
inline constexpr int kKeyCapsLock = 4;  // Caps Lock on at the event, as the browser has it
inline constexpr int kKeyNumLock = 8;   // Num Lock on
// The Mac's Command held, which the page takes for Ctrl in the host's own keys alone: the
// key is a host key, or the browser's (PcKeyEvent::host_ctrl).
inline constexpr int kKeyCommand = 16;

// What a host key that the page handed over means (KvorHostKey). The PC keyboard alone
// decides which keys these are (PcKeyboard::HandleKey); the page does what needs the
// browser. A key event wakes the waiting program inside the browser's key handler, so the
// page has the answer before the handler ends, as the browser's own paste and fullscreen
// need.
enum class PageHostKey : int {
  Fullscreen = 1,  // fullscreen on or off
  Paste = 2,       // the clipboard's text is to be pasted: the browser's paste event brings it
  Copy = 3,        // the editor's text went on the clipboard (KvorPutOnClipboard) just before
};

// What an upload is, as the rule for a text read into the editor reads it (KvorReadUpload).
enum class PageUpload : int {
  NotAText = 0,  // neither a KVOR text file nor a UTF-8 text: nothing to keep
  KvorText = 1,  // a KVOR text file, kept as it is
  Utf8Text = 2,  // a UTF-8 text, kept as the KVOR text file of its reading
  TooBig = 3,    // more than MaxTextFileBytes
};

// An upload that is no text, in the words after its name.
inline constexpr std::string_view kNotAText =
    "not a text (neither a KVOR text file nor a UTF-8 text)";

// ---- The program's names, limits and messages that the page uses, under the names that
// the page's module gives them.

struct PageText {
  std::string_view name;
  std::string_view text;
};
struct PageNumber {
  std::string_view name;
  double number;
};
// One member of a group of numbered names (an enumeration, a set of flags).
struct PageName {
  std::string_view name;
  int value;
};
struct PageGroup {
  std::string_view name;
  std::span<const PageName> members;
};

inline constexpr PageText kPageTexts[] = {
    // The configuration file, as the program names it (the page compares names in capitals).
    {"CONFIG_FILE", ConfigFileName},
    // The printer's file when the page's address gives no --printer= (PRINTER_OPTION).
    {"PRINTER_FILE", kDefaultPrinterFile},
    {"PRINTER_OPTION", kPrinterOption},
    // The switches that the page's address gives as bare words (`?mute`).
    {"MUTE_OPTION", kMuteOption},
    {"VISUAL_BELL_OPTION", kVisualBellOption},
    // A text, the recovery copy too, is written to a new file of this name's start, which
    // then takes the text's name: the page tells a save by it.
    {"NEW_FILE_PREFIX", kNewFilePrefix},
    // What an upload that the rule does not read is.
    {"NOT_A_TEXT", kNotAText},
};

inline constexpr PageNumber kPageNumbers[] = {
    // The most bytes of a file that retrieve reads: an upload larger than this is no text.
    {"MAX_TEXT_FILE_BYTES", MaxTextFileBytes},
    // The most characters of a line and lines of a text, which the page's words quote.
    {"TEXT_LINE_CAPACITY", TextLineCapacity},
    {"TEXT_LINE_LIMIT", TextLineLimit},
    // The speaker's square wave: its level, a share of full scale, and the ramp that starts
    // and stops it, as the window sounds it.
    {"SPEAKER_LEVEL", kSpeakerLevel},
    {"SPEAKER_RAMP_MS", kSpeakerRampMs},
};

inline constexpr PageName kPageEventNames[] = {
    {"KEY", static_cast<int>(PageEvent::Key)},
    {"FOCUS_LOST", static_cast<int>(PageEvent::FocusLost)},
    {"PASTE", static_cast<int>(PageEvent::Paste)},
    {"RETRIEVE", static_cast<int>(PageEvent::Retrieve)},
    {"HIDDEN", static_cast<int>(PageEvent::Hidden)},
};
inline constexpr PageName kKeyFlagNames[] = {
    {"PRESSED", kKeyPressed},  {"REPEATED", kKeyRepeated}, {"CAPS_LOCK", kKeyCapsLock},
    {"NUM_LOCK", kKeyNumLock}, {"COMMAND", kKeyCommand},
};
inline constexpr PageName kHostKeyNames[] = {
    {"FULLSCREEN", static_cast<int>(PageHostKey::Fullscreen)},
    {"PASTE", static_cast<int>(PageHostKey::Paste)},
    {"COPY", static_cast<int>(PageHostKey::Copy)},
};
inline constexpr PageName kUploadNames[] = {
    {"NOT_A_TEXT", static_cast<int>(PageUpload::NotAText)},
    {"KVOR_TEXT", static_cast<int>(PageUpload::KvorText)},
    {"UTF8_TEXT", static_cast<int>(PageUpload::Utf8Text)},
    {"TOO_BIG", static_cast<int>(PageUpload::TooBig)},
};
inline constexpr PageGroup kPageGroups[] = {
    {"EventKind", kPageEventNames},
    {"KeyFlag", kKeyFlagNames},
    {"HostKey", kHostKeyNames},
    {"UploadKind", kUploadNames},
};

extern "C" {

// ---- The calls that the page makes into the program (`Module._NAME`), besides emscripten's
// main, malloc and free. Bytes go in through memory that the page allocates; an answer stays
// where the page reads it until the next call of its kind.

// The keys of the keyboard strip where the screen shows them, as JSON: the cell size and, for
// each key, the pixel box of its cell, its `KeyboardEvent.code`, whether the strip shows it
// shifted, the strip row (0 to 4) and the glyph it types unshifted and shifted. Empty before
// the strip is built.
const char* KvorStripKeys();

// 1 when the `size` bytes at `bytes` are a text file of the system (its header first), else 0.
int KvorIsTextFile(const char* bytes, int size);

// 1 while the text in the editor is changed: it differs from what it was when it was last
// opened, retrieved or saved (the one notion of the window's title and of the recovery
// copy, beyond_pc/edited_text.h), else 0, and 0 before the editor runs.
int KvorTextChanged();

// The recovery copy KVORn.REC (`lock` 0) and its lock KVORn.LCK (`lock` 1), as the program
// names them (beyond_pc/recovery_copy.h). KvorRecoveryFileNumber: the n of the `size` bytes
// of a name at `name`, 0 for any other name. KvorRecoveryFileName: the name of n `number`,
// empty for a number that no run takes. Both may be called before the program starts, once
// its folder is read in, where the page puts back the copy kept when it last went.
int KvorRecoveryFileNumber(const char* name, int size, int lock);
const char* KvorRecoveryFileName(int number, int lock);

// An upload of `size` bytes read by the one rule for a text read into the editor
// (files/text_reading.h), as F8 reads a file under the layout and font in use: its
// PageUpload. A UTF-8 text's reading (its first 300 lines, wrapped at 49 characters, a
// character without a glyph as ?, typographic characters replaced) is then
// KvorConvertedBytes' as the KVOR text file that F7 would write of it. For a KVOR text file
// and a UTF-8 text, what the reading lost or changed is KvorConversionNotes', one a line
// in F8's words ("Only the first 300 lines were read").
int KvorReadUpload(const char* bytes, int size);

// A text file to UTF-8 text, "\n" after every line, as `kvor-convert --to-utf8` does, in
// the reading of the font in use: 1 when it converted, the output then KvorConvertedBytes'
// (KvorConvertedSize bytes). The problems that kept it from converting are
// KvorConversionErrors', the notes KvorConversionNotes', one a line as the files panel
// lists them ("Line 2, column 5: ..."), the first MaxProblemsListed and then their number.
int KvorConvertToUtf8(const char* bytes, int size);
const char* KvorConvertedBytes();
int KvorConvertedSize();
const char* KvorConversionErrors();
const char* KvorConversionNotes();

// The printer emulator's pages of a printer stream that the page hands in, for the print
// view (web_printout_calls.cpp says what each gives): the sheets that a printout went on, a
// sheet's pixels, the drawings of sheets' PDF pages, and the PDF put together from them once
// the browser has packed them; the bytes made are KvorPrintoutFile's.
const char* KvorPrintoutSheets(const char* stream, int size, int from);
const char* KvorPrintoutSheet(const char* stream, int size, int sheet);
const char* KvorPrintoutPdfPages(const char* stream, int size, int first, int count);
int KvorPrintoutPdf(const char* contents, const int* sizes, int pages, int packed);
const char* KvorPrintoutFile();

// ---- The events that the program gives the page: each calls the method of the page's
// global `KvorPage` that its comment names (page_bridge.cpp, web/src/page.js).

// waitForEvent: waits until an event is queued or `timeout_ms` has passed; the browser runs
// meanwhile (ASYNCIFY). `for_key`: the program waits for a key, not for time to pass in a
// signal, so the page may write its files back now.
void KvorWaitForEvent(int timeout_ms, int for_key);

// takeEvent: the oldest queued event's PageEvent, PageEvent::None for none. For a key, its
// `KeyboardEvent.code` goes into `code` (`code_size` bytes), its flags into `flags`, its time
// stamp into `time_ms`; for a retrieve, the file's name into `code`.
int KvorTakeEvent(char* code, int code_size, int* flags, double* time_ms);

// pastedText: the text of the paste just taken, its size in UTF-8 bytes and the bytes into
// `buffer`, which has room for `size` bytes and the NUL after them.
int KvorPastedTextSize();
void KvorPastedText(char* buffer, int size);

// putOnClipboard: the `size` bytes of UTF-8 at `text` on the clipboard.
void KvorPutOnClipboard(const char* text, int size);

// hostKey: the key just taken is the host's own, `host_key` a PageHostKey.
void KvorHostKey(int host_key);

// present: `width` × `height` RGBA pixels to show; `graphics` while the editor's screen shows.
void KvorPresent(const uint8_t* rgba, int width, int height, int graphics);

// showBell: the visual bell `on` or off; the page shows it when `wanted` (--visual-bell) or
// whenever no sound is heard.
void KvorShowBell(int on, int wanted);

// audioNowMs: the audio clock in milliseconds, negative while the page has no sound (before
// the first key, as browsers require, or with the sound switched off). scheduleTone: the
// speaker's tone from `at_ms` on that clock, 0 Hz for silence.
double KvorAudioNowMs();
void KvorScheduleTone(double at_ms, int hz);

// refused: a signal that answers a refused key or command sounds (refusal_signal.h), heard
// or not; the page says so in words.
void KvorRefused();

// keyDelivered: a key went into the BIOS keyboard buffer. keyAnswered: later its answer was
// drawn, `latency_ms` after the key event.
void KvorKeyDelivered();
void KvorKeyAnswered(double latency_ms);

// recoveryCopyKept: after PageEvent::Hidden, what the recovery copy KVORn.REC of this run's
// n, `number`, is to hold as the text stands: `size` bytes at `bytes`, or none (size -1)
// while the text needs no copy. `number` is 0 when the run keeps no copy (before the editor,
// after it).
void KvorRecoveryCopyKept(int number, const char* bytes, int size);

// programEnded: the program has ended with `exit_status`.
void KvorProgramEnded(int exit_status);

// printJobEnded: a print job has ended; the run's printer stream so far, `size` bytes, and
// the byte where the job began in it, for the sheets that the job went on.
void KvorPrintJobEnded(const char* stream, int size, int job_start);

// showText: the screen as text for the page's mirror. In the editor its current line
// (UTF-8), the prompt row's text, the position and the insert mode; on the console its rows,
// one a line.
void KvorShowEditorText(const char* line, const char* prompt, int line_number, int line_count,
                        int column, int insert_mode);
void KvorShowConsoleText(const char* text);

}  // extern "C"
