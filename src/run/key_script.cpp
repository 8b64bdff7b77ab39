#include "run/key_script.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <utility>

#include "beyond_pc/clipboard.h"
#include "host/ascii.h"
#include "host/quoted_text.h"
#include "host/regular_file.h"

namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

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
  bool have_scan = false;
  bool have_char = false;
  size_t pos = 0;
  while (pos < body.size()) {
    while (pos < body.size() && body[pos] == ' ') ++pos;
    size_t end = body.find(' ', pos);
    if (end == std::string_view::npos) end = body.size();
    std::string_view field = body.substr(pos, end - pos);
    pos = end;
    if (field.empty()) continue;
    uint8_t value = 0;
    const bool is_scan = StartsWithIgnoringCase(field, "scan=");
    const bool is_char = StartsWithIgnoringCase(field, "char=");
    if ((is_scan && have_scan) || (is_char && have_char)) {
      message = is_scan ? "scan= is given twice in a raw key" : "char= is given twice in a raw key";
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

// The inside of {...}: what it stands for, in `item`; `yields` is false for a key that the
// BIOS keyboard read never delivers, which leaves no item.
bool ParseBraced(std::string_view body, KeyScriptItem& item, bool& yields, std::string& message) {
  yields = true;
  struct FileItem {
    const char* prefix;
    KeyScriptItem::Kind kind;
  };
  for (const FileItem& file : {FileItem{"shot=", KeyScriptItem::Kind::Shot},
                               FileItem{"paste=", KeyScriptItem::Kind::Paste},
                               FileItem{"copy=", KeyScriptItem::Kind::Copy}}) {
    const std::string_view prefix = file.prefix;
    if (!StartsWithIgnoringCase(body, prefix)) continue;
    item.kind = file.kind;
    item.path = std::string(body.substr(prefix.size()));
    if (item.path.empty()) {
      // Appended, not "{" + std::string(...): GCC 12 at -O3 takes that for a copy past the end
      // of every object (-Wstringop-overflow), a false report of its own string library.
      message = std::string("{").append(prefix).append("FILE} needs a file name");
      return false;
    }
    return true;
  }
  if (StartsWithIgnoringCase(body, "wait=")) {
    const std::string_view digits = body.substr(5);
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
    return true;
  }
  if (StartsWithIgnoringCase(body, "scan=") || StartsWithIgnoringCase(body, "char=")) {
    return ParseRawCode(body, item.key, message);
  }

  KeyModifiers mods;
  mods.num_lock = true;  // scripts type keypad digits with Num0 .. Num9
  std::string_view rest = body;
  for (;;) {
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
  if (rest.empty()) {
    message = "empty key name {}";
    return false;
  }
  if (mods.alt && AllDigits(rest)) {
    // Alt held while the digits are typed on the keypad: the character of that code.
    // Leading zeros type nothing more: {Alt+0130} is Alt+130.
    while (rest.size() > 1 && rest[0] == '0') rest.remove_prefix(1);
    unsigned code = 0;
    std::from_chars(rest.data(), rest.data() + rest.size(), code);
    if (rest.size() > 3 || code < 1 || code > 255) {
      message = "an Alt+keypad code is a number from 1 to 255";
      return false;
    }
    item.key = *AltKeypadCode(code);
    return true;
  }
  PcKey key = PcKey::None;
  if (rest.size() == 1) {
    TypedKey typed = KeyForCharacter(rest[0]);
    key = typed.key;
    mods.shift = mods.shift || typed.shift;
  } else {
    key = KeyForName(rest);
  }
  if (key == PcKey::None) {
    message = "unknown key " + QuotedForMessage(std::string("{").append(body).append("}"));
    return false;
  }
  if (std::optional<BiosKey> bios = TranslatePcKey(key, mods)) {
    item.key = *bios;
  } else {
    // The BIOS keyboard read never delivers this key (F11, F12, Ctrl+Up, ...): the script
    // may name it, and it has no effect, as on the real keyboard.
    yields = false;
  }
  return true;
}

// The key that types each byte, looked up once: a script repeats a few bytes millions of
// times, and it is read twice, when it is checked and as it is played.
const std::optional<BiosKey>& KeyTypingByte(char ch) {
  static const std::array<std::optional<BiosKey>, 256> keys = [] {
    std::array<std::optional<BiosKey>, 256> table;
    for (size_t byte = 0; byte < table.size(); ++byte) {
      table[byte] = BiosKeyForCharacter(static_cast<char>(byte));
    }
    return table;
  }();
  return keys[static_cast<unsigned char>(ch)];
}

enum class ItemRead { Item, End, Error };

// Reads the item at `place` of `text` into `item`, past the line ends, tabs and keys that
// leave no item before it, and moves `place` past it. At a mistake, `place` stays at it and
// `message` says what is wrong.
ItemRead ReadItem(std::string_view text, KeyScriptPlace& place, KeyScriptItem& item,
                  std::string& message) {
  size_t& i = place.offset;
  while (i < text.size()) {
    const char ch = text[i];
    if (ch == '\n') {
      ++place.line;
      place.column = 1;
      ++i;
      continue;
    }
    if (ch == '\r' || ch == '\t') {
      ++place.column;
      ++i;
      continue;
    }
    item.kind = KeyScriptItem::Kind::Key;
    item.path.clear();
    item.line = place.line;
    item.column = place.column;
    if (ch == '{') {
      if (i + 1 < text.size() && text[i + 1] == '{') {
        item.key = *TranslatePcKey(PcKey::LeftBracket, KeyModifiers{.shift = true});
        i += 2;
        place.column += 2;
        return ItemRead::Item;
      }
      // Only the body is searched for a line end, so that every byte of the script is
      // looked at a bounded number of times, however many braces it holds.
      const size_t close = text.find('}', i + 1);
      if (close == std::string_view::npos ||
          text.substr(i + 1, close - i - 1).find('\n') != std::string_view::npos) {
        message = "unclosed {";
        return ItemRead::Error;
      }
      bool yields = true;
      if (!ParseBraced(text.substr(i + 1, close - i - 1), item, yields, message)) {
        return ItemRead::Error;
      }
      place.column += static_cast<int>(close - i + 1);
      i = close + 1;
      if (yields) return ItemRead::Item;
      continue;
    }
    const std::optional<BiosKey>& typed = KeyTypingByte(ch);
    if (!typed) {
      message = "no key of a US keyboard types the byte " +
                std::to_string(static_cast<unsigned char>(ch)) + " " +
                QuotedForMessage(std::string_view(&text[i], 1)) +
                " (write {Alt+NNN} for character codes)";
      return ItemRead::Error;
    }
    item.key = *typed;
    ++place.column;
    ++i;
    return ItemRead::Item;
  }
  return ItemRead::End;
}

// Reads every item of `text`, handing each to `take`; false at the first mistake, in
// `error`.
template <typename Take>
bool ReadItems(std::string_view text, KeyScriptError& error, Take take) {
  KeyScriptPlace place;
  KeyScriptItem item;
  std::string message;
  for (;;) {
    switch (ReadItem(text, place, item, message)) {
      case ItemRead::Item:
        take(item);
        continue;
      case ItemRead::End:
        return true;
      case ItemRead::Error:
        error = KeyScriptError{place.line, place.column, std::move(message)};
        return false;
    }
  }
}

}  // namespace

bool ParseKeyScript(std::string text, KeyScript& script, KeyScriptError& error) {
  script = KeyScript{};
  const bool checked = ReadItems(text, error, [&script](const KeyScriptItem& item) {
    if (item.kind == KeyScriptItem::Kind::Paste && !script.pasted.contains(item.path)) {
      script.pasted.emplace(item.path, PastedFile{{}, item.line, item.column});
    }
  });
  if (!checked) {
    script.pasted.clear();
    return false;
  }
  script.text = std::move(text);
  return true;
}

bool ParseKeyScript(std::string_view text, std::vector<KeyScriptItem>& items,
                    KeyScriptError& error) {
  return ReadItems(text, error, [&items](const KeyScriptItem& item) { items.push_back(item); });
}

bool NextKeyScriptItem(const KeyScript& script, KeyScriptPlace& place, KeyScriptItem& item) {
  std::string message;
  // The script was checked whole: no mistake is left in it.
  return ReadItem(script.text, place, item, message) == ItemRead::Item;
}

std::string_view PastedText(const KeyScript& script, std::string_view path) {
  const auto found = script.pasted.find(path);
  return found == script.pasted.end() ? std::string_view() : found->second.text;
}

namespace {

// Reads the regular file at `path` whole, at most `max_bytes`; false with `reason` set (the
// host's reason, a folder, not a file, too large).
bool ReadFile(const std::string& path, size_t max_bytes, std::string& text, std::string& reason) {
  const int fd = OpenRegularInput(path, reason);
  if (fd < 0) return false;
  const std::string too_large =
      "it is larger than " + std::to_string(max_bytes / (1024 * 1024)) + " MB";
  struct stat info {};
  if (fstat(fd, &info) == 0) {
    if (static_cast<uint64_t>(info.st_size) > max_bytes) {
      close(fd);
      reason = too_large;
      return false;
    }
    text.reserve(static_cast<size_t>(info.st_size));
  }
  // Read to the end: a file that grew past the limit meanwhile is refused too.
  char block[65536];
  for (;;) {
    const ssize_t count = read(fd, block, sizeof block);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0 || text.size() + static_cast<size_t>(count) > max_bytes) {
      if (count < 0) reason = std::strerror(errno);
      if (count > 0) reason = too_large;
      close(fd);
      return count == 0;
    }
    text.append(block, static_cast<size_t>(count));
  }
}

}  // namespace

bool ReadPasteFiles(KeyScript& script, KeyScriptError& error) {
  // In the order of the script, so that the first that cannot be read is reported.
  std::vector<std::pair<const std::string, PastedFile>*> files;
  for (auto& entry : script.pasted) files.push_back(&entry);
  std::sort(files.begin(), files.end(), [](const auto* a, const auto* b) {
    return std::pair(a->second.line, a->second.column) <
           std::pair(b->second.line, b->second.column);
  });
  for (auto* file : files) {
    PastedFile& pasted = file->second;
    std::string reason;
    pasted.text.clear();
    if (!ReadFile(file->first, kPasteMaxBytes, pasted.text, reason)) {
      error = KeyScriptError{pasted.line, pasted.column,
                             "cannot read the file to paste " + file->first + ": " + reason};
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
  if (!ParseKeyScript(std::move(text), loaded.script, loaded.error)) {
    loaded.outcome = LoadedKeyScript::Outcome::SyntaxError;
  } else if (!ReadPasteFiles(loaded.script, loaded.error)) {
    loaded.outcome = LoadedKeyScript::Outcome::PasteUnreadable;
    loaded.script = KeyScript{};
  }
  return loaded;
}
