/*
 * Sounds one note at a time through the frontend and appends a line to the tone log, if one is
 * open, when the note ends. Start time and frequency wait in the machine's Speaker until EndNote
 * works out the length. A log failure ends the logging but not the sound, and FinishSpeaker
 * reports it.
 */
#include "emulated_pc/speaker.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "emulated_pc/dos.h"
#include "emulated_pc/machine.h"
#include "host/host.h"
#include "host/output_file.h"

namespace {

Speaker& Spk() {
  return TheMachine().speaker;
}

// Call this straight after the failing call, while errno is still its own; a later failure does
// not replace the first errno.
void ToneLogFailed() {
  Speaker& speaker = Spk();
  if (!speaker.tone_log_failed) speaker.tone_log_errno = errno;
  speaker.tone_log_failed = true;
}

void EndNote() {
  Speaker& speaker = Spk();
  if (!speaker.sounding) return;
  speaker.sounding = false;
  Machine& machine = TheMachine();
  const uint64_t now_ms = machine.frontend->NowMs();
  if (speaker.tone_log.fd >= 0 && !speaker.tone_log_failed) {
    // A line goes whole or not at all: the log keeps whole lines, those of the notes
    // before a failure.
    char line[64];
    // A 440 Hz note from 1000 ms to 1250 ms gives "1000 440 250". The longest line is 48
    // characters, so it fits.
    const int length = std::snprintf(
        line, sizeof line, "%llu %u %llu\n", static_cast<unsigned long long>(speaker.note_start_ms),
        static_cast<unsigned>(speaker.note_frequency_hz),
        static_cast<unsigned long long>(now_ms - speaker.note_start_ms));
    if (!AppendPiece(speaker.tone_log, std::string_view(line, static_cast<size_t>(length)))) {
      ToneLogFailed();
    }
    EndPiece(speaker.tone_log);
  }
  // SpeakerSet is told even when muted; only SetTone depends on the option.
  machine.frontend->SpeakerSet(0);
  if (!machine.options.mute) machine.frontend->SetTone(0);
}

}  // namespace

void ResetSpeaker() {
  Speaker& speaker = Spk();
  // Cleared without EndNote, so a note still sounding gets no log line.
  speaker.sounding = false;
  CloseAppended(speaker.tone_log);
  speaker.tone_log_failed = false;
  speaker.tone_log_errno = 0;
  const std::string& path = TheMachine().options.tones_path;
  if (!path.empty()) {
    // Appended to, never emptied; a FIFO without a reader is refused, not waited for.
    if (!OpenAppended(path, AppendStart::Keep, speaker.tone_log)) {
      ToneLogFailed();
      std::cerr << "kvor: cannot open the tone log " << path << ": " << std::strerror(errno)
                << "\n";
    }
  }
}

bool FinishSpeaker() {
  Speaker& speaker = Spk();
  // Before the close, so that the last note still reaches the log.
  EndNote();
  if (!CloseAppended(speaker.tone_log)) ToneLogFailed();
  if (speaker.tone_log_failed) {
    std::cerr << "kvor: the tone log " << TheMachine().options.tones_path
              << " is incomplete: " << HostErrorText(speaker.tone_log_errno) << "\n";
  }
  return !speaker.tone_log_failed;
}

void StartSpeaker(uint16_t frequency_hz) {
  Speaker& speaker = Spk();
  // Repeating the same frequency also ends the old note, giving two log lines.
  EndNote();
  if (frequency_hz == 0) return;  // no square wave has 0 Hz: the speaker stays silent
  Machine& machine = TheMachine();
  speaker.sounding = true;
  speaker.note_start_ms = machine.frontend->NowMs();
  speaker.note_frequency_hz = frequency_hz;
  machine.frontend->SpeakerSet(frequency_hz);
  if (!machine.options.mute) machine.frontend->SetTone(frequency_hz);
}

void StopSpeaker() {
  EndNote();
}

void WaitMilliseconds(uint16_t count_ms) {
  TheMachine().frontend->Sleep(count_ms);
}
