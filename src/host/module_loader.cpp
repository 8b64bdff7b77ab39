#include "host/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

// Set by the build: the installed module folder as seen from the installed program's
// folder ("../lib/kvor"), so that an installed tree can be moved as a whole.
#ifndef KVOR_MODULE_DIR_FROM_PROGRAM
#define KVOR_MODULE_DIR_FROM_PROGRAM "../lib/kvor"
#endif

std::string ProgramDirectory() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return ".";
  path.resize(static_cast<size_t>(length));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

namespace {

// Modules and libraries loaded so far, by file. They are never unloaded: objects made by
// their code (the window frontend) live to the end of the run.
std::map<std::string, void*>& LoadedModules() {
  static std::map<std::string, void*> modules;
  return modules;
}

// Loads the shared object `path` once (`kind` names it in messages: "module", "library") and
// gives the address of `symbol` in it, or null with `error` set.
void* SymbolOf(const std::string& path, const char* kind, std::string_view symbol,
               std::string& error) {
  void*& handle = LoadedModules()[path];
  if (handle == nullptr) {
    // RTLD_NOW: a module that needs a symbol nobody provides is refused here, with the
    // name of that symbol, rather than crashing when the symbol is first called.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = dlerror();
      error = std::string("cannot load the ") + kind + " " + path + ": " +
              (reason ? reason : "unknown reason");
      LoadedModules().erase(path);
      return nullptr;
    }
  }
  dlerror();
  void* address = dlsym(handle, std::string(symbol).c_str());
  if (address == nullptr) {
    const char* reason = dlerror();
    error = std::string("the ") + kind + " " + path + " has no " + std::string(symbol) + ": " +
            (reason ? reason : "the symbol is null");
    return nullptr;
  }
  return address;
}

}  // namespace

std::vector<std::string> ModuleDirectories() {
  const std::string program = ProgramDirectory();
  std::vector<std::string> directories;
  // Test programs that run the system in-process live elsewhere in the build tree than the
  // program and its modules; they name the folder.
  if (const char* named = std::getenv("KVOR_MODULE_DIR"); named != nullptr && *named != '\0') {
    directories.emplace_back(named);
  }
  directories.push_back(program);
  directories.push_back(program + "/" + KVOR_MODULE_DIR_FROM_PROGRAM);
  return directories;
}

void* LoadModuleSymbol(std::string_view name, std::string_view symbol, std::string& error,
                       const std::vector<std::string>& directories) {
  const std::string file = "lib" + std::string(name) + ".so";
  std::string path;
  for (const std::string& directory : directories) {
    const std::string candidate = directory + "/" + file;
    if (access(candidate.c_str(), F_OK) == 0) {
      path = candidate;
      break;
    }
  }
  if (path.empty()) {
    error = "the module " + file + " is not in ";
    for (size_t i = 0; i < directories.size(); ++i) {
      error += (i == 0 ? "" : i + 1 == directories.size() ? " nor in " : ", ") + directories[i];
    }
    error += " (" + std::string(std::strerror(ENOENT)) + ")";
    return nullptr;
  }
  return SymbolOf(path, "module", symbol, error);
}

void* LoadLibrarySymbol(std::string_view file, std::string_view symbol, std::string& error) {
  return SymbolOf(std::string(file), "library", symbol, error);
}
