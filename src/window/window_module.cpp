// The entry points of the window module, which the program loads at run time: the window,
// and the message box of a start that fails before it.
#include "run/window_module.h"

#include "window/window_frontend.h"

extern "C" __attribute__((visibility("default"))) Frontend* KvorCreateWindowFrontend(
    const MachineOptions& options, std::string& error) {
  // The type must be the one the loader casts to.
  static_assert(std::is_same_v<decltype(&KvorCreateWindowFrontend), WindowModuleEntry>);
  return CreateWindowFrontend(options, error).release();
}

extern "C" __attribute__((visibility("default"))) bool KvorShowMessageBox(const std::string& title,
                                                                          const std::string& text,
                                                                          std::string& error) {
  static_assert(std::is_same_v<decltype(&KvorShowMessageBox), WindowMessageBoxEntry>);
  return ShowMessageBox(title, text, error);
}
