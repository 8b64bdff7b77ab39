/*
 * Prints each message to standard error at once and keeps only the latest in one string.
 */
#include "host/host_message.h"

#include <iostream>

namespace {

std::string host_message;

}  // namespace

void SayToUser(const std::string& message) {
  std::cerr << "kvor: " << message << "\n";
  host_message = message;
}

const std::string& HostMessage() {
  return host_message;
}

void ClearHostMessage() {
  host_message.clear();
}
