#include "host/dos_path.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>

#include "host/ascii.h"

namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

}  // namespace

DosPath ResolveDosPath(std::string_view name) {
  // A file of the host spelt exactly so is that file, blanks and `\` included: a name that
  // the command line or the file manager gave ("letter.txt ", "a\b.txt") can be opened and
  // saved back. No DOS name has them, so no typed name meant another file. A blank name
  // stays no name.
  if (name.find_first_not_of(' ') != std::string_view::npos && Exists(std::string(name))) {
    return {std::string(name), {}};
  }
  // DOS drops the blanks around a name: "TB " is the file TB.
  const size_t first = name.find_first_not_of(' ');
  name = first == std::string_view::npos
             ? std::string_view()
             : name.substr(first, name.find_last_not_of(' ') - first + 1);
  std::string written(name);
  std::replace(written.begin(), written.end(), '\\', '/');
  if (written.empty() || Exists(written)) return {written, {}};

  const fs::path path(written);
  fs::path resolved = path.root_path();
  DosPath dos_path;
  for (const fs::path& part : path.relative_path()) {
    fs::path candidate = resolved / part;
    const std::string wanted = part.string();
    if (!Exists(candidate) && wanted != "." && wanted != ".." && !wanted.empty()) {
      std::error_code error;
      std::vector<std::string> found;
      for (const fs::directory_entry& entry :
           fs::directory_iterator(resolved.empty() ? fs::path(".") : resolved, error)) {
        std::string entry_name = entry.path().filename().string();
        if (EqualsIgnoringAsciiCase(entry_name, wanted)) found.push_back(std::move(entry_name));
      }
      // Which of several a user means cannot be told: none is taken.
      if (found.size() == 1) {
        candidate = resolved / found.front();
      } else if (found.size() > 1 && dos_path.several.empty()) {
        std::sort(found.begin(), found.end());
        for (const std::string& entry_name : found) {
          dos_path.several.push_back((resolved / entry_name).string());
        }
      }
    }
    resolved = std::move(candidate);
  }
  dos_path.path = resolved.string();
  return dos_path;
}

uint16_t DosErrorForOpen(int host_errno, const std::string& host_path) {
  switch (host_errno) {
    case ENOENT: {
      const fs::path parent = fs::path(host_path).parent_path();
      std::error_code error;
      return parent.empty() || fs::is_directory(parent, error) ? 2 : 3;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EEXIST:  // a new file's name is taken
      return 80;
    default:  // EACCES, EPERM, EROFS, EISDIR, ETXTBSY and the rest
      return 5;
  }
}
