#include "printer_emulator/system_printout.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

#include "charset/glyph_patterns.h"
#include "charset/keyboard_layouts.h"
#include "config/configuration.h"
#include "editor/text_buffer.h"
#include "main/system_reset.h"
#include "print/printer_output.h"
#include "run/headless.h"
#include "run/machine_run.h"

namespace {

namespace fs = std::filesystem;

// Runs `print` on the system started afresh with `lines` as its text, the printer writing
// to a file of its own, which is read back once the run has ended and removed.
std::string PrintedBySystem(const std::vector<std::string>& lines, bool ukrainian,
                            void (*print)()) {
  const fs::path file = fs::temp_directory_path() /
                        ("kvor-printout-" + std::to_string(std::random_device{}()) + ".prn");
  static std::ostringstream console;
  MachineOptions options;
  options.headless = true;
  options.printer = file.string();
  ResetSystem(std::move(options), std::make_unique<HeadlessFrontend>(console));
  LayoutLetter = 'A';
  BuildKeyMaps();
  if (ukrainian) {
    UkrainianFont = true;
    ApplyUkrainianVariants();
  }
  if (lines.size() > MaxLineCount) throw std::length_error("a text has at most 300 lines");
  for (size_t n = 1; n <= lines.size(); ++n) {
    const std::string& line = lines[n - 1];
    if (line.size() > MaxLineLength) throw std::length_error("a line has at most 49 characters");
    TextBuffer[n].length = static_cast<uint8_t>(line.size());
    std::copy(line.begin(), line.end(), TextBuffer[n].characters);
  }
  Editor.LineCount = static_cast<uint16_t>(std::max<size_t>(lines.size(), 1));
  print();
  // The end of the run closes the printer file, as the program's own end does.
  const int status = FinishMachine(ProgramExit{});
  std::ifstream in(file, std::ios::binary);
  std::string stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  fs::remove(file);
  if (status != 0)
    throw std::runtime_error("the printout could not be written to " + file.string());
  return stream;
}

}  // namespace

std::string PrintedText(const std::vector<std::string>& lines, bool ukrainian) {
  return PrintedBySystem(lines, ukrainian, PrintText);
}

std::string PrintedChart(bool ukrainian) {
  return PrintedBySystem({}, ukrainian, PrintKeyboardChart);
}
