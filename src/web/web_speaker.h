// The web page's speaker: the program's tones placed on the page's audio clock.
//
// The program switches the tone and then waits; the waits say how long each note lasts.
// The page's oscillator is driven by changes scheduled ahead on the audio clock (Web Audio's
// `currentTime`), so a note lasts exactly as long as the program waited, whatever the timer
// jitter of the page, and a signal's notes join with no dip between them. A tone that starts
// from silence plays 20 ms behind the program's clock: the cushion that keeps the next change
// scheduled in time when drawing or the browser holds the program up. So does the window.
//
// Plain code without the browser, so that it is tested natively.
#pragma once

#include <cstdint>
#include <vector>

#include "emulated_pc/frontend.h"

// One change of the oscillator: from `at_ms` on the audio clock it plays `hz` (0: silent).
struct ToneChange {
  double at_ms = 0;
  uint32_t hz = 0;
  friend bool operator==(const ToneChange&, const ToneChange&) = default;
};

class WebToneTimeline {
 public:
  static constexpr double kCushionMs = kToneCushionMs;

  // The program sets the tone at `program_ms` on its clock; `audio_ms` is the audio clock now.
  void SetTone(uint32_t hz, double program_ms, double audio_ms, std::vector<ToneChange>& out);
  // When a wait of `ms` that begins at `program_ms` ends on the program's clock. Waits in a
  // row (the notes of a signal) are laid end to end: one that the page's timers ended late
  // makes the next one shorter, so that the program's clock and the notes do not drift apart.
  double SleepDeadline(uint32_t ms, double program_ms);
  // The program waits `ms` with the tone in force (its Sleep); afterwards its clock reads
  // `program_ms_after`, which may be later than asked when the page held it up.
  void Sleep(uint32_t ms, double program_ms_after);
  // The program waited for a key until `program_ms`: a tone switched on went on sounding.
  void Waited(double program_ms);
  // The beep of a key past the fifteenth, unless a tone sounds or is still to come.
  void Beep(double audio_ms, std::vector<ToneChange>& out);
  bool Sounding() const { return hz_ != 0; }

 private:
  uint32_t hz_ = 0;              // the tone in force, 0 for silence
  double end_ms_ = -1e300;       // the audio-clock time up to which the program's timeline is laid
  double program_ms_ = 0;        // the program's clock when the timeline was last brought forward
  double deadline_ms_ = -1e300;  // where the last wait was to end on the program's clock
};
