#include "web/web_frontend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "beyond_pc/clipboard.h"
#include "beyond_pc/edited_text.h"
#include "beyond_pc/recovery_copy.h"
#include "beyond_pc/screen_text.h"
#include "beyond_pc/visual_bell.h"
#include "emulated_pc/bios_keyboard.h"
#include "emulated_pc/key_buffer.h"
#include "emulated_pc/screen_image.h"
#include "run/key_wait.h"
#include "web/page_bridge.h"
#include "web/refusal_signal.h"
#include "web/web_keyboard.h"
#include "web/web_speaker.h"

namespace {

// The text mode's cursor blinks every 16 frames of the VGA's 70 Hz: 8 frames on, 8 off.
constexpr double kCursorBlinkHalfPeriodMs = 114;
// How long a wait for a key sleeps between looks when nothing needs a timer.
constexpr int kIdleWaitMs = 1000;
constexpr int kCodeSize = 32;

class WebFrontend : public Frontend {
 public:
  explicit WebFrontend(bool visual_bell)
      : start_ms_(emscripten_get_now()), bell_wanted_(visual_bell) {}

  void WaitForKey() override;
  // The page keeps a text mirror of the screen for screen readers.
  bool ShowsScreenText() const override { return true; }
  void Sleep(uint32_t ms) override;
  uint64_t NowMs() override { return static_cast<uint64_t>(ElapsedMs()); }
  void SetTone(uint32_t hz) override;
  // A signal of refusal is told whether it sounds or not (--mute, the Sound box off).
  void SpeakerSet(uint32_t hz) override {
    if (refusal_.ToneSet(hz, ElapsedMs())) KvorRefused();
  }
  void PrinterOutput(std::string_view bytes) override { printed_ += bytes; }
  void PrintJobEnded(bool printed) override;
  bool Finish(int exit_code, bool error_report) override;

 private:
  double ElapsedMs() const { return emscripten_get_now() - start_ms_; }
  bool ShowingConsole() const { return report_on_view_ || !TheMachine().screen.active; }
  bool CursorPhaseOn() const {
    return static_cast<uint64_t>(ElapsedMs() / kCursorBlinkHalfPeriodMs) % 2 == 0;
  }
  int MsToNextBlink() const {
    return static_cast<int>(kCursorBlinkHalfPeriodMs -
                            std::fmod(ElapsedMs(), kCursorBlinkHalfPeriodMs)) +
           1;
  }
  // Moves the queued key events into the BIOS keyboard buffer, and hands the pastes among
  // them and the clipboard's keys to the clipboard, in their order; a retrieve asked for
  // waits for the editor, and the page that goes is given what the recovery copy holds.
  void TakeEvents();
  void Paste();
  void Copy();
  // Whether the editor waits for a command: it runs, and nothing stands on its prompt row.
  bool EditorTakesCommands() const;
  // Types the retrieve that the page asked for, once the editor takes commands.
  void TypeRetrieve();
  void PushKey(BiosKey key, double event_ms);
  // Draws the screen if anything on it changed since the last frame; true if it drew. Shows
  // the visual bell, or ends it, too.
  bool PresentIfChanged();
  // The keys the program has taken from the buffer are answered: by the frame just drawn,
  // or, when nothing changed, by nothing to draw.
  void KeysAnswered(bool drawn);
  void Schedule(const std::vector<ToneChange>& changes);
  // Tells the page the screen as text when it changed since it was told last.
  void ShowText();

  double start_ms_;
  bool bell_wanted_;
  VisualBell bell_;
  bool bell_shown_ = false;
  PcKeyboard keyboard_;
  WebToneTimeline tones_;
  RefusalSignalWatch refusal_;

  // What the last frame showed, to draw only when something changed; none before the first.
  std::optional<ShownFrame> shown_;
  std::vector<uint8_t> rgba_;
  bool report_on_view_ = false;

  std::deque<double> key_times_ms_;  // the event time of each key in the buffer, oldest first
  // What the page's mirror was told last: the editor's text, or the console's generation.
  std::optional<ScreenText> shown_text_;
  std::optional<uint64_t> shown_console_generation_;

  // The run's printer stream, and where the job that ends next began in it.
  std::string printed_;
  size_t job_start_ = 0;

  // The file that the page asked to retrieve and that is not yet typed.
  std::optional<std::string> retrieve_;
};

void WebFrontend::TakeEvents() {
  char code[kCodeSize];
  int flags = 0;
  double time_ms = 0;
  for (;;) {
    const auto kind = static_cast<PageEvent>(KvorTakeEvent(code, kCodeSize, &flags, &time_ms));
    if (kind == PageEvent::None) return;
    if (kind == PageEvent::FocusLost) {
      keyboard_.ReleaseAll();
      continue;
    }
    if (kind == PageEvent::Paste) {
      Paste();
      continue;
    }
    if (kind == PageEvent::Retrieve) {
      retrieve_ = code;
      continue;
    }
    if (kind == PageEvent::Hidden) {
      const std::optional<std::string> copy = RecoveryCopyNow();
      KvorRecoveryCopyKept(RecoveryCopyNumber(), copy ? copy->data() : nullptr,
                           copy ? static_cast<int>(copy->size()) : -1);
      continue;
    }
    WebKeyEvent event;
    event.code = code;
    event.press = (flags & kKeyPressed) != 0;
    event.repeat = (flags & kKeyRepeated) != 0;
    event.caps_lock = (flags & kKeyCapsLock) != 0;
    event.num_lock = (flags & kKeyNumLock) != 0;
    event.command = (flags & kKeyCommand) != 0;
    event.time_ms = time_ms;
    // The host's own keys never reach the BIOS: the page is told what each means, inside
    // the browser's key handler, which has woken the program.
    const KeyboardAction action = keyboard_.HandleKey(PcKeyEventFor(event));
    switch (action.kind) {
      case KeyboardAction::Kind::None:
        break;
      case KeyboardAction::Kind::Key:
        // A command typed in the editor before the retrieve was typed is the visitor's
        // answer instead: the text it works on stays.
        if (EditorTakesCommands()) retrieve_.reset();
        PushKey(action.key, time_ms);
        break;
      case KeyboardAction::Kind::ToggleFullscreen:
        KvorHostKey(static_cast<int>(PageHostKey::Fullscreen));
        break;
      case KeyboardAction::Kind::Paste:
        KvorHostKey(static_cast<int>(PageHostKey::Paste));
        break;
      case KeyboardAction::Kind::Copy:
        Copy();
        KvorHostKey(static_cast<int>(PageHostKey::Copy));
        break;
    }
  }
}

void WebFrontend::PushKey(BiosKey key, double event_ms) {
  Machine& machine = TheMachine();
  if (!machine.keys.Push(key)) {
    // The PC's answer to a key past the fifteenth.
    std::vector<ToneChange> changes;
    const double audio_ms = KvorAudioNowMs();
    if (audio_ms >= 0) tones_.Beep(audio_ms, changes);
    Schedule(changes);
    bell_.Ring(NowMs());
    return;
  }
  key_times_ms_.push_back(event_ms);
  KvorKeyDelivered();
}

void WebFrontend::Paste() {
  const int size = KvorPastedTextSize();
  std::string text(static_cast<size_t>(size), '\0');
  KvorPastedText(text.data(), size);
  // Behind the keys typed before it, which it takes from the keyboard buffer.
  PasteHostText(text);
}

void WebFrontend::Copy() {
  // Before the editor runs there is nothing to copy, and the clipboard keeps what it held.
  if (const std::optional<std::string> text = CopiedText()) {
    KvorPutOnClipboard(text->data(), static_cast<int>(text->size()));
  }
}

bool WebFrontend::EditorTakesCommands() const {
  const std::optional<ScreenText> screen = CurrentScreenText();
  return screen && screen->prompt.empty() && !TypedKeyWaiting();
}

// As the visitor would type it: F8, the editor's retrieve, the name and Enter, all in the
// keyboard buffer at once, so that no key typed meanwhile comes between them.
void WebFrontend::TypeRetrieve() {
  if (!retrieve_ || !EditorTakesCommands()) return;
  // A text changed meanwhile is not given up for the kept one.
  if (CurrentEditedText().changed) {
    retrieve_.reset();
    return;
  }
  std::vector<BiosKey> keys = {*TranslatePcKey(PcKey::F8, {})};
  for (const char ch : *retrieve_) {
    if (const std::optional<BiosKey> key = BiosKeyForCharacter(ch)) keys.push_back(*key);
  }
  keys.push_back(*TranslatePcKey(PcKey::Enter, {}));
  const bool typeable = keys.size() == retrieve_->size() + 2 && !retrieve_->empty() &&
                        keys.size() <= static_cast<size_t>(KeyBuffer::kCapacity);
  retrieve_.reset();
  if (!typeable) return;
  for (const BiosKey& key : keys) PushKey(key, emscripten_get_now());
}

bool WebFrontend::PresentIfChanged() {
  if (const bool bell = bell_.Shown(TheMachine().speaker.sounding, NowMs()); bell != bell_shown_) {
    KvorShowBell(bell ? 1 : 0, bell_wanted_ ? 1 : 0);
    bell_shown_ = bell;
  }
  const ShownFrame now = CurrentFrame(ShowingConsole(), CursorPhaseOn());
  if (shown_ == now) return false;
  const IndexedImage image = FrameImage(now);
  rgba_.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const Rgb color = image.palette[image.pixels[i]];
    rgba_[i * 4] = color.r;
    rgba_[i * 4 + 1] = color.g;
    rgba_[i * 4 + 2] = color.b;
    rgba_[i * 4 + 3] = 255;
  }
  KvorPresent(rgba_.data(), image.width, image.height, now.console ? 0 : 1);
  shown_ = now;
  return true;
}

void WebFrontend::KeysAnswered(bool drawn) {
  const double drawn_ms = emscripten_get_now();
  const size_t still_buffered = static_cast<size_t>(TheMachine().keys.Size());
  while (key_times_ms_.size() > still_buffered) {
    if (drawn) KvorKeyAnswered(drawn_ms - key_times_ms_.front());
    key_times_ms_.pop_front();
  }
}

void WebFrontend::Schedule(const std::vector<ToneChange>& changes) {
  for (const ToneChange& change : changes) {
    KvorScheduleTone(change.at_ms, static_cast<int>(change.hz));
  }
}

void WebFrontend::ShowText() {
  if (ShowingConsole()) {
    const TextConsole& console = TheMachine().console;
    if (shown_console_generation_ == console.generation) return;
    shown_console_generation_ = console.generation;
    shown_text_.reset();
    // The rows written, without the blanks after them; only ASCII is read out.
    std::string text;
    for (const auto& cells : console.cells) {
      std::string row;
      for (const uint8_t cell : cells)
        row.push_back(cell >= 32 && cell < 127 ? static_cast<char>(cell) : ' ');
      row.erase(row.find_last_not_of(' ') + 1);
      text += row;
      text += '\n';
    }
    KvorShowConsoleText(text.c_str());
    return;
  }
  std::optional<ScreenText> now = CurrentScreenText();
  if (!now || shown_text_ == now) return;
  shown_console_generation_.reset();
  KvorShowEditorText(now->line.c_str(), now->prompt.c_str(), now->line_number, now->line_count,
                     now->column, now->insert_mode ? 1 : 0);
  shown_text_ = std::move(now);
}

void WebFrontend::WaitForKey() {
  for (;;) {
    // The keys taken since the program last waited are answered now, drawn or not.
    KeysAnswered(PresentIfChanged());
    ShowText();
    TakeEvents();
    TypeRetrieve();
    // A paste's keys wait apart from the keyboard buffer. The wait also ends when the
    // recovery copy is due, so that it is written while the user pauses.
    if (TypedKeyWaiting() || MsToRecoveryCopy() == 0) break;
    int timeout_ms = ShowingConsole() ? MsToNextBlink() : kIdleWaitMs;
    if (const int64_t copy_due = MsToRecoveryCopy(); copy_due > 0) {
      timeout_ms = static_cast<int>(std::min<int64_t>(timeout_ms, copy_due));
    }
    if (const int bell_ms = bell_.MsToEnd(TheMachine().speaker.sounding, NowMs()); bell_ms > 0) {
      timeout_ms = std::min(timeout_ms, bell_ms);
    }
    KvorWaitForEvent(timeout_ms, 1);
  }
  tones_.Waited(ElapsedMs());
}

void WebFrontend::Sleep(uint32_t ms) {
  const double deadline_ms = tones_.SleepDeadline(ms, ElapsedMs());
  for (;;) {
    if (PresentIfChanged()) KeysAnswered(true);
    TakeEvents();
    const double now_ms = ElapsedMs();
    if (now_ms >= deadline_ms) break;
    KvorWaitForEvent(static_cast<int>(deadline_ms - now_ms) + 1, 0);
  }
  tones_.Sleep(ms, ElapsedMs());
}

void WebFrontend::SetTone(uint32_t hz) {
  std::vector<ToneChange> changes;
  const double audio_ms = KvorAudioNowMs();
  // Without sound the timeline still keeps time, so that sound switched on later joins in.
  tones_.SetTone(hz, ElapsedMs(), audio_ms >= 0 ? audio_ms : 0, changes);
  if (audio_ms >= 0) Schedule(changes);
}

void WebFrontend::PrintJobEnded(bool printed) {
  // A refused job is said on the prompt row; its bytes stay on the paper of the next.
  if (printed && printed_.size() > job_start_) {
    KvorPrintJobEnded(printed_.data(), static_cast<int>(printed_.size()),
                      static_cast<int>(job_start_));
  }
  job_start_ = printed_.size();
}

bool WebFrontend::Finish(int /*exit_code*/, bool error_report) {
  // A run-time error report stays on view, whatever mode was on; nothing replaces it.
  report_on_view_ = error_report;
  SetTone(0);
  KeysAnswered(PresentIfChanged());
  ShowText();
  return true;
}

}  // namespace

std::unique_ptr<Frontend> CreateWebFrontend(const MachineOptions& options) {
  return std::make_unique<WebFrontend>(options.visual_bell);
}
