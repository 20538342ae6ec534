// The software program's "1FMP" model reader on any bytes, and the drawing
// of whatever it accepts into a small 8-bit frame buffer: every offset,
// face and index the drawing follows must have been checked by the reader.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/debug.h"
#include "render/3d/matrix.h"
#include "softrender/raster.h"
#include "softrender/swmodel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    DEBUG_setsink([](std::string_view) {});
    return true;
  }();
  (void)quiet;
  const auto model = MODEL_swloadbytes(std::span(data, size), "fuzz");
  if (!model) return 0;
  static std::vector<std::uint8_t> frame(64 * 48);
  SRAST_settarget(frame.data(), 64, 64, 48, 8);
  if (MAT_pushidentity()) {
    MODEL_swdrawmodel(*model, (size & 1) != 0);
    MAT_pop();
  }
  MODEL_swtakedrawn();
  MODEL_swtakefaces();
  SRAST_reset();
  return 0;
}
