// The system's own printouts for the printer emulator's tests and benchmark: the text and
// the keyboard chart as F6 and F9 send them, made by PrintText and PrintKeyboardChart on a
// headless machine started afresh under layout A, so that the printing rules live only in
// src/print. Each leaves the system as the printout found it: layout A, the font in use.
#pragma once

#include <string>
#include <vector>

// The printer stream of F6 for a text of `lines` (key characters, at most 300 lines of at
// most 49), with the Ukrainian font when `ukrainian`.
std::string PrintedText(const std::vector<std::string>& lines, bool ukrainian = false);

// The printer stream of F9, with the Ukrainian font and title when `ukrainian`.
std::string PrintedChart(bool ukrainian);
