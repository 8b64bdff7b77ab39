// The signals of refusal told from the speaker's tones: each signal as the system plays it
// (from the headless tone log), signals one after another, and notes that come late.
#include "web/refusal_signal.h"

#include <gtest/gtest.h>

#include <vector>

#include "sound/signals.h"
#include "support/headless_machine.h"

namespace {

// The notes of signal `n` as the system plays it on a fresh machine, from its tone log.
std::vector<LoggedNote> Played(uint8_t n) {
  return TonesPlayed([n] { Signal(n); });
}

// How many times `watch` tells a refusal while `notes` sound from `from_ms` on, each note
// switched on and off as the PC speaker is, `late_ms` later than the one before ended.
int Refusals(RefusalSignalWatch& watch, const std::vector<LoggedNote>& notes, double from_ms,
             double late_ms = 0) {
  int told = 0;
  double at_ms = from_ms;
  for (const LoggedNote& note : notes) {
    told += watch.ToneSet(note.hz, at_ms) ? 1 : 0;
    at_ms += static_cast<double>(note.length_ms);
    told += watch.ToneSet(0, at_ms) ? 1 : 0;
    at_ms += late_ms;
  }
  return told;
}

TEST(RefusalSignalWatch, TellsTheSignalsOfRefusalAloneOnceEach) {
  for (uint8_t n = 0; n < SignalCount; ++n) {
    RefusalSignalWatch watch;
    const bool refusal = n == 1 || n == 11;
    EXPECT_EQ(Refusals(watch, Played(n), 1000), refusal ? 1 : 0) << "signal " << int{n};
  }
}

TEST(RefusalSignalWatch, TellsEachSignalOfASeriesWithKeysBetween) {
  // The clear-text question (0), a character refused (1), the question to quit (6), Enter
  // at the last line (11), a save (0): each after a key, a second apart.
  RefusalSignalWatch watch;
  std::vector<int> told;
  double at_ms = 0;
  for (const uint8_t n : std::vector<uint8_t>{0, 1, 6, 11, 0, 1}) {
    told.push_back(Refusals(watch, Played(n), at_ms));
    at_ms += 1000;
  }
  EXPECT_EQ(told, (std::vector<int>{0, 1, 0, 1, 0, 1}));
}

TEST(RefusalSignalWatch, NotesThatComeLateAreTheSameSignalUpToANotesLength) {
  const struct {
    double late_ms;
    int told;
  } kCases[] = {{0, 1}, {40, 1}, {NoteLengthMs, 1}, {NoteLengthMs + 1, 0}, {1000, 0}};
  for (const auto& c : kCases) {
    RefusalSignalWatch watch;
    EXPECT_EQ(Refusals(watch, Played(1), 0, c.late_ms), c.told) << c.late_ms << " ms late";
  }
}

TEST(RefusalSignalWatch, ATonesSetAgainIsNoNewNote) {
  RefusalSignalWatch watch;
  EXPECT_FALSE(watch.ToneSet(392, 0));
  EXPECT_FALSE(watch.ToneSet(392, 50));
  EXPECT_TRUE(watch.ToneSet(262, 100));
  EXPECT_FALSE(watch.ToneSet(262, 150));
}

}  // namespace
