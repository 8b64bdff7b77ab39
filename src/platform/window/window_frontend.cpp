/*
 * Answers every request for a window frontend with null and an explanatory message.
 */
#include "platform/window/window_frontend.h"

std::unique_ptr<Frontend> CreateWindowFrontend(const MachineOptions& /*options*/,
                                               std::string& error) {
  error = "this build has no window yet";
  return nullptr;
}
