#include "run/key_wait.h"

#include <algorithm>
#include <optional>

#include "beyond_pc/clipboard.h"
#include "beyond_pc/hang_up.h"
#include "beyond_pc/recovery_copy.h"
#include "emulated_pc/dos.h"
#include "emulated_pc/machine.h"
#include "emulated_pc/screen_image.h"

void ResetKeyboard() {
  TheMachine().keyboard = ConsoleKeyboard{};
}

namespace {

// The longest step of a script's wait: a request to end is taken between two.
constexpr uint32_t kWaitStepMs = 100;

// A script's {wait=MS}: the time passes on the frontend's clock as the program waits for
// a key, so the recovery copy is kept meanwhile, and a request to end is taken.
void PassScriptTime(uint32_t ms) {
  Frontend& frontend = *TheMachine().frontend;
  const uint64_t end = frontend.NowMs() + ms;
  for (;;) {
    TakeHangUp();
    KeepRecoveryCopy();
    const uint64_t now = frontend.NowMs();
    if (now >= end) return;
    uint64_t step = std::min<uint64_t>(end - now, kWaitStepMs);
    if (const int64_t copy_due = MsToRecoveryCopy(); copy_due > 0) {
      step = std::min(step, static_cast<uint64_t>(copy_due));
    }
    frontend.Sleep(static_cast<uint32_t>(step));
  }
}

BiosKey TakeNextKey() {
  Machine& machine = TheMachine();
  Clipboard& clipboard = machine.clipboard;
  for (;;) {
    // A request to end is taken here, where the program waits for a key from wherever it
    // comes, and not in the signal; the recovery copy is written here too, when it is due.
    TakeHangUp();
    KeepRecoveryCopy();
    if (const std::optional<BiosKey> key = TakePastedKey(clipboard.from_script)) return *key;
    bool pasting = false;
    KeyScriptItem item;
    while (!pasting && NextKeyScriptItem(machine.script, machine.script_place, item)) {
      switch (item.kind) {
        case KeyScriptItem::Kind::Key:
          return item.key;
        case KeyScriptItem::Kind::Shot:
          if (!WriteScreenshot(item.path)) machine.script_output_failed = true;
          break;
        case KeyScriptItem::Kind::Copy:
          if (!WriteScriptCopy(item.path)) machine.script_output_failed = true;
          break;
        case KeyScriptItem::Kind::Paste:
          // Its keys come first, before the rest of the script.
          PasteScriptText(item, PastedText(machine.script, item.path));
          pasting = true;
          break;
        case KeyScriptItem::Kind::Wait:
          PassScriptTime(item.milliseconds);
          break;
      }
    }
    if (pasting) continue;
    if (const std::optional<BiosKey> key = TakePastedKey(clipboard.from_host)) return *key;
    if (!machine.keys.Empty()) return machine.keys.Pop();
    // The frontend's wait returns when a key is typed, a request to end comes, or the
    // recovery copy is due.
    machine.frontend->WaitForKey();
    TakeHangUp();
  }
}

}  // namespace

BiosKey NextMachineKey() {
  const BiosKey key = TakeNextKey();
  // The host's message has been in view until now: the user has answered with a key.
  TheMachine().host_message.clear();
  NoteKeyRead();
  return key;
}

bool CloseRequested() {
  return TheMachine().close_requested;
}

void ClearCloseRequest() {
  Machine& machine = TheMachine();
  if (!machine.close_requested) return;
  machine.close_requested = false;
  // Typed before the quit question came, these keys (the close's own Esc among them) must
  // not answer it: an E typed ahead would quit with the text unsaved.
  machine.keys.Clear();
  machine.clipboard.from_host.clear();
}

bool TypedKeyWaiting() {
  const Machine& machine = TheMachine();
  return !machine.keys.Empty() || !machine.clipboard.from_host.empty();
}

void CallInterrupt(uint8_t number, Registers& registers) {
  if (number == 0x16 && registers.ah == 0) {
    const BiosKey key = NextMachineKey();
    registers.al = key.character;
    registers.ah = key.scan;
  }
}

uint8_t ReadConsoleChar() {
  // The scan code of the last key read that had no character: this call gives it.
  int& pending_scan_code = TheMachine().keyboard.pending_scan_code;
  if (pending_scan_code >= 0) {
    const uint8_t scan = static_cast<uint8_t>(pending_scan_code);
    pending_scan_code = -1;
    return scan;
  }
  const BiosKey key = NextMachineKey();
  if (key.character == 0) pending_scan_code = key.scan;
  return key.character;
}

uint8_t ToUpper(uint8_t ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 'a' + 'A') : ch;
}
