// The text file named on the command line (`kvor FILE`), which the system opens once its
// editor shows its first page, as F8 retrieves one. The platform took the word out of the
// system's command line (run/options.h).
#pragma once

#include <string>

// The name as the command line gave it ("" when it named none); with --desktop, made
// absolute from the folder the program was started in.
std::string StartFileName();
