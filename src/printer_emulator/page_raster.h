// Printed pages as grey pixels, the one drawing of the pages' dots at a resolution: the
// PNG pages of the renderer and the program, and the pages that the web page shows, prints
// and saves. Plain C++, so that the web page's program has it too, and the pixels do not
// depend on the host: every coverage is counted in whole numbers.
//
// The ink is the PDF's (page_pdf.h): every dot a round spot 1.1/72 inch across,
// centred on its column and row; each run of neighbouring dots of a row struck equally
// often is one stroke with round ends, so that dots 1/120 inch apart run together; the
// dots of one strike count are painted together, their overlaps not darkened, and where
// dots of different counts overlap their inks add.
#pragma once

#include <cstdint>
#include <vector>

#include "host/png_image.h"
#include "printer_emulator/printer_emulator.h"

// PNG resolution: 240 pixels an inch puts every dot column on an even pixel (2 pixels a
// 1/120 inch) and shows each dot as a round spot of about 3 pixels.
constexpr int DefaultPngDotsPerInch = 240;
constexpr int MinPngDotsPerInch = 72;
constexpr int MaxPngDotsPerInch = 600;

// A pin's dot: about 1/72 inch across, a little more for the ink that spreads into the
// paper, so that the dots of one pin column just meet.
constexpr double DotDiameterPoints = 1.1;
// The PDF's unit, the point (1/72 inch): a dot column is 0.6 point across, a pin row 1 point
// down, a sheet 612 × 792 points.
constexpr double PointsPerColumn = 72.0 / ColumnsPerInch;
constexpr double PointsPerRow = 72.0 / RowsPerInch;
constexpr double PageWidthPoints = PageColumns * PointsPerColumn;
constexpr double PageHeightPoints = PageRows * PointsPerRow;
// The share of light that one strike of the ribbon takes away. Each strike darkens what
// is there: one pass prints dark grey, the system's three passes nearly black.
constexpr double InkPerStrike = 0.7;
// Strikes past this many make no visible difference; such dots are drawn as this many.
constexpr int DarkestStrikes = 4;

// The share of light that a dot struck `strikes` times takes away (at most DarkestStrikes).
double Darkness(int strikes);

// One stroke of the drawing: the neighbouring dots of pin row `row` from `first_column` to
// `last_column`, each struck `strikes` times (1 to DarkestStrikes; more count as that).
struct DotStroke {
  int row = 0;
  int first_column = 0;
  int last_column = 0;
  int strikes = 0;
};

// The strokes of `dots`, given in the order of PrintedPage::InkedDots: top row first, left
// to right; a run of dots ends at a gap or where the strike count changes.
std::vector<DotStroke> DotStrokes(const std::vector<PrintedDot>& dots);

// The pixel size of a sheet at `dots_per_inch`: 8.5 and 11 inches, to the nearest pixel.
int PagePixelWidth(int dots_per_inch);
int PagePixelHeight(int dots_per_inch);

// Draws `page` at `dots_per_inch` (MinPngDotsPerInch to MaxPngDotsPerInch), grey on white. A
// pixel's share of a stroke is counted at 16 × 16 points of it.
GreyImage RasterisePage(const PrintedPage& page, int dots_per_inch);
