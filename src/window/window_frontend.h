// The window frontend: the emulated PC in an SDL2 window.
#pragma once

#include <memory>
#include <string>

#include "emulated_pc/frontend.h"
#include "emulated_pc/machine.h"

// Opens the window, or returns null with `error` saying why (no display, no SDL video).
std::unique_ptr<Frontend> CreateWindowFrontend(const MachineOptions& options, std::string& error);

// Shows `text` in an error message box under `title`, without a window of the program's,
// and returns once the user has closed it; false with `error` set when none can be shown.
bool ShowMessageBox(const std::string& title, const std::string& text, std::string& error);
