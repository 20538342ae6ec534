// The filtered spans, affine, that compare and write depth.
#include "platform/device3d/raster_bilinear.h"

namespace plat::dev3d::detail::rast {

TriFn pick_bilinear_affine_depthwrite([[maybe_unused]] bool blend) {
#if defined(__SSE2__)
  return filtered::pickdepthwrite<false>(blend);
#else
  return nullptr;
#endif
}

}  // namespace plat::dev3d::detail::rast
