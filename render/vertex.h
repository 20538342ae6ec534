// The 32-byte screen vertex every display driver draws.
#pragma once

#include <cstdint>

struct Vertex {
  float sx, sy;          // screen pixels
  float sz;              // view depth / 30000
  float rhw;             // 1 / view depth
  std::uint32_t colour;  // ARGB
  std::uint32_t specular;  // not written by the batching; drivers set it
  float tu, tv;          // texels of the page; drivers scale them
};
static_assert(sizeof(Vertex) == 32);
