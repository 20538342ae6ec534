// The model format: one entry of a packed data file, read in place through
// checked accessors. Offsets stay offsets from the start of the entry;
// nothing but floats and the triangle order is written into the loaded
// bytes (the preparation below).
//
// Layout, little-endian (offsets from the start of the entry):
//   0x00 u32 not read          0x04 u32 not read
//   0x08 u8  flags (bit 0 cleared once the entry is prepared), 3 bytes not read
//   0x0C u32 palette count     0x10 u32 offset of the palette records (12 bytes)
//   0x14 u32 texture count     0x18 u32 offset of the texture records (44 bytes)
//   0x1C u32 material count    0x20 u32 offset of the material records (60 bytes)
//   0x24 u32 vertex count      0x28 u32 offset of the positions (3 floats each)
//   0x2C u32 offset of the vertex normals (3 floats each)
//   0x30 u32 triangle count    0x34 u32 offset of the triangles (40 bytes)
//   0x38 u32 offset of the face normals (3 floats per triangle, written here)
//   0x3C u32 part-box count    0x40 u32 offset of the part boxes (6 floats)
// Palette record: u8 flags (bit 0: colour 0 transparent), u32 colour count
// at 4, u32 offset of the colours at 8 (32-bit, red in the low byte).
// Texture record: u8 flags (bit 1: a page of its own), u32 width at 4,
// height at 8, bits per pixel at 12, type at 16 (1 paletted, 2 r5g6b5,
// 3 a1r5g5b5, 4 x8r8g8b8, 5 a8r8g8b8), palette index at 24, offset of the
// pixel rows at 40 (pitch = width x bits / 8).
// Material record: u8 flags at 0 (bit 0 textured, bit 6 alpha factor), u8
// at 1 (bit 0 two-sided), red, green, blue at 8-10, u32 texture index at
// 36, float alpha factor at 44.
// Triangle: u32 material at 0, u32 corners at 4, 8, 12, u, v floats of the
// three corners at 16, 24, 32.
//
// Settled choices: the game did not read the words at 0x1C and 0x3C; here
// they bound the material indexes and the part indexes. A model whose
// records, indexes, pixel rows or face-normal space do not fit its bytes,
// whose bits per pixel do not match its texture type (4 or 8 for type 1),
// whose texture is larger than a texture page or whose floats are not
// finite, is refused as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

inline constexpr std::uint32_t MDLD_HEADERBYTES = 0x44;
inline constexpr std::uint32_t MDLD_PALETTEBYTES = 12;
inline constexpr std::uint32_t MDLD_TEXTUREBYTES = 44;
inline constexpr std::uint32_t MDLD_MATERIALBYTES = 60;
inline constexpr std::uint32_t MDLD_TRIANGLEBYTES = 40;
inline constexpr std::uint32_t MDLD_BOXBYTES = 24;

struct ModelLayout {
  std::uint32_t palettecount, palettes;
  std::uint32_t texturecount, textures;
  std::uint32_t materialcount, materials;
  std::uint32_t vertexcount, positions, normals;
  std::uint32_t trianglecount, triangles, facenormals;
  std::uint32_t boxcount, boxes;
};

struct ModelTexture {
  std::uint8_t flags;
  std::uint32_t width, height, bits, type, palette;
  std::uint32_t pixels;  // offset
  std::uint32_t pitch;
};

struct ModelMaterial {
  std::uint8_t flags;
  std::uint8_t sides;
  std::uint8_t red, green, blue;
  std::uint32_t texture;
  float alpha;
};

struct ModelTriangle {
  std::uint32_t material;
  std::uint32_t corner[3];
  float uv[3][2];
};

// Checks a model entry; true with the layout, or false with the reason
// (naming the field) in *why.
bool MDLD_check(std::span<const std::uint8_t> data, ModelLayout* layout, std::string* why);
// Prepares a checked entry in place, once per loaded copy: clears flag bit
// 0, normalises the vertex normals, computes the face normals and sorts the
// triangles by material (equal materials keep their order).
void MDLD_prepare(std::span<std::uint8_t> data, const ModelLayout& layout);

// Checked reads of a checked entry.
float MDLD_float(std::span<const std::uint8_t> data, std::uint32_t at);
std::uint32_t MDLD_u32(std::span<const std::uint8_t> data, std::uint32_t at);
ModelTexture MDLD_texture(std::span<const std::uint8_t> data, const ModelLayout& l, std::uint32_t i);
ModelMaterial MDLD_material(std::span<const std::uint8_t> data, const ModelLayout& l, std::uint32_t i);
ModelTriangle MDLD_triangle(std::span<const std::uint8_t> data, const ModelLayout& l, std::uint32_t i);
// Palette i: flags, colour count and the colours' bytes.
std::uint8_t MDLD_paletteflags(std::span<const std::uint8_t> data, const ModelLayout& l, std::uint32_t i);
std::span<const std::uint8_t> MDLD_palettecolours(std::span<const std::uint8_t> data, const ModelLayout& l,
                                                  std::uint32_t i);
// The pixel rows of texture i.
std::span<const std::uint8_t> MDLD_texturepixels(std::span<const std::uint8_t> data, const ModelLayout& l,
                                                 std::uint32_t i);
// Copies `count` points of three floats from an offset into out (zeros
// past the end of the entry).
void MDLD_points(std::span<const std::uint8_t> data, std::uint32_t at, std::uint32_t count, float* out);
