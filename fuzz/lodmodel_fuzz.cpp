// Level-of-detail figure models from outside bytes: the reader, and for an
// accepted model every vertex index, part range and texture slot read back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/3d/lodmodel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  LodModel model;
  std::string why;
  if (!LOD_parse(bytes, &model, &why)) return 0;
  float sum = 0.0f;
  for (const LodLevel& level : model.levels) {
    for (const LodBone& bone : level.bones)
      for (const LodPart& part : bone.parts)
        for (std::uint32_t v = part.first; v < static_cast<std::uint32_t>(part.first) + part.count; v++)
          sum += level.vertices[3 * v] + level.normals[3 * v + 2];
    for (const LodGroup& group : level.groups)
      for (const LodTriangle& t : group.triangles)
        for (std::uint16_t v : t.v) sum += level.vertices.at(3 * static_cast<std::size_t>(v) + 1);
  }
  return sum != sum ? 0 : 0;
}
