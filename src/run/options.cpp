#include "run/options.h"

#include <unistd.h>

#include <filesystem>
#include <string_view>

#include "graphics_library/graph_internal.h"
#include "host/module_loader.h"
#include "host/quoted_text.h"
#include "kvor_build_info.h"

namespace {

bool TakeValue(std::string_view arg, std::string_view option, std::string& value) {
  if (arg.substr(0, option.size()) != option) return false;
  value = std::string(arg.substr(option.size()));
  return true;
}

// The adapter names, blank-separated, with "(default)" after vga.
std::string AdapterList(std::string_view separator, bool mark_default) {
  std::string list;
  for (const AdapterName& adapter : AdapterNames()) {
    if (!list.empty()) list += separator;
    list += adapter.name;
    if (mark_default && MachineOptions{}.adapter == adapter.name) list += " (default)";
  }
  return list;
}

// `words` broken into lines of at most `width` characters after the first, each further
// line indented by `indent` blanks; every word comes after a blank.
std::string Wrapped(const std::string& words, size_t width, size_t indent) {
  std::string text;
  size_t line_length = 0;
  size_t start = 0;
  while (start < words.size()) {
    size_t end = words.find(' ', start);
    if (end == std::string::npos) end = words.size();
    // "vga (default)" stays together.
    if (words.compare(end, 10, " (default)") == 0) end += 10;
    const std::string word = words.substr(start, end - start);
    if (line_length > 0 && line_length + 1 + word.size() > width) {
      text += "\n" + std::string(indent - 1, ' ');
      line_length = 0;
    }
    text += " " + word;
    line_length += 1 + word.size();
    start = end + 1;
  }
  return text;
}

// Whether a word of the command line names a text to open: one that the system's command
// line does not take as u or U (blanks around it count for nothing there), that does not
// begin with '-' (an option, or a word of the system's such as -u), and has more than blanks.
bool NamesAFile(std::string_view word) {
  const size_t start = word.find_first_not_of(" \t");
  if (start == std::string_view::npos || word[0] == '-') return false;
  const std::string_view trimmed = word.substr(start, word.find_last_not_of(" \t") + 1 - start);
  return trimmed != "u" && trimmed != "U";
}

}  // namespace

std::string GuideDirectory() {
  const std::string program = ProgramDirectory();
  const std::string installed =
      (std::filesystem::path(program) / KVOR_DOC_DIR_FROM_PROGRAM).lexically_normal().string();
  for (const std::string& directory : {program, installed}) {
    if (access((directory + "/README.md").c_str(), F_OK) == 0) return directory;
  }
  return installed;
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  MachineOptions& options = parsed.options;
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
    } else if (arg == kMuteOption) {
      options.mute = true;
    } else if (arg == kVisualBellOption) {
      options.visual_bell = true;
    } else if (arg == "--stats") {
      options.stats = true;
    } else if (arg == "--recovery") {
      options.recovery = true;
    } else if (arg == "--desktop") {
      parsed.desktop = true;
    } else if (arg == "--help" || arg == "-h") {
      parsed.action = ParsedCommandLine::Action::Help;
    } else if (arg == "--version") {
      parsed.action = ParsedCommandLine::Action::Version;
    } else if (TakeValue(arg, "--keys=", value)) {
      if (value.empty()) return fail("--keys needs a file name");
      options.keys_path = value;
    } else if (TakeValue(arg, "--adapter=", value)) {
      bool known = false;
      for (const AdapterName& adapter : AdapterNames()) known = known || value == adapter.name;
      if (!known) {
        return fail("unknown adapter " + QuotedForMessage(value) +
                    " for --adapter; the adapters are " + AdapterList(", ", false));
      }
      options.adapter = value;
    } else if (TakeValue(arg, kPrinterOption, value)) {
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
      return fail(std::string(arg) + " takes its value after '=', as in " + std::string(arg) +
                  "=VALUE");
    } else if (arg.substr(0, 2) == "--") {
      // The system takes no such words, so this is a mistyped option (--headles), which
      // must not start a window the user did not ask for.
      return fail("unknown option " + QuotedForMessage(arg));
    } else if (NamesAFile(arg)) {
      // The first names the text to open; the others go to the system, as every word did
      // before a text could be named.
      if (options.start_file.empty()) {
        options.start_file = arg;
      } else {
        options.further_files.emplace_back(arg);
        options.system_args.emplace_back(arg);
      }
    } else {
      // Not ours: the system's command line, as it is.
      options.system_args.emplace_back(arg);
    }
  }
  if (parsed.action == ParsedCommandLine::Action::Run && options.headless &&
      options.keys_path.empty()) {
    return fail("--headless has no key script: give one with --keys=FILE");
  }
  // A scripted run leaves nothing behind unless asked; a user's run keeps the copy always.
  if (!options.headless) options.recovery = true;
  return parsed;
}

std::string UsageText() {
  return "Usage: kvor [OPTIONS] [u|U] [FILE]\n"
         "A Cyrillic word processor: type Russian, or Ukrainian with u, on a Latin keyboard.\n"
         "FILE, a KVOR text or a UTF-8 text, is opened at the start, as F8 retrieves one;\n"
         "Shift+F7 saves the text back to the file it came from, in that file's format,\n"
         "unless the text was not read whole from it (then F7 saves it under a name).\n"
         "\n"
         "  --headless          run without a window: keys from --keys only, virtual time\n"
         "  --keys=FILE         play the key script FILE first (headless: the only input)\n"
         "  --adapter=NAME      the graphics adapter detected, one of:\n" +
         std::string(21, ' ') + Wrapped(AdapterList(" ", true), 58, 22) +
         "\n"
         "  --printer=DEST      printer output: a file (default LPT1.PRN), |COMMAND,\n"
         "                      or FILE.pdf / FILE.png rendered as printed pages\n"
         "  --screenshot=FILE   write the last screen shown as PNG when the program ends\n"
         "  --tones=FILE        append each note played: START_MS FREQUENCY_HZ DURATION_MS\n"
         "  --mute              no sound; signals keep their timing\n"
         "  --visual-bell       show each tone signal in the window (outside the emulated\n"
         "                      screen) as well; on by itself when there is no sound\n"
         "  --stats             print key-to-frame latency figures at the end (window)\n"
         "  --recovery          keep the recovery copy of the text in a headless run too\n"
         "  --desktop           as the desktop menu starts it: work in the folder KVOR of\n"
         "                      the documents folder (made at the first start), not in\n"
         "                      the current folder\n"
         "  -h, --help          this text\n"
         "  --version           the version\n"
         "\n"
         "The user guide is README.md in " +
         GuideDirectory() +
         ",\n"
         "and the same in plain text KVOR4.DOC there; man kvor has it in short.\n";
}
