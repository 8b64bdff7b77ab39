#include "sound/signals.h"

#include <iterator>

#include "emulated_pc/dos.h"

const uint16_t ToneTable[14] = {0, 262, 277, 294, 311, 330, 349, 370, 392, 415, 440, 466, 494, 523};

namespace {

// The note indexes of each signal, ended by 0.
constexpr uint8_t kSignalPatterns[SignalCount][14] = {
    {1, 8},                                       // 0: rising fifth
    {8, 1},                                       // 1: falling fifth
    {1, 3, 5, 6, 8, 10, 12, 13},                  // 2: C major scale up
    {13, 12, 10, 8, 6, 5, 3, 1},                  // 3: C major scale down
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},  // 4: chromatic scale up
    {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},  // 5: chromatic scale down
    {1, 5, 8, 13},                                // 6: C major chord up
    {13, 8, 5, 1},                                // 7: C major chord down
    {1, 3, 4, 6, 8, 9, 12, 13},                   // 8: C harmonic minor scale up
    {13, 12, 9, 8, 6, 4, 3, 1},                   // 9: C harmonic minor scale down
    {1, 4, 8, 13},                                // 10: C minor chord up
    {13, 8, 4, 1},                                // 11: C minor chord down
};

void PlayNote(uint8_t n) {
  StartSpeaker(ToneTable[n]);
  WaitMilliseconds(NoteLengthMs);
  StopSpeaker();
}

}  // namespace

std::span<const uint8_t> SignalNotes(uint8_t n) {
  if (n >= SignalCount) return {};
  const uint8_t* notes = kSignalPatterns[n];
  size_t count = 0;
  while (count < std::size(kSignalPatterns[n]) && notes[count] != 0) ++count;
  return {notes, count};
}

void Signal(uint8_t n) {
  for (const uint8_t note : SignalNotes(n)) PlayNote(note);
}
