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
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios_keyboard.h"

struct KeyScriptItem {
  enum class Kind { Key, Shot, Paste, Copy, Wait };
  Kind kind = Kind::Key;
  BiosKey key;                // Kind::Key
  uint32_t milliseconds = 0;  // Kind::Wait
  std::string path;           // Shot, Copy: the file to write; Paste: the file pasted
  std::string text;           // Paste: the file's UTF-8 text, read by LoadKeyScript
  int line = 0;               // where the item stands in the script, counted from 1
  int column = 0;
};

struct KeyScriptError {
  int line = 0;
  int column = 0;
  std::string message;
};

// Parses `text` into `items`, in order. Keys that the BIOS keyboard read never delivers
// (F11, F12) are accepted and leave no item. Returns false at the first error, which then
// names its line and column. The files of `{paste=FILE}` are not read here (see
// ReadPasteFiles): their items come with an empty text.
bool ParseKeyScript(std::string_view text, std::vector<KeyScriptItem>& items,
                    KeyScriptError& error);

// A key script read from a host file.
struct LoadedKeyScript {
  enum class Outcome {
    Loaded,           // `items` holds the script
    Unreadable,       // `reason` says why: the host's reason, a folder, a file too large
    SyntaxError,      // `error` names the line, the column and the mistake
    PasteUnreadable,  // `error` names the {paste=FILE} whose file cannot be read, and why
  };
  Outcome outcome = Outcome::Loaded;
  std::vector<KeyScriptItem> items;
  std::string reason;
  KeyScriptError error;
};

// The longest {wait=MS}: an hour. A longer wait is taken for a mistake.
constexpr uint32_t kKeyScriptMaxWaitMs = 3'600'000;

// The largest key script read; anything larger is taken for a mistake (a device such as
// /dev/zero, a file given in the wrong place) rather than read into memory.
constexpr size_t kKeyScriptMaxBytes = 64 * 1024 * 1024;

// The largest text that one paste takes, from the clipboard or a {paste=FILE}: some 35
// whole texts of Cyrillic. More is taken for a mistake (a file or a selection of something
// else) rather than typed for minutes.
constexpr size_t kPasteMaxBytes = 1024 * 1024;

// Reads the file of every {paste=FILE} of `items` (named as the current folder sees it)
// into the item's text. False at the first that cannot be read (the host's reason, a
// folder, more than kPasteMaxBytes), with `error` at that item.
bool ReadPasteFiles(std::vector<KeyScriptItem>& items, KeyScriptError& error);

// Reads and parses the key script at `path`, with the files it pastes.
LoadedKeyScript LoadKeyScript(const std::string& path);
