/*
 * Reads a packed model as a byte span and turns it into something that can be drawn, without
 * building a parallel object tree. MDLD_check comes first: it reads the header into a ModelLayout
 * of counts and offsets and tests the records those lead to. The readers then take the bytes plus
 * that layout and decode one record at a time by index, giving zeros or an empty span where the
 * data is too short. MDLD_prepare runs last, on writable bytes with a layout that passed, and
 * changes them in place: unit normals, computed face normals and triangles grouped by material.
 */
#include "render/3d/modeldata.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// Subtracting from size, instead of adding at and bytes, keeps huge file values from wrapping
// round. With size 100, 4 bytes at 96 fit; at 97 just 3 are left, so the answer is false.
bool fits(std::size_t size, std::uint64_t at, std::uint64_t bytes) { return at <= size && bytes <= size - at; }

// A write that would pass the end is dropped silently. The memcpy lets the offset be unaligned.
void putfloat(std::span<std::uint8_t> d, std::uint32_t at, float v) {
  if (fits(d.size(), at, 4)) std::memcpy(d.data() + at, &v, 4);
}

// Stricter than isfinite: the magnitude must also stay below 1.0e7, which keeps later products of
// coordinates within float range.
bool finite(float v) { return std::isfinite(v) && std::fabs(v) < 1.0e7f; }

std::string num(std::uint64_t v) { return std::to_string(v); }

}  // namespace

// Little-endian whatever the host order, with 0 for a read past the end. The top byte is widened
// before its shift because a byte of 0x80 or more shifted by 24 would not fit a signed int.
std::uint32_t MDLD_u32(std::span<const std::uint8_t> d, std::uint32_t at) {
  if (!fits(d.size(), at, 4)) return 0;
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

float MDLD_float(std::span<const std::uint8_t> d, std::uint32_t at) {
  float v = 0.0f;
  if (fits(d.size(), at, 4)) std::memcpy(&v, d.data() + at, 4);
  return v;
}

// Can be called before the record's fields are checked, as MDLD_check itself does; nothing here
// tests the palette index or the pixel offset.
ModelTexture MDLD_texture(std::span<const std::uint8_t> d, const ModelLayout& l, std::uint32_t i) {
  const std::uint32_t r = l.textures + MDLD_TEXTUREBYTES * i;
  ModelTexture t{};
  t.flags = fits(d.size(), r, 1) ? d[r] : 0;
  t.width = MDLD_u32(d, r + 4);
  t.height = MDLD_u32(d, r + 8);
  t.bits = MDLD_u32(d, r + 12);
  t.type = MDLD_u32(d, r + 16);
  t.palette = MDLD_u32(d, r + 24);
  t.pixels = MDLD_u32(d, r + 40);
  // Bytes per row, multiplied in 64 bits: 64 pixels of 4 bits give 32. The division drops a part
  // byte, which is why MDLD_check refuses such widths.
  t.pitch = static_cast<std::uint32_t>((static_cast<std::uint64_t>(t.width) * t.bits / 8) & 0xFFFFFFFF);
  return t;
}

// A record that does not fit whole comes back all zero, so its flags claim neither a texture nor
// an alpha factor.
ModelMaterial MDLD_material(std::span<const std::uint8_t> d, const ModelLayout& l, std::uint32_t i) {
  const std::uint32_t r = l.materials + MDLD_MATERIALBYTES * i;
  ModelMaterial m{};
  if (!fits(d.size(), r, MDLD_MATERIALBYTES)) return m;
  m.flags = d[r];
  m.sides = d[r + 1];
  m.red = d[r + 8];
  m.green = d[r + 9];
  m.blue = d[r + 10];
  m.texture = MDLD_u32(d, r + 36);
  m.alpha = MDLD_float(d, r + 44);
  return m;
}

// The record holds the material index, three vertex indices from byte 4, then three coordinate
// pairs from byte 16; corner 2 has its pair at 32 and 36.
ModelTriangle MDLD_triangle(std::span<const std::uint8_t> d, const ModelLayout& l, std::uint32_t i) {
  const std::uint32_t r = l.triangles + MDLD_TRIANGLEBYTES * i;
  ModelTriangle t{};
  t.material = MDLD_u32(d, r);
  for (int k = 0; k < 3; k++) {
    t.corner[k] = MDLD_u32(d, r + 4 + 4 * k);
    t.uv[k][0] = MDLD_float(d, r + 16 + 8 * k);
    t.uv[k][1] = MDLD_float(d, r + 20 + 8 * k);
  }
  return t;
}

std::uint8_t MDLD_paletteflags(std::span<const std::uint8_t> d, const ModelLayout& l, std::uint32_t i) {
  const std::uint32_t r = l.palettes + MDLD_PALETTEBYTES * i;
  return fits(d.size(), r, 1) ? d[r] : 0;
}

// Four bytes per colour. The span points into d, so it lasts no longer than those bytes.
std::span<const std::uint8_t> MDLD_palettecolours(std::span<const std::uint8_t> d, const ModelLayout& l,
                                                  std::uint32_t i) {
  const std::uint32_t r = l.palettes + MDLD_PALETTEBYTES * i;
  const std::uint32_t count = MDLD_u32(d, r + 4), at = MDLD_u32(d, r + 8);
  if (!fits(d.size(), at, 4ull * count)) return {};
  return d.subspan(at, 4ull * count);
}

std::span<const std::uint8_t> MDLD_texturepixels(std::span<const std::uint8_t> d, const ModelLayout& l,
                                                 std::uint32_t i) {
  const ModelTexture t = MDLD_texture(d, l, i);
  const std::uint64_t bytes = static_cast<std::uint64_t>(t.pitch) * t.height;
  if (!fits(d.size(), t.pixels, bytes)) return {};
  return d.subspan(t.pixels, bytes);
}

// out needs room for 3 x count floats; values past the end of the data are stored as 0.
void MDLD_points(std::span<const std::uint8_t> d, std::uint32_t at, std::uint32_t count, float* out) {
  for (std::uint32_t i = 0; i < 3 * count; i++) out[i] = MDLD_float(d, at + 4 * i);
}

// Stops at the first fault and puts its text in why. layout is written only on success, and both
// pointers may be null. Record arrays are tested before their contents, so the later loops can
// index them by the counts.
bool MDLD_check(std::span<const std::uint8_t> d, ModelLayout* layout, std::string* why) {
  auto fail = [&](const std::string& what) {
    if (why) *why = what;
    return false;
  };
  const std::size_t size = d.size();
  if (size < MDLD_HEADERBYTES) return fail("header: " + num(size) + " bytes");
  ModelLayout l{};
  l.palettecount = MDLD_u32(d, 0x0C);
  l.palettes = MDLD_u32(d, 0x10);
  l.texturecount = MDLD_u32(d, 0x14);
  l.textures = MDLD_u32(d, 0x18);
  l.materialcount = MDLD_u32(d, 0x1C);
  l.materials = MDLD_u32(d, 0x20);
  l.vertexcount = MDLD_u32(d, 0x24);
  l.positions = MDLD_u32(d, 0x28);
  l.normals = MDLD_u32(d, 0x2C);
  l.trianglecount = MDLD_u32(d, 0x30);
  l.triangles = MDLD_u32(d, 0x34);
  l.facenormals = MDLD_u32(d, 0x38);
  l.boxcount = MDLD_u32(d, 0x3C);
  l.boxes = MDLD_u32(d, 0x40);
  // An absent table may carry a meaningless offset, so a zero count skips the test. The 1ull
  // widens the product so that a large count cannot wrap to a small size. Vertex and triangle
  // offsets below are tested even when their count is zero.
  if (l.palettecount && !fits(size, l.palettes, 1ull * MDLD_PALETTEBYTES * l.palettecount))
    return fail("palette records: " + num(l.palettecount) + " at " + num(l.palettes));
  if (l.texturecount && !fits(size, l.textures, 1ull * MDLD_TEXTUREBYTES * l.texturecount))
    return fail("texture records: " + num(l.texturecount) + " at " + num(l.textures));
  if (l.materialcount && !fits(size, l.materials, 1ull * MDLD_MATERIALBYTES * l.materialcount))
    return fail("material records: " + num(l.materialcount) + " at " + num(l.materials));
  if (!fits(size, l.positions, 12ull * l.vertexcount)) return fail("vertex positions: " + num(l.vertexcount));
  if (!fits(size, l.normals, 12ull * l.vertexcount)) return fail("vertex normals: " + num(l.vertexcount));
  if (!fits(size, l.triangles, 1ull * MDLD_TRIANGLEBYTES * l.trianglecount))
    return fail("triangles: " + num(l.trianglecount));
  if (!fits(size, l.facenormals, 12ull * l.trianglecount)) return fail("face-normal space: " + num(l.trianglecount));
  if (l.boxcount && !fits(size, l.boxes, 1ull * MDLD_BOXBYTES * l.boxcount)) return fail("part boxes: " + num(l.boxcount));
  for (std::uint32_t i = 0; i < l.palettecount; i++) {
    const std::uint32_t r = l.palettes + MDLD_PALETTEBYTES * i;
    const std::uint32_t count = MDLD_u32(d, r + 4), at = MDLD_u32(d, r + 8);
    if (count == 0 || count > 256 || !fits(size, at, 4ull * count))
      return fail("palette " + num(i) + ": " + num(count) + " colours at " + num(at));
  }
  for (std::uint32_t i = 0; i < l.texturecount; i++) {
    const ModelTexture t = MDLD_texture(d, l, i);
    const std::string name = "texture " + num(i);
    if (t.width == 0 || t.height == 0 || t.width > 256 || t.height > 256)
      return fail(name + ": size " + num(t.width) + " x " + num(t.height));
    bool bitsok = false;
    switch (t.type) {
      case 1: bitsok = t.bits == 8 || t.bits == 4; break;
      case 2:
      case 3: bitsok = t.bits == 16; break;
      case 4:
      case 5: bitsok = t.bits == 32; break;
      default: return fail(name + ": type " + num(t.type));
    }
    if (!bitsok) return fail(name + ": " + num(t.bits) + " bits for type " + num(t.type));
    if (t.type == 1 && t.palette >= l.palettecount) return fail(name + ": palette " + num(t.palette));
    // Five pixels of 4 bits make 20 bits, which is refused. The size limit above keeps this 32-bit
    // product small, at most 256 x 32.
    if ((t.width * t.bits) % 8) return fail(name + ": rows of part bytes");
    if (!fits(size, t.pixels, static_cast<std::uint64_t>(t.pitch) * t.height)) return fail(name + ": pixel rows");
  }
  for (std::uint32_t i = 0; i < l.materialcount; i++) {
    const ModelMaterial m = MDLD_material(d, l, i);
    // The texture index is tested only under flag 1 and the alpha factor only under flag 0x40, so
    // code using either field must look at the same flag first.
    if ((m.flags & 1) && m.texture >= l.texturecount) return fail("material " + num(i) + ": texture " + num(m.texture));
    if ((m.flags & 0x40) && !finite(m.alpha)) return fail("material " + num(i) + ": alpha factor");
  }
  // Runs over single floats, three per vertex, hence i / 3 in the message. Positions must also
  // keep the 1.0e7 limit, while normals need only be finite.
  for (std::uint32_t i = 0; i < 3 * l.vertexcount; i++)
    if (!finite(MDLD_float(d, l.positions + 4 * i)) || !std::isfinite(MDLD_float(d, l.normals + 4 * i)))
      return fail("vertex " + num(i / 3) + ": not a finite value");
  for (std::uint32_t i = 0; i < l.trianglecount; i++) {
    const ModelTriangle t = MDLD_triangle(d, l, i);
    if (t.material >= l.materialcount) return fail("triangle " + num(i) + ": material " + num(t.material));
    for (int k = 0; k < 3; k++) {
      if (t.corner[k] >= l.vertexcount) return fail("triangle " + num(i) + ": vertex " + num(t.corner[k]));
      if (!finite(t.uv[k][0]) || !finite(t.uv[k][1])) return fail("triangle " + num(i) + ": texture coordinates");
    }
  }
  for (std::uint32_t i = 0; i < 6 * l.boxcount; i++)
    if (!finite(MDLD_float(d, l.boxes + 4 * i))) return fail("part box " + num(i / 6) + ": not a finite value");
  // The two areas written at load (normals, face normals) must not overlap
  // each other or anything read as records.
  struct Range {
    std::uint64_t at, bytes;
    const char* name;
  };
  // MDLD_prepare writes these areas while still reading positions and triangles, so an overlap
  // would corrupt its own input.
  const Range written[2] = {{l.normals, 12ull * l.vertexcount, "vertex normals"},
                            {l.facenormals, 12ull * l.trianglecount, "face-normal space"}};
  // The vertex normals are listed again at the end so that the face normals are tested against
  // them too; comparing the name pointers below keeps that area from being tested against itself.
  const Range read[8] = {{0, MDLD_HEADERBYTES, "header"},
                         {l.palettes, 1ull * MDLD_PALETTEBYTES * l.palettecount, "palette records"},
                         {l.textures, 1ull * MDLD_TEXTUREBYTES * l.texturecount, "texture records"},
                         {l.materials, 1ull * MDLD_MATERIALBYTES * l.materialcount, "material records"},
                         {l.positions, 12ull * l.vertexcount, "vertex positions"},
                         {l.triangles, 1ull * MDLD_TRIANGLEBYTES * l.trianglecount, "triangles"},
                         {l.boxes, 1ull * MDLD_BOXBYTES * l.boxcount, "part boxes"},
                         written[0]};
  // Ranges that merely touch, such as 0 to 12 and 12 to 24, do not overlap, and an empty range
  // overlaps nothing.
  auto overlap = [](const Range& a, const Range& b) {
    return a.bytes && b.bytes && a.at < b.at + b.bytes && b.at < a.at + a.bytes;
  };
  for (const Range& w : written)
    for (const Range& r : read)
      if (w.name != r.name && overlap(w, r)) return fail(std::string(w.name) + " overlaps " + r.name);
  if (layout) *layout = l;
  return true;
}

namespace {
void normalise(float v[3]) {
  const float s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  // Written as a negation so that NaN is caught as well as zero; the vector is then left as it was
  // instead of being divided by zero.
  if (!(s > 0.0f)) return;
  const float k = 1.0f / std::sqrt(s);
  for (int i = 0; i < 3; i++) v[i] = v[i] * k;
}
}  // namespace

// Needs the layout MDLD_check gave for these same bytes: d[8] and the triangle copies below have
// no bounds test of their own.
void MDLD_prepare(std::span<std::uint8_t> d, const ModelLayout& l) {
  d[8] = static_cast<std::uint8_t>(d[8] & ~1u);
  for (std::uint32_t i = 0; i < l.vertexcount; i++) {
    float n[3];
    MDLD_points(d, l.normals + 12 * i, 1, n);
    normalise(n);
    for (int k = 0; k < 3; k++) putfloat(d, l.normals + 12 * i + 4 * k, n[k]);
  }
  // Kept aside in the old triangle order, since the final slot of each face normal is known only
  // after the sort.
  std::vector<float> faces(3ull * l.trianglecount);
  for (std::uint32_t i = 0; i < l.trianglecount; i++) {
    const ModelTriangle t = MDLD_triangle(d, l, i);
    float p[3][3];
    for (int k = 0; k < 3; k++) MDLD_points(d, l.positions + 12 * t.corner[k], 1, p[k]);
    const float a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const float b[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    // Cross product of the edges from corner 0. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1),
    // and swapping two corners flips the sign. A triangle without area keeps a zero normal.
    float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    normalise(n);
    for (int k = 0; k < 3; k++) faces[3 * i + k] = n[k];
  }
  // Sorted by material; equal materials keep their order, each face normal
  // moving with its triangle.
  std::vector<std::uint32_t> order(l.trianglecount);
  std::iota(order.begin(), order.end(), 0u);
  // Only indices move here; order[i] is the old place of the triangle that ends up at i. Materials
  // 2, 0, 2, 1 give the order 1, 3, 0, 2.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
    return MDLD_u32(d, l.triangles + MDLD_TRIANGLEBYTES * x) < MDLD_u32(d, l.triangles + MDLD_TRIANGLEBYTES * y);
  });
  // Records are gathered in a second buffer because moving them in place would overwrite ones
  // still to be copied.
  std::vector<std::uint8_t> sorted(static_cast<std::size_t>(MDLD_TRIANGLEBYTES) * l.trianglecount);
  for (std::uint32_t i = 0; i < l.trianglecount; i++) {
    std::memcpy(sorted.data() + MDLD_TRIANGLEBYTES * i, d.data() + l.triangles + MDLD_TRIANGLEBYTES * order[i],
                MDLD_TRIANGLEBYTES);
    for (int k = 0; k < 3; k++) putfloat(d, l.facenormals + 12 * i + 4 * k, faces[3 * order[i] + k]);
  }
  // With no triangles the vector's data pointer may be null, which memcpy must not be given even
  // for zero bytes.
  if (!sorted.empty()) std::memcpy(d.data() + l.triangles, sorted.data(), sorted.size());
}
