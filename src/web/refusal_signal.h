// The web page's word for a refused key: a screen reader hears the signal that answers a
// refused key or command, and the page says "Refused" as well, for a reader without sound.
//
// The frontend sees the speaker's tones alone, not which signal the system plays: it knows
// the signals of refusal (1, the falling fifth, for a character or Ins refused at a full
// line and a name F7 cannot create; 11, the minor chord down, for Enter and F3 at the last
// line and F8's failures) by two notes in a row that they have and no other signal has, the
// second starting one note's length after the first (two, where a timer fired late).
//
// Plain code without the browser, so that it is tested natively.
#pragma once

#include <cstdint>

class RefusalSignalWatch {
 public:
  // The speaker goes to `hz` (0: silence) at `program_ms` on the program's clock. True when
  // this starts the note that shows a signal of refusal sounding, once a signal.
  bool ToneSet(uint32_t hz, double program_ms);

 private:
  uint32_t speaker_hz_ = 0;    // the tone in force, 0 for silence
  uint32_t last_note_hz_ = 0;  // the last note that started, and when
  double last_note_ms_ = -1e9;
  bool told_ = false;  // the signal that sounds has been told
};
