/*
 * Turns the program's arguments into a ParsedCommandLine in one pass from left to right. Plain
 * switches set flags in MachineOptions, options with a value are split at their '=' by TakeValue
 * and checked before they are stored, and anything unrecognised goes to system_args in its
 * original order. When an option is repeated, the later value replaces the earlier one. The first
 * bad value ends the pass with Action::Error.
 */
#include "platform/options.h"

#include <string_view>

namespace {

// An argument shorter than the option is no match, since substr stops at its end. Only the given
// prefix is cut off, so "--keys=a=b" yields "a=b"; without a match, value is left alone.
bool TakeValue(std::string_view arg, std::string_view option, std::string& value) {
  if (arg.substr(0, option.size()) != option) return false;
  value = std::string(arg.substr(option.size()));
  return true;
}

// Names match exactly, case included. UsageText lists the same names by hand, so change both
// together.
constexpr const char* kAdapters[] = {"none",    "cga",  "mcga",   "ega", "ega64", "egamono",
                                     "ibm8514", "herc", "att400", "vga", "pc3270"};

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  MachineOptions& options = parsed.options;
  // Returns a copy of parsed, so a caller can return it directly; options read before the error
  // stay in it.
  auto fail = [&parsed](std::string message) {
    parsed.action = ParsedCommandLine::Action::Error;
    parsed.error = std::move(message);
    return parsed;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string value;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--mute") {
      options.mute = true;
    } else if (arg == "--stats") {
      options.stats = true;
    } else if (arg == "--help") {
      // The loop goes on after this: a later --version replaces Help, and a later bad value turns
      // it into Error.
      parsed.action = ParsedCommandLine::Action::Help;
    } else if (arg == "--version") {
      parsed.action = ParsedCommandLine::Action::Version;
    } else if (TakeValue(arg, "--keys=", value)) {
      if (value.empty()) return fail("--keys needs a file name");
      options.keys_path = value;
    } else if (TakeValue(arg, "--adapter=", value)) {
      bool known = false;
      for (const char* name : kAdapters) known = known || value == name;
      // An empty name is in no entry of the list, so "--adapter=" is refused here too.
      if (!known) return fail("unknown adapter '" + value + "' for --adapter");
      options.adapter = value;
    } else if (TakeValue(arg, "--printer=", value)) {
      // A lone bar names no command: ResetPrinter strips it, so "|lpr" gives "lpr" but "|" would
      // give nothing.
      if (value.empty() || value == "|") return fail("--printer needs a file or |COMMAND");
      options.printer = value;
    } else if (TakeValue(arg, "--screenshot=", value)) {
      if (value.empty()) return fail("--screenshot needs a file name");
      options.screenshot_path = value;
    } else if (TakeValue(arg, "--tones=", value)) {
      if (value.empty()) return fail("--tones needs a file name");
      options.tones_path = value;
    } else if (arg == "--keys" || arg == "--adapter" || arg == "--printer" ||
               arg == "--screenshot" || arg == "--tones") {
      // Without this branch, the option and the word after it would both slip into system_args.
      return fail(std::string(arg) + " takes its value after '=', as in " + std::string(arg) +
                  "=VALUE");
    } else {
      // Not ours: the system's command line, as it is.
      options.system_args.emplace_back(arg);
    }
  }
  return parsed;
}

std::string UsageText() {
  return "Usage: kvor [OPTIONS] [u|U]\n"
         "A Cyrillic word processor: type Russian, or Ukrainian with u, on a Latin keyboard.\n"
         "\n"
         "  --headless          run without a window: keys from --keys only, virtual time\n"
         "  --keys=FILE         play the key script FILE first (headless: the only input)\n"
         "  --adapter=NAME      the graphics adapter detected: none cga mcga ega ega64\n"
         "                      egamono ibm8514 herc att400 vga (default) pc3270\n"
         "  --printer=DEST      printer output: a file (default LPT1.PRN), |COMMAND,\n"
         "                      or FILE.pdf / FILE.png rendered as printed pages\n"
         "  --screenshot=FILE   write the screen as PNG when the program ends\n"
         "  --tones=FILE        append each note played: START_MS FREQUENCY_HZ DURATION_MS\n"
         "  --mute              no sound; signals keep their timing\n"
         "  --stats             print key-to-frame latency figures at the end (window)\n"
         "  --help, --version   this text; the version\n";
}
