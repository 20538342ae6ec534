// The fast spans, perspective, without a depth test; the depth-tested ones are
// in raster_fast_perspective_depth.cpp.
#include "platform/device3d/raster_fast.h"

namespace plat::dev3d::detail::rast {

TriFn pick_fast_perspective(int depthmode, [[maybe_unused]] bool blend) {
  if (depthmode == kDepthTest || depthmode == kDepthWrite) return pick_fast_perspective_depth(depthmode, blend);
#if defined(__SSE2__)
  return fast::pickflat<kFastPersp>(blend);
#else
  return nullptr;
#endif
}

}  // namespace plat::dev3d::detail::rast
