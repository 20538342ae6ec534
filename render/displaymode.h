// A display mode request: {1, width, height, bits per pixel}.
#pragma once

#include <cstdint>

struct DisplayMode {
  std::uint32_t one;  // always 1
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t bpp;
};
