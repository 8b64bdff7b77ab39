// The visual bell's timing: on while the speaker sounds, at least 100 ms from when it came on,
// and the wait that a frontend gives it to go out.
#include "beyond_pc/visual_bell.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct BellStep {
  uint64_t at_ms;
  bool ring;      // the frontend's own beep at this moment, before the look
  bool sounding;  // the speaker, as the frontend finds it when it presents
  bool shown;     // what Shown gives
  int ms_to_end;  // what MsToEnd gives then
};

struct BellCase {
  const char* what;
  std::vector<BellStep> steps;
};

TEST(VisualBell, ShowsWhileTheSpeakerSoundsAndAtLeastItsLeastTime) {
  const BellCase cases[] = {
      {"a signal of two notes, longer than the least time",
       {{1000, false, true, true, -1},
        {1100, false, true, true, -1},  // the second note follows without a gap
        {1199, false, true, true, -1},
        {1200, false, false, false, -1}}},
      {"a note cut short keeps the bell its least time",
       {{0, false, true, true, -1},
        {30, false, false, true, 70},
        {99, false, false, true, 1},
        {100, false, false, false, -1}}},
      {"a look that comes late still puts it out at once",
       {{0, false, true, true, -1}, {30, false, false, true, 70}, {500, false, false, false, -1}}},
      {"the keyboard's beep",
       {{10, true, false, true, 100},
        {60, false, false, true, 50},
        {110, false, false, false, -1}}},
      {"a beep while a signal shows lengthens nothing",
       {{0, false, true, true, -1}, {150, true, true, true, -1}, {160, false, false, false, -1}}},
      {"the next signal lights it again",
       {{0, false, true, true, -1},
        {200, false, false, false, -1},
        {250, false, true, true, -1},
        {260, false, false, true, 90}}},
      {"nothing sounds", {{0, false, false, false, -1}, {5000, false, false, false, -1}}},
  };
  for (const BellCase& c : cases) {
    VisualBell bell;
    for (const BellStep& step : c.steps) {
      if (step.ring) bell.Ring(step.at_ms);
      EXPECT_EQ(bell.Shown(step.sounding, step.at_ms), step.shown)
          << c.what << " at " << step.at_ms;
      EXPECT_EQ(bell.MsToEnd(step.sounding, step.at_ms), step.ms_to_end)
          << c.what << " at " << step.at_ms;
    }
  }
}

}  // namespace
