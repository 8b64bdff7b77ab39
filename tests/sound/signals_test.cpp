// Every signal's notes and lengths, read from the tone log.
#include "sound/signals.h"

#include <gtest/gtest.h>

#include <cmath>

#include "emulated_pc/dos.h"
#include "support/headless_machine.h"

namespace {

using Note = LoggedNote;

// The exponent puts 440 Hz at index 10 and makes each step a semitone: index 1 lies nine steps
// below, 261.63 rounded to 262, and index 13 three above, 523.25 rounded to 523.
TEST(ToneTable, IsTheEqualTemperedOctaveFromMiddleC) {
  for (int k = 1; k <= 13; ++k) {
    EXPECT_EQ(ToneTable[k], std::lround(440.0 * std::pow(2.0, (k - 10) / 12.0))) << k;
  }
  EXPECT_EQ(ToneTable[1], 262);
  EXPECT_EQ(ToneTable[13], 523);
}

struct SignalCase {
  uint8_t n;
  std::vector<unsigned> hz;
};

// GoogleTest calls this to print a case's parameter; the int conversion makes the uint8_t come out
// as a number and not as a character.
void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << "signal " << int{c.n};
}

class SignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalTest, PlaysItsNotesBackToBackFor100MsEach) {
  const std::vector<Note> notes = TonesPlayed([] { Signal(GetParam().n); });
  std::vector<Note> expected;
  for (size_t i = 0; i < GetParam().hz.size(); ++i) {
    // Note i starts at i * 100 ms, so signal 0 must log 262 Hz at 0 and 392 Hz at 100, with no gap
    // between them.
    expected.push_back({i * 100, GetParam().hz[i], 100});
  }
  EXPECT_EQ(notes, expected) << "signal " << int{GetParam().n};
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, SignalTest,
    ::testing::Values(
        SignalCase{0, {262, 392}}, SignalCase{1, {392, 262}},
        SignalCase{2, {262, 294, 330, 349, 392, 440, 494, 523}},
        SignalCase{3, {523, 494, 440, 392, 349, 330, 294, 262}},
        SignalCase{4, {262, 277, 294, 311, 330, 349, 370, 392, 415, 440, 466, 494, 523}},
        SignalCase{5, {523, 494, 466, 440, 415, 392, 370, 349, 330, 311, 294, 277, 262}},
        SignalCase{6, {262, 330, 392, 523}}, SignalCase{7, {523, 392, 330, 262}},
        SignalCase{8, {262, 294, 311, 349, 392, 415, 494, 523}},
        SignalCase{9, {523, 494, 415, 392, 349, 311, 294, 262}},
        SignalCase{10, {262, 311, 392, 523}}, SignalCase{11, {523, 392, 311, 262}}));

TEST(Signal, AboveElevenPlaysNothingAndTakesNoTime) {
  // Starts at 1 so that a body that never ran cannot pass the check for 0.
  uint64_t elapsed = 1;
  const std::vector<Note> notes = TonesPlayed([&elapsed] {
    const uint64_t start = TheMachine().frontend->NowMs();
    Signal(12);
    Signal(255);
    elapsed = TheMachine().frontend->NowMs() - start;
  });
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(elapsed, 0u);
}

TEST(Signal, ReturnsWhenTheLastNoteHasEndedWithTheSpeakerSilent) {
  uint64_t elapsed = 0;
  const std::vector<Note> notes = TonesPlayed([&elapsed] {
    Signal(2);
    elapsed = TheMachine().frontend->NowMs();
    // A tone left on would last through this wait, and the last note would then end later than 8 *
    // 100 = 800 ms.
    WaitMilliseconds(500);  // nothing sounds after the signal
  });
  EXPECT_EQ(elapsed, 800u);
  ASSERT_EQ(notes.size(), 8u);
  EXPECT_EQ(notes.back().start_ms + notes.back().length_ms, 800u);
}

}  // namespace
