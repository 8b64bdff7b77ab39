// The headless frontend: no window and no sound; keys only from the key script; time is
// virtual; the console goes to a stream (standard output), one '\n' per line end.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "emulated_pc/frontend.h"

class HeadlessFrontend : public Frontend {
 public:
  // `console_name` names `console_out` in the message when it cannot be written.
  explicit HeadlessFrontend(std::ostream& console_out, std::string console_name = "standard output")
      : console_out_(console_out), console_name_(std::move(console_name)) {}

  // The script is used up: the run ends with kScriptEndedExitCode.
  void WaitForKey() override;
  void Sleep(uint32_t ms) override { now_ms_ += ms; }
  uint64_t NowMs() override { return now_ms_; }
  bool ClockIsVirtual() const override { return true; }
  void SetTone(uint32_t /*hz*/) override {}
  void ConsoleOutput(std::string_view bytes) override;
  // Flushes the console; false, with the reason on standard error, if it was not all
  // written.
  bool Finish(int exit_code, bool error_report) override;

 private:
  std::ostream& console_out_;
  std::string console_name_;
  int console_errno_ = 0;  // why the console output first failed; 0 while it has not
  uint64_t now_ms_ = 0;    // the virtual clock, advanced only by Sleep
};
