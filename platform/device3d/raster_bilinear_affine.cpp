// The filtered spans, affine, without a depth test; the depth-tested ones
// are in raster_bilinear_affine_depth.cpp.
#include "platform/device3d/raster_bilinear.h"

namespace plat::dev3d::detail::rast {

TriFn pick_bilinear_affine(bool depth, bool zwrite, [[maybe_unused]] bool blend) {
  if (depth) return pick_bilinear_affine_depth(zwrite, blend);
#if defined(__SSE2__)
  return filtered::pickflat<false>(blend);
#else
  return nullptr;
#endif
}

}  // namespace plat::dev3d::detail::rast
