#include "web/web_speaker.h"

#include <algorithm>

#include "emulated_pc/pc_keyboard.h"

void WebToneTimeline::SetTone(uint32_t hz, double program_ms, double audio_ms,
                              std::vector<ToneChange>& out) {
  Waited(program_ms);
  if (hz == hz_) return;
  // A change can never be heard earlier than now; one that starts from silence waits for
  // the cushion, unless what was laid out before already ends later.
  end_ms_ = std::max(end_ms_, audio_ms + (hz_ == 0 ? kCushionMs : 0));
  out.push_back({end_ms_, hz});
  hz_ = hz;
}

double WebToneTimeline::SleepDeadline(uint32_t ms, double program_ms) {
  // A wait that begins long after the last one ended starts from now.
  const double start = program_ms - deadline_ms_ < kCushionMs ? deadline_ms_ : program_ms;
  deadline_ms_ = start + ms;
  return deadline_ms_;
}

void WebToneTimeline::Sleep(uint32_t ms, double program_ms_after) {
  // The note lasts what the program asked for, not what the page's timers gave it.
  end_ms_ += ms;
  program_ms_ = program_ms_after;
}

void WebToneTimeline::Waited(double program_ms) {
  if (hz_ != 0 && program_ms > program_ms_) end_ms_ += program_ms - program_ms_;
  program_ms_ = program_ms;
}

void WebToneTimeline::Beep(double audio_ms, std::vector<ToneChange>& out) {
  if (hz_ != 0 || end_ms_ > audio_ms) return;
  out.push_back({audio_ms, kFullBufferBeepHz});
  out.push_back({audio_ms + kFullBufferBeepMs, 0});
  end_ms_ = audio_ms + kFullBufferBeepMs;
}
