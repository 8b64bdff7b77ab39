// The platform's own command-line options, taken out before the system sees its command line.
#pragma once

#include <string>

#include "platform/machine.h"

struct ParsedCommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  MachineOptions options;
  std::string error;  // Action::Error: what is wrong
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

// The text of --help.
std::string UsageText();
