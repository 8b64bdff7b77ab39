// kvor-convert: converts the system's text files to UTF-8 text and back.
//
// The whole input is read and converted before anything is written, and a file is written
// under a temporary name beside the target and renamed over it at the end, so a failed
// conversion leaves the target as it was. A text split into several files is written so
// too, every part before the first takes its place.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files/problem_list.h"
#include "files/text_conversion.h"
#include "files/text_format.h"
#include "host/output_file.h"
#include "host/regular_file.h"
#include "run/version.h"

namespace {

constexpr const char* ProgramName = "kvor-convert";

// Exit statuses, those of sysexits.h where one fits.
constexpr int ExitConversionFailed = 1;
constexpr int ExitUsage = 64;
constexpr int ExitNoInput = 66;
constexpr int ExitCannotCreate = 73;

// No text of the system comes near this: 300 lines of 49 characters are 45 KB of UTF-8 at
// most, and a text file of them 15 KB.
constexpr size_t MaxInputBytes = 1 << 20;

constexpr const char* HelpText =
    "Usage: kvor-convert --to-utf8 [--ukrainian] [--crlf] IN [OUT]\n"
    "  or:  kvor-convert --from-utf8 [--ukrainian] [--wrap] IN [OUT]\n"
    "  or:  kvor-convert --from-utf8 [--ukrainian] [--wrap] --split IN OUT\n"
    "Converts a KVOR text file to UTF-8 text, or UTF-8 text to a KVOR text file.\n"
    "IN or OUT '-' is standard input or output; OUT defaults to standard output.\n"
    "\n"
    "  --to-utf8     read a KVOR text file (first line \"cyrillic\" or \"KVOR3\") and\n"
    "                write each glyph as its Unicode character, \\n after every line\n"
    "  --from-utf8   read UTF-8 text (lines ended by LF or CR LF; a byte order mark\n"
    "                at the start is skipped) and write a KVOR text file: the header\n"
    "                \"cyrillic\", then the glyph bytes of each line, CR LF after each\n"
    "  --ukrainian   the Ukrainian reading: the glyphs of Ъ ъ Ы ы Э э ё Ё stand for\n"
    "                Ґ ґ І і Є є ї Ї, as the program's Ukrainian font shows them\n"
    "                (default: the Russian reading)\n"
    "  --crlf        with --to-utf8: end lines with CR LF instead of \\n\n"
    "  --wrap        with --from-utf8: wrap lines longer than 49 characters at\n"
    "                blanks (a word longer than 49 is cut, with a warning) instead\n"
    "                of refusing them\n"
    "  --split       with --from-utf8: write the text as KVOR text files of at most\n"
    "                300 lines each, named after OUT with -1, -2, ... before its\n"
    "                extension (out.txt: out-1.txt, out-2.txt, ...), and list them\n"
    "                on standard output; a text of up to 300 lines is one file\n"
    "  -h, --help    show this text and exit\n"
    "      --version show the version and exit\n"
    "\n"
    "A text holds at most 300 lines of at most 49 characters. Every character of the\n"
    "UTF-8 text must have a glyph: the Russian and Ukrainian letters (the Ukrainian\n"
    "reading has no Ъ ъ Ы ы Э э Ё ё), ѣ, the digits, the blank and , . ? ( ) \" ’ ; : !\n"
    "+ = « » — № - / _ % §; the ASCII apostrophe ' is taken as ’. Typographic\n"
    "characters are replaced by the glyphs that read the same, each with a warning:\n"
    "… by ..., ‘ ‚ ‛ ʼ by ’, “ ” „ ‟ by \", – ‒ − and the hyphens U+2010 U+2011 by -,\n"
    "― by —, a no-break or other fixed-width space by a blank. Latin letters are\n"
    "not transliterated. Empty input is a text of one empty line.\n"
    "Each problem is reported as FILE:LINE:COLUMN: message (the first 100 of them,\n"
    "then their number) and nothing is written unless the whole input converts.\n"
    "\n"
    "Exit status: 0 converted, 1 the input does not convert, 64 wrong usage,\n"
    "66 the input cannot be read, 73 the output cannot be written.\n";

enum class Direction { None, ToUtf8, FromUtf8 };

struct Options {
  Direction direction = Direction::None;
  bool ukrainian = false;
  bool crlf = false;
  bool wrap = false;
  bool split = false;
  std::string input;
  std::string output = "-";
};

void Message(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", ProgramName, text.c_str());
}

int UsageError(const std::string& text) {
  Message(text);
  std::fprintf(stderr, "Try '%s --help' for more information.\n", ProgramName);
  return ExitUsage;
}

// How a file is named in messages.
std::string DisplayName(const std::string& path, bool output) {
  if (path != "-") return path;
  return output ? "standard output" : "standard input";
}

// Parses the command line; returns -1 to go on, else the exit status.
int ParseOptions(int argc, char** argv, Options& options) {
  std::vector<std::string> operands;
  bool options_ended = false;
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg = argv[k];
    if (options_ended || arg == "-" || !arg.starts_with('-')) {
      operands.emplace_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "-h" || arg == "--help") {
      std::fputs(HelpText, stdout);
      return 0;
    } else if (arg == "--version") {
      std::fputs(VersionText(ProgramName).c_str(), stdout);
      return 0;
    } else if (arg == "--to-utf8" || arg == "--from-utf8") {
      const Direction direction = arg == "--to-utf8" ? Direction::ToUtf8 : Direction::FromUtf8;
      if (options.direction != Direction::None && options.direction != direction) {
        return UsageError("--to-utf8 and --from-utf8 exclude each other");
      }
      options.direction = direction;
    } else if (arg == "--ukrainian") {
      options.ukrainian = true;
    } else if (arg == "--crlf") {
      options.crlf = true;
    } else if (arg == "--wrap") {
      options.wrap = true;
    } else if (arg == "--split") {
      options.split = true;
    } else {
      return UsageError("unknown option '" + std::string(arg) + "'");
    }
  }
  if (options.direction == Direction::None) {
    return UsageError("say which way to convert: --to-utf8 or --from-utf8");
  }
  if (options.crlf && options.direction != Direction::ToUtf8) {
    return UsageError(
        "--crlf goes with --to-utf8 only (a KVOR text file always ends lines "
        "with CR LF)");
  }
  if (options.wrap && options.direction != Direction::FromUtf8) {
    return UsageError("--wrap goes with --from-utf8 only");
  }
  if (options.split && options.direction != Direction::FromUtf8) {
    return UsageError("--split goes with --from-utf8 only");
  }
  if (operands.empty()) return UsageError("no input file named");
  for (const std::string& operand : operands) {
    if (operand.empty()) return UsageError("an empty file name");
  }
  if (operands.size() > 2) return UsageError("extra operand '" + operands[2] + "'");
  options.input = operands[0];
  if (operands.size() == 2) options.output = operands[1];
  if (options.split && options.output == "-") {
    return UsageError(
        "--split writes files named after OUT (OUT-1, OUT-2, ...): name OUT, not standard "
        "output");
  }
  return -1;
}

// Reads the whole of `path` (standard input for "-") into `bytes`; reports and returns
// false when it cannot be read or is too large for a text.
bool ReadInput(const std::string& path, std::string& bytes) {
  const std::string name = DisplayName(path, false);
  // A regular file only: a FIFO is not waited for, a device not read (standard input, a
  // pipe included, is "-").
  std::string reason;
  switch (ReadWholeInput(path, MaxInputBytes, bytes, reason)) {
    case WholeInput::Read:
      return true;
    case WholeInput::Failed:
      Message("cannot read " + name + ": " + reason);
      return false;
    case WholeInput::TooLarge:
      Message("cannot read " + name + ": larger than " + std::to_string(MaxInputBytes >> 20) +
              " MiB, far more than a text of 300 lines");
      return false;
  }
  return false;
}

// Writes `bytes` to standard output as one piece of the platform's appended files; reports
// and returns false on failure. A regular file that standard output is redirected to, and
// that takes not all of them (a full disk, a file-size limit), is cut back to what it held,
// so that no cut text is left in it; only one written at its end, as `>` and `>>` write it.
bool WriteStandardOutput(const std::string& bytes) {
  AppendedFile output;
  AdoptAppended(STDOUT_FILENO, output);
  if (AppendPiece(output, bytes) && EndPiece(output)) return true;
  Message("cannot write standard output: " + std::string(std::strerror(errno)));
  return false;
}

// Writes `bytes` to standard output, or to `path`: a file through the platform's safe
// replacement (a new file beside it, synced, that takes its place at the end, so a failure
// leaves `path` untouched); a device or a FIFO with a reader straight. Reports and returns
// false on failure.
bool WriteResult(const std::string& path, const std::string& bytes) {
  if (path == "-") return WriteStandardOutput(bytes);
  OutputFile output;
  if (WriteWholeOutput(path, OutputName::Replace, bytes, output)) return true;
  Message(OutputFailureText(output));
  return false;
}

// Reports problems as FILE:LINE:COLUMN: message (LINE alone for a whole line, FILE alone
// for the whole file), the first MaxProblemsListed of them and then their number; warnings
// are marked as such.
void ReportProblems(const std::string& file, const std::vector<ConversionProblem>& problems,
                    bool warnings = false) {
  const std::string more = ListProblems(
      problems, warnings ? "warnings" : "problems", [&](const ConversionProblem& problem) {
        const std::string what = (warnings ? "warning: " : "") + problem.what;
        if (problem.line == 0) {
          Message(file + ": " + what);
          return;
        }
        std::string place = file + ":" + std::to_string(problem.line);
        if (problem.column != 0) place += ":" + std::to_string(problem.column);
        std::fprintf(stderr, "%s: %s\n", place.c_str(), what.c_str());
      });
  if (!more.empty()) Message(file + ": " + more);
}

// Writes the conversion's output, reporting its notes as warnings; else reports its errors.
int Finish(const Options& options, const std::string& name, const Conversion& conversion) {
  if (!conversion.converted) {
    ReportProblems(name, conversion.errors);
    return ExitConversionFailed;
  }
  ReportProblems(name, conversion.notes, true);
  return WriteResult(options.output, conversion.bytes) ? 0 : ExitCannotCreate;
}

int ToUtf8(const Options& options, const std::string& input) {
  const std::string name = DisplayName(options.input, false);
  return Finish(options, name,
                ConvertToUtf8(input, options.ukrainian, options.crlf ? "\r\n" : "\n"));
}

// The name of part `number` of a text split for `output`: the number after a hyphen, before
// the extension of its last component ("out.txt": "out-1.txt"; "LETTER": "LETTER-1").
std::string PartName(const std::string& output, size_t number) {
  const size_t slash = output.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = output.rfind('.');
  // A name whose only dot opens it (".text") has no extension.
  if (dot == std::string::npos || dot <= base) dot = output.size();
  return output.substr(0, dot) + "-" + std::to_string(number) + output.substr(dot);
}

// Writes each of `parts` to its name of `names`, each through the safe replacement. All are
// written beside their targets first, and only then does each take its place, in order: a
// failure on the way (a full disk, a name that takes no file) leaves every target as it
// was, a failure to put one in its place leaves those before it in theirs. Lists on
// standard output the names of the files in their places. False after a failure.
bool WriteParts(const std::vector<std::string>& names, const std::vector<std::string>& parts) {
  std::vector<OutputFile> outputs(names.size());
  for (size_t k = 0; k < names.size(); ++k) {
    if (!OpenOutput(names[k], OutputName::Replace, outputs[k]) ||
        !WriteOutput(outputs[k], parts[k].data(), parts[k].size())) {
      Message(OutputFailureText(outputs[k]));
      for (size_t opened = 0; opened < k; ++opened) DiscardOutput(outputs[opened]);
      if (outputs[k].file != nullptr) DiscardOutput(outputs[k]);
      return false;
    }
  }
  std::string listed;
  for (size_t k = 0; k < names.size(); ++k) {
    if (!CommitOutput(outputs[k])) {
      Message(OutputFailureText(outputs[k]));
      for (size_t rest = k + 1; rest < names.size(); ++rest) DiscardOutput(outputs[rest]);
      if (k > 0)
        Message("only the first " + std::to_string(k) + " of the " + std::to_string(names.size()) +
                " files were written");
      WriteStandardOutput(listed);
      return false;
    }
    listed += names[k] + "\n";
  }
  return WriteStandardOutput(listed);
}

// The text written as `options.output` says: one file, or its parts of TextLineLimit lines.
int WriteText(const Options& options, const std::vector<GlyphLine>& lines) {
  if (!options.split) {
    return WriteResult(options.output, FormatTextFile(lines)) ? 0 : ExitCannotCreate;
  }
  std::vector<std::string> names;
  std::vector<std::string> parts;
  for (size_t first = 0; first < lines.size(); first += TextLineLimit) {
    const auto begin = lines.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end =
        lines.begin() + static_cast<std::ptrdiff_t>(std::min(first + TextLineLimit, lines.size()));
    names.push_back(PartName(options.output, names.size() + 1));
    parts.push_back(FormatTextFile(std::vector<GlyphLine>(begin, end)));
  }
  return WriteParts(names, parts) ? 0 : ExitCannotCreate;
}

// Why a text does not fit: a hint to the option that takes it.
void HintAtOptions(const Options& options, const Conversion& conversion) {
  std::string hints;
  if (conversion.line_too_long && !options.wrap) hints = "--wrap wraps long lines at blanks";
  if (conversion.too_many_lines) {
    hints +=
        std::string(hints.empty() ? "" : ", ") + "--split writes a longer text as several files";
  }
  if (hints.empty()) return;
  Message("a text holds " + std::to_string(TextLineLimit) + " lines of " +
          std::to_string(TextLineCapacity) + " characters; " + hints);
}

int FromUtf8(const Options& options, const std::string& input) {
  const std::string name = DisplayName(options.input, false);
  const Conversion conversion =
      ConvertFromUtf8(input, options.ukrainian, options.wrap, options.split ? 0 : TextLineLimit);
  if (conversion.is_text_file) {
    Message(name + " is a KVOR text file; --to-utf8 converts it to UTF-8");
    return ExitConversionFailed;
  }
  if (!conversion.converted) {
    ReportProblems(name, conversion.errors);
    HintAtOptions(options, conversion);
    return ExitConversionFailed;
  }
  ReportProblems(name, conversion.notes, true);
  return WriteText(options, conversion.lines);
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit refuses the write that passes it, reported as any failed write.
  TakeFileSizeLimitAsWriteError();
  Options options;
  if (const int status = ParseOptions(argc, argv, options); status >= 0) return status;
  std::string input;
  if (!ReadInput(options.input, input)) return ExitNoInput;
  return options.direction == Direction::ToUtf8 ? ToUtf8(options, input) : FromUtf8(options, input);
}
