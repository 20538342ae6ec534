// Writers of the 3D formats: model entries, animation banks and sprite
// banks (layouts in render/3d/modeldata.h, render/3d/animbank.h and
// render/2d/spritebank.h). They use no game code. Output is the same bytes
// on every run.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// ---- Models ------------------------------------------------------------

struct MkPalette {
  bool transparentzero = false;
  std::vector<std::uint32_t> colours;  // red in the low byte
};
struct MkTexture {
  bool ownpage = false;
  std::uint32_t width = 0, height = 0, bits = 8, type = 1, palette = 0;
  std::vector<std::uint8_t> pixels;  // rows of width x bits / 8 bytes
};
struct MkMaterial {
  bool textured = false;
  bool twosided = false;
  bool alphafactor = false;
  std::uint8_t red = 0, green = 0, blue = 0;
  std::uint32_t texture = 0;
  float alpha = 1.0f;
};
struct MkTriangle {
  std::uint32_t material = 0;
  std::uint32_t corner[3] = {0, 0, 0};
  float uv[3][2] = {};
};
struct MkModel {
  std::vector<MkPalette> palettes;
  std::vector<MkTexture> textures;
  std::vector<MkMaterial> materials;
  std::vector<std::array<float, 3>> positions;
  std::vector<std::array<float, 3>> normals;  // one per position (written unnormalised is fine)
  std::vector<MkTriangle> triangles;
  std::vector<std::array<float, 6>> boxes;  // min x, y, z, max x, y, z

  // Builders: a box of one material with texture coordinates 0..1 on each
  // face (faces outward); a flat quad (corners in order).
  void box(float x0, float y0, float z0, float x1, float y1, float z1, std::uint32_t material);
  void quad(const std::array<float, 3> (&corners)[4], std::uint32_t material, float urepeat = 1.0f,
            float vrepeat = 1.0f);
};
// The entry: header, then palettes, their colours, textures, their pixels,
// materials, positions, normals, triangles, face-normal space and boxes, in
// that order, each at a 4-byte boundary. Flag bit 0 is set (not prepared).
std::vector<std::uint8_t> MKMODEL_model(const MkModel& model);

// ---- Animation banks ---------------------------------------------------

inline constexpr int MK_PARTS = 18;
struct MkPart {
  std::int16_t depth = 0;
  std::int32_t pivot[3] = {0, 0, 0};  // 16.16
};
struct MkPose {
  std::int16_t root[3] = {0, 0, 0};
  std::int16_t angles[MK_PARTS][3] = {};
};
struct MkKey {
  std::uint16_t key = 0;
  std::vector<std::uint16_t> directions;  // sequence index of each direction record
  // Bytes 4-7 of each direction record: the criteria a choice scores and
  // the bytes it copies into the player (zeros where not given).
  std::vector<std::array<std::uint8_t, 4>> criteria = {};
};
struct MkAnimBank {
  std::uint16_t family = 0;
  std::array<MkPart, MK_PARTS> parts{};
  std::vector<MkPose> poses;
  std::vector<MkKey> keys;
  std::vector<std::vector<std::int16_t>> sequences;  // word 0: kind << 8 | duration
};
// Header, key table, each key's list (empty) and direction list, sequence
// table, sequences, data block, poses.
std::vector<std::uint8_t> MKANIM_bank(const MkAnimBank& bank);
// Sequence words.
inline constexpr std::int16_t MKANIM_op(int op, int arg) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((op & 0xFF) << 8 | (arg & 0xFF)));
}

// ---- Sprite banks ("rpST") -----------------------------------------------

struct MkSpriteFrame {
  std::uint16_t anchorx = 0, anchory = 0;
  std::uint16_t width = 0, height = 0;  // width a multiple of 2 (8-bit) or 4 (4-bit)
  bool fourbit = false;
  bool coded = false;                   // 4-bit run-length coded (fourbit frames only)
  std::vector<std::uint8_t> pixels;     // one index per pixel
};
struct MkSpriteRow {
  std::uint16_t number = 0;  // bank << 8 | index
  std::uint8_t set = 0;
  std::uint8_t duration = 1;
  std::uint8_t sync = 0;
  std::vector<std::uint16_t> words;
};
struct MkSpriteBank {
  std::vector<MkSpriteRow> rows;
  std::vector<std::uint16_t> directions;  // pose x 8 + direction
  std::vector<MkSpriteFrame> frames;
};
std::vector<std::uint8_t> MKSPR_bank(const MkSpriteBank& bank);
// The 4-bit run-length code of a frame's pixels (values 0-15).
std::vector<std::uint8_t> MKSPR_code4(const std::vector<std::uint8_t>& pixels);
