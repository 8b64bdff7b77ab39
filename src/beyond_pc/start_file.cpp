/*
 * Reads the start file's name from the machine's options at each call.
 */
#include "beyond_pc/start_file.h"

#include "emulated_pc/machine.h"

std::string StartFileName() {
  return TheMachine().options.start_file;
}
