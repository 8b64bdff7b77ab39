// Key scripts: text files of keys played into the keyboard buffer.
//
// Any character but `{`, line ends and tabs is the key that types it on a US keyboard;
// `{{` is `{`; `{NAME}` is a named key with optional modifiers in front (`{Shift+F1}`),
// `{Alt+130}` is Alt with keypad digits, `{scan=3B char=00}` a raw BIOS code, and
// `{shot=FILE}` asks for a screenshot when the program next waits for a key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/bios_keyboard.h"

struct KeyScriptItem {
  enum class Kind { Key, Shot };
  Kind kind = Kind::Key;
  BiosKey key;            // Kind::Key
  std::string shot_path;  // Kind::Shot
  int line = 0;           // where the item stands in the script, counted from 1
  int column = 0;
};

struct KeyScriptError {
  int line = 0;
  int column = 0;
  std::string message;
};

// Parses `text` into `items`, in order. Keys that the BIOS keyboard read never delivers
// (F11, F12) are accepted and leave no item. Returns false at the first error, which then
// names its line and column.
bool ParseKeyScript(std::string_view text, std::vector<KeyScriptItem>& items,
                    KeyScriptError& error);

// A key script read from a host file.
struct LoadedKeyScript {
  enum class Outcome {
    Loaded,       // `items` holds the script
    Unreadable,   // `reason` says why: the host's reason, a folder, a file too large
    SyntaxError,  // `error` names the line, the column and the mistake
  };
  Outcome outcome = Outcome::Loaded;
  std::vector<KeyScriptItem> items;
  std::string reason;
  KeyScriptError error;
};

// The largest key script read; anything larger is taken for a mistake (a device such as
// /dev/zero, a file given in the wrong place) rather than read into memory.
constexpr size_t kKeyScriptMaxBytes = 64 * 1024 * 1024;

// Reads and parses the key script at `path`.
LoadedKeyScript LoadKeyScript(const std::string& path);
