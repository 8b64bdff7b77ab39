// The configuration file "kvor.cfg" and the start-up dialogue on the text console.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "emulated_pc/dos.h"

// Ukrainian glyph variants asked for on the command line; set once by the start-up's
// command-line rule, read by the banner, the glyph substitution and the keyboard chart.
extern bool UkrainianFont;

// First line of the configuration file, at most 255 characters; shown and written back
// unchanged. Set by LoadConfiguration.
extern std::string ConfigPath;
// Layout letter A to D, from the file or the layout menu.
extern char ConfigLayout;
// 0: page length not decided yet; 16 or 32 rows. Read from the file; the graphics set-up
// may set it to 16 or 32.
extern uint8_t ConfigPageMode;
// True when the configuration came from the file or has just been saved; false while the
// user is still to be shown it and offered to save it.
extern bool ConfigLoaded;
// The configuration file's name, in the current directory.
inline constexpr std::string_view ConfigFileName = "kvor.cfg";
// The configuration file, bound once to ConfigFileName.
extern TextFile ConfigFile;
// 49 blanks: one whole text row, for blanking it.
extern std::string BlankLine;

// Banner, defaults, reading of the file, Ukrainian variants.
void LoadConfiguration();
// Sets LayoutLetter from the file, or from the layout menu.
void ChooseKeyboardLayout();
// Shows the configuration and offers to save it.
void PresentConfiguration();
// Deletes the configuration file if there is one (the quit dialogue's answer E).
void EraseConfigurationFile();

// Start state: defaults, file unbound, UkrainianFont false.
void ResetConfiguration();
