// The fast spans, perspective, with a depth test.
#include "platform/device3d/raster_fast.h"

namespace plat::dev3d::detail::rast {

TriFn pick_fast_perspective_depth([[maybe_unused]] int depthmode, [[maybe_unused]] bool blend) {
#if defined(__SSE2__)
  return fast::pickdepth<kFastPersp>(depthmode, blend);
#else
  return nullptr;
#endif
}

}  // namespace plat::dev3d::detail::rast
