// Writes what the page knows of the program (page_bridge.h) as an ES module, the one that the
// page's script imports as 'kvor:page-bridge' (web/src/program.js): the names, limits and
// messages as constants, and the event kinds, key flags and host keys as frozen objects of
// their numbers. The web build runs it under node as a program of its own:
//
//   node kvor_page_bridge_module.js OUTPUT.js
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "web/page_bridge.h"

namespace {

// `text` as a JavaScript string literal.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char ch : text) {
    if (ch == '"' || ch == '\\') {
      quoted += '\\';
      quoted += ch;
    } else if (static_cast<unsigned char>(ch) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(ch));
      quoted += escape;
    } else {
      quoted += ch;
    }
  }
  return quoted + "\"";
}

std::string Module() {
  std::string module =
      "// What the page knows of the program, written by the web build from "
      "src/web/page_bridge.h\n"
      "// (src/web/page_bridge_module.cpp): change it there, not here.\n";
  for (const PageText& text : kPageTexts) {
    module += "export const " + std::string(text.name) + " = " + Quoted(text.text) + ";\n";
  }
  for (const PageNumber& number : kPageNumbers) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", number.number);
    module += "export const " + std::string(number.name) + " = " + text + ";\n";
  }
  for (const PageGroup& group : kPageGroups) {
    module += "export const " + std::string(group.name) + " = Object.freeze({";
    for (size_t k = 0; k < group.members.size(); ++k) {
      module += std::string(k == 0 ? "" : ", ") + std::string(group.members[k].name) + ": " +
                std::to_string(group.members[k].value);
    }
    module += "});\n";
  }
  return module;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Usage: kvor_page_bridge_module OUTPUT.js\n";
    return 64;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << Module();
  out.close();
  if (!out) {
    std::cerr << "kvor_page_bridge_module: cannot write " << argv[1] << "\n";
    return 73;
  }
  return 0;
}
