// The desktop clipboard: pastes as keys waiting to be read, copies from the system's hook,
// and the key script's {paste=FILE} and {copy=FILE}.
#include "beyond_pc/clipboard.h"

#include <deque>
#include <iostream>
#include <string>
#include <variant>

#include "beyond_pc/clipboard_hooks.h"
#include "emulated_pc/machine.h"
#include "host/host.h"
#include "host/host_message.h"
#include "host/output_file.h"

namespace {

// One key of a paste waiting to be read, or the mark after the keys of a paste that left
// characters out: reaching it sounds the system's left-out signal; or a host's paste whose
// keys are yet to be made, when it is reached.
// Made in place in its queue (emplace_back): GCC 12 at -O3 takes the move of a temporary's
// string for a read of uninitialized memory.
struct PasteLeftOutMark {
  std::string words;  // what was left out, said when the mark is reached; "" when said before
};
struct PastedInput {
  explicit PastedInput(BiosKey key) : item(key) {}
  explicit PastedInput(PasteLeftOutMark mark) : item(std::move(mark)) {}
  explicit PastedInput(std::string_view text) : item(std::in_place_type<std::string>, text) {}
  std::variant<BiosKey, PasteLeftOutMark, std::string> item;
};

// The clipboard's side of a run, put back at machine start.
struct Clipboard {
  PasteKeysHook paste_keys = nullptr;   // SetPasteHook; null until start-up registers it
  void (*left_out_signal)() = nullptr;  // SetPasteHook: says that a paste left something out
  CopyTextHook copy_text = nullptr;     // SetCopyHook; null until the editor runs
  // The keys of the script's {paste=FILE} being typed, read before the script goes on, and
  // where that item stands in the script.
  std::deque<PastedInput> from_script;
  int from_script_line = 0;
  int from_script_column = 0;
  // The host's pastes, behind the keys typed before them, read before the keyboard buffer.
  std::deque<PastedInput> from_host;
};

Clipboard clipboard;

// Appends the keys of `text` to `queue`, and the left-out mark when the paste left
// something out. False, with nothing queued, before the system takes pastes.
bool QueuePaste(std::string_view text, std::deque<PastedInput>& queue) {
  if (clipboard.paste_keys == nullptr) return false;
  const PastedKeys pasted = clipboard.paste_keys(text);
  for (const BiosKey& key : pasted.keys) queue.emplace_back(key);
  if (pasted.left_out) queue.emplace_back(PasteLeftOutMark{pasted.left_out_words});
  return true;
}

// The next key of a queue of pasted input, sounding the left-out signal at each mark
// passed; nothing when the queue runs out.
std::optional<BiosKey> TakePastedKey(std::deque<PastedInput>& queue) {
  while (!queue.empty()) {
    // Taken off before the signal sounds: a window pumps its events meanwhile, and a paste
    // made then is appended to the queue.
    PastedInput input = std::move(queue.front());
    queue.pop_front();
    if (const std::string* text = std::get_if<std::string>(&input.item)) {
      std::deque<PastedInput> keys;
      QueuePaste(*text, keys);
      queue.insert(queue.begin(), keys.begin(), keys.end());
      continue;
    }
    if (const BiosKey* key = std::get_if<BiosKey>(&input.item)) return *key;
    if (const auto& mark = std::get<PasteLeftOutMark>(input.item); !mark.words.empty()) {
      SayToUser(mark.words);
    }
    if (void (*signal)() = clipboard.left_out_signal) signal();
  }
  return std::nullopt;
}

constexpr const char* kNotTakingPastes =
    "nothing pasted: the program takes pastes once its keyboard layout is set";

}  // namespace

void SetPasteHook(PasteKeysHook keys, void (*left_out_signal)()) {
  clipboard.paste_keys = keys;
  clipboard.left_out_signal = left_out_signal;
}

void SetCopyHook(CopyTextHook text) {
  clipboard.copy_text = text;
}

void ResetClipboard() {
  clipboard = Clipboard{};
}

void PasteScriptText(int line, int column, std::string_view text) {
  clipboard.from_script_line = line;
  clipboard.from_script_column = column;
  if (!QueuePaste(text, clipboard.from_script)) {
    const std::string& keys_path = TheMachine().options.keys_path;
    std::cerr << "kvor: ";
    if (!keys_path.empty()) std::cerr << keys_path << ":";
    std::cerr << line << ":" << column << ": " << kNotTakingPastes << "\n";
  }
}

std::optional<BiosKey> TakeScriptPasteKey() {
  return TakePastedKey(clipboard.from_script);
}

std::optional<BiosKey> TakeHostPasteKey() {
  return TakePastedKey(clipboard.from_host);
}

bool HostPasteWaiting() {
  return !clipboard.from_host.empty();
}

void DropHostPastes() {
  clipboard.from_host.clear();
}

ScriptPasteLeft ScriptPasteKeysLeft() {
  ScriptPasteLeft left;
  for (const PastedInput& input : clipboard.from_script) {
    if (!std::holds_alternative<PasteLeftOutMark>(input.item)) ++left.keys;
  }
  if (left.keys > 0) {
    left.line = clipboard.from_script_line;
    left.column = clipboard.from_script_column;
  }
  return left;
}

void PasteHostText(std::string_view text) {
  if (clipboard.paste_keys == nullptr) {
    SayToUser(kNotTakingPastes);
    return;
  }
  if (text.size() > kPasteMaxBytes) {
    RefuseHostPaste(TooLargeToPaste(text.size()));
    return;
  }
  // The keys typed before the paste are read before it. Its own keys are made once those
  // have been read, and any paste before it: the system makes them for where its text
  // stands then.
  KeyBuffer& keys = TheMachine().keys;
  while (!keys.Empty()) clipboard.from_host.emplace_back(keys.Pop());
  clipboard.from_host.emplace_back(text);
}

void RefuseHostPaste(const std::string& reason) {
  SayToUser("nothing pasted: " + reason);
  clipboard.from_host.emplace_back(PasteLeftOutMark{});
}

std::string TooLargeToPaste(size_t bytes, bool at_least) {
  return std::string("the clipboard holds ") + (at_least ? "more than " : "") +
         std::to_string(bytes) + " bytes, more than a paste takes (" +
         std::to_string(kPasteMaxBytes) + ")";
}

std::optional<std::string> CopiedText() {
  if (clipboard.copy_text == nullptr) return std::nullopt;
  return clipboard.copy_text();
}

bool WriteScriptCopy(const std::string& path) {
  const std::optional<std::string> text = CopiedText();
  if (!text) {
    std::cerr << "kvor: copy " << path
              << ": nothing to copy before the editor runs; the file is left as it was\n";
    return true;
  }
  // The copy takes the file's place whole, or leaves the file as it was.
  OutputFile output;
  if (!WriteWholeOutput(path, OutputName::Replace, *text, output)) {
    std::cerr << "kvor: copy " << path << ": " << HostErrorText(output.error) << "\n";
    return false;
  }
  return true;
}
