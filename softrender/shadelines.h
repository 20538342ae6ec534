// Lines whose colour runs from one end to the other, for 8-bit and 16-bit
// frame buffers. They step like every line (SRAST_linestep: n pixels, the
// first written twice). Each channel starts at the first end's value and
// grows per pixel by (second - first) x (65536 / n) in 16.16, the pixel
// written before the step: the last pixel is n - 1 steps along, so a
// black-to-white line ends just short of white.
//
// Both depths draw the visible part of a line that leaves the clip
// rectangle. (A 16-bit line with an end outside used to draw nothing at
// all, unlike its 8-bit twin; a menu line running off a view simply
// vanished.)
#pragma once

#include <cstdint>

struct ShadedLineRecord {
  std::int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::uint8_t first[3] = {};   // red, green, blue at (x0, y0)
  std::uint8_t second[3] = {};  // red, green, blue at (x1, y1)
};

// 8-bit: each pixel is SWR_colourindex of its channels. Draws without tests
// when both ends lie in [0, clipright) x [0, clipbottom), else through the
// twin, which writes only the pixels inside those bounds.
void SWR_gouraudline8(const ShadedLineRecord* line);
void SWR_gouraudline8clip(const ShadedLineRecord* line);
// 16-bit: each pixel packed into the screen's 5-6-5 or 5-5-5 layout; only
// the pixels inside the clip rectangle (and so the surface) are written.
void SWR_gouraudline16(const ShadedLineRecord* line);
// The line routine of the software build: the 16-bit or the 8-bit form by
// the frame buffer's depth.
void SWR_gouraudline(const ShadedLineRecord* line);
