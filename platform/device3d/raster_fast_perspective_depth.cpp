// The fast spans, perspective, that compare depth without writing it; those that
// write it are in raster_fast_perspective_depthwrite.cpp.
#include "platform/device3d/raster_fast.h"

namespace plat::dev3d::detail::rast {

TriFn pick_fast_perspective_depth(int depthmode, [[maybe_unused]] bool blend) {
  if (depthmode == kDepthWrite) return pick_fast_perspective_depthwrite(blend);
#if defined(__SSE2__)
  return fast::pickdepthtest<kFastPersp>(blend);
#else
  return nullptr;
#endif
}

}  // namespace plat::dev3d::detail::rast
