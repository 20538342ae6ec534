/*
 * Turns in-memory models, animation banks and sprite banks into little-endian byte blocks. Each
 * bank or model writer reserves a zeroed header, appends its sections in turn while noting where
 * each one starts, and fills in the offsets once they are known. Records that point at data of
 * varying length are written first with a zero offset and patched when that data is appended.
 * Counts and indices are written as given, without checks, so the caller must keep them
 * consistent.
 */
#include "tools/mkdata/formats/modelwriters.h"

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pads with zeros to the next multiple of 4; a size of 13 becomes 16, and 16 stays as it is.
void align4(Bytes& b) {
  while (b.size() % 4) b.push_back(0);
}
void put8(Bytes& b, std::uint8_t v) { b.push_back(v); }
void put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; i++) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Copies the float's bit pattern through memcpy, which avoids the undefined behaviour of reading
// it through an integer pointer.
void putf(Bytes& b, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  put32(b, v);
}
// Overwrites four bytes that must already exist; it never grows the buffer.
void set32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t here(const Bytes& b) { return static_cast<std::uint32_t>(b.size()); }

}  // namespace

// Expects x0 < x1, y0 < y1 and z0 < z1. Reversing one axis turns the winding round, and with it
// the normals, which would then point inwards.
void MkModel::box(float x0, float y0, float z0, float x1, float y1, float z1, std::uint32_t material) {
  const float xs[2] = {x0, x1}, ys[2] = {y0, y1}, zs[2] = {z0, z1};
  // Faces by corner (bit 0 x, bit 1 y, bit 2 z), outward.
  static constexpr int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    std::array<float, 3> c[4];
    // Each bit of a corner number picks the low or high value of one axis: corner 6 (binary 110)
    // is x0, y1, z1.
    for (int i = 0; i < 4; i++) c[i] = {xs[f[i] & 1], ys[(f[i] >> 1) & 1], zs[(f[i] >> 2) & 1]};
    quad(c, material);
  }
}

// Appends four new vertices and two triangles, 0-1-2 and 0-2-3. Vertices are not shared between
// quads because each position has one normal, and neighbouring faces need different ones.
void MkModel::quad(const std::array<float, 3> (&c)[4], std::uint32_t material, float ur, float vr) {
  // Taken before the pushes, so the corner indices stay right when the model already holds
  // geometry.
  const auto first = static_cast<std::uint32_t>(positions.size());
  const std::array<float, 3> a{c[1][0] - c[0][0], c[1][1] - c[0][1], c[1][2] - c[0][2]};
  const std::array<float, 3> b{c[2][0] - c[0][0], c[2][1] - c[0][1], c[2][2] - c[0][2]};
  // The cross product of edges 0-1 and 0-2, so corner order decides which way the face points. It
  // is left at its raw length, and the fourth corner plays no part in it.
  const std::array<float, 3> n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  for (const auto& p : c) {
    positions.push_back(p);
    normals.push_back(n);
  }
  const float uv[4][2] = {{0, 0}, {ur, 0}, {ur, vr}, {0, vr}};
  MkTriangle t1{material, {first, first + 1, first + 2}, {{uv[0][0], uv[0][1]}, {uv[1][0], uv[1][1]}, {uv[2][0], uv[2][1]}}};
  MkTriangle t2{material, {first, first + 2, first + 3}, {{uv[0][0], uv[0][1]}, {uv[2][0], uv[2][1]}, {uv[3][0], uv[3][1]}}};
  triangles.push_back(t1);
  triangles.push_back(t2);
}

std::vector<std::uint8_t> MKMODEL_model(const MkModel& m) {
  // The header's 0x44 bytes hold the counts and offsets set at the end; offsets count from the
  // start of the entry.
  Bytes b(0x44, 0);
  b[8] = 1;
  // Palette records, then their colours.
  const std::uint32_t palettes = here(b);
  for (std::size_t i = 0; i < m.palettes.size(); i++) {
    put8(b, m.palettes[i].transparentzero ? 1 : 0);
    put8(b, 0);
    put16(b, 0);
    put32(b, static_cast<std::uint32_t>(m.palettes[i].colours.size()));
    put32(b, 0);
  }
  for (std::size_t i = 0; i < m.palettes.size(); i++) {
    // A palette record is 12 bytes, with the colours' offset at byte 8.
    set32(b, palettes + 12 * i + 8, here(b));
    for (std::uint32_t c : m.palettes[i].colours) put32(b, c);
  }
  const std::uint32_t textures = here(b);
  for (const MkTexture& t : m.textures) {
    put8(b, t.ownpage ? 2 : 0);
    b.insert(b.end(), 3, 0);
    put32(b, t.width);
    put32(b, t.height);
    put32(b, t.bits);
    put32(b, t.type);
    put32(b, 0);
    put32(b, t.palette);
    b.insert(b.end(), 12, 0);
    put32(b, 0);
  }
  for (std::size_t i = 0; i < m.textures.size(); i++) {
    // A texture record is 44 bytes, with the pixel offset in its last four.
    set32(b, textures + 44 * i + 40, here(b));
    b.insert(b.end(), m.textures[i].pixels.begin(), m.textures[i].pixels.end());
    // Pixel data can have any length, so it is padded to keep the next texture and the records
    // after it on a 4-byte boundary.
    align4(b);
  }
  const std::uint32_t materials = here(b);
  for (const MkMaterial& t : m.materials) {
    Bytes r(60, 0);
    r[0] = static_cast<std::uint8_t>((t.textured ? 1 : 0) | (t.alphafactor ? 0x40 : 0));
    r[1] = t.twosided ? 1 : 0;
    r[8] = t.red;
    r[9] = t.green;
    r[10] = t.blue;
    set32(r, 36, t.texture);
    std::uint32_t a;
    std::memcpy(&a, &t.alpha, 4);
    set32(r, 44, a);
    b.insert(b.end(), r.begin(), r.end());
  }
  const std::uint32_t positions = here(b);
  for (const auto& p : m.positions)
    for (float f : p) putf(b, f);
  // Normals have no count of their own in the header; the position count at 0x24 is the only one,
  // so both lists must be equally long.
  const std::uint32_t normals = here(b);
  for (const auto& p : m.normals)
    for (float f : p) putf(b, f);
  const std::uint32_t triangles = here(b);
  for (const MkTriangle& t : m.triangles) {
    put32(b, t.material);
    for (std::uint32_t c : t.corner) put32(b, c);
    for (const auto& uv : t.uv) {
      putf(b, uv[0]);
      putf(b, uv[1]);
    }
  }
  const std::uint32_t faces = here(b);
  // Reserves 12 zero bytes per triangle.
  b.insert(b.end(), 12 * m.triangles.size(), 0);
  const std::uint32_t boxes = here(b);
  for (const auto& x : m.boxes)
    for (float f : x) putf(b, f);
  set32(b, 0x0C, static_cast<std::uint32_t>(m.palettes.size()));
  set32(b, 0x10, palettes);
  set32(b, 0x14, static_cast<std::uint32_t>(m.textures.size()));
  set32(b, 0x18, textures);
  set32(b, 0x1C, static_cast<std::uint32_t>(m.materials.size()));
  set32(b, 0x20, materials);
  set32(b, 0x24, static_cast<std::uint32_t>(m.positions.size()));
  set32(b, 0x28, positions);
  set32(b, 0x2C, normals);
  set32(b, 0x30, static_cast<std::uint32_t>(m.triangles.size()));
  set32(b, 0x34, triangles);
  set32(b, 0x38, faces);
  set32(b, 0x3C, static_cast<std::uint32_t>(m.boxes.size()));
  set32(b, 0x40, boxes);
  return b;
}

std::vector<std::uint8_t> MKANIM_bank(const MkAnimBank& k) {
  const auto n = static_cast<std::uint32_t>(k.poses.size());
  // One offset per pose follows the 0x14 fixed bytes, so with 3 poses the key table starts at
  // 0x20. The pose count is stored in 16 bits.
  Bytes b(0x14 + 4 * n, 0);
  set32(b, 0, 0x4B4E4142);  // not read
  b[4] = static_cast<std::uint8_t>(n);
  b[5] = static_cast<std::uint8_t>(n >> 8);
  b[6] = static_cast<std::uint8_t>(k.family);
  b[7] = static_cast<std::uint8_t>(k.family >> 8);
  const std::uint32_t keytable = here(b);
  put32(b, static_cast<std::uint32_t>(k.keys.size()));
  for (const MkKey& key : k.keys) {
    put16(b, key.key);
    put16(b, 0);
    put32(b, 0);
    put32(b, 0);
  }
  for (std::size_t i = 0; i < k.keys.size(); i++) {
    // The 4 skips the table's count; the record's two list offsets lie at its bytes 4 and 8.
    set32(b, keytable + 4 + 12 * i + 4, here(b));
    put32(b, 0);  // an empty list
    set32(b, keytable + 4 + 12 * i + 8, here(b));
    put32(b, static_cast<std::uint32_t>(k.keys[i].directions.size()));
    const MkKey& key = k.keys[i];
    for (std::size_t d = 0; d < key.directions.size(); d++) {
      put16(b, key.directions[d]);
      put16(b, 0);
      // `criteria` may be shorter than `directions`; the records beyond its end get zeros.
      for (std::size_t j = 0; j < 4; j++) b.push_back(d < key.criteria.size() ? key.criteria[d][j] : 0);
    }
  }
  const std::uint32_t seqtable = here(b);
  put32(b, static_cast<std::uint32_t>(k.sequences.size()));
  b.insert(b.end(), 4 * k.sequences.size(), 0);
  for (std::size_t i = 0; i < k.sequences.size(); i++) {
    set32(b, seqtable + 4 + 4 * static_cast<std::uint32_t>(i), here(b));
    for (std::int16_t w : k.sequences[i]) put16(b, static_cast<std::uint16_t>(w));
    // A sequence with an odd number of words gets two zero bytes here. Its length is not stored.
    align4(b);
  }
  const std::uint32_t data = here(b);
  put32(b, MK_PARTS);
  for (const MkPart& p : k.parts) {
    put16(b, static_cast<std::uint16_t>(p.depth));
    put16(b, 0);
    for (std::int32_t v : p.pivot) put32(b, static_cast<std::uint32_t>(v));
  }
  for (std::uint32_t i = 0; i < n; i++) {
    set32(b, 0x14 + 4 * i, here(b));
    const MkPose& p = k.poses[i];
    for (std::int16_t v : p.root) put16(b, static_cast<std::uint16_t>(v));
    for (const auto& a : p.angles)
      for (std::int16_t v : a) put16(b, static_cast<std::uint16_t>(v));
    // A pose is 3 + 18 * 3 words, or 114 bytes, and is padded to 116.
    align4(b);
  }
  set32(b, 0x08, keytable);
  set32(b, 0x0C, seqtable);
  set32(b, 0x10, data);
  return b;
}

// Codes pixels as commands of two 4-bit units: 0xC0 plus a length for zeros, 0x00 to 0x7F for a
// run of 3 to 10 equal pixels, and 0x80 plus a length for literal pixels. Four pixels of value 5
// give command 0x15, and with the end command the bytes are 0x51, 0x0C.
std::vector<std::uint8_t> MKSPR_code4(const std::vector<std::uint8_t>& px) {
  std::vector<int> units;
  auto command = [&](int k) {
    units.push_back(k >> 4);
    units.push_back(k & 15);
  };
  std::size_t i = 0;
  while (i < px.size()) {
    std::size_t run = 1;
    while (i + run < px.size() && px[i + run] == px[i] && run < 63) run++;
    if (px[i] == 0) {
      command(0xC0 | static_cast<int>(run));
      i += run;
    } else if (run >= 3) {
      // The length has three bits, stored less 3. A run of 12 becomes one of 10, and the remaining
      // two pixels go out as literals.
      if (run > 10) run = 10;
      command(static_cast<int>((run - 3) << 4) | (px[i] & 15));
      i += run;
    } else {
      std::size_t lit = 0;
      while (i + lit < px.size() && lit < 63) {
        std::size_t r = 1;
        while (i + lit + r < px.size() && px[i + lit + r] == px[i + lit] && r < 3) r++;
        // Literals stop before a zero or a run of three, which the other commands can code.
        if (px[i + lit] == 0 || r >= 3) break;
        lit++;
      }
      if (lit == 0) lit = 1;
      command(0x80 | static_cast<int>(lit));
      for (std::size_t j = 0; j < lit; j++) units.push_back(px[i + j] & 15);
      i += lit;
    }
  }
  // A zero run is at least 1 long, so length 0 is free to mark the end.
  command(0xC0);
  Bytes out;
  for (std::size_t u = 0; u < units.size(); u += 2) {
    // The first unit goes in the low half of the byte; an odd last unit is paired with 0.
    const int lo = units[u], hi = u + 1 < units.size() ? units[u + 1] : 0;
    out.push_back(static_cast<std::uint8_t>(lo | hi << 4));
  }
  return out;
}

std::vector<std::uint8_t> MKSPR_bank(const MkSpriteBank& k) {
  Bytes b(36, 0);
  b[0] = 'r';
  b[1] = 'p';
  b[2] = 'S';
  b[3] = 'T';
  std::uint32_t largest = 0;
  for (const MkSpriteFrame& f : k.frames)
    if (static_cast<std::uint32_t>(f.width) * f.height > largest) largest = static_cast<std::uint32_t>(f.width) * f.height;
  // The largest frame's width times height in pixels, whatever its stored size.
  set32(b, 8, largest);
  const std::uint32_t rowdir = here(b);
  put32(b, static_cast<std::uint32_t>(k.rows.size()));
  for (const MkSpriteRow& r : k.rows) {
    put32(b, r.number | static_cast<std::uint32_t>(r.set) << 16);
    put32(b, 0);
  }
  for (std::size_t i = 0; i < k.rows.size(); i++) {
    // The 8 skips the directory's count and the record's first field, which holds number and set.
    set32(b, rowdir + 8 + 8 * i, here(b));
    put8(b, k.rows[i].duration);
    put8(b, k.rows[i].sync);
    for (std::uint16_t w : k.rows[i].words) put16(b, w);
    align4(b);
  }
  const std::uint32_t table16 = here(b);
  put32(b, 0);
  const std::uint32_t directions = here(b);
  for (std::uint16_t w : k.directions) put16(b, w);
  align4(b);
  const std::uint32_t frames = here(b);
  put32(b, static_cast<std::uint32_t>(k.frames.size()));
  b.insert(b.end(), 16 * k.frames.size(), 0);
  const std::uint32_t reloc = here(b);
  put32(b, 0);
  put16(b, 0);
  put16(b, static_cast<std::uint16_t>(k.frames.size()));
  const std::uint32_t area = here(b);
  for (std::size_t i = 0; i < k.frames.size(); i++) {
    const MkSpriteFrame& f = k.frames[i];
    const std::size_t r = frames + 4 + 16 * i;
    b[r] = static_cast<std::uint8_t>(f.anchorx);
    b[r + 1] = static_cast<std::uint8_t>(f.anchorx >> 8);
    b[r + 2] = static_cast<std::uint8_t>(f.anchory);
    b[r + 3] = static_cast<std::uint8_t>(f.anchory >> 8);
    // The width is stored in units of two bytes: 64 pixels give 16 at 4 bits and 32 at 8 bits.
    // Width and height each have to fit in one byte.
    b[r + 4] = static_cast<std::uint8_t>(f.fourbit ? f.width / 4 : f.width / 2);
    b[r + 5] = static_cast<std::uint8_t>(f.height);
    b[r + 6] = static_cast<std::uint8_t>((f.coded ? 1 : 0) | (f.fourbit ? 0x40 : 0));
    // Unlike the header's offsets, this one counts from the start of the pixel area.
    set32(b, r + 8, here(b) - area);
    if (f.coded) {
      const Bytes code = MKSPR_code4(f.pixels);
      b.insert(b.end(), code.begin(), code.end());
    } else if (f.fourbit) {
      // Here the first pixel goes in the high half, the opposite of MKSPR_code4's packing. Pixels
      // are taken in pairs, so their number must be even.
      for (std::size_t p = 0; p + 1 < f.pixels.size(); p += 2)
        b.push_back(static_cast<std::uint8_t>((f.pixels[p] & 15) << 4 | (f.pixels[p + 1] & 15)));
    } else {
      b.insert(b.end(), f.pixels.begin(), f.pixels.end());
    }
    align4(b);
  }
  set32(b, 12, rowdir);
  set32(b, 16, table16);
  set32(b, 20, directions);
  set32(b, 24, frames);
  set32(b, 28, reloc);
  set32(b, 32, area);
  return b;
}
