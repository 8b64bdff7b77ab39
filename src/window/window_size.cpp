/*
 * Picks the window's size at start and carries it from one run to the next in a small text file. A
 * saved size is written as width, "x", height and a newline; reading it back goes through a strict
 * parser, and whatever it rejects counts as no size remembered. The start size is then the
 * remembered one cut to the work area, or the fitting one when there is none.
 */
#include "window/window_size.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>

#include "host/output_file.h"
#include "host/regular_file.h"
#include "host/user_folders.h"

namespace {

// A remembered file far larger than a size needs is no state file of ours.
constexpr size_t kMostStateBytes = 64;
constexpr int kMostPixels = 100000;

}  // namespace

WindowSize FittingWindowSize(WindowSize work_area) {
  // Integer division rounds down, so the tighter direction decides: room for 3.9 pictures across
  // and 2.5 down gives scale 2.
  const int scale =
      std::min(work_area.width / kPictureSize.width, work_area.height / kPictureSize.height);
  if (scale >= 1) return {kPictureSize.width * scale, kPictureSize.height * scale};
  // A desktop smaller than the picture: the 4:3 that fits it.
  WindowSize size{work_area.width, work_area.width * 3 / 4};
  // A 400x200 area first gives 400x300, too tall, so the height leads instead: 266x200.
  if (size.height > work_area.height) size = {work_area.height * 4 / 3, work_area.height};
  // The least size is applied last and wins even over a smaller work area.
  return {std::max(size.width, kLeastWindowSize.width),
          std::max(size.height, kLeastWindowSize.height)};
}

WindowSize StartWindowSize(const std::optional<WindowSize>& remembered, WindowSize work_area) {
  if (!remembered) return FittingWindowSize(work_area);
  // A desktop smaller than the one the size was given on (another screen) cuts it.
  return {std::max(std::min(remembered->width, work_area.width), kLeastWindowSize.width),
          std::max(std::min(remembered->height, work_area.height), kLeastWindowSize.height)};
}

std::string WindowSizeFile() {
  const std::string folder = KvorStateFolder();
  return folder.empty() ? "" : folder + "/window-size";
}

std::optional<WindowSize> ParseWindowSize(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto number = [](std::string_view digits) -> std::optional<int> {
    int value = 0;
    const char* end = digits.data() + digits.size();
    // Parsing must use up the whole part: "800x600x2" fails because the second number stops at the
    // later "x". An overflowing number comes back as an error.
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || digits[0] == '+' || digits[0] == '-' || error != std::errc{} ||
        stop != end || value < 1 || value > kMostPixels) {
      return std::nullopt;
    }
    return value;
  };
  const std::optional<int> width = number(text.substr(0, x));
  const std::optional<int> height = number(text.substr(x + 1));
  if (!width || !height) return std::nullopt;
  return WindowSize{*width, *height};
}

std::optional<WindowSize> RememberedWindowSize() {
  const std::string path = WindowSizeFile();
  if (path.empty()) return std::nullopt;
  std::string reason;
  const int fd = OpenRegularInput(path, reason);
  if (fd < 0) return std::nullopt;
  char bytes[kMostStateBytes];
  const ssize_t got = read(fd, bytes, sizeof bytes);
  close(fd);
  // A full buffer may be only the start of a longer file, so at most 63 bytes are accepted.
  if (got <= 0 || static_cast<size_t>(got) == sizeof bytes) return std::nullopt;
  return ParseWindowSize(std::string_view(bytes, static_cast<size_t>(got)));
}

bool RememberWindowSize(WindowSize size, std::string& error) {
  if (MakeKvorStateFolder(error).empty()) return false;
  const std::string path = WindowSizeFile();
  const std::string text = std::to_string(size.width) + "x" + std::to_string(size.height) + "\n";
  OutputFile output;
  if (!WriteWholeOutput(path, OutputName::Replace, text, output)) {
    error = OutputFailureText(output);
    return false;
  }
  return true;
}
