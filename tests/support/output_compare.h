// Comparisons of what a run produced with what was expected, each giving an empty text when
// the two are the same, else what differs, for a failure message.
#pragma once

#include <string>

#include "host/png_image.h"

// Texts compared line by line (lines end at '\n'): the first line that differs, with both
// versions, control and non-ASCII bytes shown escaped (a CR as \r), or the line where one
// text ends before the other.
std::string TextDifference(const std::string& expected, const std::string& actual);

// Pictures compared pixel for pixel by their colours: different sizes, or the number of
// pixels that differ and the first of them (x, y and both colours). An expected picture that
// cannot be read is a difference too.
std::string PictureDifference(const std::string& expected_png, const IndexedImage& actual);
std::string PictureDifference(const std::string& expected_png, const std::string& actual_png);
