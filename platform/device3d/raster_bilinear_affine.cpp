// The filtered spans, affine.
#include "platform/device3d/raster_bilinear.h"

namespace plat::dev3d::detail::rast {

TriFn pick_bilinear_affine([[maybe_unused]] bool depth, [[maybe_unused]] bool zwrite, [[maybe_unused]] bool blend) {
#if defined(__SSE2__)
  return filtered::pick<false>(depth, zwrite, blend);
#else
  return nullptr;
#endif
}

}  // namespace plat::dev3d::detail::rast
