// The user's own folders on the host, as the XDG base directory rules name them: the home
// folder, where the user's configuration lies, and the state folder, where a program keeps
// what it carries from one run to the next (the window's size) and is not the user's
// configuration or documents.
#pragma once

#include <sys/types.h>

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

// Makes the absolute `folder` and the folders above it that are missing, each with `mode`
// (less the umask). False when it cannot: `failed` is then the name on the way that is no
// folder (`error` 0), or the folder that could not be made (`error` the host's errno).
bool MakeFolderPath(const std::string& folder, mode_t mode, std::string& failed, int& error);
