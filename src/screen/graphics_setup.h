// Graphics adapter set-up and the screen geometry: mode, cell size, colours, page length.
#pragma once

#include <cstdint>

// All set once by SetUpGraphics and read for the rest of the run.
extern int16_t GraphDriver;  // driver number from DetectGraph, passed to InitGraph
extern int16_t GraphMode;    // graphics mode passed to InitGraph
extern uint16_t CellWidth;   // size of a character cell in pixels
extern uint16_t CellHeight;
extern uint16_t TextColor;        // text glyphs and prompt texts
extern uint16_t LegendColor;      // command legend and its rule line
extern uint16_t CursorColor;      // the cursor bar
extern uint16_t HighlightColor;   // position readout and INS indicator
extern uint16_t PageLines;        // text rows on the screen: 16, or 32 for the long page
extern uint16_t LegendRowOffset;  // 0, or 16 on the long page: added to the rows below the text

// Registers the three drivers and four fonts held in the program; a refusal ends the
// program silently with exit code 0.
void RegisterGraphicsDrivers();

// Detects the adapter, chooses mode, cell, colours and page length (asking on EGA and VGA
// when the configuration has not decided it), offers the configuration when it is new or
// changed, and switches to graphics mode. Ends the program when there is no usable adapter.
void SetUpGraphics();

// Start state: the geometry before set-up (16-row page, nothing chosen).
void ResetGraphicsSetup();
