// The platform's own command-line options, taken out before the system sees its command line.
#pragma once

#include <string>
#include <string_view>

#include "emulated_pc/machine.h"

// The options that the web page gives from its address besides the system's words: the
// printer's destination, and the switches that take no value.
inline constexpr std::string_view kPrinterOption = "--printer=";
inline constexpr std::string_view kMuteOption = "--mute";
inline constexpr std::string_view kVisualBellOption = "--visual-bell";

struct ParsedCommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  MachineOptions options;
  bool desktop = false;  // --desktop: started from the desktop menu, work in DesktopFolder
  std::string error;     // Action::Error: what is wrong
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

// The folder of the user guide (README.md and KVOR4.DOC), found as the modules are: beside
// the program, where the build tree has it, or in the installed guide folder as seen from
// the program's folder, so that an installation moved as a whole names its new place.
// Without a guide in either, the installed folder.
std::string GuideDirectory();

// The text of --help, which names GuideDirectory().
std::string UsageText();
