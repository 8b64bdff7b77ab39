// The keyboard strips of the four layouts as pictures for the user guide: the start-up
// screen of each layout, as a new user reaches it headless, cut to the strip and drawn
// with the screen's proportions.
#pragma once

#include <string>

#include "charset/keyboard_layouts.h"
#include "host/png_image.h"

// The layouts pictured, and the file each picture is kept in.
constexpr char StripLayouts[] = "ABCD";
static_assert(sizeof StripLayouts - 1 == LayoutCount, "a picture for every layout");
std::string StripPictureName(char layout);  // "keyboard-a.png"

// Each screen pixel becomes this many picture pixels: the 640 x 200 screen's pixels are
// 2.4 times as tall as wide when it fills a 4:3 display.
constexpr int StripPixelWidth = 2;
constexpr int StripPixelHeight = 5;

// Starts the program headless on VGA, in a scratch folder of its own (so that no kvor.cfg
// of the current folder is read), answers the start-up questions for `layout` (A to D),
// and cuts the start-up screen to the keyboard strip. False, with `error` saying why, when
// the start-up did not reach the graphics screen.
bool DrawStripPicture(char layout, IndexedImage& picture, std::string& error);
