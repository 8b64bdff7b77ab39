// The window frontend as a module loaded at run time (host/module_loader.h), so that a
// headless run maps none of SDL's libraries.
#pragma once

#include <memory>
#include <string>

#include "emulated_pc/frontend.h"
#include "emulated_pc/machine.h"

// The module and its entry point, which window/window_module.cpp defines.
inline constexpr const char kWindowModuleName[] = "kvor_window_module";
inline constexpr const char kWindowModuleEntry[] = "KvorCreateWindowFrontend";
// Opens the window and gives its frontend (the caller owns it), or null with `error` set.
using WindowModuleEntry = Frontend* (*)(const MachineOptions& options, std::string& error);

// Loads the module and opens the window; null with `error` saying why when the module is
// missing or broken or the window cannot be opened.
std::unique_ptr<Frontend> OpenWindowFrontend(const MachineOptions& options, std::string& error);

// The title of the message box of a start that fails, before the window opens or on what
// the user can mend once it is open.
inline constexpr const char kStartFailedTitle[] = "KVOR did not start";

// The module's message box: shows `text` under `title` and returns once it is closed; false
// with `error` set when none can be shown (no display).
inline constexpr const char kWindowMessageBoxEntry[] = "KvorShowMessageBox";
using WindowMessageBoxEntry = bool (*)(const std::string& title, const std::string& text,
                                       std::string& error);

// Loads the module and shows its message box; false with `error` saying why when the module
// is missing or broken or no box can be shown.
bool ShowWindowMessageBox(const std::string& title, const std::string& text, std::string& error);
