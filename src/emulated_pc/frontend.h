// The interface between the emulated PC and what shows it: a window or the headless runner.
//
// The system's code never sees a frontend. The platform services call it when the program
// waits (for a key or for time to pass), when the speaker changes and when the program ends;
// the frontend reads the screen, the console and the keyboard buffer from the machine state
// (emulated_pc/machine.h) and presents them when they changed.
#pragma once

#include <cstdint>
#include <string_view>

// How far behind the program's clock a tone that starts from silence sounds, in the window
// and the web page: the next note of a signal is then always queued before the sound device
// needs it, even when drawing a frame or the host's scheduler holds the program up a while.
inline constexpr uint32_t kToneCushionMs = 20;

// The speaker's square wave in the window and the web page: its level as a share of full
// scale (a quarter is loud enough, less a little), and how long the ramp lasts that starts
// and stops it, so that neither edge clicks.
inline constexpr double kSpeakerLevel = 6000.0 / 32768;
inline constexpr uint32_t kSpeakerRampMs = 1;

class Frontend {
 public:
  virtual ~Frontend() = default;

  // The program needs a key, the keyboard buffer is empty and no script key is left.
  // Returns once a key waits (`TypedKeyWaiting()`: in the keyboard buffer or a paste), or
  // ends the program (`ProgramExit`).
  virtual void WaitForKey() = 0;

  // Shows what the program has drawn so far, before work that keeps the program from its
  // next wait for a while (the recovery copy's write, a sync to the disk): a frontend that
  // shows the screen only as it waits shows it now, so that the answer to the last key does
  // not wait for that work.
  virtual void ShowDrawing() {}

  // Time passes: returns after `ms` milliseconds, real or virtual.
  virtual void Sleep(uint32_t ms) = 0;

  // Milliseconds since the machine started, on the clock that `Sleep` advances.
  virtual uint64_t NowMs() = 0;

  // True when that clock is virtual: a Sleep of any length returns at once, so that a long
  // wait costs no more than a short one.
  virtual bool ClockIsVirtual() const { return false; }

  // The speaker: a square wave of `hz`, or silence for 0. A frontend that sounds it plays a
  // tone that starts from silence kToneCushionMs behind the program's clock.
  virtual void SetTone(uint32_t hz) = 0;

  // The speaker goes to `hz` (0: silence), sounded or not: under --mute too, where SetTone
  // is not called, for a signal keeps its timing there. For a frontend that tells signals
  // by their notes (the web page's word for a refused key).
  virtual void SpeakerSet(uint32_t /*hz*/) {}

  // True for a frontend that shows the screen as text as well (the web page's mirror for
  // screen readers, from CurrentScreenText): only then does the graphics library note the
  // texts it draws, which would otherwise be most of the drawing of a key.
  virtual bool ShowsScreenText() const { return false; }

  // Bytes written to the text console, as the program wrote them (CR LF line ends).
  virtual void ConsoleOutput(std::string_view /*bytes*/) {}

  // Bytes that the printer took, in their order, whatever its destination: the run's
  // printer stream.
  virtual void PrinterOutput(std::string_view /*bytes*/) {}
  // A print job (a printout of the system's) has ended: `printed` when the printer took all
  // of it, false when it was refused.
  virtual void PrintJobEnded(bool /*printed*/) {}

  // The program ends with `exit_code`; `error_report` is true when a run-time error report
  // stands on the console, which a window keeps on view until a key or the close button.
  // False when the frontend's own output (the console on standard output) is incomplete;
  // it has said why on standard error.
  virtual bool Finish(int /*exit_code*/, bool /*error_report*/) { return true; }
};
