// The version of the program and its companion tools, one for all of them.
#pragma once

#include <string>
#include <string_view>

// The text of --version for the program `name`, in the GNU form: "NAME (KVOR) VERSION" on
// the first line, then the copyright, the licence and the warranty lines.
std::string VersionText(std::string_view name);
