#include "web/refusal_signal.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "sound/signals.h"

namespace {

// The signals that answer a refused key or command.
constexpr uint8_t kRefusalSignals[] = {1, 11};

bool IsRefusalSignal(uint8_t n) {
  return std::find(std::begin(kRefusalSignals), std::end(kRefusalSignals), n) !=
         std::end(kRefusalSignals);
}

using NotePair = std::pair<uint32_t, uint32_t>;  // a note and the next, in hertz

// The notes of signal `n` two by two.
std::vector<NotePair> NotePairs(uint8_t n) {
  const std::span<const uint8_t> notes = SignalNotes(n);
  std::vector<NotePair> pairs;
  for (size_t k = 1; k < notes.size(); ++k) {
    pairs.emplace_back(ToneTable[notes[k - 1]], ToneTable[notes[k]]);
  }
  return pairs;
}

// The pairs of notes in a row that a signal of refusal has and no other signal has.
std::vector<NotePair> RefusalPairs() {
  std::vector<NotePair> refusal;
  std::vector<NotePair> other;
  for (uint8_t n = 0; n < SignalCount; ++n) {
    std::vector<NotePair>& into = IsRefusalSignal(n) ? refusal : other;
    const std::vector<NotePair> pairs = NotePairs(n);
    into.insert(into.end(), pairs.begin(), pairs.end());
  }
  std::erase_if(refusal, [&](const NotePair& pair) {
    return std::find(other.begin(), other.end(), pair) != other.end();
  });
  return refusal;
}

}  // namespace

bool RefusalSignalWatch::ToneSet(uint32_t hz, double program_ms) {
  const bool starts = hz != 0 && hz != speaker_hz_;
  speaker_hz_ = hz;
  if (!starts) return false;
  static const std::vector<NotePair> refusal_pairs = RefusalPairs();
  // The next note of a signal starts as the one before ends (give or take a late timer); a
  // later one is another signal's.
  const bool follows = program_ms - last_note_ms_ <= NoteLengthMs * 2;
  const NotePair pair{last_note_hz_, hz};
  last_note_hz_ = hz;
  last_note_ms_ = program_ms;
  if (!follows) told_ = false;
  if (told_ || !follows ||
      std::find(refusal_pairs.begin(), refusal_pairs.end(), pair) == refusal_pairs.end()) {
    return false;
  }
  told_ = true;  // once a signal
  return true;
}
