/*
 * Sends a host message to standard error and the machine's state.
 */
#include "platform/host_message.h"

#include <iostream>

#include "platform/machine.h"

void SayToUser(const std::string& message) {
  std::cerr << "kvor: " << message << "\n";
  // Replaces any earlier message; none are queued.
  TheMachine().host_message = message;
}
