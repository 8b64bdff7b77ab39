#include "host/host_message.h"

#include <iostream>

#include "emulated_pc/machine.h"

void SayToUser(const std::string& message) {
  std::cerr << "kvor: " << message << "\n";
  TheMachine().host_message = message;
}
