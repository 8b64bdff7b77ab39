#include "printer_emulator/printer_emulator.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "printer_emulator/draft_font.h"

// How the head stands against a line: the position's row is the top of the text line, and
// the head's top pin (bit 7 of an image byte) prints on that row, its bottom pin seven
// rows lower. The printer's font sits on the same line with its base line under the
// seventh pin, so bit images and characters of one line share their base line.

namespace {

// A sheet holds whole line positions, the top of form among them, so a line feed from the
// last goes on to the next sheet's first at its top edge: no line is split between sheets.
static_assert(PageRows == LinesPerPage * RowsPerLine && TopOfFormRows % RowsPerLine == 0);

constexpr char Esc = 27;
constexpr char CarriageReturn = 13;
constexpr char LineFeed = 10;
constexpr char FormFeed = 12;

int StrikeIndex(int column, int row) {
  return row * PageColumns + column;
}

bool OnPaper(int column, int row) {
  return column >= 0 && column < PageColumns && row >= 0 && row < PageRows;
}

// "0x1B", or "0x41 ('A')" for a printable byte.
std::string ByteName(uint8_t byte) {
  char text[16];
  if (byte >= 32 && byte < 127) {
    std::snprintf(text, sizeof text, "0x%02X ('%c')", byte, byte);
  } else {
    std::snprintf(text, sizeof text, "0x%02X", byte);
  }
  return text;
}

// "ESC E", or "ESC 0x0E" for a command byte that is not printable.
std::string EscapeName(uint8_t command) {
  if (command > 32 && command < 127) return std::string("ESC ") + static_cast<char>(command);
  char text[16];
  std::snprintf(text, sizeof text, "ESC 0x%02X", command);
  return text;
}

// One kind of problem: how often, and the first occurrence.
struct Tally {
  int count = 0;
  size_t first_offset = 0;
  std::string first;

  void Add(size_t offset, const std::string& what) {
    if (count++ == 0) {
      first_offset = offset;
      first = what;
    }
  }
  void Report(const char* kind, std::vector<std::string>& warnings) const {
    if (count == 0) return;
    std::string text =
        kind + (" " + first) + " at byte offset " + std::to_string(first_offset) + " skipped";
    if (count > 1) text += " (" + std::to_string(count) + " in all)";
    warnings.push_back(text);
  }
};

// What the head does with the data of a bit image.
struct ImageMode {
  int dots_per_inch = 0;     // horizontal density
  int bytes_per_column = 1;  // 1 for the 8-pin modes
  bool drawn = false;        // false: skipped by its length, with a warning
};

// ESC * m: the 8-pin densities 0 to 7 are drawn, each dot column at the nearest 1/120 inch
// (so 240 dpi columns fall in pairs on one place); the 24- and 48-pin modes, of 3 and 6
// bytes a column, are skipped.
ImageMode StarImageMode(uint8_t mode) {
  static constexpr int EightPinDensities[] = {60, 120, 120, 240, 80, 72, 90, 144};
  struct ManyPinMode {
    uint8_t mode;
    int dots_per_inch, bytes_per_column;
  };
  static constexpr ManyPinMode ManyPinModes[] = {
      {32, 60, 3},  {33, 120, 3}, {38, 90, 3},  {39, 180, 3},
      {40, 360, 3}, {71, 180, 6}, {72, 360, 6}, {73, 360, 6},
  };
  if (mode < 8) return {EightPinDensities[mode], 1, true};
  for (const ManyPinMode& known : ManyPinModes) {
    if (known.mode == mode) return {known.dots_per_inch, known.bytes_per_column, false};
  }
  return {};  // no such mode: unknown
}

// Parameter bytes of the ESC/P commands that are skipped by their length; -1 for bytes that
// are not such a command. Bit images, ESC @ and the commands of variable length are handled
// apart.
int FixedParameterCount(uint8_t command) {
  switch (command) {
    case 14:   // SO: double width for the line
    case 15:   // SI: condensed
    case '#':  // cancel the MSB setting
    case '0':  // line spacings 1/8, 7/72 and 1/6 inch
    case '1':
    case '2':
    case '4':  // italic on, off
    case '5':
    case '6':  // printable upper control codes on, off
    case '7':
    case '8':  // paper-out detector off, on
    case '9':
    case '<':  // one line unidirectional
    case '=':  // MSB to 0, to 1
    case '>':
    case 'E':  // emphasised on, off
    case 'F':
    case 'G':  // double strike on, off
    case 'H':
    case 'M':  // 12 cpi, 10 cpi, 15 cpi
    case 'P':
    case 'g':
    case 'O':  // skip-over-perforation off
    case 'T':  // super- and subscript off
      return 0;
    case 25:   // EM n: cut-sheet feeder
    case ' ':  // inter-character space
    case '!':  // master select
    case '%':  // user-defined character set
    case '+':  // n/360 inch line spacing
    case '-':  // underline
    case '/':  // vertical tab channel
    case '3':  // n/216 inch line spacing
    case 'A':  // n/72 inch line spacing
    case 'I':  // printable control codes
    case 'J':  // n/216 inch feed now
    case 'N':  // skip-over-perforation
    case 'Q':  // right margin
    case 'R':  // international character set
    case 'S':  // super- or subscript
    case 'U':  // unidirectional
    case 'W':  // double width
    case 'a':  // justification
    case 'i':  // immediate print
    case 'j':  // reverse feed
    case 'k':  // typeface
    case 'l':  // left margin
    case 'm':  // graphics characters
    case 'p':  // proportional
    case 'q':  // character style
    case 'r':  // colour
    case 's':  // half speed
    case 't':  // character table
    case 'w':  // double height
    case 'x':  // letter quality
      return 1;
    case '$':   // absolute horizontal position
    case '\\':  // relative horizontal position
    case '?':   // reassign a bit-image mode
    case 'c':   // horizontal motion index
    case 'e':   // fixed tab increment
    case 'f':   // horizontal or vertical skip
      return 2;
    case ':':  // copy the ROM characters: NUL n 0
      return 3;
    default:
      return -1;
  }
}

// Largest number of bytes before the closing NUL of ESC B, ESC D and ESC b.
int NulTerminatedLimit(uint8_t command) {
  switch (command) {
    case 'B':
      return 16;
    case 'D':
      return 32;
    case 'b':
      return 17;  // the channel, then 16 tabs
    default:
      return -1;
  }
}

class Printer {
 public:
  // Marks are recorded on the sheets from `record_from` on (counted from 0); the sheets
  // before are only read through.
  Printer(std::string_view stream, int record_from, const PageSink& sink, PrintReport& report)
      : stream_(stream), record_from_(record_from), sink_(sink), report_(report) {}

  // Prints the stream; `last_sheet` false leaves the sheet under the head at the end out of
  // the pages, as if more were to come.
  bool Run(std::string& error, bool last_sheet = true) {
    while (at_ < stream_.size()) {
      const auto byte = static_cast<uint8_t>(stream_[at_]);
      if (byte >= 32 && byte < 127) {
        touched_ = true;
        if (byte != ' ' && Recording()) page_.Type(column_, row_, static_cast<char>(byte));
        Advance(ColumnsPerCharacter);
        ++at_;
      } else if (byte == CarriageReturn) {
        column_ = 0;
        ++at_;
      } else if (byte == LineFeed) {
        // Feeding the paper on from the top of form uses the sheet; the line feeds that
        // bring a sheet to its top of form do not.
        if (row_ >= TopOfFormRows) touched_ = true;
        // An ESC/P line feed also returns the carriage.
        column_ = 0;
        row_ += RowsPerLine;
        ++at_;
        // From the last line position on to the next sheet's first, above its top of form.
        if (row_ >= PageRows && !EndPage(row_ - PageRows, error)) return false;
      } else if (byte == FormFeed) {
        ++at_;
        // On to the next top of form: this sheet's, where the head stands above it, else
        // the next sheet's.
        column_ = 0;
        if (row_ < TopOfFormRows) {
          row_ = TopOfFormRows;
        } else if (!EndPage(TopOfFormRows, error)) {
          return false;
        }
      } else if (byte == Esc) {
        Escape();
      } else if (byte < 32) {
        unknown_controls_.Add(at_, ByteName(byte));
        ++at_;
      } else {
        high_bytes_.Add(at_, ByteName(byte));
        ++at_;
      }
    }
    if (last_sheet && touched_ && !EndPage(TopOfFormRows, error)) return false;
    Finish();
    return true;
  }

  void Finish() {
    unknown_controls_.Report("unknown control code", report_.warnings);
    unknown_escapes_.Report("unknown escape sequence", report_.warnings);
    high_bytes_.Report("unprintable byte", report_.warnings);
    if (!skipped_.empty()) {
      std::string text = "escape sequences that the emulator does not carry out were skipped:";
      for (size_t k = 0; k < skipped_.size(); ++k) text += (k == 0 ? " " : ", ") + skipped_[k];
      report_.warnings.push_back(text);
    }
    if (!truncation_.empty()) report_.warnings.push_back(truncation_);
  }

 private:
  // Moves the head right; positions past the right edge all print nothing, so the column
  // stops there and cannot overflow however long a line runs.
  void Advance(int columns) { column_ = std::min(column_ + columns, PageColumns); }

  // Gives the sheet and goes on to the next, the head at `next_row` of it.
  bool EndPage(int next_row, std::string& error) {
    ++report_.pages;
    const bool accepted = sink_(page_, error);
    page_ = PrintedPage();
    column_ = 0;
    row_ = next_row;
    touched_ = false;
    return accepted;
  }

  bool Recording() const { return report_.pages >= record_from_; }

  size_t Remaining() const { return stream_.size() - at_; }
  uint8_t ByteAt(size_t offset) const { return static_cast<uint8_t>(stream_[offset]); }

  void Truncated(const std::string& what) {
    truncation_ = "the stream ends inside " + what + " at byte offset " + std::to_string(at_);
    at_ = stream_.size();
  }

  // The escape sequence at at_; leaves at_ after it.
  void Escape() {
    if (Remaining() < 2) return Truncated("an escape sequence");
    const uint8_t command = ByteAt(at_ + 1);
    switch (command) {
      case '@':  // initialise: nothing this emulator keeps is changed
        at_ += 2;
        return;
      case 'K':
        return Image(2, {60, 1, true});
      case 'L':
      case 'Y':
        return Image(2, {120, 1, true});
      case 'Z':
        return Image(2, {240, 1, true});
      case '*':
        if (Remaining() < 3) return Truncated("ESC *");
        return Image(3, StarImageMode(ByteAt(at_ + 2)));
      case '^':  // 9-pin graphics: two bytes a column
        if (Remaining() < 3) return Truncated("ESC ^");
        // Modes 0 and 1 exist (single and double density); any other is no command.
        return Image(3, {ByteAt(at_ + 2) == 0 ? 60 : ByteAt(at_ + 2) == 1 ? 120 : 0, 2, false});
      case '(': {  // extended command: ESC ( c nL nH and nL + 256 × nH bytes
        if (Remaining() < 5) return Truncated("ESC (");
        const size_t length = ByteAt(at_ + 3) + 256u * ByteAt(at_ + 4);
        const uint8_t which = ByteAt(at_ + 2);
        std::string name = EscapeName(command);
        name += which > 32 && which < 127 ? std::string(1, static_cast<char>(which))
                                          : " " + ByteName(which);
        if (Remaining() < 5 + length) return Truncated(name);
        NotCarriedOut(name);
        at_ += 5 + length;
        return;
      }
      case 'C':  // page length: ESC C n in lines, ESC C NUL n in inches
        if (Remaining() < 3 || (ByteAt(at_ + 2) == 0 && Remaining() < 4)) {
          return Truncated("ESC C");
        }
        NotCarriedOut("ESC C");
        at_ += ByteAt(at_ + 2) == 0 ? 4 : 3;
        return;
      default:
        break;
    }
    if (const int limit = NulTerminatedLimit(command); limit >= 0) {
      size_t end = at_ + 2;
      while (end < stream_.size() && end < at_ + 2 + limit && ByteAt(end) != 0) ++end;
      if (end == stream_.size()) return Truncated(EscapeName(command));
      NotCarriedOut(EscapeName(command));
      at_ = ByteAt(end) == 0 ? end + 1 : end;  // without its NUL the list ends at its limit
      return;
    }
    if (const int count = FixedParameterCount(command); count >= 0) {
      if (Remaining() < 2u + count) return Truncated(EscapeName(command));
      NotCarriedOut(EscapeName(command));
      at_ += 2 + count;
      return;
    }
    unknown_escapes_.Add(at_, EscapeName(command));
    at_ += 2;
  }

  // A bit image whose two count bytes follow a header of `header` bytes (ESC, the command
  // and, for ESC * and ESC ^, the mode). Every data byte is a dot column, whatever control
  // code it looks like.
  void Image(int header, ImageMode mode) {
    const std::string name =
        EscapeName(ByteAt(at_ + 1)) + (header == 3 ? " " + std::to_string(ByteAt(at_ + 2)) : "");
    if (mode.dots_per_inch == 0) {  // ESC * or ESC ^ with a mode that does not exist
      unknown_escapes_.Add(at_, EscapeName(ByteAt(at_ + 1)) + " with an unknown mode");
      at_ += header;
      return;
    }
    if (Remaining() < header + 2u) return Truncated(name);
    const size_t columns = ByteAt(at_ + header) + 256u * ByteAt(at_ + header + 1);
    const size_t start = at_ + header + 2;
    const size_t wanted = columns * mode.bytes_per_column;
    const size_t arrived = std::min(wanted, stream_.size() - start);
    const int start_column = column_;
    if (!mode.drawn) NotCarriedOut(name);
    if (mode.drawn && column_ < PageColumns) {
      for (size_t k = 0; k < arrived && !touched_; ++k) touched_ = ByteAt(start + k) != 0;
    }
    if (mode.drawn && Recording()) {
      for (size_t k = 0; k < arrived; ++k) {
        const uint8_t pins = ByteAt(start + k);
        if (pins == 0) continue;
        // The column's place to the nearest 1/120 inch.
        const int64_t offset = (static_cast<int64_t>(k) * ColumnsPerInch * 2 + mode.dots_per_inch) /
                               (2 * mode.dots_per_inch);
        const int64_t column = start_column + offset;
        if (column >= PageColumns) break;
        for (int pin = 0; pin < PinCount; ++pin) {
          if (pins & (0x80 >> pin)) page_.Strike(static_cast<int>(column), row_ + pin);
        }
      }
    }
    const int64_t width = static_cast<int64_t>(columns) * ColumnsPerInch / mode.dots_per_inch;
    Advance(static_cast<int>(std::min<int64_t>(width, PageColumns)));
    if (arrived < wanted) {
      at_ = start + arrived;
      truncation_ = "the stream ends inside the bit image " + name + " at byte offset " +
                    std::to_string(start - header - 2) + ": " +
                    std::to_string(arrived / mode.bytes_per_column) + " of " +
                    std::to_string(columns) + " dot columns arrived";
      return;
    }
    at_ = start + wanted;
  }

  void NotCarriedOut(const std::string& name) {
    if (std::find(skipped_.begin(), skipped_.end(), name) == skipped_.end()) {
      skipped_.push_back(name);
    }
  }

  std::string_view stream_;
  int record_from_;  // the first sheet whose marks are recorded
  const PageSink& sink_;
  PrintReport& report_;

  size_t at_ = 0;   // the next byte
  int column_ = 0;  // the head, in 1/120 inch from the left edge (0 to PageColumns)
  // The top of the line, in 1/72 inch from the top edge of the sheet; the paper is loaded
  // at the first sheet's top of form.
  int row_ = TopOfFormRows;
  // The sheet has had a character (blanks too) or dots, or a line feed from its top of form
  // or below. The last sheet is given only then: a carriage return, an initialisation or an
  // unknown code alone feeds no paper, nor do the line feeds that bring the next sheet to
  // its top of form; a form feed from the top of form of a sheet never used does give it
  // as a blank sheet, as a printer would.
  bool touched_ = false;
  PrintedPage page_;

  Tally unknown_controls_, unknown_escapes_, high_bytes_;
  std::vector<std::string> skipped_;  // known commands that were skipped, first seen first
  std::string truncation_;
};

}  // namespace

int PrintedPage::StrikesAt(int column, int row) const {
  if (strikes_.empty() || !OnPaper(column, row)) return 0;
  return strikes_[StrikeIndex(column, row)];
}

namespace {

// The struck positions of a sheet's strike counts, top row first.
std::vector<PrintedDot> DotsOf(const std::vector<uint8_t>& strikes) {
  std::vector<PrintedDot> dots;
  if (strikes.empty()) return dots;
  for (int row = 0; row < PageRows; ++row) {
    for (int column = 0; column < PageColumns; ++column) {
      if (const int count = strikes[StrikeIndex(column, row)]) dots.push_back({column, row, count});
    }
  }
  return dots;
}

}  // namespace

std::vector<PrintedDot> PrintedPage::Dots() const {
  return DotsOf(strikes_);
}

std::vector<PrintedDot> PrintedPage::InkedDots() const {
  if (characters_.empty()) return Dots();
  std::vector<uint8_t> ink = strikes_;
  if (ink.empty()) ink.assign(static_cast<size_t>(PageColumns) * PageRows, 0);
  for (const PrintedCharacter& typed : characters_) {
    const DraftCharacter& pins = DraftFontCharacter(typed.character);
    for (int k = 0; k < DraftColumns; ++k) {
      const int column = typed.column + DraftCellOffset + k;
      for (int pin = 0; pin < PinCount; ++pin) {
        const int row = typed.row + pin;
        if ((pins[k] & (0x80 >> pin)) == 0 || !OnPaper(column, row)) continue;
        uint8_t& strikes = ink[StrikeIndex(column, row)];
        strikes = static_cast<uint8_t>(std::min(strikes + typed.strikes, 255));
      }
    }
  }
  return DotsOf(ink);
}

void PrintedPage::Strike(int column, int row) {
  if (!OnPaper(column, row)) return;
  if (strikes_.empty()) strikes_.assign(static_cast<size_t>(PageColumns) * PageRows, 0);
  uint8_t& strikes = strikes_[StrikeIndex(column, row)];
  if (strikes < 255) ++strikes;
}

void PrintedPage::Type(int column, int row, char character) {
  if (!OnPaper(column, row)) return;
  const uint64_t key =
      (static_cast<uint64_t>(StrikeIndex(column, row)) << 8) | static_cast<uint8_t>(character);
  const auto [entry, added] = character_index_.try_emplace(key, characters_.size());
  if (added) characters_.push_back({column, row, character, 0});
  PrintedCharacter& typed = characters_[entry->second];
  if (typed.strikes < 255) ++typed.strikes;
}

bool PrintStream(std::string_view stream, const PageSink& sink, PrintReport& report,
                 std::string& error) {
  report = PrintReport();
  return Printer(stream, 0, sink, report).Run(error);
}

bool PrintSheets(std::string_view stream, int first, int last, const PageSink& sink,
                 PrintReport& report, std::string& error) {
  report = PrintReport();
  int sheet = 0;
  bool refused = false;
  // Stops the printer after the last sheet wanted, by refusing the sheet after it.
  const PageSink wanted = [&](const PrintedPage& page, std::string& page_error) {
    const int this_sheet = sheet++;
    if (this_sheet < first) return true;
    if (this_sheet > last) return false;
    refused = !sink(page, page_error);
    return !refused;
  };
  Printer(stream, first, wanted, report).Run(error);
  return !refused;
}

namespace {

// The pages of `stream` counted without recording any mark, with or without the sheet
// under the head at its end.
int SheetsOf(std::string_view stream, bool last_sheet) {
  PrintReport report;
  std::string error;
  const PageSink count = [](const PrintedPage&, std::string&) { return true; };
  Printer(stream, std::numeric_limits<int>::max(), count, report).Run(error, last_sheet);
  return report.pages;
}

}  // namespace

int CountPages(std::string_view stream) {
  return SheetsOf(stream, true);
}

int SheetUnderHead(std::string_view stream) {
  return SheetsOf(stream, false);
}

std::vector<PrintedPage> ParsePrinterStream(std::string_view stream,
                                            std::vector<std::string>* warnings) {
  std::vector<PrintedPage> pages;
  PrintReport report;
  std::string error;
  PrintStream(
      stream,
      [&pages](const PrintedPage& page, std::string&) {
        pages.push_back(page);
        return true;
      },
      report, error);
  if (warnings != nullptr) *warnings = report.warnings;
  return pages;
}
