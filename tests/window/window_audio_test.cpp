#include "window/window_audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "emulated_pc/dos.h"
#include "emulated_pc/machine.h"
#include "run/machine_run.h"
#include "window/window_frontend.h"

namespace {

constexpr int kRate = 48000;
constexpr int kSamplesPerMs = kRate / 1000;

// A stretch of samples of one sign: half a period of the square wave, or a silence (0).
struct Run {
  size_t start;
  size_t length;
  int sign;
};

std::vector<Run> SignRuns(const std::vector<int16_t>& samples) {
  std::vector<Run> runs;
  for (size_t i = 0; i < samples.size(); ++i) {
    const int sign = samples[i] > 0 ? 1 : samples[i] < 0 ? -1 : 0;
    if (runs.empty() || runs.back().sign != sign) {
      runs.push_back({i, 1, sign});
    } else {
      ++runs.back().length;
    }
  }
  return runs;
}

// A note as heard: where it starts and ends (in samples) and its frequency, from the
// half-periods between its zero crossings.
struct HeardNote {
  size_t start;
  size_t end;
  double hz;
};

// Splits the sound into notes: a silence ends a note, and so does a half-period whose
// length differs by more than a tenth from the note's first full one.
std::vector<HeardNote> HeardNotes(const std::vector<int16_t>& samples) {
  std::vector<HeardNote> notes;
  const std::vector<Run> runs = SignRuns(samples);
  size_t i = 0;
  while (i < runs.size()) {
    if (runs[i].sign == 0) {
      ++i;
      continue;
    }
    // The first and last half-periods are cut by the start and the stop, so the note's
    // own half-period is that of the run after the first.
    const size_t first = i;
    const double half = static_cast<double>(
        i + 1 < runs.size() && runs[i + 1].sign != 0 ? runs[i + 1].length : runs[i].length);
    size_t last = i;
    size_t half_periods = 0;
    size_t full_samples = 0;
    while (last + 1 < runs.size() && runs[last + 1].sign != 0 &&
           std::fabs(static_cast<double>(runs[last + 1].length) - half) <= half / 10 + 1) {
      ++last;
      if (last + 1 < runs.size() && runs[last + 1].sign != 0) {
        ++half_periods;
        full_samples += runs[last].length;
      }
    }
    // A change of pitch lands inside one half-period, and a stop cuts the last one short:
    // either way that half-period goes with the note before.
    if (last + 1 < runs.size() && runs[last + 1].sign != 0) ++last;
    const double mean_half =
        half_periods > 0 ? static_cast<double>(full_samples) / static_cast<double>(half_periods)
                         : half;
    notes.push_back(
        {runs[first].start, runs[last].start + runs[last].length, kRate / (2.0 * mean_half)});
    i = last + 1;
  }
  return notes;
}

struct ExpectedNote {
  uint16_t hz;
  uint16_t ms;
};

// A note's pitch within 1 %, its length within a half-period of the lower pitch at either
// end plus the millisecond of the fade-out.
void ExpectNotes(const std::vector<HeardNote>& heard, const std::vector<ExpectedNote>& expected,
                 const char* what) {
  ASSERT_EQ(heard.size(), expected.size()) << what;
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_NEAR(heard[k].hz, expected[k].hz, expected[k].hz / 100.0) << what << ", note " << k;
    const double slack = kRate / (2.0 * 262) + kSamplesPerMs;
    EXPECT_NEAR(static_cast<double>(heard[k].end - heard[k].start),
                static_cast<double>(expected[k].ms) * kSamplesPerMs, slack)
        << what << ", note " << k;
  }
}

std::vector<int16_t> RenderAll(ToneTimeline& timeline) {
  std::vector<int16_t> samples;
  int16_t block[1000];
  while (size_t count = timeline.Render(block, sizeof block / sizeof block[0])) {
    samples.insert(samples.end(), block, block + count);
  }
  return samples;
}

TEST(SquareWave, StartsAndStopsWithARampInsteadOfAClick) {
  ToneTimeline timeline(kRate);
  timeline.SetTone(440);
  timeline.Advance(100);
  timeline.SetTone(0);
  const std::vector<int16_t> samples = RenderAll(timeline);
  // 100 ms of tone and a fade-out of one millisecond after it.
  ASSERT_EQ(samples.size(), static_cast<size_t>(101 * kSamplesPerMs));
  EXPECT_TRUE(timeline.Idle());
  EXPECT_LT(std::abs(samples.front()), SquareWave::kAmplitude / 20);
  EXPECT_LT(std::abs(samples.back()), SquareWave::kAmplitude / 20);
  for (int i = 1; i < kSamplesPerMs; ++i) {
    EXPECT_GE(std::abs(samples[i]), std::abs(samples[i - 1])) << "fade-in, sample " << i;
  }
  for (size_t i = samples.size() - kSamplesPerMs + 1; i < samples.size(); ++i) {
    EXPECT_LE(std::abs(samples[i]), std::abs(samples[i - 1])) << "fade-out, sample " << i;
  }
  for (size_t i = kSamplesPerMs; i < 100 * kSamplesPerMs; ++i) {
    ASSERT_EQ(std::abs(samples[i]), SquareWave::kAmplitude) << "full level, sample " << i;
  }
}

// A signal's notes follow each other with no pause and no fade between them; a rest stays
// a rest of its own length.
TEST(SquareWave, NotesAndRestsKeepTheirLengths) {
  ToneTimeline timeline(kRate);
  for (const uint32_t hz : {262u, 330u, 392u, 523u}) {
    timeline.SetTone(hz);
    timeline.Advance(100);
  }
  timeline.SetTone(0);
  timeline.Advance(50);
  timeline.SetTone(494);
  timeline.Advance(100);
  timeline.SetTone(0);
  const std::vector<int16_t> samples = RenderAll(timeline);
  const std::vector<HeardNote> heard = HeardNotes(samples);
  ExpectNotes(heard, {{262, 100}, {330, 100}, {392, 100}, {523, 100}, {494, 100}}, "timeline");
  ASSERT_EQ(heard.size(), 5u);
  EXPECT_EQ(heard[0].start, 0u);
  for (size_t k = 1; k < 4; ++k) EXPECT_EQ(heard[k].start, heard[k - 1].end);
  EXPECT_EQ(heard[4].start, static_cast<size_t>(450 * kSamplesPerMs));
}

// Time passes in whole milliseconds; the fractions of a sample add up instead of getting lost.
TEST(SquareWave, MillisecondsAddUpToExactSampleCounts) {
  ToneTimeline timeline(44100);
  timeline.SetTone(300);
  for (int i = 0; i < 1000; ++i) timeline.Advance(1);
  timeline.SetTone(0);
  EXPECT_EQ(RenderAll(timeline).size(), 44100u + 44u);
}

// The whole way: the program's speaker calls, the window frontend, SDL's audio queue and
// its file output (the disk driver), read back.
TEST(WindowSpeaker, SignalsThroughSdlAudio) {
  const std::string path = std::string(::testing::TempDir()) + "window_speaker.raw";
  std::remove(path.c_str());
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
  SDL_setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  // The file device takes its samples a little slower than real time, so a busy test
  // machine never lets the queue run dry in the middle of a note.
  SDL_setenv("SDL_DISKAUDIODELAY", "7", 1);

  MachineOptions options;
  std::string error;
  std::unique_ptr<Frontend> frontend = CreateWindowFrontend(options, error);
  ASSERT_NE(frontend, nullptr) << error;
  StartMachine(options, std::move(frontend));
  // The C major chord up, a rest, then the falling fifth, as the signals play them.
  constexpr uint16_t kChordUp[] = {262, 330, 392, 523};
  constexpr uint16_t kFifthDown[] = {392, 262};
  for (const uint16_t hz : kChordUp) {
    StartSpeaker(hz);
    WaitMilliseconds(100);
    StopSpeaker();
  }
  WaitMilliseconds(300);
  for (const uint16_t hz : kFifthDown) {
    StartSpeaker(hz);
    WaitMilliseconds(100);
    StopSpeaker();
  }
  // Silence while the slow device catches up with what was queued.
  WaitMilliseconds(800);
  FinishMachine(ProgramExit{});
  TheMachine().frontend.reset();

  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::vector<int16_t> samples;
  int16_t sample;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
  const std::vector<HeardNote> heard = HeardNotes(samples);
  ExpectNotes(heard, {{262, 100}, {330, 100}, {392, 100}, {523, 100}, {392, 100}, {262, 100}},
              "disk audio");
  ASSERT_EQ(heard.size(), 6u);
  for (size_t k : {1, 2, 3, 5}) EXPECT_EQ(heard[k].start, heard[k - 1].end) << "note " << k;
  // The rest: from the end of the chord's last note (fade-out included) to the next note.
  EXPECT_NEAR(static_cast<double>(heard[4].start - heard[3].end), 300.0 * kSamplesPerMs,
              2.0 * kSamplesPerMs);
  // Nothing sounds after the last note: no old samples are played again.
  for (size_t i = heard[5].end; i < samples.size(); ++i) ASSERT_EQ(samples[i], 0) << i;
}

}  // namespace
