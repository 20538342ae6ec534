// The fast spans, affine, without a depth test; the depth-tested ones are
// in raster_fast_affine_depth.cpp.
#include "platform/device3d/raster_fast.h"

namespace plat::dev3d::detail::rast {

TriFn pick_fast_affine(int depthmode, [[maybe_unused]] bool blend) {
  if (depthmode == kDepthTest || depthmode == kDepthWrite) return pick_fast_affine_depth(depthmode, blend);
#if defined(__SSE2__)
  return fast::pickflat<kFastAffine>(blend);
#else
  return nullptr;
#endif
}

}  // namespace plat::dev3d::detail::rast
