// The level-of-detail model of an animated figure (entries 204 and 206 of
// "model01.dat"): up to six levels of one figure, finest first, each a set
// of vertices bound to the 18 bones of the skeleton and a triangle list in
// texture groups. The entry is read once into native records; nothing is
// relocated in the loaded bytes.
//
// Layout, little-endian:
//   0x00 u16  level count L (1..6)
//   0x02 u16  bone count (must be 18)
//   0x04 u32  not read
//   0x08 u8   flags (bit 0 marked a relocated entry; not read)
//   0x0C L x u32  offsets of the level records
// A level record (232 bytes):
//   +0  u16  vertex count V (1..LOD_MAXVERTICES)
//   +2  u16  texture group count G
//   +4  u32  offset of the vertices: V x three i16 (render units of a
//            figure of standard size, in its bone's frame)
//   +8  u32  offset of the normals: V x three i16 (32767 = 1.0)
//   +12 u32  offset of the texture groups
//   +16 18 bone records of 12 bytes: three i16 rest angles (4096 a turn),
//            u16 part count, u32 offset of the parts (6 bytes each: u16
//            vertex count, u16 first vertex, u16 bend factor, 256 = full)
// A texture group: u8 texture slot (0-6, or 255 untextured), u8 not read,
// u16 triangle count T, then T triangles of 12 bytes: three u16 vertex
// indices and three (u, v) byte pairs added to the texture's origin.
//
// Settled choices: every count, offset, vertex index, part range and
// texture slot is checked against the bytes and the level's vertex count;
// a model that breaks any check is refused as a whole with the reason, so
// a damaged figure draws nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr int LOD_BONES = 18;
inline constexpr int LOD_LEVELS = 6;
inline constexpr std::uint32_t LOD_MAXVERTICES = 4096;
inline constexpr std::uint32_t LOD_LEVELBYTES = 16 + LOD_BONES * 12;
inline constexpr std::uint8_t LOD_UNTEXTURED = 255;
inline constexpr int LOD_SLOTS = 7;

struct LodPart {
  std::uint16_t count;
  std::uint16_t first;
  std::uint16_t bend;  // 256 = the bone's full turn
};

struct LodBone {
  std::int16_t rest[3];
  std::vector<LodPart> parts;
};

struct LodTriangle {
  std::uint16_t v[3];
  std::uint8_t uv[6];
};

struct LodGroup {
  std::uint8_t slot;  // 0-6 or LOD_UNTEXTURED
  std::vector<LodTriangle> triangles;
};

struct LodLevel {
  std::uint32_t vertexcount = 0;
  std::vector<float> vertices;  // three floats a vertex
  std::vector<float> normals;   // unit, three floats a vertex
  std::array<LodBone, LOD_BONES> bones{};
  std::vector<LodGroup> groups;
  // The triangles as the ground shadow reads them: a 32-bit header whose
  // upper 16 bits are the count, then three u16 indices and a u16 each.
  std::vector<std::uint8_t> shadowlist;
};

struct LodModel {
  std::vector<LodLevel> levels;  // finest first
  std::uint32_t maxvertices = 0;
};

// Reads an entry; false with the reason (naming the field) in *why.
bool LOD_parse(std::span<const std::uint8_t> entry, LodModel* out, std::string* why);
