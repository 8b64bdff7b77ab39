#include "window/window_audio.h"

#include <algorithm>

#include "emulated_pc/frontend.h"
#include "emulated_pc/pc_keyboard.h"

namespace {

constexpr int kSampleRateHz = 48000;
// Samples per device buffer: about 5 ms, so that a tone starts soon after it is asked for.
constexpr Uint16 kDeviceBufferSamples = 256;
// The most the queue holds: what the program has waited for, rendered as the device
// takes it, so that a long silent wait does not pile up samples.
constexpr uint32_t kQueueLimitMs = 100;
// How little may be left in the queue before a switched-off tone's fade-out is added.
constexpr uint32_t kFadeMarginMs = 8;

}  // namespace

SquareWave::SquareWave(int sample_rate_hz)
    : sample_rate_hz_(sample_rate_hz),
      ramp_samples_(std::max(1, sample_rate_hz * static_cast<int>(kSpeakerRampMs) / 1000)) {}

void SquareWave::SetFrequency(uint32_t hz) {
  target_hz_ = hz;
  if (hz != 0) {
    if (ramp_position_ == 0) phase_ = 0.0;  // every tone starts at the same point of its period
    sounding_hz_ = hz;
  }
}

void SquareWave::Render(int16_t* out, size_t count) {
  const int target_position = target_hz_ != 0 ? ramp_samples_ : 0;
  const double step_phase = static_cast<double>(sounding_hz_) / sample_rate_hz_;
  for (size_t i = 0; i < count; ++i) {
    if (ramp_position_ < target_position) {
      ++ramp_position_;
    } else if (ramp_position_ > target_position) {
      --ramp_position_;
    }
    if (ramp_position_ == 0) {
      out[i] = 0;
      continue;
    }
    const int level = phase_ < 0.5 ? kAmplitude : -kAmplitude;
    out[i] = static_cast<int16_t>(level * ramp_position_ / ramp_samples_);
    phase_ += step_phase;
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
}

ToneTimeline::ToneTimeline(int sample_rate_hz)
    : sample_rate_hz_(sample_rate_hz), wave_(sample_rate_hz) {}

void ToneTimeline::Advance(uint32_t ms) {
  const uint64_t scaled = static_cast<uint64_t>(ms) * sample_rate_hz_ + carry_;
  carry_ = scaled % 1000;
  AdvanceSamples(scaled / 1000);
}

void ToneTimeline::AdvanceSamples(uint64_t samples) {
  if (samples == 0) return;
  if (!segments_.empty() && segments_.back().hz == tone_hz_) {
    segments_.back().samples += samples;
  } else {
    segments_.push_back({tone_hz_, samples});
  }
}

size_t ToneTimeline::Render(int16_t* out, size_t max, bool fade_out) {
  size_t written = 0;
  while (written < max && !segments_.empty()) {
    Segment& segment = segments_.front();
    const size_t count = static_cast<size_t>(std::min<uint64_t>(segment.samples, max - written));
    wave_.SetFrequency(segment.hz);
    wave_.Render(out + written, count);
    written += count;
    segment.samples -= count;
    if (segment.samples == 0) segments_.pop_front();
  }
  // A tone switched off fades out even when no more time has passed yet (the program
  // waits for a key right after a signal), so the last note never ends in a click.
  if (fade_out && written < max && segments_.empty() && tone_hz_ == 0 && !wave_.Silent()) {
    wave_.SetFrequency(0);
    const size_t count = std::min<size_t>(static_cast<size_t>(wave_.RampSamples()), max - written);
    wave_.Render(out + written, count);
    written += count;
  }
  return written;
}

SpeakerOutput::~SpeakerOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SpeakerOutput::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRateHz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kDeviceBufferSamples;
  wanted.callback = nullptr;  // fed through SDL_QueueAudio, which plays silence when dry
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  timeline_ = std::make_unique<ToneTimeline>(obtained.freq);
  limit_samples_ = static_cast<uint32_t>(obtained.freq) * kQueueLimitMs / 1000;
  cushion_samples_ = static_cast<uint32_t>(obtained.freq) * kToneCushionMs / 1000;
  fade_margin_samples_ = static_cast<uint32_t>(obtained.freq) * kFadeMarginMs / 1000;
  buffer_.resize(limit_samples_);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SpeakerOutput::SetTone(uint32_t hz) {
  if (device_ == 0) return;
  if (hz != 0 && timeline_->Idle()) {
    // From silence: whatever little is still queued, plus silence, makes the cushion.
    const uint32_t queued = QueuedSamples();
    if (queued < cushion_samples_) {
      timeline_->SetTone(0);
      timeline_->AdvanceSamples(cushion_samples_ - queued);
    }
  }
  timeline_->SetTone(hz);
  Pump();
}

void SpeakerOutput::Advance(uint32_t ms) {
  if (device_ == 0) return;
  timeline_->Advance(ms);
  Pump();
}

uint32_t SpeakerOutput::QueuedSamples() const {
  return static_cast<uint32_t>(SDL_GetQueuedAudioSize(device_) / sizeof(int16_t));
}

void SpeakerOutput::Pump() {
  if (device_ == 0) return;
  const uint32_t queued = QueuedSamples();
  if (queued >= limit_samples_) return;
  // A tone switched off fades out only when the queue is about to run dry: until then the
  // program may still start the next note, which must follow with no dip between.
  const size_t count =
      timeline_->Render(buffer_.data(), limit_samples_ - queued, queued < fade_margin_samples_);
  if (count > 0) {
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(count * sizeof(int16_t)));
  }
}

void SpeakerOutput::Beep() {
  if (device_ == 0 || timeline_->Tone() != 0) return;
  timeline_->SetTone(kFullBufferBeepHz);
  timeline_->Advance(kFullBufferBeepMs);
  timeline_->SetTone(0);
  Pump();
}

void SpeakerOutput::Close(uint32_t max_ms) {
  if (device_ == 0) return;
  const uint64_t deadline = SDL_GetTicks64() + max_ms;
  while (SDL_GetTicks64() < deadline &&
         (!timeline_->Idle() || SDL_GetQueuedAudioSize(device_) > 0)) {
    Pump();
    SDL_Delay(1);
  }
  // The device's own buffer still holds the last few milliseconds.
  SDL_Delay(static_cast<Uint32>(2 * kDeviceBufferSamples * 1000 / kSampleRateHz + 1));
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}
