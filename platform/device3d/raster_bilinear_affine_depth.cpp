// The filtered spans, affine, that compare depth without writing it; those
// that write it are in raster_bilinear_affine_depthwrite.cpp.
#include "platform/device3d/raster_bilinear.h"

namespace plat::dev3d::detail::rast {

TriFn pick_bilinear_affine_depth(bool zwrite, [[maybe_unused]] bool blend) {
  if (zwrite) return pick_bilinear_affine_depthwrite(blend);
#if defined(__SSE2__)
  return filtered::pickdepthtest<false>(blend);
#else
  return nullptr;
#endif
}

}  // namespace plat::dev3d::detail::rast
