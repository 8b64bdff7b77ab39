// The window's size at its start: the largest whole multiple of its 640 × 480 picture that
// fits the desktop's work area, or the size the user last gave it, which the window keeps
// in the user's state folder (host/user_folders.h) from one run to the next. Plain code
// without SDL, tested by itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The picture every mode fills, at 4:3, and the least size the window may be given.
inline constexpr WindowSize kPictureSize{640, 480};
inline constexpr WindowSize kLeastWindowSize{320, 240};

// The largest whole multiple of kPictureSize within `work_area` (the desktop's usable
// bounds, without its panels); where not even one fits, the largest 4:3 size that does, and
// no less than kLeastWindowSize.
WindowSize FittingWindowSize(WindowSize work_area);

// The size the window opens at: `remembered`, cut to `work_area` where that is smaller and
// no less than kLeastWindowSize, or FittingWindowSize when nothing is remembered.
WindowSize StartWindowSize(const std::optional<WindowSize>& remembered, WindowSize work_area);

// The file of the remembered size, window-size in the state folder; "" without a home.
std::string WindowSizeFile();

// The size in the text of the state file, "1280x960" and a line end; nothing for a text
// that is not two numbers of pixels (1 to 100000) joined so.
std::optional<WindowSize> ParseWindowSize(std::string_view text);

// The remembered size; nothing when there is none, or the file cannot be read or holds no
// size. Never fails a start.
std::optional<WindowSize> RememberedWindowSize();

// Keeps `size` for the next start, written whole through a safe replacement, the state
// folder made when missing; false, with `error` saying why, when it cannot be kept.
bool RememberWindowSize(WindowSize size, std::string& error);
