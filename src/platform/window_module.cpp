/*
 * Makes the window frontend by calling an entry function looked up by name in a loadable module.
 */
#include "platform/window_module.h"

#include "platform/module_loader.h"

std::unique_ptr<Frontend> OpenWindowFrontend(const MachineOptions& options, std::string& error) {
  const auto entry = reinterpret_cast<WindowModuleEntry>(
      LoadModuleSymbol(kWindowModuleName, kWindowModuleEntry, error));
  if (entry == nullptr) return nullptr;
  // The caller owns the result; a null from `entry` looks the same as a failed lookup.
  return std::unique_ptr<Frontend>(entry(options, error));
}
