// The headless frontend: no window and no sound; keys only from the key script; time is
// virtual; the console goes to a stream (standard output), one '\n' per line end.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>

#include "platform/frontend.h"

class HeadlessFrontend : public Frontend {
 public:
  explicit HeadlessFrontend(std::ostream& console_out) : console_out_(console_out) {}

  // The script is used up: the run ends with kScriptEndedExitCode.
  void WaitForKey() override;
  void Sleep(uint32_t ms) override { now_ms_ += ms; }
  uint64_t NowMs() override { return now_ms_; }
  void SetTone(uint32_t /*hz*/) override {}
  void ConsoleOutput(std::string_view bytes) override;
  void Finish(int exit_code, bool error_report) override;

 private:
  std::ostream& console_out_;
  uint64_t now_ms_ = 0;  // the virtual clock, advanced only by Sleep
};
