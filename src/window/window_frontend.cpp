#include "window/window_frontend.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <optional>
#include <vector>

#include "beyond_pc/clipboard.h"
#include "beyond_pc/close_request.h"
#include "beyond_pc/edited_text.h"
#include "beyond_pc/hang_up.h"
#include "beyond_pc/recovery_copy.h"
#include "beyond_pc/visual_bell.h"
#include "emulated_pc/screen_image.h"
#include "host/ending_signals.h"
#include "host/host_message.h"
#include "run/key_wait.h"
#include "run/window_module.h"
#include "window/window_audio.h"
#include "window/window_display.h"
#include "window/window_keyboard.h"
#include "window/window_selection.h"
#include "window/window_size.h"

namespace {

// The text mode's cursor blinks every 16 frames of the VGA's 70 Hz: 8 frames on, 8 off.
constexpr uint64_t kCursorBlinkHalfPeriodMs = 114;
// How long a wait for a key sleeps between looks when nothing needs a timer.
constexpr int kIdleWaitMs = 250;
// The largest pause between two refills of the audio queue while a tone sounds.
constexpr int kAudioPumpMs = 2;
// How long the end of the run lets the last note ring out.
constexpr uint32_t kAudioDrainMs = 200;

constexpr BiosKey kEscKey{0x01, 0x1B};

// The window's title before anything is shown (WindowTitle says it from then on).
constexpr const char kTitle[] = "KVOR";

// Handlers that drop what a library would print on the terminal.
extern "C" void DropAlsaMessage(const char* /*file*/, int /*line*/, const char* /*function*/,
                                int /*error*/, const char* /*format*/, ...) {}
extern "C" void DropWaylandMessage(const char* /*format*/, va_list /*arguments*/) {}

// The ALSA library prints eight lines of its configuration's errors when there is no sound
// card, and the Wayland client one when it looks for a compositor without XDG_RUNTIME_DIR;
// the program says in one line of its own what it does without them. Both libraries are
// SDL's and may be absent: they are looked up, not linked.
void SilenceSdlsLibraries() {
  using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using WaylandHandler = void (*)(const char*, va_list);
  if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
    if (auto set =
            reinterpret_cast<int (*)(AlsaHandler)>(dlsym(alsa, "snd_lib_error_set_handler"))) {
      set(DropAlsaMessage);
    }
  }
  if (void* wayland = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL)) {
    if (auto set = reinterpret_cast<void (*)(WaylandHandler)>(
            dlsym(wayland, "wl_log_set_handler_client"))) {
      set(DropWaylandMessage);
    }
  }
}

// The displays that SDL tries, for the message when there is none.
std::string DisplaysTried() {
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) {
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  }
  std::string tried;
  if (x11 != nullptr && *x11 != '\0') tried = std::string("DISPLAY=") + x11;
  if (wayland != nullptr && *wayland != '\0') {
    tried += (tried.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + wayland;
  }
  return "tried " + tried;
}

class WindowFrontend : public Frontend {
 public:
  ~WindowFrontend() override { Shutdown(); }

  bool Open(const MachineOptions& options, std::string& error);

  void WaitForKey() override;
  void ShowDrawing() override { PresentIfChanged(); }
  void Sleep(uint32_t ms) override;
  uint64_t NowMs() override { return ElapsedMs(); }
  void SetTone(uint32_t hz) override;
  bool Finish(int exit_code, bool error_report) override;

 private:
  uint64_t NowUs() const {
    // In two parts, so that a run of days does not overflow the product.
    const uint64_t ticks = SDL_GetPerformanceCounter() - start_counter_;
    return ticks / counter_hz_ * 1'000'000 + ticks % counter_hz_ * 1'000'000 / counter_hz_;
  }
  uint64_t ElapsedMs() const { return NowUs() / 1000; }
  // Handles every event waiting, after waiting up to `timeout_ms` for the first.
  void PumpEvents(int timeout_ms);
  void HandleEvent(const SDL_Event& event);
  void PushKey(BiosKey key);
  // Pastes the clipboard or the primary selection, as keys.
  void Paste(SelectionName name);
  // Puts the program's text on the clipboard; before the editor runs it stays as it was.
  void Copy();
  void AnswerClose();
  bool ShowingConsole() const { return report_on_view_ || !TheMachine().screen.active; }
  bool CursorPhaseOn() const { return (ElapsedMs() / kCursorBlinkHalfPeriodMs) % 2 == 0; }
  int MsToNextBlink() const {
    return static_cast<int>(kCursorBlinkHalfPeriodMs - ElapsedMs() % kCursorBlinkHalfPeriodMs);
  }
  // Draws and presents the screen if anything on it changed since the last frame, and
  // shows the visual bell (in the margin, or in the title) while it rings.
  void PresentIfChanged();
  bool BellShown();
  // Time passes while the program waits for a key: a tone switched on keeps sounding.
  void AdvanceAudioClock();
  void PrintStats() const;
  // Keeps the size the user gave the window, when it is not the one it opened at.
  void RememberSize();
  void Shutdown();
  // The X server's connection is lost: the program ends here (WhenTheX11DisplayIsLost).
  [[noreturn]] static void DisplayLost(const char* display_name);

  // The window open, for DisplayLost.
  static inline WindowFrontend* open_window_ = nullptr;

  bool stats_ = false;
  uint64_t start_counter_ = 0;
  uint64_t counter_hz_ = 1;
  std::unique_ptr<WindowDisplay> display_;
  std::unique_ptr<DesktopSelections> selections_;
  WindowSize opened_size_;               // the size the window opened at
  std::optional<WindowSize> user_size_;  // the last size given to it, while windowed
  bool size_changed_ = false;            // since the last frame
  bool keeps_size_ = false;              // the size is taken from and kept in the state folder
  std::unique_ptr<SpeakerOutput> speaker_;
  PcKeyboard keyboard_;

  ShownFrame shown_;              // what the last frame showed, to present only when it changed
  IndexedImage console_picture_;  // the console as the last frame drew it
  bool frame_stale_ = true;       // the window needs drawing anew (resize, expose, first frame)

  // The visual bell: shown with --visual-bell, with --mute and without a sound device.
  bool bell_wanted_ = false;
  VisualBell bell_;
  bool bell_shown_ = false;  // on the last frame, in the margin (bell_in_margin_) or the title
  bool bell_in_margin_ = false;

  uint64_t audio_clock_ms_ = 0;  // how far the speaker's timeline has been advanced

  bool finishing_ = false;       // Finish runs: the close button no longer ends the program
  int finish_code_ = 0;          // the exit status that Finish was given
  bool report_on_view_ = false;  // the run-time error report is shown until dismissed
  bool report_dismissed_ = false;

  std::deque<uint64_t> key_times_us_;  // when each key in the buffer arrived, oldest first
  std::vector<double> latencies_ms_;   // key arrival to its frame presented, for --stats
};

bool WindowFrontend::Open(const MachineOptions& options, std::string& error) {
  stats_ = options.stats;
  // Ctrl+C and kill must end the program as for any other; SDL would turn them into a
  // close request, which in the editor only asks the quit question.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SilenceSdlsLibraries();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = "no display (" + DisplaysTried() + "; " + SDL_GetError() + ")";
    return false;
  }
  // Without a display SDL falls back to drivers that draw into memory; a window nobody can
  // see is no window, unless such a driver was asked for by name (as tests do).
  const std::string driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
      (asked == nullptr || SDL_strcasecmp(asked, driver.c_str()) != 0)) {
    error = "no display (" + DisplaysTried() + "; no window system answered)";
    return false;
  }
  // Frames send only the rectangles that changed. The window systems' own shared-memory
  // framebuffers take those as they are; SDL's default on X11 would instead upload and
  // draw the whole window through OpenGL for every frame.
  if (driver == "x11" || driver == "windows") {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (driver == "x11") {
    open_window_ = this;
    WhenTheX11DisplayIsLost(DisplayLost);
  }
  counter_hz_ = SDL_GetPerformanceFrequency();
  start_counter_ = SDL_GetPerformanceCounter();

  // The desktop's work area, without its panels, of the screen the window opens on.
  WindowSize work_area = kPictureSize;
  SDL_Rect usable{};
  SDL_DisplayMode desktop{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    work_area = {usable.w, usable.h};
  } else if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    work_area = {desktop.w, desktop.h};
  }
  // A window of a driver that draws into memory, which only tests ask for, is seen by no
  // user: it neither takes the size a user gave a window nor keeps one.
  keeps_size_ = driver != "dummy" && driver != "offscreen";
  opened_size_ = StartWindowSize(keeps_size_ ? RememberedWindowSize() : std::nullopt, work_area);
  display_ = std::make_unique<WindowDisplay>();
  if (!display_->Open(kTitle, opened_size_.width, opened_size_.height, error)) return false;
  selections_ = std::make_unique<DesktopSelections>(display_->SdlWindow());
  // Keys are read as key positions; the host's text input (and its input methods) would
  // only get in the way.
  SDL_StopTextInput();
  keyboard_.SetLocks(HostLocks());

  speaker_ = std::make_unique<SpeakerOutput>();
  bool sound = false;
  if (!options.mute) {
    std::string audio_error;
    sound = speaker_->Open(audio_error);
    if (!sound) {
      std::fprintf(stderr, "kvor: no sound (%s); the program runs silently\n", audio_error.c_str());
    }
  }
  bell_wanted_ = options.visual_bell || !sound;
  return true;
}

void WindowFrontend::PushKey(BiosKey key) {
  Machine& machine = TheMachine();
  if (!machine.keys.Push(key)) {
    // The PC's answer to a key past the fifteenth.
    speaker_->Beep();
    bell_.Ring(NowMs());
    return;
  }
  key_times_us_.push_back(NowUs());
}

void WindowFrontend::Paste(SelectionName name) {
  // While the run-time error report is on view nothing reads keys any more.
  if (finishing_) return;
  const SelectionText got = selections_->Read(name, kPasteMaxBytes);
  switch (got.outcome) {
    case SelectionText::Outcome::Text:
      PasteHostText(got.text);
      break;
    case SelectionText::Outcome::TooLarge:
      RefuseHostPaste(TooLargeToPaste(got.bytes, got.at_least));
      break;
    case SelectionText::Outcome::Failed:
      RefuseHostPaste(got.failure);
      break;
  }
}

void WindowFrontend::Copy() {
  const std::optional<std::string> text = CopiedText();
  if (std::string error; text && !selections_->SetClipboard(*text, error)) {
    SayToUser("the text could not be put on the clipboard: " + error);
  }
}

void WindowFrontend::AnswerClose() {
  if (finishing_) {
    report_dismissed_ = true;
    return;
  }
  // In graphics mode the editor runs, and Esc asks its quit question, so that no text is
  // thrown away unasked. A prompt takes Esc for nothing, so the request is noted too: what
  // waits for a key ends on it, and the editor asks the quit question even when the Esc
  // was read by a prompt or found the buffer full. Before graphics (and after it) nothing
  // can be lost.
  if (TheMachine().screen.active) {
    RequestClose();
    PushKey(kEscKey);
    return;
  }
  throw ProgramExit{0, false};
}

void WindowFrontend::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      AnswerClose();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const KeyboardAction action = keyboard_.HandleKey(PcKeyEventFor(event.key));
      if (action.kind == KeyboardAction::Kind::ToggleFullscreen) {
        display_->ToggleFullscreen();
        frame_stale_ = true;
      } else if (action.kind == KeyboardAction::Kind::Paste) {
        Paste(SelectionName::Clipboard);
      } else if (action.kind == KeyboardAction::Kind::Copy) {
        Copy();
      } else if (action.kind == KeyboardAction::Kind::Key) {
        if (finishing_) {
          report_dismissed_ = true;
        } else {
          PushKey(action.key);
        }
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      // The X11 primary selection: what was last selected anywhere, pasted with the middle
      // button.
      if (event.button.button == SDL_BUTTON_MIDDLE) Paste(SelectionName::Primary);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          keyboard_.ReleaseAll();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // The locks may have been toggled in another window meanwhile.
          keyboard_.SetLocks(HostLocks());
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          size_changed_ = true;
          frame_stale_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          frame_stale_ = true;
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void WindowFrontend::PumpEvents(int timeout_ms) {
  SDL_Event event;
  if (timeout_ms > 0 ? SDL_WaitEventTimeout(&event, timeout_ms) == 0 : SDL_PollEvent(&event) == 0) {
    return;
  }
  HandleEvent(event);
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
}

bool WindowFrontend::BellShown() {
  return bell_.Shown(TheMachine().speaker.sounding, NowMs()) && bell_wanted_;
}

void WindowFrontend::PresentIfChanged() {
  const Machine& machine = TheMachine();
  const ShownFrame now = CurrentFrame(ShowingConsole(), CursorPhaseOn());
  const bool bell = BellShown();
  // The title: the text's name and change, the bell where the margin cannot show it, and
  // the host's message.
  const auto set_title = [&] { display_->SetTitle(WindowTitle(bell && !bell_in_margin_)); };
  if (now == shown_ && bell == bell_shown_ && !frame_stale_) {
    set_title();
    return;
  }
  bell_in_margin_ = display_->Present(FrameView(now, console_picture_), frame_stale_, bell);
  // A size given to the window itself, not to it fullscreen or maximized, is the one it
  // comes back at: the size it shows as the window system has it, which without a window
  // manager is not the size SDL reports once fullscreen is left.
  if (size_changed_ && display_->Windowed()) user_size_ = display_->ShownSize();
  size_changed_ = false;
  set_title();
  shown_ = now;
  bell_shown_ = bell;
  frame_stale_ = false;

  // Every key the program has taken from the buffer by now is on this frame.
  const uint64_t presented_us = NowUs();
  const size_t still_buffered = static_cast<size_t>(machine.keys.Size());
  while (key_times_us_.size() > still_buffered) {
    latencies_ms_.push_back(static_cast<double>(presented_us - key_times_us_.front()) / 1000.0);
    key_times_us_.pop_front();
  }
}

void WindowFrontend::AdvanceAudioClock() {
  const uint64_t now_ms = NowMs();
  if (speaker_->Sounding() && now_ms > audio_clock_ms_) {
    speaker_->Advance(static_cast<uint32_t>(now_ms - audio_clock_ms_));
  }
  audio_clock_ms_ = now_ms;
  speaker_->Pump();
}

void WindowFrontend::WaitForKey() {
  // Keys the program took without waiting were answered by frames it never showed; the
  // next frame answers them, so their times stay.
  // It also ends when the recovery copy is due, so that the copy is written while the
  // user pauses.
  const auto wait_over = [] {
    return TypedKeyWaiting() || HangUpPending() || MsToRecoveryCopy() == 0;
  };
  for (;;) {
    AdvanceAudioClock();
    PresentIfChanged();
    if (wait_over()) return;
    int timeout_ms = ShowingConsole() ? MsToNextBlink() : kIdleWaitMs;
    if (speaker_->Busy()) timeout_ms = std::min(timeout_ms, kAudioPumpMs);
    if (const int64_t copy_due = MsToRecoveryCopy(); copy_due > 0) {
      timeout_ms = static_cast<int>(std::min<int64_t>(timeout_ms, copy_due));
    }
    if (const int bell_ms = bell_.MsToEnd(TheMachine().speaker.sounding, NowMs());
        bell_wanted_ && bell_ms > 0) {
      timeout_ms = std::min(timeout_ms, bell_ms);
    }
    PumpEvents(timeout_ms);
    if (wait_over()) return;
  }
}

void WindowFrontend::Sleep(uint32_t ms) {
  const uint64_t deadline_us = NowUs() + static_cast<uint64_t>(ms) * 1000;
  // The speaker's timeline advances by exactly the time asked for, so that a note lasts
  // what the program meant, whatever this loop's own jitter.
  speaker_->Advance(ms);
  for (;;) {
    speaker_->Pump();
    PresentIfChanged();
    const uint64_t now_us = NowUs();
    if (now_us >= deadline_us) break;
    const uint64_t remaining_ms = (deadline_us - now_us) / 1000;
    PumpEvents(static_cast<int>(std::min<uint64_t>(remaining_ms, kAudioPumpMs)));
  }
  audio_clock_ms_ = NowMs();
}

void WindowFrontend::SetTone(uint32_t hz) {
  AdvanceAudioClock();
  speaker_->SetTone(hz);
}

bool WindowFrontend::Finish(int exit_code, bool error_report) {
  finishing_ = true;
  finish_code_ = exit_code;
  if (error_report && display_) {
    // The report stays on view until a key or the close button, whatever mode was on.
    report_on_view_ = true;
    frame_stale_ = true;
    // A start that stopped on what the user can mend: the report and how to get past it in
    // a message box over it, as for a start that fails before the window opens, for a user
    // who sees no standard error; the run ends once the box is closed.
    if (const Machine& machine = TheMachine(); !machine.start_advice.empty()) {
      PresentIfChanged();
      const std::string text = machine.error_report + "\n\n" + machine.start_advice;
      report_dismissed_ = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kStartFailedTitle,
                                                   text.c_str(), display_->SdlWindow()) == 0;
    }
    // A request to end (a shutdown) ends the wait too: the run has ended already.
    while (!report_dismissed_ && !HangUpPending()) {
      PresentIfChanged();
      PumpEvents(MsToNextBlink());
    }
  }
  if (stats_) PrintStats();
  Shutdown();
  return true;
}

void WindowFrontend::PrintStats() const {
  if (latencies_ms_.empty()) {
    std::fprintf(stderr, "kvor: key to frame: no key was answered by a frame\n");
    return;
  }
  std::vector<double> sorted = latencies_ms_;
  std::sort(sorted.begin(), sorted.end());
  const auto percentile = [&sorted](double p) {
    const size_t index = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
  };
  std::fprintf(stderr,
               "kvor: key to frame over %zu keys: median %.3f ms, 90%% %.3f ms, 99%% %.3f ms, "
               "max %.3f ms\n",
               sorted.size(), percentile(0.5), percentile(0.9), percentile(0.99), sorted.back());
}

void WindowFrontend::RememberSize() {
  if (!keeps_size_ || !user_size_ || *user_size_ == opened_size_) return;
  if (std::string error; !RememberWindowSize(*user_size_, error)) {
    std::fprintf(stderr, "kvor: the window's size is not kept for the next start: %s\n",
                 error.c_str());
  }
  user_size_.reset();
}

void WindowFrontend::DisplayLost(const char* display_name) {
  // Once the run has ended, only the window was still to be put away: the status is the
  // run's, and a run that ended well has lost the window's end (as Finish's false would
  // say).
  if (open_window_ != nullptr && open_window_->finishing_) {
    std::fflush(nullptr);
    _exit(open_window_->finish_code_ != 0 ? open_window_->finish_code_ : 1);
  }
  EndAtOnce(std::string("the loss of the display ") + display_name);
}

void WindowFrontend::Shutdown() {
  if (display_) RememberSize();
  if (speaker_) speaker_->Close(kAudioDrainMs);
  speaker_.reset();
  display_.reset();
  if (SDL_WasInit(0) != 0) SDL_Quit();
  if (open_window_ == this) open_window_ = nullptr;
}

}  // namespace

bool ShowMessageBox(const std::string& title, const std::string& text, std::string& error) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SilenceSdlsLibraries();
  const bool shown =
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
  if (!shown) error = SDL_GetError();
  if (SDL_WasInit(0) != 0) SDL_Quit();
  return shown;
}

std::unique_ptr<Frontend> CreateWindowFrontend(const MachineOptions& options, std::string& error) {
  auto frontend = std::make_unique<WindowFrontend>();
  if (!frontend->Open(options, error)) return nullptr;
  return frontend;
}
