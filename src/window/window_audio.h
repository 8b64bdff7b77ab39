// The window's speaker: the PC speaker's square wave through SDL audio.
//
// The program's tone changes and the time that passes between them (its waits) form a
// timeline; samples are made from it as the audio queue has room, so a note lasts exactly
// as long as the program waited, whatever the jitter of the host's clock. A tone that starts
// from silence plays 20 ms behind the program's clock (plus the device's own 5 ms), which
// keeps a signal's notes joined when the program is held up; nothing more is queued ahead.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "emulated_pc/frontend.h"

// A square wave at kSpeakerLevel that starts and stops with a ramp of kSpeakerRampMs, so that
// neither edge clicks. A change from one frequency to another keeps the phase and needs no
// ramp.
class SquareWave {
 public:
  static constexpr int16_t kAmplitude = static_cast<int16_t>(kSpeakerLevel * 32768);

  explicit SquareWave(int sample_rate_hz);
  // 0 fades the wave out; any other value fades it in or changes its pitch.
  void SetFrequency(uint32_t hz);
  // True once the wave has faded out completely.
  bool Silent() const { return target_hz_ == 0 && ramp_position_ == 0; }
  void Render(int16_t* out, size_t count);
  int RampSamples() const { return ramp_samples_; }

 private:
  int sample_rate_hz_;
  int ramp_samples_;
  uint32_t target_hz_ = 0;
  uint32_t sounding_hz_ = 0;  // the pitch played, kept while fading out
  double phase_ = 0.0;        // 0 to 1 over one period; the first half is high
  int ramp_position_ = 0;     // the level: 0 silent to ramp_samples_ full, moved by the ramps
};

// The speaker's timeline, turned into samples on demand.
class ToneTimeline {
 public:
  explicit ToneTimeline(int sample_rate_hz);
  // The speaker plays `hz` (0: silent) from the current end of the timeline on.
  void SetTone(uint32_t hz) { tone_hz_ = hz; }
  uint32_t Tone() const { return tone_hz_; }
  // `ms` milliseconds pass with the tone in force.
  void Advance(uint32_t ms);
  void AdvanceSamples(uint64_t samples);
  // Renders up to `max` samples of the time that has passed and, with `fade_out`, after
  // the last of it the fade-out of a tone that was switched off. Returns how many it wrote.
  size_t Render(int16_t* out, size_t max, bool fade_out = true);
  // Nothing left to render and the wave silent.
  bool Idle() const { return segments_.empty() && wave_.Silent(); }

 private:
  struct Segment {
    uint32_t hz;
    uint64_t samples;
  };
  int sample_rate_hz_;
  SquareWave wave_;
  uint32_t tone_hz_ = 0;
  std::deque<Segment> segments_;  // time passed but not yet rendered, oldest first
  uint64_t carry_ = 0;            // the fraction of a sample left over by Advance, × 1000
};

// The audio device fed from a ToneTimeline through SDL's audio queue. Without a device
// every call does nothing, so the program runs silently with the same timing.
class SpeakerOutput {
 public:
  SpeakerOutput() = default;
  SpeakerOutput(const SpeakerOutput&) = delete;
  SpeakerOutput& operator=(const SpeakerOutput&) = delete;
  ~SpeakerOutput();

  // Opens the host's default audio output; false with `error` set when there is none.
  bool Open(std::string& error);
  void SetTone(uint32_t hz);
  void Advance(uint32_t ms);
  // Moves due samples into the device's queue, keeping only a little queued ahead.
  void Pump();
  // The short beep of a full keyboard buffer; nothing while a tone sounds.
  void Beep();
  // Lets what is queued play out (at most `max_ms`), then closes the device.
  void Close(uint32_t max_ms);
  // True while a tone is switched on.
  bool Sounding() const { return timeline_ != nullptr && timeline_->Tone() != 0; }
  // True while samples remain to be queued: the queue must then be topped up often.
  bool Busy() const { return timeline_ != nullptr && !timeline_->Idle(); }

 private:
  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<ToneTimeline> timeline_;
  uint32_t QueuedSamples() const;

  std::vector<int16_t> buffer_;
  uint32_t limit_samples_ = 0;
  uint32_t cushion_samples_ = 0;
  uint32_t fade_margin_samples_ = 0;
};
