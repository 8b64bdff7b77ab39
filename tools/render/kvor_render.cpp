// kvor-render: prints to pages, PDF or PNG, through the printer emulator that the program's
// --printer=FILE.pdf and FILE.png use: a saved printer stream; a KVOR or UTF-8 text as the
// program's F6 prints it; a layout's keyboard chart as its F9 prints it.

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charset/keyboard_layouts.h"
#include "emulated_pc/dos.h"
#include "files/document.h"
#include "files/text_reading.h"
#include "host/output_file.h"
#include "host/regular_file.h"
#include "printer_emulator/printout_files.h"
#include "render/printout.h"
#include "run/version.h"

namespace {

// Turns a command line into a single call of RenderPrinterStream. main first sorts the arguments
// into options and operands and settles the output format, and only then has ReadStream load the
// whole input into memory, so a usage mistake is reported before any input is opened. The first
// error ends the run: usage mistakes return UsageExit, failures to read or render return
// FailureExit. Warnings alone leave the status at 0.
constexpr int FailureExit = 1;
constexpr int UsageExit = 64;
// A printout of the whole text and the chart is a few hundred kilobytes.
constexpr size_t MaxStreamBytes = 64u << 20;

constexpr const char* HelpText =
    "Usage: kvor-render [OPTIONS] [u] INPUT OUTPUT\n"
    "       kvor-render [OPTIONS] [u] --chart=LAYOUT OUTPUT\n"
    "Prints to pages as KVOR's 8-pin dot-matrix printer prints them on 8.5 x 11 inch\n"
    "paper:\n"
    "  a KVOR text file (its first line cyrillic or KVOR3), or a UTF-8 text (valid\n"
    "    UTF-8 with a character beyond ASCII and no control bytes but line ends and\n"
    "    tabs), as the program's F6 prints it: the same bit images, margins and pages.\n"
    "    The text is read as F8 reads it: the first 300 lines, long UTF-8 lines wrapped\n"
    "    at 49 characters, typographic characters as the glyphs that read the same,\n"
    "    a character without a glyph as ?; each such change is said on standard\n"
    "    error. The glyphs print as the text holds them, whatever the layout;\n"
    "  anything else as a printer stream (the bytes the program sends to the printer,\n"
    "    such as its LPT1.PRN);\n"
    "  with --chart, the keyboard chart of a layout as F9 prints it.\n"
    "INPUT - reads standard input.\n"
    "\n"
    "The format follows the output's name:\n"
    "  OUTPUT.pdf   one PDF document of all pages\n"
    "  OUTPUT.png   one PNG file a page, numbered from 1 even for a single page:\n"
    "               OUTPUT-1.png, OUTPUT-2.png, ...\n"
    "\n"
    "Options:\n"
    "  u, U, --ukrainian  the Ukrainian glyph shapes (and UTF-8 read in the Ukrainian\n"
    "               reading), as the program's u gives them\n"
    "  --chart=LAYOUT  print the keyboard chart of layout A, B, C or D\n"
    "  --text       INPUT is a text: one of ASCII alone is read as UTF-8 too, and a\n"
    "               file that is no text is refused instead of rendered as a stream\n"
    "  --stream     INPUT is a printer stream, whatever it holds\n"
    "  --pdf        write a PDF, whatever the output's name\n"
    "  --png        write PNG pages, whatever the output's name (a name that does not\n"
    "               end in .png gets -1.png, -2.png, ... appended)\n"
    "  --prn        write the printer stream itself, the bytes that F6 or F9 sends,\n"
    "               for an ESC/P printer (lpr -o raw)\n"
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
    "Exit status: 0 when the pages are written (with or without warnings and changes\n"
    "said); 1 when the input cannot be read, is empty, is a stream larger than 64 MB or\n"
    "a text larger than 1 MB, is no text given --text, or an output cannot be written;\n"
    "64 for a usage mistake.\n";

// Prints but does not exit; the caller must return the result from main.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "kvor-render: %s\nTry 'kvor-render --help' for more information.\n",
               message.c_str());
  return UsageExit;
}

int Failure(const std::string& message) {
  std::fprintf(stderr, "kvor-render: %s\n", message.c_str());
  return FailureExit;
}

// What is said of an input too large for a printer stream, and of a text too large for the
// program to read, after the input's name.
constexpr const char* StreamTooLarge = ": larger than 64 MB, too large for a printer stream";
constexpr const char* TextTooLarge =
    ": a text larger than 1 MB, which the program does not read; --stream renders its bytes as "
    "a printer stream";

// Reads the whole input, the regular file `path` or standard input for "-", no further than
// `max_bytes` and one byte more; false with `error` set ("NAME: reason") when it cannot be
// read. `too_large`: it holds more, `input` then its start.
bool ReadInput(const std::string& path, size_t max_bytes, std::string& input, bool& too_large,
               std::string& error) {
  std::string reason;
  const WholeInput read = ReadWholeInput(path, max_bytes, input, reason);
  too_large = read == WholeInput::TooLarge;
  if (read != WholeInput::Failed) return true;
  error = (path == "-" ? "standard input" : path) + ": " + reason;
  return false;
}

// What the input is taken for.
enum class InputKind { Guess, Text, Stream };

// The output's format: pages, or the stream itself.
struct OutputFormat {
  std::optional<PageFormat> pages;
  bool stream = false;
};

// `input` read as F8 reads a file of these bytes (ReadTextFile): the same line ends, the same
// end of the data, the same rule. Bytes larger than a text may be are not read as lines: the
// rule tells from their start a text too large from no text.
TextReading ReadInputText(const std::string& input, bool ukrainian, bool known_text) {
  const TextReadingOptions options{
      .ukrainian = ukrainian, .layout = TextPrintoutLayout, .known_text = known_text};
  if (input.size() > MaxTextFileBytes) return ReadText(input, options);
  TextFile file;
  OpenTextBytes(file, input);
  TextReading reading = ReadTextFile(file, options);
  CloseTextBytes(file);
  return reading;
}

// The text of `reading` as F6 prints it; what the reading changed said on standard error.
// False, said, when it is no text the rule reads.
bool TextStreamOf(const TextReading& reading, const std::string& name, bool ukrainian,
                  std::string& stream) {
  switch (reading.outcome) {
    case TextReading::Outcome::Read:
      break;
    case TextReading::Outcome::NotCorrectFormat:
      Failure(name +
              ": not a text: neither a KVOR text file (its first line cyrillic or KVOR3) nor "
              "UTF-8 text without control bytes but line ends and tabs");
      return false;
    case TextReading::Outcome::TooBig:
      Failure(name + TextTooLarge);
      return false;
  }
  for (const std::string& notice : TextReadingNotices(reading)) {
    std::fprintf(stderr, "kvor-render: %s: %s\n", name.c_str(), notice.c_str());
  }
  stream = TextPrintout(reading.lines, ukrainian);
  return true;
}

// Writes `stream` in `format` to `output`; warnings about the stream are said as of `name`.
bool WriteOutput(const std::string& stream, const std::string& name, const std::string& output,
                 const OutputFormat& format, int dots_per_inch) {
  if (format.stream) {
    OutputFile file;
    if (WriteWholeOutput(output, OutputName::Replace, stream, file)) return true;
    Failure(OutputFailureText(file));
    return false;
  }
  PrintReport report;
  std::string error;
  const bool rendered =
      PrintoutFiles(output, *format.pages, dots_per_inch).Write(stream, 0, report, error);
  for (const std::string& warning : report.warnings) {
    std::fprintf(stderr, "kvor-render: %s: warning: %s\n", name.c_str(), warning.c_str());
  }
  if (!rendered) Failure(error);
  return rendered;
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit refuses the write that passes it, reported as any failed write; the
  // file of that name stays as it was.
  TakeFileSizeLimitAsWriteError();
  std::vector<std::string> operands;
  OutputFormat format;
  std::string format_option;  // the option that named the format, for a clash
  InputKind kind = InputKind::Guess;
  std::string kind_option;
  bool ukrainian = false;
  std::optional<char> chart;
  int dots_per_inch = DefaultPngDotsPerInch;
  bool options_done = false;
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg = argv[k];
    if (!options_done && (arg == "u" || arg == "U" || arg == "--ukrainian")) {
      ukrainian = true;
    } else if (options_done || arg == "-" || !arg.starts_with("-")) {
      operands.emplace_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(HelpText, stdout);
      return 0;
    } else if (arg == "--version") {
      std::fputs(VersionText("kvor-render").c_str(), stdout);
      return 0;
    } else if (arg == "--pdf" || arg == "--png" || arg == "--prn") {
      if (!format_option.empty() && format_option != arg) {
        return UsageError(format_option + " and " + std::string(arg) + " exclude each other");
      }
      format_option = arg;
      format.stream = arg == "--prn";
      if (!format.stream) format.pages = arg == "--pdf" ? PageFormat::Pdf : PageFormat::Png;
    } else if (arg == "--text" || arg == "--stream") {
      if (!kind_option.empty() && kind_option != arg) {
        return UsageError(kind_option + " and " + std::string(arg) + " exclude each other");
      }
      kind_option = arg;
      kind = arg == "--text" ? InputKind::Text : InputKind::Stream;
    } else if (arg.starts_with("--chart=")) {
      const std::string letter(arg.substr(8));
      const char layout = letter.size() == 1
                              ? static_cast<char>(std::toupper(static_cast<uint8_t>(letter[0])))
                              : '\0';
      if (LayoutIndex(layout) < 0) {
        return UsageError("invalid layout '" + letter + "': give --chart=A, B, C or D");
      }
      if (chart && *chart != layout) {
        return UsageError("one chart at a time: --chart=" + std::string(1, *chart) +
                          " and --chart=" + layout);
      }
      chart = layout;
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
  const size_t wanted = chart ? 1 : 2;
  if (chart && !kind_option.empty()) {
    return UsageError("--chart prints no input: it excludes " + kind_option);
  }
  if (kind == InputKind::Stream && ukrainian) {
    return UsageError(
        "--ukrainian picks the glyph shapes of a text or a chart: a printer "
        "stream brings its own bit images");
  }
  if (operands.size() < wanted) {
    if (chart) return UsageError("missing the output");
    return UsageError(operands.empty() ? "missing the input and the output"
                                       : "missing the output after '" + operands[0] + "'");
  }
  if (operands.size() > wanted) {
    return UsageError("extra operand '" + operands[wanted] + "'" +
                      (chart ? ": --chart takes the output alone" : ""));
  }
  const std::string& output = operands[wanted - 1];
  if (format_option.empty()) format.pages = PageFormatOfName(output);
  if (!format.pages && !format.stream) {
    return UsageError("cannot tell the format of '" + output +
                      "': name a .pdf or .png file, or give --pdf, --png or --prn");
  }

  if (chart) {
    const std::string name = "the chart of layout " + std::string(1, *chart);
    return WriteOutput(ChartPrintout(*chart, ukrainian), name, output, format, dots_per_inch)
               ? 0
               : FailureExit;
  }

  std::string input;
  std::string error;
  bool too_large = false;
  // A text given is read no further than a text may be long: the rule tells from the start
  // of a larger input whether it is a text too large or no text at all.
  const bool text_given = kind == InputKind::Text;
  if (!ReadInput(operands[0], text_given ? MaxTextFileBytes : MaxStreamBytes, input, too_large,
                 error)) {
    return Failure(error);
  }
  const std::string name = operands[0] == "-" ? "standard input" : operands[0];
  if (too_large && !text_given) return Failure(name + StreamTooLarge);
  if (input.empty()) {
    return Failure(name + (kind == InputKind::Text
                               ? ": the file is empty: there is no text to print"
                               : ": the stream is empty: there is no page to render"));
  }
  // A guess takes what the rule reads for a text, and anything else for a stream.
  TextReading reading;
  if (kind != InputKind::Stream) {
    reading = ReadInputText(input, ukrainian, text_given);
    if (kind == InputKind::Guess && reading.outcome == TextReading::Outcome::NotCorrectFormat) {
      kind = InputKind::Stream;
      if (ukrainian) {
        std::fprintf(stderr,
                     "kvor-render: %s: warning: no text, so rendered as a printer stream, whose "
                     "bit images bring their own shapes: --ukrainian changes nothing\n",
                     name.c_str());
      }
    }
  }
  std::string stream;
  if (kind == InputKind::Stream) {
    stream = std::move(input);
  } else if (!TextStreamOf(reading, name, ukrainian, stream)) {
    return FailureExit;
  }
  return WriteOutput(stream, name, output, format, dots_per_inch) ? 0 : FailureExit;
}
