/*
 * Works out the user's folders as text from the environment and makes the state folder on request.
 * An empty string means that no home folder was found, and it is passed up from HomeFolder until a
 * caller reports it. Nothing is created before MakeKvorStateFolder hands its name to
 * MakeFolderPath.
 */
#include "host/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/host.h"

namespace {

// The folder that the absolute value of `variable` names, else `fallback` under the home
// folder; "" without either.
std::string BaseFolder(const char* variable, const char* fallback) {
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
    return value;
  }
  const std::string home = HomeFolder();
  // Without the test an empty home would give "/.config", a folder at the root.
  return home.empty() ? "" : home + "/" + fallback;
}

}  // namespace

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* account = getpwuid(getuid()); account != nullptr && account->pw_dir) {
    return account->pw_dir;
  }
  return "";
}

std::string UserConfigFolder() {
  return BaseFolder("XDG_CONFIG_HOME", ".config");
}

std::string KvorStateFolder() {
  const std::string state = BaseFolder("XDG_STATE_HOME", ".local/state");
  return state.empty() ? "" : state + "/kvor";
}

std::string MakeKvorStateFolder(std::string& error) {
  const std::string folder = KvorStateFolder();
  if (folder.empty()) {
    error = "there is no home folder: HOME is not set and the account names none";
    return "";
  }
  std::string failed;
  int failure = 0;
  if (MakeFolderPath(folder, 0700, failed, failure)) return folder;
  error = failure == 0 ? failed + " is not a folder"
                       : "cannot create the folder " + failed + ": " + HostErrorText(failure);
  return "";
}

bool MakeFolderPath(const std::string& folder, mode_t mode, std::string& failed, int& error) {
  // Starts at 1 to step over the leading slash: "/home/u/.config" gives "/home", "/home/u", then
  // the whole, where `slash` is npos.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    struct stat status {};
    // stat follows links, so a link to a folder passes. EEXIST from mkdir passes too, as when
    // another process makes the folder in between.
    if (stat(part.c_str(), &status) == 0) {
      if (!S_ISDIR(status.st_mode)) {
        failed = part;
        error = 0;
        return false;
      }
    } else if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) {
      failed = part;
      error = errno;
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}
