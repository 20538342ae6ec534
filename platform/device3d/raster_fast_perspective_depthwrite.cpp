// The fast spans, perspective, that compare and write depth.
#include "platform/device3d/raster_fast.h"

namespace plat::dev3d::detail::rast {

TriFn pick_fast_perspective_depthwrite([[maybe_unused]] bool blend) {
#if defined(__SSE2__)
  return fast::pickdepthwrite<kFastPersp>(blend);
#else
  return nullptr;
#endif
}

}  // namespace plat::dev3d::detail::rast
