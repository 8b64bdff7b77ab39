#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace {

// The note sounding now, if any: when it began and at what frequency.
bool sounding = false;
uint64_t note_start_ms = 0;
uint16_t note_frequency_hz = 0;

// The tone log of --tones, open for appending for the whole run; null without one.
FILE* tone_log = nullptr;
bool tone_log_failed = false;
int tone_log_errno = 0;  // why the tone log failed first

void ToneLogFailed() {
  if (!tone_log_failed) tone_log_errno = errno;
  tone_log_failed = true;
}

void EndNote() {
  if (!sounding) return;
  sounding = false;
  Machine& machine = TheMachine();
  const uint64_t now_ms = machine.frontend->NowMs();
  if (tone_log != nullptr &&
      std::fprintf(tone_log, "%llu %u %llu\n", static_cast<unsigned long long>(note_start_ms),
                   static_cast<unsigned>(note_frequency_hz),
                   static_cast<unsigned long long>(now_ms - note_start_ms)) < 0) {
    ToneLogFailed();
  }
  if (!machine.options.mute) machine.frontend->SetTone(0);
}

}  // namespace

void ResetSpeaker() {
  sounding = false;
  if (tone_log != nullptr) std::fclose(tone_log);
  tone_log = nullptr;
  tone_log_failed = false;
  tone_log_errno = 0;
  const std::string& path = TheMachine().options.tones_path;
  if (!path.empty()) {
    tone_log = std::fopen(path.c_str(), "a");
    if (tone_log == nullptr) {
      ToneLogFailed();
      std::cerr << "kvor: cannot open the tone log " << path << ": " << std::strerror(errno)
                << "\n";
    }
  }
}

bool FinishSpeaker() {
  EndNote();
  if (tone_log != nullptr && std::fclose(tone_log) != 0) ToneLogFailed();
  tone_log = nullptr;
  if (tone_log_failed) {
    std::cerr << "kvor: the tone log " << TheMachine().options.tones_path
              << " is incomplete: " << std::strerror(tone_log_errno != 0 ? tone_log_errno : EIO)
              << "\n";
  }
  return !tone_log_failed;
}

void StartSpeaker(uint16_t frequency_hz) {
  EndNote();
  if (frequency_hz == 0) return;  // no square wave has 0 Hz: the speaker stays silent
  Machine& machine = TheMachine();
  sounding = true;
  note_start_ms = machine.frontend->NowMs();
  note_frequency_hz = frequency_hz;
  if (!machine.options.mute) machine.frontend->SetTone(frequency_hz);
}

void StopSpeaker() {
  EndNote();
}

void WaitMilliseconds(uint16_t count_ms) {
  TheMachine().frontend->Sleep(count_ms);
}
