// The pixels of a straight line, as the graphics library lights them. Its lines and the
// Small font's rasters are both made with it, so that a raster holds exactly the pixels that
// drawing the character's strokes would light.
#pragma once

// Calls plot(x, y) for every pixel of the line from (x1, y1) to (x2, y2), both ends included,
// each once, from the first end on (Bresenham's algorithm).
template <typename Plot>
constexpr void ForEachLinePixel(int x1, int y1, int x2, int y2, Plot&& plot) {
  const int dx = x2 > x1 ? x2 - x1 : x1 - x2;
  const int dy = -(y2 > y1 ? y2 - y1 : y1 - y2);
  const int step_x = x1 < x2 ? 1 : -1;
  const int step_y = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    plot(x1, y1);
    if (x1 == x2 && y1 == y2) break;
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x1 += step_x;
    }
    if (doubled <= dx) {
      error += dx;
      y1 += step_y;
    }
  }
}
