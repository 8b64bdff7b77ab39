// The desktop clipboard: pastes as keys waiting to be read, copies from the system's hook,
// and the key script's {paste=FILE} and {copy=FILE}.
#include "beyond_pc/clipboard.h"

#include <iostream>

#include "emulated_pc/machine.h"
#include "host/host.h"
#include "host/host_message.h"
#include "host/output_file.h"

void SetPasteHook(PasteKeysHook keys, void (*left_out_signal)()) {
  Clipboard& clipboard = TheMachine().clipboard;
  clipboard.paste_keys = keys;
  clipboard.left_out_signal = left_out_signal;
}

void SetCopyHook(CopyTextHook text) {
  TheMachine().clipboard.copy_text = text;
}

void ResetClipboard() {
  TheMachine().clipboard = Clipboard{};
}

namespace {

// Appends the keys of `text` to `queue`, and the left-out mark when the paste left
// something out. False, with nothing queued, before the system takes pastes.
bool QueuePaste(std::string_view text, std::deque<PastedInput>& queue) {
  const Clipboard& clipboard = TheMachine().clipboard;
  if (clipboard.paste_keys == nullptr) return false;
  const PastedKeys pasted = clipboard.paste_keys(text);
  for (const BiosKey& key : pasted.keys) queue.emplace_back(key);
  if (pasted.left_out) queue.emplace_back(PasteLeftOutMark{});
  return true;
}

constexpr const char* kNotTakingPastes =
    "nothing pasted: the program takes pastes once its keyboard layout is set";

}  // namespace

void PasteScriptText(const KeyScriptItem& item, std::string_view text) {
  Machine& machine = TheMachine();
  machine.clipboard.from_script_line = item.line;
  machine.clipboard.from_script_column = item.column;
  if (!QueuePaste(text, machine.clipboard.from_script)) {
    std::cerr << "kvor: ";
    if (!machine.options.keys_path.empty()) std::cerr << machine.options.keys_path << ":";
    std::cerr << item.line << ":" << item.column << ": " << kNotTakingPastes << "\n";
  }
}

void PasteHostText(std::string_view text) {
  Machine& machine = TheMachine();
  Clipboard& clipboard = machine.clipboard;
  if (clipboard.paste_keys == nullptr) {
    SayToUser(kNotTakingPastes);
    return;
  }
  if (text.size() > kPasteMaxBytes) {
    SayToUser("nothing pasted: the clipboard holds " + std::to_string(text.size()) +
              " bytes, more than a paste takes (" + std::to_string(kPasteMaxBytes) + ")");
    clipboard.from_host.emplace_back(PasteLeftOutMark{});
    return;
  }
  // The keys typed before the paste are read before it. Its own keys are made once those
  // have been read, and any paste before it: the system makes them for where its text
  // stands then.
  while (!machine.keys.Empty()) clipboard.from_host.emplace_back(machine.keys.Pop());
  clipboard.from_host.emplace_back(text);
}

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
    if (void (*signal)() = TheMachine().clipboard.left_out_signal) signal();
  }
  return std::nullopt;
}

std::optional<std::string> CopiedText() {
  const CopyTextHook copy_text = TheMachine().clipboard.copy_text;
  if (copy_text == nullptr) return std::nullopt;
  return copy_text();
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
