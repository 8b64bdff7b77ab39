// Key scripts: text files of keys played into the keyboard buffer.
//
// Any character but `{`, line ends and tabs is the key that types it on a US keyboard;
// `{{` is `{`; `{NAME}` is a named key with optional modifiers in front (`{Shift+F1}`),
// `{Alt+130}` is Alt with keypad digits, `{scan=3B char=00}` a raw BIOS code,
// `{shot=FILE}` asks for a screenshot when the program next waits for a key,
// `{paste=FILE}` types the UTF-8 text of FILE as the desktop clipboard's paste does, and
// `{copy=FILE}` writes what the clipboard's copy would hold when the program next waits,
// and `{wait=MS}` lets MS milliseconds pass before the next key (virtual time in a headless
// run, real time in a window).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "emulated_pc/bios_keyboard.h"

// One item of a script, read as it is played: a key, or a file item.
struct KeyScriptItem {
  enum class Kind : uint8_t { Key, Shot, Paste, Copy, Wait };
  Kind kind = Kind::Key;
  BiosKey key;                // Kind::Key
  uint32_t milliseconds = 0;  // Kind::Wait
  std::string path;           // Shot, Copy: the file to write; Paste: the file pasted
  int line = 0;               // where the item stands in the script, counted from 1
  int column = 0;
};

struct KeyScriptError {
  int line = 0;
  int column = 0;
  std::string message;
};

// A file that a script pastes: its text, read with the script, and where the script first
// names it.
struct PastedFile {
  std::string text;
  int line = 0;
  int column = 0;
};

// A key script, checked whole and kept as its text, whose items are read one by one as it
// is played (NextKeyScriptItem): it costs its own size in memory, however many keys it
// holds, and the text of each file it pastes once.
struct KeyScript {
  std::string text;                                       // the script, checked whole
  std::map<std::string, PastedFile, std::less<>> pasted;  // by the name {paste=FILE} gives
};

// Where the next item of a script starts.
struct KeyScriptPlace {
  size_t offset = 0;  // in the script's text
  int line = 1;
  int column = 1;
};

// Checks `text` whole and keeps it in `script`, with the names of the files it pastes (their
// texts are read by ReadPasteFiles). Returns false at the first error, which then names its
// line and column.
bool ParseKeyScript(std::string text, KeyScript& script, KeyScriptError& error);

// The items of `text`, in order, for the short scripts of tests and tools. Keys that the
// BIOS keyboard read never delivers (F11, F12) are accepted and leave no item. Returns
// false at the first error.
bool ParseKeyScript(std::string_view text, std::vector<KeyScriptItem>& items,
                    KeyScriptError& error);

// Reads the item at `place` of a checked script into `item` and moves `place` past it;
// false at the script's end.
bool NextKeyScriptItem(const KeyScript& script, KeyScriptPlace& place, KeyScriptItem& item);

// The text of the file that `path` names in the script's {paste=FILE}; empty for another.
std::string_view PastedText(const KeyScript& script, std::string_view path);

// A key script read from a host file.
struct LoadedKeyScript {
  enum class Outcome {
    Loaded,           // `script` holds the script
    Unreadable,       // `reason` says why: the host's reason, a folder, a device, a file too large
    SyntaxError,      // `error` names the line, the column and the mistake
    PasteUnreadable,  // `error` names the {paste=FILE} whose file cannot be read, and why
  };
  Outcome outcome = Outcome::Loaded;
  KeyScript script;
  std::string reason;
  KeyScriptError error;
};

// The longest {wait=MS}: an hour. A longer wait is taken for a mistake.
constexpr uint32_t kKeyScriptMaxWaitMs = 3'600'000;

// The largest key script read; anything larger is taken for a mistake (a file given in the
// wrong place) rather than read into memory.
constexpr size_t kKeyScriptMaxBytes = 64 * 1024 * 1024;

// Reads the file of every {paste=FILE} of `script` (named as the current folder sees it),
// each once. Only regular files are read: a FIFO, a device or a socket is refused at once.
// False at the first, in the script's order, that cannot be read (the host's reason, a
// folder, not a file, more than kPasteMaxBytes), with `error` at its first item.
bool ReadPasteFiles(KeyScript& script, KeyScriptError& error);

// Reads and parses the key script at `path`, a regular file (a FIFO, a device or a socket is
// refused at once), with the files it pastes.
LoadedKeyScript LoadKeyScript(const std::string& path);
