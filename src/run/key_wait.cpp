#include "run/key_wait.h"

#include <algorithm>
#include <iostream>
#include <optional>

#include "beyond_pc/clipboard.h"
#include "beyond_pc/hang_up.h"
#include "beyond_pc/recovery_copy.h"
#include "emulated_pc/machine.h"
#include "emulated_pc/screen_image.h"
#include "host/host_message.h"

namespace {

// The key script of the run, as it is played.
struct ScriptPlayed {
  KeyScript script;            // keys played before the keyboard
  KeyScriptPlace place;        // where the next item of `script` starts
  bool output_failed = false;  // a {shot=FILE} or {copy=FILE} could not be written
};

ScriptPlayed played;

// The longest step of a script's wait in real time: a request to end is taken between two.
// On a virtual clock, which moves on at once, the wait is one step (two when the recovery
// copy falls due in it), however long.
constexpr uint32_t kWaitStepMs = 100;

// A script's {wait=MS}: the time passes on the frontend's clock as the program waits for
// a key, so the recovery copy is kept meanwhile, and a request to end is taken.
void PassScriptTime(uint32_t ms) {
  Frontend& frontend = *TheMachine().frontend;
  const uint64_t end = frontend.NowMs() + ms;
  const uint64_t longest_step = frontend.ClockIsVirtual() ? ms : kWaitStepMs;
  for (;;) {
    TakeHangUp();
    KeepRecoveryCopy();
    const uint64_t now = frontend.NowMs();
    if (now >= end) return;
    uint64_t step = std::min<uint64_t>(end - now, longest_step);
    if (const int64_t copy_due = MsToRecoveryCopy(); copy_due > 0) {
      step = std::min(step, static_cast<uint64_t>(copy_due));
    }
    frontend.Sleep(static_cast<uint32_t>(step));
  }
}

BiosKey TakeNextKey() {
  Machine& machine = TheMachine();
  for (;;) {
    // A request to end is taken here, where the program waits for a key from wherever it
    // comes, and not in the signal; the recovery copy is written here too, when it is due,
    // once the screen shows the answer to the last key.
    TakeHangUp();
    if (MsToRecoveryCopy() == 0) machine.frontend->ShowDrawing();
    KeepRecoveryCopy();
    if (const std::optional<BiosKey> key = TakeScriptPasteKey()) return *key;
    bool pasting = false;
    KeyScriptItem item;
    while (!pasting && NextKeyScriptItem(played.script, played.place, item)) {
      switch (item.kind) {
        case KeyScriptItem::Kind::Key:
          return item.key;
        case KeyScriptItem::Kind::Shot:
          if (!WriteScreenshot(item.path)) played.output_failed = true;
          break;
        case KeyScriptItem::Kind::Copy:
          if (!WriteScriptCopy(item.path)) played.output_failed = true;
          break;
        case KeyScriptItem::Kind::Paste:
          // Its keys come first, before the rest of the script.
          PasteScriptText(item.line, item.column, PastedText(played.script, item.path));
          pasting = true;
          break;
        case KeyScriptItem::Kind::Wait:
          PassScriptTime(item.milliseconds);
          break;
      }
    }
    if (pasting) continue;
    if (const std::optional<BiosKey> key = TakeHostPasteKey()) return *key;
    if (!machine.keys.Empty()) return machine.keys.Pop();
    // The frontend's wait returns when a key is typed, a request to end comes, or the
    // recovery copy is due.
    machine.frontend->WaitForKey();
    TakeHangUp();
  }
}

}  // namespace

void ResetKeyWait(KeyScript script) {
  played = ScriptPlayed{};
  played.script = std::move(script);
}

BiosKey NextMachineKey() {
  const BiosKey key = TakeNextKey();
  // The host's message has been in view until now: the user has answered with a key.
  ClearHostMessage();
  NoteKeyRead();
  return key;
}

bool TypedKeyWaiting() {
  return !TheMachine().keys.Empty() || HostPasteWaiting();
}

bool ScriptOutputFailed() {
  return played.output_failed;
}

// A script that outlives the program usually means the program stopped earlier than its
// author thought: say how much was left, and where it begins.
void ReportUnplayedKeys() {
  const Machine& machine = TheMachine();
  size_t counts[5] = {};  // by KeyScriptItem::Kind
  // A paste cut short: its keys left count, from the paste's place in the script.
  const ScriptPasteLeft paste = ScriptPasteKeysLeft();
  size_t keys = paste.keys;
  bool any = paste.keys > 0;
  int first_line = paste.line;
  int first_column = paste.column;
  KeyScriptPlace place = played.place;
  KeyScriptItem item;
  while (NextKeyScriptItem(played.script, place, item)) {
    ++counts[static_cast<size_t>(item.kind)];
    if (!any) {
      first_line = item.line;
      first_column = item.column;
    }
    any = true;
  }
  if (!any) return;
  keys += counts[static_cast<size_t>(KeyScriptItem::Kind::Key)];
  std::cerr << "kvor: the program ended with " << keys << (keys == 1 ? " key" : " keys");
  const auto also = [&](KeyScriptItem::Kind kind, const char* one, const char* many) {
    const size_t count = counts[static_cast<size_t>(kind)];
    if (count > 0) std::cerr << " and " << count << " " << (count == 1 ? one : many);
  };
  also(KeyScriptItem::Kind::Shot, "screenshot", "screenshots");
  also(KeyScriptItem::Kind::Paste, "paste", "pastes");
  also(KeyScriptItem::Kind::Copy, "copy", "copies");
  also(KeyScriptItem::Kind::Wait, "wait", "waits");
  std::cerr << " of the key script left, from ";
  if (machine.options.keys_path.empty()) {
    std::cerr << "line " << first_line << ", column " << first_column << "\n";
  } else {
    std::cerr << machine.options.keys_path << ":" << first_line << ":" << first_column << "\n";
  }
}
