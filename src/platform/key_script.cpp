/*
 * Turns a key script into an ordered list of items: BIOS keys, waits, and the names of files to
 * write or paste. LoadKeyScript drives it in three stages, each run only if the one before
 * succeeded: read the script whole, parse it, then read the paste files into their items. The
 * parser walks the text once, looks up plain characters as keys and hands the inside of braces to
 * ParseBraced, which adds at most one item. Nothing is thrown for a bad script; mistakes come back
 * as a position and message, or as a reason when the script cannot be read.
 */
#include "platform/key_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

#include "platform/ascii.h"
#include "platform/quoted_text.h"

namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// With one or two digits the number is at most FF, so the cast loses nothing. The end check
// refuses a half-read field: "3B" gives 59, but "3G" stops at the G and fails.
bool ParseHexByte(std::string_view text, uint8_t& value) {
  if (text.empty() || text.size() > 2) return false;
  unsigned parsed = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, 16);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = static_cast<uint8_t>(parsed);
  return true;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "scan=3B char=00": a raw BIOS code, the two fields in either order.
bool ParseRawCode(std::string_view body, BiosKey& key, std::string& message) {
  // Zero is a legal value for both fields, so only these flags can tell a field that was given
  // from one that was not.
  bool have_scan = false;
  bool have_char = false;
  size_t pos = 0;
  while (pos < body.size()) {
    while (pos < body.size() && body[pos] == ' ') ++pos;
    size_t end = body.find(' ', pos);
    if (end == std::string_view::npos) end = body.size();
    std::string_view field = body.substr(pos, end - pos);
    pos = end;
    // Spaces at the end of the body leave one empty field, which is no mistake.
    if (field.empty()) continue;
    uint8_t value = 0;
    const bool is_scan = StartsWithIgnoringCase(field, "scan=");
    const bool is_char = StartsWithIgnoringCase(field, "char=");
    // Repeats are caught before the value is read, so "scan=1 scan=zz" is reported as given twice
    // rather than as bad hexadecimal.
    if ((is_scan && have_scan) || (is_char && have_char)) {
      message = std::string(is_scan ? "scan=" : "char=") + " is given twice in a raw key";
      return false;
    }
    if (is_scan && ParseHexByte(field.substr(5), value)) {
      key.scan = value;
      have_scan = true;
    } else if (is_char && ParseHexByte(field.substr(5), value)) {
      key.character = value;
      have_char = true;
    } else {
      message = "a raw key is {scan=HH char=HH} in hexadecimal";
      return false;
    }
  }
  if (!have_scan || !have_char) {
    message = "a raw key is {scan=HH char=HH} in hexadecimal";
    return false;
  }
  return true;
}

// The inside of {...}: what it stands for, appended to `items`.
bool ParseBraced(std::string_view body, KeyScriptItem item, std::vector<KeyScriptItem>& items,
                 std::string& message) {
  struct FileItem {
    const char* prefix;
    KeyScriptItem::Kind kind;
  };
  // File items are tried before modifiers and key names, and everything after the prefix is the
  // name, spaces and plus signs included.
  for (const FileItem& file : {FileItem{"shot=", KeyScriptItem::Kind::Shot},
                               FileItem{"paste=", KeyScriptItem::Kind::Paste},
                               FileItem{"copy=", KeyScriptItem::Kind::Copy}}) {
    const std::string_view prefix = file.prefix;
    if (!StartsWithIgnoringCase(body, prefix)) continue;
    // `item` is the caller's copy with line and column already filled in, so each branch sets only
    // its kind and value.
    item.kind = file.kind;
    item.path = std::string(body.substr(prefix.size()));
    if (item.path.empty()) {
      message = "{" + std::string(prefix) + "FILE} needs a file name";
      return false;
    }
    items.push_back(item);
    return true;
  }
  if (StartsWithIgnoringCase(body, "wait=")) {
    const std::string_view digits = body.substr(5);
    // 3600000 is accepted and 3600001 is over the limit; 4294967296 does not fit 32 bits and is
    // refused through the error code.
    uint32_t ms = 0;
    // Digits only, so that the number ends where the item does; too many overflow.
    if (!AllDigits(digits) ||
        std::from_chars(digits.data(), digits.data() + digits.size(), ms).ec != std::errc{} ||
        ms > kKeyScriptMaxWaitMs) {
      message = "a wait is {wait=MS}, MS a whole number of milliseconds from 0 to " +
                std::to_string(kKeyScriptMaxWaitMs);
      return false;
    }
    item.kind = KeyScriptItem::Kind::Wait;
    item.milliseconds = ms;
    items.push_back(item);
    return true;
  }
  if (StartsWithIgnoringCase(body, "scan=") || StartsWithIgnoringCase(body, "char=")) {
    if (!ParseRawCode(body, item.key, message)) return false;
    items.push_back(item);
    return true;
  }

  KeyModifiers mods;
  mods.num_lock = true;  // scripts type keypad digits with Num0 .. Num9
  std::string_view rest = body;
  for (;;) {
    // Modifiers come in any order. The size tests keep at least one character after each, so
    // {Ctrl++} is Ctrl with the plus key, while {Shift+} keeps its whole text and is looked up as
    // a name.
    if (StartsWithIgnoringCase(rest, "shift+") && rest.size() > 6) {
      mods.shift = true;
      rest.remove_prefix(6);
    } else if (StartsWithIgnoringCase(rest, "ctrl+") && rest.size() > 5) {
      mods.ctrl = true;
      rest.remove_prefix(5);
    } else if (StartsWithIgnoringCase(rest, "alt+") && rest.size() > 4) {
      mods.alt = true;
      rest.remove_prefix(4);
    } else {
      break;
    }
  }
  // Only {} gets here, as the loop above never strips a name down to nothing.
  if (rest.empty()) {
    message = "empty key name {}";
    return false;
  }
  // This comes before the single-character case, so {Alt+1} is character code 1 and not Alt with
  // the 1 key.
  if (mods.alt && AllDigits(rest)) {
    // Alt held while the digits are typed on the keypad: the character of that code.
    // Leading zeros type nothing more: {Alt+0130} is Alt+130.
    while (rest.size() > 1 && rest[0] == '0') rest.remove_prefix(1);
    unsigned code = 0;
    std::from_chars(rest.data(), rest.data() + rest.size(), code);
    // The length is tested too because a number too large for `code` leaves it at 0. {Alt+000} has
    // been cut to a single 0 and is refused as below 1.
    if (rest.size() > 3 || code < 1 || code > 255) {
      message = "an Alt+keypad code is a number from 1 to 255";
      return false;
    }
    item.key = *AltKeypadCode(code);
    items.push_back(item);
    return true;
  }
  PcKey key = PcKey::None;
  if (rest.size() == 1) {
    TypedKey typed = KeyForCharacter(rest[0]);
    key = typed.key;
    // A Shift written in the script is kept even when the character itself needs none.
    mods.shift = mods.shift || typed.shift;
  } else {
    key = KeyForName(rest);
  }
  // Serves both lookups above. The message quotes the whole body, modifiers included, as the
  // script has it.
  if (key == PcKey::None) {
    message = "unknown key " + QuotedForMessage("{" + std::string(body) + "}");
    return false;
  }
  if (std::optional<BiosKey> bios = TranslatePcKey(key, mods)) {
    item.key = *bios;
    items.push_back(item);
  }
  // Otherwise the BIOS keyboard read never delivers this key (F11, F12, Ctrl+Up, ...):
  // the script may name it, and it has no effect, as on the real keyboard.
  return true;
}

}  // namespace

// Items are appended, not replaced, and those parsed before an error stay in `items`; the caller
// has to drop them. Columns count bytes, with a tab as one.
bool ParseKeyScript(std::string_view text, std::vector<KeyScriptItem>& items,
                    KeyScriptError& error) {
  int line = 1;
  int column = 1;
  size_t i = 0;
  auto fail = [&](int at_line, int at_column, std::string message) {
    error = KeyScriptError{at_line, at_column, std::move(message)};
    return false;
  };
  while (i < text.size()) {
    const char ch = text[i];
    KeyScriptItem item;
    // The position is taken before anything is consumed, so a braced item is reported at its
    // opening brace.
    item.line = line;
    item.column = column;
    if (ch == '\n') {
      ++line;
      column = 1;
      ++i;
      continue;
    }
    // Skipping the carriage return lets scripts with CR LF line ends play the same keys as those
    // with LF.
    if (ch == '\r' || ch == '\t') {
      ++column;
      ++i;
      continue;
    }
    if (ch == '{') {
      // The doubled brace must be recognised before the search for a closing one, or it would be
      // read as the start of an item.
      if (i + 1 < text.size() && text[i + 1] == '{') {
        item.key = *TranslatePcKey(PcKey::LeftBracket, KeyModifiers{.shift = true});
        items.push_back(item);
        i += 2;
        column += 2;
        continue;
      }
      // Only the body is searched for a line end, so that every byte of the script is
      // looked at a bounded number of times, however many braces it holds.
      const size_t close = text.find('}', i + 1);
      if (close == std::string_view::npos ||
          text.substr(i + 1, close - i - 1).find('\n') != std::string_view::npos) {
        return fail(line, column, "unclosed {");
      }
      std::string message;
      if (!ParseBraced(text.substr(i + 1, close - i - 1), item, items, message)) {
        return fail(line, column, message);
      }
      // Both braces count: for {F1} at offset 0, `close` is 3, so column and offset move on by 4.
      // The body holds no line end, so `line` stays right.
      column += static_cast<int>(close - i + 1);
      i = close + 1;
      continue;
    }
    const std::optional<BiosKey> typed = BiosKeyForCharacter(ch);
    if (!typed) {
      return fail(line, column,
                  "no key of a US keyboard types the byte " +
                      std::to_string(static_cast<unsigned char>(ch)) + " " +
                      QuotedForMessage(std::string_view(&text[i], 1)) +
                      " (write {Alt+NNN} for character codes)");
    }
    item.key = *typed;
    items.push_back(item);
    ++column;
    ++i;
  }
  return true;
}

namespace {

// Reads the whole of `fd` into `text`, at most `max_bytes`; false with `reason` set when
// the read fails or the data is larger.
bool ReadAll(int fd, size_t max_bytes, std::string& text, std::string& reason) {
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  // A folder can be opened for reading, so it has to be refused here.
  if (S_ISDIR(info.st_mode)) {
    reason = std::strerror(EISDIR);
    return false;
  }
  const std::string too_large =
      "it is larger than " + std::to_string(max_bytes / (1024 * 1024)) + " MB";
  if (S_ISREG(info.st_mode)) {
    // A regular file that is too large is refused before any of it is read or memory is reserved
    // for it.
    if (static_cast<uint64_t>(info.st_size) > max_bytes) {
      reason = too_large;
      return false;
    }
    text.reserve(static_cast<size_t>(info.st_size));
  }
  // Devices and pipes tell no size: read until their end, or one byte past the limit.
  char block[65536];
  for (;;) {
    const ssize_t count = read(fd, block, sizeof block);
    // A signal that interrupts the read before any data came is no failure; the read is simply
    // repeated.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      reason = std::strerror(errno);
      return false;
    }
    if (count == 0) return true;
    // Tested for regular files as well, since one may grow after its size was taken. The block
    // that would pass the limit is not appended, so `text` never exceeds `max_bytes`.
    if (text.size() + static_cast<size_t>(count) > max_bytes) {
      reason = too_large;
      return false;
    }
    text.append(block, static_cast<size_t>(count));
  }
}

// Reads the file at `path` whole, at most `max_bytes`; false with `reason` set.
bool ReadFile(const std::string& path, size_t max_bytes, std::string& text, std::string& reason) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  // The reason is already a string when the descriptor is closed, so close cannot disturb it
  // through errno. This one close serves success and failure alike.
  const bool read_whole = ReadAll(fd, max_bytes, text, reason);
  close(fd);
  return read_whole;
}

}  // namespace

bool ReadPasteFiles(std::vector<KeyScriptItem>& items, KeyScriptError& error) {
  for (KeyScriptItem& item : items) {
    if (item.kind != KeyScriptItem::Kind::Paste) continue;
    std::string reason;
    // ReadAll appends and counts what is already there towards the limit, so an item must start
    // empty, also when its file is read a second time.
    item.text.clear();
    if (!ReadFile(item.path, kPasteMaxBytes, item.text, reason)) {
      error = KeyScriptError{item.line, item.column,
                             "cannot read the file to paste " + item.path + ": " + reason};
      return false;
    }
  }
  return true;
}

LoadedKeyScript LoadKeyScript(const std::string& path) {
  LoadedKeyScript loaded;
  std::string text;
  if (!ReadFile(path, kKeyScriptMaxBytes, text, loaded.reason)) {
    loaded.outcome = LoadedKeyScript::Outcome::Unreadable;
    return loaded;
  }
  if (!ParseKeyScript(text, loaded.items, loaded.error)) {
    loaded.outcome = LoadedKeyScript::Outcome::SyntaxError;
    // Drops the items parsed before the mistake, so that half a script is never handed out for
    // playing.
    loaded.items.clear();
  } else if (!ReadPasteFiles(loaded.items, loaded.error)) {
    loaded.outcome = LoadedKeyScript::Outcome::PasteUnreadable;
    loaded.items.clear();
  }
  return loaded;
}
