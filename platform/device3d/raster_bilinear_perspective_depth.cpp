// The filtered spans, perspective, with a depth test.
#include "platform/device3d/raster_bilinear.h"

namespace plat::dev3d::detail::rast {

TriFn pick_bilinear_perspective_depth([[maybe_unused]] bool zwrite, [[maybe_unused]] bool blend) {
#if defined(__SSE2__)
  return filtered::pickdepth<true>(zwrite, blend);
#else
  return nullptr;
#endif
}

}  // namespace plat::dev3d::detail::rast
