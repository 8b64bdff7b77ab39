/*
 * Replays scripted program steps against the web speaker's tone timeline and compares the tone
 * changes it schedules with expected text. Both clocks are plain numbers passed in by the tests,
 * so no audio plays and no real time passes. Play runs one table row on a fresh timeline; the last
 * test calls the timeline itself, asking for a deadline before it reports each wake.
 */
#include "web/web_speaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One thing the program does, at `program_ms` on its clock, with the audio clock at
// `audio_ms`.
struct Step {
  // Tone uses all the fields below, Sleep only value and program_ms, Wait only program_ms, and
  // Beep only audio_ms; the rows put 0 in the others. For Sleep and Wait, program_ms is when the
  // wait ended.
  enum Kind { Tone, Sleep, Wait, Beep } kind;
  uint32_t value;  // Tone: hz; Sleep: ms asked for
  double program_ms;
  double audio_ms;
};

std::string Play(const std::vector<Step>& steps) {
  WebToneTimeline timeline;
  std::vector<ToneChange> changes;
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::Tone:
        timeline.SetTone(step.value, step.program_ms, step.audio_ms, changes);
        break;
      case Step::Sleep:
        // The length asked for sets the note's length, not the one measured: a 100 ms wait that
        // ends at 115 still puts the next note at 1120, 100 after the first at 1020.
        timeline.Sleep(step.value, step.program_ms);
        break;
      case Step::Wait:
        // No length was asked for here, so the measured time counts: a tone placed at 1020 and
        // held while the program clock goes from 0 to 500 ends at 1520.
        timeline.Waited(step.program_ms);
        break;
      case Step::Beep:
        timeline.Beep(step.audio_ms, changes);
        break;
    }
  }
  std::string out;
  for (const ToneChange& change : changes) {
    out += std::to_string(static_cast<int>(change.at_ms)) + ":" + std::to_string(change.hz) + " ";
  }
  // Drops the last separator; pop_back on an empty string is undefined, hence the check.
  if (!out.empty()) out.pop_back();
  return out;
}

struct TimelineCase {
  const char* name;
  std::vector<Step> steps;
  const char* changes;  // "AT_MS:HZ ..." on the audio clock
};

TEST(WebToneTimeline, NotesLastWhatTheProgramWaited) {
  const TimelineCase cases[] = {
      {"a note from silence starts after the cushion and lasts its wait",
       {{Step::Tone, 262, 0, 1000}, {Step::Sleep, 100, 100, 0}, {Step::Tone, 0, 100, 1100}},
       "1020:262 1120:0"},
      {"a signal's notes join when the page holds the program up less than the cushion",
       {{Step::Tone, 262, 0, 1000},
        {Step::Sleep, 100, 115, 0},  // the timer gave 115 ms for 100
        {Step::Tone, 330, 115, 1115},
        {Step::Sleep, 100, 205, 0},  // the next wait was shorter, to end at 200
        {Step::Tone, 0, 205, 1205}},
       "1020:262 1120:330 1220:0"},
      {"a rest between notes keeps the rhythm",
       {{Step::Tone, 262, 0, 1000},
        {Step::Sleep, 100, 100, 0},
        {Step::Tone, 0, 100, 1100},
        {Step::Sleep, 50, 150, 0},
        {Step::Tone, 262, 150, 1150}},
       "1020:262 1120:0 1170:262"},
      {"a note that sounds while the program waits for a key lasts the wait",
       {{Step::Tone, 440, 0, 1000}, {Step::Wait, 0, 500, 0}, {Step::Tone, 0, 500, 1500}},
       "1020:440 1520:0"},
      {"after a long silence a note starts from now again",
       {{Step::Tone, 262, 0, 1000},
        {Step::Sleep, 100, 100, 0},
        {Step::Tone, 0, 100, 1100},
        {Step::Tone, 262, 5000, 6000}},
       "1020:262 1120:0 6020:262"},
      {"a change can never be placed in the past",
       {{Step::Tone, 262, 0, 1000}, {Step::Sleep, 10, 10, 0}, {Step::Tone, 330, 500, 2000}},
       "1020:262 2000:330"},
      {"setting the tone in force again changes nothing",
       {{Step::Tone, 262, 0, 1000}, {Step::Tone, 262, 0, 1000}},
       "1020:262"},
      {"the full buffer's beep in silence", {{Step::Beep, 0, 0, 3000}}, "3000:896 3040:0"},
      {"no beep over a tone, nor over one still to come",
       {{Step::Tone, 262, 0, 1000},
        {Step::Beep, 0, 0, 1000},
        {Step::Sleep, 100, 100, 0},
        {Step::Tone, 0, 100, 1100},
        {Step::Beep, 0, 0, 1100}},
       "1020:262 1120:0"},
      {"a note after a beep waits for its end",
       {{Step::Beep, 0, 0, 3000}, {Step::Tone, 262, 0, 3010}},
       "3000:896 3040:0 3040:262"},
  };
  for (const TimelineCase& c : cases) {
    EXPECT_EQ(Play(c.steps), c.changes) << c.name;
  }
}

TEST(WebToneTimeline, WaitsInARowDoNotDrift) {
  WebToneTimeline timeline;
  EXPECT_EQ(timeline.SleepDeadline(100, 0), 100);
  timeline.Sleep(100, 115);  // woken late
  // Counted from the deadline at 100, not from the wake at 115, so this wait has only 85 ms left
  // to run.
  EXPECT_EQ(timeline.SleepDeadline(100, 115), 200) << "the late wake shortens the next wait";
  timeline.Sleep(100, 201);
  // Carrying on from the deadline at 200 would give 250, which is long past at 5000.
  EXPECT_EQ(timeline.SleepDeadline(50, 5000), 5050) << "a wait long after starts from now";
}

}  // namespace
