// Single-colour lines into 8-bit and 16-bit frame buffers, each with its
// clipped twin.
//
// Every line of the system steps by one rule (SRAST_linestep): n = the
// longer side's pixel count, and the major axis moves only from the second
// pixel on. So the first pixel is written twice and the far end point
// along the major axis is never written: a line from x = 0 to x = 3 writes
// columns 0, 0, 1, 2. Callers draw connected outlines with this in mind;
// the shaded lines step the same way.
//
// - SRAST_line8 tests and clips against column 0, row 0, clipright and
//   clipbottom.
// - SRAST_line16 tests and clips against the clip rectangle and the
//   surface; its colour is a word with red, green and blue in bytes 0-2.
#pragma once

#include <cstdint>

struct RasterPoint16 {
  std::int16_t x, y;
};
struct RasterPoint32 {
  std::int32_t x, y;
};

void SRAST_line8(const RasterPoint16* a, const RasterPoint16* b, std::uint8_t colour);
void SRAST_line8clip(const RasterPoint16* a, const RasterPoint16* b, std::uint8_t colour);
void SRAST_line16(const RasterPoint32* a, const RasterPoint32* b, std::uint32_t colour);
void SRAST_line16clip(const RasterPoint32* a, const RasterPoint32* b, std::uint32_t colour);
// Draws nothing; returns its first argument.
const RasterPoint16* SRAST_noline(const RasterPoint16* a, const RasterPoint16* b, std::uint8_t colour);

// The stepping rule: calls plot(x, y) for each of the n writes.
template <class Plot>
void SRAST_linestep(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, Plot&& plot) {
  const std::int64_t dx = (x0 < x1 ? x1 - x0 : x0 - x1) + 1;
  const std::int64_t dy = (y0 < y1 ? y1 - y0 : y0 - y1) + 1;
  const std::int64_t n = dx > dy ? dx : dy;
  const std::int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  std::int64_t ex = n, ey = n, x = x0, y = y0;
  for (std::int64_t i = 0; i < n; i++) {
    plot(x, y);
    ex -= dx;
    ey -= dy;
    if (ex < 0) {
      x += sx;
      ex += n;
    }
    if (ey < 0) {
      y += sy;
      ey += n;
    }
  }
}
