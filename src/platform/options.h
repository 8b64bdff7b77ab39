// The platform's own command-line options, taken out before the system sees its command line.
#pragma once

#include <string>

#include "platform/machine.h"

struct ParsedCommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  MachineOptions options;
  bool desktop = false;  // --desktop: started from the desktop menu, work in DesktopFolder
  std::string error;     // Action::Error: what is wrong
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

// The text of --help.
std::string UsageText();
