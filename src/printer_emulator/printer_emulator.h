// The printer emulator: an 8-pin dot-matrix printer of the ESC/P family, which turns a
// printer byte stream into pages of marks. page_raster.h draws the pages as pixels and
// page_pdf.h as a PDF; printout_files.h writes a stream's pages as PDF or PNG files.
//
// Positions are in the printer's own units: dot columns of 1/120 inch across and pin rows
// of 1/72 inch down, counted from 0 at the top left corner of the sheet.
//
// The paper is fan-fold, sheets of 11 inches joined at their perforations, loaded with the
// head at the first sheet's top of form, half an inch below its top edge. A sheet has 66
// line positions, 1/6 inch apart from its top edge, three above the top of form; 60 lines
// and the 6 line ends that the system sends to skip the perforation fill them, so a page
// of the system's text has half an inch free above and below. Line feeds go on from a
// sheet's last line position to the next sheet's first, over the perforation; a form feed
// moves the paper on to the next top of form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A sheet: 8.5 × 11 inches, 66 line positions of 1/6 inch.
constexpr int ColumnsPerInch = 120;
constexpr int RowsPerInch = 72;
constexpr int PageColumns = 1020;
constexpr int PageRows = 792;
constexpr int LinesPerPage = 66;
// The printer's font sets 10 characters an inch; a line feed moves the paper 1/6 inch.
constexpr int ColumnsPerCharacter = 12;
constexpr int RowsPerLine = 12;
// The top of form, where a sheet's first line prints: three line positions, half an inch,
// below its top edge.
constexpr int TopOfFormRows = 3 * RowsPerLine;
// The head's 8 pins, 1/72 inch apart.
constexpr int PinCount = 8;

// A character of the printer's font typed at a position: `column` is the left edge of its
// 1/10 inch cell, `row` the top of the line it stands on (where the head's top pin is). The
// printer prints it as the dots of its draft font (draft_font.h).
struct PrintedCharacter {
  int column = 0;
  int row = 0;
  char character = ' ';
  int strikes = 0;  // how often it was typed there; repeated passes darken it
};

// One dot position and how many times a pin struck it.
struct PrintedDot {
  int column = 0;
  int row = 0;
  int strikes = 0;
  friend bool operator==(const PrintedDot&, const PrintedDot&) = default;
};

// One sheet of paper and what was printed on it. Repeated strikes at one place are
// counted, not stored one by one, so a page takes bounded memory however often a stream
// prints over it.
class PrintedPage {
 public:
  // Pin strikes of bit images at a dot position; 0 outside the paper. Counts stop at 255.
  int StrikesAt(int column, int row) const;
  // Every position that bit images struck, top row first and left to right within a row.
  std::vector<PrintedDot> Dots() const;
  // Characters in the order they were first typed.
  const std::vector<PrintedCharacter>& Characters() const { return characters_; }
  // Every dot on the sheet, in the order of Dots(): those of the bit images and those of the
  // characters in the printer's draft font, each typed as often as the character was, the
  // strikes at one position added (up to 255). What the drawing inks.
  std::vector<PrintedDot> InkedDots() const;
  bool Blank() const { return strikes_.empty() && characters_.empty(); }

  // Marks outside the paper are dropped.
  void Strike(int column, int row);
  void Type(int column, int row, char character);

 private:
  std::vector<uint8_t> strikes_;  // PageColumns × PageRows, row by row; empty until a dot
  std::vector<PrintedCharacter> characters_;
  std::unordered_map<uint64_t, size_t> character_index_;  // position and code to entry
};

// Receives each finished page in order; returns false, with `error` set, to stop.
using PageSink = std::function<bool(const PrintedPage& page, std::string& error)>;

// What the emulator noticed while printing: each kind of problem is reported once, with
// the first place it occurred and how often.
struct PrintReport {
  int pages = 0;
  std::vector<std::string> warnings;
};

// Prints `stream` and hands every page to `sink` as it is finished: at a form feed from the
// top of form or below it, at a line feed from the sheet's last line position, and at the
// end of the stream. The sheet under the head at the end is a page only if something was
// printed on it (a character, blanks too, or dots) or the paper was fed on from its top of
// form, so a stream whose line ends have brought the next sheet to its top of form gives
// no empty page. Returns false when the sink refused a page; `report` holds the pages given
// and the warnings.
bool PrintStream(std::string_view stream, const PageSink& sink, PrintReport& report,
                 std::string& error);

// Prints `stream` as PrintStream does but hands `sink` only sheets `first` to `last` (counted
// from 0; those of them that the stream has), recording the marks of those alone, and stops
// after `last`. False when the sink refused a sheet.
bool PrintSheets(std::string_view stream, int first, int last, const PageSink& sink,
                 PrintReport& report, std::string& error);

// The number of pages `stream` prints, found without recording any mark.
int CountPages(std::string_view stream);

// The sheet under the head once `stream` has been printed, counted from 0: the number of
// sheets that it finished. Print sent after it begins there, so the pages of a stream from
// this sheet on are those that the bytes after `stream` went on.
int SheetUnderHead(std::string_view stream);

// All pages of `stream` at once (for tests and short streams); warnings go to `warnings`
// when it is given.
std::vector<PrintedPage> ParsePrinterStream(std::string_view stream,
                                            std::vector<std::string>* warnings = nullptr);
