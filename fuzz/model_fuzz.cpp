// Model entries from outside bytes: the check, and for an accepted entry
// the preparation and every record read back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/3d/modeldata.h"

// The check fills a layout from a private copy of the input, and preparation and every later read
// take their counts and positions from that layout.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  ModelLayout l;
  if (!MDLD_check(bytes, &l, nullptr)) return 0;
  MDLD_prepare(bytes, l);
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i < l.texturecount; i++) sum += static_cast<std::uint32_t>(MDLD_texturepixels(bytes, l, i).size());
  for (std::uint32_t i = 0; i < l.palettecount; i++) sum += static_cast<std::uint32_t>(MDLD_palettecolours(bytes, l, i).size());
  for (std::uint32_t i = 0; i < l.trianglecount; i++) {
    const ModelTriangle t = MDLD_triangle(bytes, l, i);
    // The index comes from the triangle record and is not tested here; the check has to have
    // bounded it.
    const ModelMaterial m = MDLD_material(bytes, l, t.material);
    sum += m.texture + t.corner[0] + t.corner[1] + t.corner[2];
  }
  // Three floats per vertex, multiplied in 64 bits so a large count cannot wrap.
  std::vector<float> points(3ull * l.vertexcount);
  MDLD_points(bytes, l.positions, l.vertexcount, points.data());
  // The result is 0 for any sum, yet still uses it.
  return static_cast<int>(sum & 0);
}
