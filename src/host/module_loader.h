// Parts of the program that are loaded only when a run needs them: the window (SDL with
// its X11, Wayland and audio libraries), and libpng and zlib for the first PNG written or
// read and the first PDF packed (loaded_libraries.h). A headless run that needs none of them
// maps none of those libraries.
//
// A module is a shared object named lib<NAME>.so, found beside the running program (as
// in the build tree) or in the installed module folder (lib/kvor beside bin/). It may
// call the platform's services: the program exports them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The folder that holds the running program (its own file, links resolved): where the
// build tree keeps the modules and the guide, and what the installed folders are found from.
std::string ProgramDirectory();

// The folders searched for a module, in order: the folder named by the environment variable
// KVOR_MODULE_DIR when it is set (for test programs of the build tree), the program's own
// folder, then the installed module folder relative to it.
std::vector<std::string> ModuleDirectories();

// Loads the module `name` from the first of `directories` that holds it (once; it stays
// loaded for the rest of the run) and gives the address of `symbol` in it. On failure
// returns null with `error` saying which file and why (the loader's own reason).
void* LoadModuleSymbol(std::string_view name, std::string_view symbol, std::string& error,
                       const std::vector<std::string>& directories = ModuleDirectories());

// Loads the host's shared library `file` (a name such as "libpng16.so.16", found where the
// dynamic loader finds libraries; once, it stays loaded) and gives the address of `symbol`
// in it. On failure returns null with `error` saying which library or symbol and why.
void* LoadLibrarySymbol(std::string_view file, std::string_view symbol, std::string& error);
