/*
 * Finds the first difference between an expected and an actual result and words it for a failure
 * message. Texts are split into lines and walked side by side. Pictures from either source are
 * brought to RGB pixels and go through the same Compare, so a different palette order alone is no
 * difference. A picture that cannot be read returns its error text as the result.
 */
#include "support/output_compare.h"

#include <cstdio>
#include <vector>

namespace {

std::string Escaped(const std::string& line) {
  std::string shown;
  for (const char ch : line) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '\r') {
      shown += "\\r";
    } else if (ch == '\\') {
      // The backslash is doubled so that a backslash followed by "r" in the text cannot be
      // mistaken for an escaped CR.
      shown += "\\\\";
    } else if (byte < 32 || byte >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    } else {
      shown += ch;
    }
  }
  return shown;
}

// The lines of `text`, each without its '\n'; a text that ends in '\n' has no empty line
// after it, so "a\n" and "a" differ only in that the second has no line end.
std::vector<std::string> Lines(const std::string& text, bool& last_ended) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      // Records the one thing the split loses: "a\nb" and "a\nb\n" both give two lines, but only
      // the first sets this to false. An empty text gives no lines and counts as ended.
      last_ended = false;
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  last_ended = true;
  return lines;
}

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
};

std::string Hex(const Rgb& color) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", color.r, color.g, color.b);
  return text;
}

std::string Compare(const RgbPicture& expected, const RgbPicture& actual) {
  // Sizes are compared first: the loop below uses one index for both pictures, which means the
  // same place only when the widths agree.
  if (expected.width != actual.width || expected.height != actual.height) {
    return "the picture is " + std::to_string(actual.width) + " x " +
           std::to_string(actual.height) + ", expected " + std::to_string(expected.width) + " x " +
           std::to_string(expected.height);
  }
  size_t differing = 0;
  size_t first = 0;
  for (size_t i = 0; i < expected.pixels.size(); ++i) {
    if (expected.pixels[i] != actual.pixels[i]) {
      if (differing == 0) first = i;
      ++differing;
    }
  }
  if (differing == 0) return "";
  const auto width = static_cast<size_t>(expected.width);
  // Pixels are stored row by row, so index 650 in a picture 640 wide is x 10, y 1.
  return std::to_string(differing) + " pixels differ, the first at x " +
         std::to_string(first % width) + ", y " + std::to_string(first / width) + ": " +
         Hex(actual.pixels[first]) + ", expected " + Hex(expected.pixels[first]);
}

bool ReadPicture(const std::string& path, RgbPicture& picture, std::string& error) {
  return ReadPngRgb(path, picture.width, picture.height, picture.pixels, error);
}

}  // namespace

std::string TextDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  bool expected_ended = true;
  bool actual_ended = true;
  const std::vector<std::string> want = Lines(expected, expected_ended);
  const std::vector<std::string> got = Lines(actual, actual_ended);
  // Runs to the end of the longer text, so a missing or an extra line is reported by its number,
  // counted from 1.
  for (size_t i = 0; i < want.size() || i < got.size(); ++i) {
    const std::string number = "line " + std::to_string(i + 1);
    if (i >= got.size()) return "the text ends before " + number + " \"" + Escaped(want[i]) + "\"";
    if (i >= want.size()) {
      return "the text goes on after its end: " + number + " \"" + Escaped(got[i]) + "\"";
    }
    if (want[i] != got[i]) {
      return number + " is \"" + Escaped(got[i]) + "\", expected \"" + Escaped(want[i]) + "\"";
    }
  }
  // Reached only when every line is equal though the texts are not, which leaves just the final
  // '\n' to differ, as between "a" and "a\n".
  return std::string("the last line ") + (actual_ended ? "has" : "has no") +
         " line end, expected " + (expected_ended ? "one" : "none");
}

std::string PictureDifference(const std::string& expected_png, const IndexedImage& actual) {
  RgbPicture expected;
  std::string error;
  if (!ReadPicture(expected_png, expected, error)) return error;
  RgbPicture shown{actual.width, actual.height, {}};
  shown.pixels.reserve(actual.pixels.size());
  // Each palette index becomes its colour here, the form in which the expected picture was read.
  for (const uint8_t color : actual.pixels) shown.pixels.push_back(actual.palette.at(color));
  return Compare(expected, shown);
}

std::string PictureDifference(const std::string& expected_png, const std::string& actual_png) {
  RgbPicture expected;
  RgbPicture actual;
  std::string error;
  if (!ReadPicture(expected_png, expected, error)) return error;
  if (!ReadPicture(actual_png, actual, error)) return error;
  return Compare(expected, actual);
}
