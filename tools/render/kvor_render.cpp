// kvor-render: renders a saved printer stream to printed pages, PDF or PNG, through the
// printer emulator that the program's --printer=FILE.pdf and FILE.png use.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/output_file.h"
#include "printer_emulator/printout_files.h"
#include "run/version.h"

namespace {

constexpr int FailureExit = 1;
constexpr int UsageExit = 64;
// A printout of the whole text and the chart is a few hundred kilobytes.
constexpr size_t MaxStreamBytes = 64u << 20;

constexpr const char* HelpText =
    "Usage: kvor-render [OPTIONS] STREAM OUTPUT\n"
    "Renders a KVOR printer stream (the bytes the program sends to the printer, such as\n"
    "its LPT1.PRN) to pages as an 8-pin dot-matrix printer prints them on 8.5 x 11 inch\n"
    "paper. STREAM - reads standard input.\n"
    "\n"
    "The format follows the output's name:\n"
    "  OUTPUT.pdf   one PDF document of all pages\n"
    "  OUTPUT.png   one PNG file a page, numbered from 1 even for a single page:\n"
    "               OUTPUT-1.png, OUTPUT-2.png, ...\n"
    "\n"
    "Options:\n"
    "  --pdf        write a PDF, whatever the output's name\n"
    "  --png        write PNG pages, whatever the output's name (a name that does not\n"
    "               end in .png gets -1.png, -2.png, ... appended)\n"
    "  --dpi=N      PNG resolution in pixels an inch, 72 to 600 (default 240)\n"
    "  -h, --help   show this text and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "The printer: printable characters in the dots of its draft font, 10 characters an\n"
    "inch, CR, LF (which also returns the carriage, as on ESC/P printers), FF, and ESC/P\n"
    "bit images of 8 pins (ESC L at 120 dots an inch, the way KVOR prints; also ESC K, Y,\n"
    "Z and *). The fan-fold paper is loaded at its top of form, half an inch below the\n"
    "top edge; lines are 1/6 inch apart, 66 a sheet, so KVOR's 60 lines and its page\n"
    "skip leave half an inch free above and below. Line feeds go on over the perforation\n"
    "to the next sheet; a form feed moves on to the next top of form. Print past the\n"
    "right edge is cut off. Unknown codes and escape sequences are skipped with a\n"
    "warning.\n"
    "\n"
    "Exit status: 0 when the pages are written (with or without warnings); 1 when the\n"
    "stream cannot be read, is empty or larger than 64 MB, or an output cannot be\n"
    "written; 64 for a usage mistake.\n";

int UsageError(const std::string& message) {
  std::fprintf(stderr, "kvor-render: %s\nTry 'kvor-render --help' for more information.\n",
               message.c_str());
  return UsageExit;
}

// Reads the whole stream; false with `error` set ("NAME: reason") when it cannot be read
// or is too large.
bool ReadStream(const std::string& path, std::string& stream, std::string& error) {
  const bool standard_input = path == "-";
  const std::string name = standard_input ? "standard input" : path;
  FILE* file = standard_input ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = name + ": " + std::strerror(errno);
    return false;
  }
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (;;) {
    const size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
    stream.append(buffer.data(), got);
    if (stream.size() > MaxStreamBytes) {
      error = name + ": larger than 64 MB, too large for a printer stream";
      ok = false;
      break;
    }
    if (got < buffer.size()) {
      if (std::ferror(file)) {
        error = name + ": " + std::strerror(errno);
        ok = false;
      }
      break;
    }
  }
  if (!standard_input) std::fclose(file);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit refuses the write that passes it, reported as any failed write; the
  // file of that name stays as it was.
  TakeFileSizeLimitAsWriteError();
  std::vector<std::string> operands;
  std::optional<PageFormat> format;
  int dots_per_inch = DefaultPngDotsPerInch;
  bool options_done = false;
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg = argv[k];
    if (options_done || arg == "-" || !arg.starts_with("-")) {
      operands.emplace_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(HelpText, stdout);
      return 0;
    } else if (arg == "--version") {
      std::fputs(VersionText("kvor-render").c_str(), stdout);
      return 0;
    } else if (arg == "--pdf" || arg == "--png") {
      const PageFormat given = arg == "--pdf" ? PageFormat::Pdf : PageFormat::Png;
      if (format && *format != given) return UsageError("--pdf and --png exclude each other");
      format = given;
    } else if (arg.starts_with("--dpi=")) {
      const std::string value(arg.substr(6));
      char* end = nullptr;
      errno = 0;
      const long dpi = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || errno != 0 || dpi < MinPngDotsPerInch ||
          dpi > MaxPngDotsPerInch) {
        return UsageError("invalid resolution '" + value + "': give 72 to 600 pixels an inch");
      }
      dots_per_inch = static_cast<int>(dpi);
    } else {
      return UsageError("unrecognized option '" + std::string(arg) + "'");
    }
  }
  if (operands.size() < 2) {
    return UsageError(operands.empty() ? "missing the stream and the output"
                                       : "missing the output after '" + operands[0] + "'");
  }
  if (operands.size() > 2) return UsageError("extra operand '" + operands[2] + "'");
  const std::string& output = operands[1];
  if (!format) format = PageFormatOfName(output);
  if (!format) {
    return UsageError("cannot tell the format of '" + output +
                      "': name a .pdf or .png file, or give --pdf or --png");
  }

  std::string stream;
  std::string error;
  if (!ReadStream(operands[0], stream, error)) {
    std::fprintf(stderr, "kvor-render: %s\n", error.c_str());
    return FailureExit;
  }
  const std::string name = operands[0] == "-" ? "standard input" : operands[0];
  if (stream.empty()) {
    std::fprintf(stderr, "kvor-render: %s: the stream is empty: there is no page to render\n",
                 name.c_str());
    return FailureExit;
  }
  PrintReport report;
  const bool rendered =
      PrintoutFiles(output, *format, dots_per_inch).Write(stream, 0, report, error);
  for (const std::string& warning : report.warnings) {
    std::fprintf(stderr, "kvor-render: %s: warning: %s\n", name.c_str(), warning.c_str());
  }
  if (!rendered) {
    std::fprintf(stderr, "kvor-render: %s\n", error.c_str());
    return FailureExit;
  }
  return 0;
}
