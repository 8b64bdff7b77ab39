// The visual bell: when a window or a page shows a tone signal outside the emulated screen.
// Plain timing over the machine's speaker, shared by the window and the web page.
#pragma once

#include <cstdint>

// The least time the bell shows, so that the keyboard's 40 ms beep, or a note cut short,
// is seen as well.
inline constexpr uint64_t kVisualBellMinMs = 100;

// The bell shows while the speaker sounds (every note of a signal, without a gap between
// them), and at least kVisualBellMinMs from the moment it came on.
class VisualBell {
 public:
  // A beep of the frontend's own, which the machine's speaker does not sound.
  void Ring(uint64_t now_ms) {
    if (!shown_) until_ms_ = now_ms + kVisualBellMinMs;
    shown_ = true;
  }

  // Whether the bell shows at `now_ms`, when the machine's speaker is `sounding`.
  bool Shown(bool sounding, uint64_t now_ms) {
    if (sounding && !shown_) until_ms_ = now_ms + kVisualBellMinMs;
    shown_ = sounding || now_ms < until_ms_;
    return shown_;
  }

  // Milliseconds from `now_ms` until the bell, shown while the speaker is silent, goes out
  // (at least 1, so that a wait ends for it); -1 when no such end is due: the bell is out,
  // or the speaker is `sounding`, and only the program ends that.
  int MsToEnd(bool sounding, uint64_t now_ms) const {
    if (!shown_ || sounding) return -1;
    return now_ms < until_ms_ ? static_cast<int>(until_ms_ - now_ms) : 1;
  }

 private:
  bool shown_ = false;
  uint64_t until_ms_ = 0;  // the bell shows at least until then
};
