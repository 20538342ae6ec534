// The triangle rasterizer of the software 3D device (private to the device).
#pragma once

#include <cstdint>

#include "platform/device3d/device3d.h"

namespace plat::dev3d::detail {

struct RasterTarget {
  std::uint16_t* colour = nullptr;
  int cpitch = 0;  // pixels
  std::uint16_t* depth = nullptr;  // null: no depth buffer
  int dpitch = 0;  // pixels
  int width = 0;
  int height = 0;
  bool a1r5g5b5 = false;
};

// One mip level of a texture, as 0xAARRGGBB texels, with a byte per texel
// that is 1 where the raw texel equals the colour key.
struct RasterLevel {
  const std::uint32_t* texels = nullptr;
  const std::uint8_t* keyed = nullptr;
  int width = 0;
  int height = 0;
};

struct RasterTexture {
  const RasterLevel* levels = nullptr;
  int count = 0;
  bool haskey = false;
};

struct RasterState {
  std::uint32_t cull = kCullNone;
  bool blend = false;
  std::uint32_t srcblend = kBlendOne;
  std::uint32_t dstblend = kBlendZero;
  bool alphatest = false;
  std::uint32_t alphafunc = kAlways;
  int alpharef = 0;  // 0..255
  std::uint32_t magfilter = kNearest;
  std::uint32_t minfilter = kNearest;
  std::uint32_t addressu = kWrap;
  std::uint32_t addressv = kWrap;
  bool colourkey = false;
  std::uint32_t texblend = kModulateAlpha;
  bool zenable = true;
  bool zwrite = true;
  std::uint32_t zfunc = kLessEqual;
  int zbias = 0;
  bool perspective = true;
  std::uint32_t shade = kGouraud;
  float lodbias = 0.0f;
};

// Draws vertexcount / 3 triangles of one state; returns how many were drawn
// (not culled or empty). What the state decides is worked out once for the
// whole list.
int draw_triangles(const RasterTarget& target, const RasterState& state, const RasterTexture* texture,
                   const TLVertex* vertices, int vertexcount);

// Tests only: every triangle through the general spans, the reference that
// every other kernel must match pixel for pixel.
void set_general_only(bool on);

}  // namespace plat::dev3d::detail
