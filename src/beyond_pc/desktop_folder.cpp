#include "beyond_pc/desktop_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

#include "host/user_folders.h"

namespace {

// The value of a user-dirs.dirs line NAME="VALUE" for `name`, as xdg-user-dirs writes it
// for the shell: "$HOME/..." or an absolute path, with \ before a " \ $ or ` of the name.
// Empty when the line is not for `name` or its value is neither.
std::string UserDirsValue(std::string_view line, std::string_view name, const std::string& home) {
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return "";
  line.remove_prefix(start);
  if (!line.starts_with(name) || line.substr(name.size(), 2) != "=\"") return "";
  line.remove_prefix(name.size() + 2);
  std::string value;
  bool closed = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      closed = true;
      break;
    }
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value += line[i];
  }
  if (!closed) return "";
  if (value == "$HOME") return home;
  if (value.starts_with("$HOME/")) return home + value.substr(5);
  if (value.starts_with('/')) return value;
  return "";
}

std::string Absolute(const std::string& path, const std::string& start) {
  if (path.empty() || path.starts_with('/')) return path;
  return start + "/" + path;
}

std::string CurrentFolder() {
  std::string path(4096, '\0');
  if (getcwd(path.data(), path.size()) == nullptr) return "";
  path.resize(std::strlen(path.c_str()));
  return path;
}

// Creates `folder` and the folders above it that are missing; false with `error` set.
bool MakeFolders(const std::string& folder, std::string& error) {
  std::string failed;
  int failure = 0;
  if (MakeFolderPath(folder, 0777, failed, failure)) return true;
  error = failure == 0 ? "cannot create the folder " + folder + ": " + failed + " is not a folder"
                       : "cannot create the folder " + failed + ": " + std::strerror(failure);
  return false;
}

std::string DocumentsFolder(std::string& error) {
  const std::string home = HomeFolder();
  if (home.empty()) {
    error = "cannot find the home folder: HOME is not set and the account names none";
    return "";
  }
  std::ifstream dirs(UserConfigFolder() + "/user-dirs.dirs");
  std::string documents;
  for (std::string line; std::getline(dirs, line);) {
    // The last line for the name counts, as when the shell reads the file.
    if (std::string value = UserDirsValue(line, "XDG_DOCUMENTS_DIR", home); !value.empty()) {
      documents = std::move(value);
    }
  }
  return documents.empty() ? home + "/Documents" : documents;
}

}  // namespace

std::string DesktopFolder(std::string& error) {
  const std::string documents = DocumentsFolder(error);
  return documents.empty() ? "" : documents + "/KVOR";
}

bool EnterFolder(const std::string& folder, MachineOptions& options, std::string& error) {
  const std::string start = CurrentFolder();
  if (!MakeFolders(folder, error)) return false;
  if (chdir(folder.c_str()) != 0) {
    error = "cannot work in the folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  // Names relative to a start folder that has gone away cannot be kept; they then name
  // files of the new folder.
  if (!start.empty()) {
    options.keys_path = Absolute(options.keys_path, start);
    options.screenshot_path = Absolute(options.screenshot_path, start);
    options.tones_path = Absolute(options.tones_path, start);
    options.start_file = Absolute(options.start_file, start);
    if (!options.printer.starts_with('|') && options.printer != MachineOptions{}.printer) {
      options.printer = Absolute(options.printer, start);
    }
  }
  return true;
}
