/*
 * Finds the window module's two entry points by name and calls them, casting each symbol to the
 * function type that the header declares for it.
 */
#include "run/window_module.h"

#include "host/module_loader.h"

std::unique_ptr<Frontend> OpenWindowFrontend(const MachineOptions& options, std::string& error) {
  const auto entry = reinterpret_cast<WindowModuleEntry>(
      LoadModuleSymbol(kWindowModuleName, kWindowModuleEntry, error));
  if (entry == nullptr) return nullptr;
  return std::unique_ptr<Frontend>(entry(options, error));
}

bool ShowWindowMessageBox(const std::string& title, const std::string& text, std::string& error) {
  const auto entry = reinterpret_cast<WindowMessageBoxEntry>(
      LoadModuleSymbol(kWindowModuleName, kWindowMessageBoxEntry, error));
  // The && keeps a null entry from being called.
  return entry != nullptr && entry(title, text, error);
}
