// The fast spans, affine, that compare depth without writing it; those that
// write it are in raster_fast_affine_depthwrite.cpp.
#include "platform/device3d/raster_fast.h"

namespace plat::dev3d::detail::rast {

TriFn pick_fast_affine_depth(int depthmode, [[maybe_unused]] bool blend) {
  if (depthmode == kDepthWrite) return pick_fast_affine_depthwrite(blend);
#if defined(__SSE2__)
  return fast::pickdepthtest<kFastAffine>(blend);
#else
  return nullptr;
#endif
}

}  // namespace plat::dev3d::detail::rast
