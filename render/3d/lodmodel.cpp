/*
 * Decodes a little-endian model entry into levels of vertices, normals, bones and textured
 * triangles, checking ranges before it reads. LOD_parse checks the header and the level table,
 * then has readlevel decode each level at the offset listed there; offsets count from the start of
 * the entry. The first failure ends the parse with a reason from lodfail. Each level also gets a
 * flat shadow list of its triangles, built once all its groups have passed.
 */
#include "render/3d/lodmodel.h"

#include <cstdio>

namespace {

struct LodReader {
  std::span<const std::uint8_t> b;
  // Subtracting from the size instead of adding at and n means that no large offset can wrap
  // round. With 12 bytes, 5 at offset 10 fail because only 2 remain. The readers below do no
  // checking, so this must come first.
  bool fits(std::uint64_t at, std::uint64_t n) const { return at <= b.size() && n <= b.size() - at; }
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }
  std::int16_t i16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
  std::uint32_t u32(std::size_t at) const { return static_cast<std::uint32_t>(u16(at)) | static_cast<std::uint32_t>(u16(at + 2)) << 16; }
};

// Returns false so that callers can return it directly; level -1 marks a fault in the header.
bool lodfail(std::string* why, const char* what, int level) {
  if (why) {
    char text[128];
    std::snprintf(text, sizeof text, "level %d: %s", level, what);
    *why = text;
  }
  return false;
}

void putshadow(std::vector<std::uint8_t>& list, std::uint16_t v) {
  list.push_back(static_cast<std::uint8_t>(v));
  list.push_back(static_cast<std::uint8_t>(v >> 8));
}

bool readlevel(const LodReader& r, std::uint32_t at, int index, LodLevel* out, std::string* why) {
  if (!r.fits(at, LOD_LEVELBYTES)) return lodfail(why, "record outside the entry", index);
  const std::uint32_t n = r.u16(at);
  const std::uint32_t groups = r.u16(at + 2);
  if (n == 0 || n > LOD_MAXVERTICES) return lodfail(why, "vertex count out of range", index);
  const std::uint32_t vat = r.u32(at + 4), nat = r.u32(at + 8), gat = r.u32(at + 12);
  if (!r.fits(vat, 6ull * n)) return lodfail(why, "vertices outside the entry", index);
  if (!r.fits(nat, 6ull * n)) return lodfail(why, "normals outside the entry", index);
  out->vertexcount = n;
  out->vertices.resize(3 * n);
  out->normals.resize(3 * n);
  for (std::uint32_t i = 0; i < 3 * n; i++) {
    out->vertices[i] = static_cast<float>(r.i16(vat + 2 * i));
    // Signed 16-bit fractions: 16384 becomes 0.5 and -32768 becomes -1.
    out->normals[i] = static_cast<float>(r.i16(nat + 2 * i)) / 32768.0f;
  }
  for (int bone = 0; bone < LOD_BONES; bone++) {
    const std::uint32_t b = at + 16 + 12 * static_cast<std::uint32_t>(bone);
    LodBone& lb = out->bones[static_cast<std::size_t>(bone)];
    for (int k = 0; k < 3; k++) lb.rest[k] = r.i16(b + 2 * static_cast<std::uint32_t>(k));
    const std::uint32_t parts = r.u16(b + 6), pat = r.u32(b + 8);
    if (!r.fits(pat, 6ull * parts)) return lodfail(why, "bone parts outside the entry", index);
    lb.parts.resize(parts);
    for (std::uint32_t p = 0; p < parts; p++) {
      LodPart& part = lb.parts[p];
      part = LodPart{r.u16(pat + 6 * p), r.u16(pat + 6 * p + 2), r.u16(pat + 6 * p + 4)};
      // A range may end exactly at the last vertex: with 100 vertices, first 90 and count 10 pass,
      // count 11 does not.
      if (static_cast<std::uint32_t>(part.first) + part.count > n) return lodfail(why, "part range past the vertices", index);
    }
  }
  // Groups have no offset table. Each starts where the last one ended, 4 bytes of head plus 12 per
  // triangle, so a group of 2 takes 28 bytes.
  std::uint64_t g = gat;
  std::uint32_t total = 0;
  out->groups.resize(groups);
  for (std::uint32_t i = 0; i < groups; i++) {
    if (!r.fits(g, 4)) return lodfail(why, "texture group outside the entry", index);
    LodGroup& group = out->groups[i];
    group.slot = r.b[g];
    if (group.slot >= LOD_SLOTS && group.slot != LOD_UNTEXTURED) return lodfail(why, "texture slot out of range", index);
    const std::uint32_t count = r.u16(g + 2);
    if (!r.fits(g + 4, 12ull * count)) return lodfail(why, "triangles outside the entry", index);
    group.triangles.resize(count);
    for (std::uint32_t t = 0; t < count; t++) {
      const std::size_t a = g + 4 + 12 * t;
      LodTriangle& tri = group.triangles[t];
      for (int k = 0; k < 3; k++) {
        tri.v[k] = r.u16(a + 2 * static_cast<std::size_t>(k));
        if (tri.v[k] >= n) return lodfail(why, "vertex index past the vertices", index);
      }
      for (int k = 0; k < 6; k++) tri.uv[k] = r.b[a + 6 + static_cast<std::size_t>(k)];
    }
    g += 4 + 12ull * count;
    total += count;
  }
  // The count has to fit the upper 16 bits of the shadow list's header. For 300 triangles the
  // header bytes are 0, 0, 44, 1.
  if (total > 0xFFFF) return lodfail(why, "too many triangles", index);
  const std::uint32_t header = total << 16;
  for (int k = 0; k < 4; k++) out->shadowlist.push_back(static_cast<std::uint8_t>(header >> (8 * k)));
  // Groups are joined in order and their texture slots dropped; each triangle takes 8 bytes, three
  // indices and a zero word. This appends, so the level must arrive with an empty list.
  for (const LodGroup& group : out->groups)
    for (const LodTriangle& t : group.triangles) {
      for (std::uint16_t v : t.v) putshadow(out->shadowlist, v);
      putshadow(out->shadowlist, 0);
    }
  return true;
}

}  // namespace

bool LOD_parse(std::span<const std::uint8_t> entry, LodModel* out, std::string* why) {
  if (!out) return false;
  *out = LodModel{};
  const LodReader r{entry};
  if (!r.fits(0, 12)) return lodfail(why, "header shorter than 12 bytes", -1);
  const std::uint32_t levels = r.u16(0);
  if (levels == 0 || levels > LOD_LEVELS) return lodfail(why, "level count out of range", -1);
  if (r.u16(2) != LOD_BONES) return lodfail(why, "bone count is not 18", -1);
  if (!r.fits(12, 4ull * levels)) return lodfail(why, "level table outside the entry", -1);
  // Built in a local model and moved out only when all levels pass, so after a failure the caller
  // holds an empty model, not a partial one.
  LodModel model;
  model.levels.resize(levels);
  for (std::uint32_t i = 0; i < levels; i++) {
    if (!readlevel(r, r.u32(12 + 4 * i), static_cast<int>(i), &model.levels[i], why)) return false;
    // The largest vertex count of any level is kept for the whole model.
    if (model.levels[i].vertexcount > model.maxvertices) model.maxvertices = model.levels[i].vertexcount;
  }
  *out = std::move(model);
  return true;
}
