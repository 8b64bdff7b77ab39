// The user's own folders on the host, as the XDG base directory rules name them: the home
// folder, where the user's configuration lies, and the state folder, where a program keeps
// what it carries from one run to the next (the window's size) and is not the user's
// configuration or documents.
#pragma once

#include <string>

// $HOME, or the account's home folder when HOME is not set; "" when there is none.
std::string HomeFolder();

// $XDG_CONFIG_HOME, which must be absolute to count (a relative one is ignored, as the
// rules say), else HOME/.config; "" without a home folder.
std::string UserConfigFolder();

// The program's state folder: kvor in $XDG_STATE_HOME (absolute, as above), else
// HOME/.local/state/kvor; "" without a home folder. Not made here.
std::string KvorStateFolder();

// Makes the state folder and the folders above it that are missing, for the user alone
// (0700, as the rules ask). Its name, or "" with `error` saying why it cannot be had.
std::string MakeKvorStateFolder(std::string& error);
