// The folder the program works in when the desktop menu starts it (--desktop): KVOR in the
// user's documents folder, so that the configuration kvor.cfg, the texts and the printer
// output stay together and out of the home folder. Started from a terminal, the program
// works in the current folder instead.
#pragma once

#include <string>

#include "emulated_pc/machine.h"

// The folder KVOR in the user's documents folder, as xdg-user-dirs names that: the
// XDG_DOCUMENTS_DIR line of ${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs, else
// $HOME/Documents. The home folder is $HOME, or the account's when HOME is not set. Empty,
// with `error` saying why, when there is no home folder.
std::string DesktopFolder(std::string& error);

// Makes `folder` the current directory, creating it and any missing folder above it. The
// relative file names of `options` (key script, screenshot, tone log, printer file, the
// text to open) are first made absolute, so that they still name what they named in the
// folder the program was started in. False, with `error` naming the folder and the reason,
// when a folder cannot be created or entered.
bool EnterFolder(const std::string& folder, MachineOptions& options, std::string& error);
