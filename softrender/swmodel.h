// The software program's 3D models: fixed-point model files ("1FMP") read
// whole from a pack entry and drawn by the painter's method. Faces are
// projected, sorted far to near, clipped against the near plane and filled
// by the software fills; large textured quads are subdivided first so the
// affine mapping stays near perspective.
//
// The file (little-endian) as this project defines it:
//
//   0   "1FMP"
//   4   u8 flags: bit 0 prepared, bit 2 textured, bit 5 textures prepared
//       elsewhere
//   5   u8 0 (not read)   6  u8 0   7  u8 version 2
//   8   ten u32 section offsets from the start of the file, in order, each
//       at most the file's size:
//         0 mesh parts   1 faces   2 vertices   3 texture slots
//         4-8 reserved (empty: each equal to the next)
//         9 end of the kept part; the texture images lie behind it
//   48  the sections
//
//   mesh part, 12 bytes: u32 flags (bit 0: sort the part's faces), u32
//     offset of its first face, u32 offset of the end of its faces (both
//     inside the faces section, on face boundaries).
//   vertex, 12 bytes: x, y, z as i32 (16.16, model space).
//   texture slot, 8 bytes: u16 page (bit 15 mirrors), u8 x and u8 y origin
//     in the page, u16 width, u16 height.
//   face: the first u32 holds the type in its top byte (bit 24, the type's
//     bit 0, marks a quad) and red, green, blue in its low three bytes;
//     then by type (SWM_FACESIZE):
//       0, 2 flat triangle: 3 u16 vertex indexes, u16 0            (12)
//       1, 3 flat quad:     4 u16 vertex indexes                    (12)
//       4, 6 textured triangle: 3 u16 indexes, u16 0, u32 texture
//            reference (slot number in the high half, bit 31 mirrors),
//            3 texel pairs {u8 u, u8 v}, u16 0                      (24)
//       5, 7 textured quad (subdivided): 4 u16 indexes, u32 texture
//            reference, 4 texel pairs                               (24)
//     Types 0-3 are flat, 0 and 2 drawn without near-plane clipping; 4-7
//     textured. The file is refused when a face has a type above 7.
//
// Every offset, size, face type, vertex index and slot number is checked
// when the file is read; a bad file makes no model and writes a diagnostic.
// The image keeps its 32-bit offsets; they are resolved through checked
// readers at use, never turned into addresses.
//
// Flat faces fill with the 8-bit flat fill and the colour's palette index
// in an 8-bit frame buffer, and with the 16-bit flat fill and the colour in
// the screen's format in a 16-bit one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "render/3d/proj.h"

inline constexpr std::uint32_t SWM_TAG = 0x504D4631;  // "1FMP"
inline constexpr std::uint8_t SWM_VERSION = 2;
inline constexpr std::uint32_t SWM_HEADER = 48;
inline constexpr std::uint8_t SWM_PREPARED = 0x01, SWM_TEXTURED = 0x04, SWM_TEXTURESELSEWHERE = 0x20;
inline constexpr std::array<std::uint32_t, 8> SWM_FACESIZE = {12, 12, 12, 12, 24, 24, 24, 24};
inline constexpr std::uint32_t SWM_PARTSIZE = 12, SWM_VERTEXSIZE = 12, SWM_SLOTSIZE = 8;

struct SwModelFile {
  std::vector<std::uint8_t> image;  // the kept part
  std::uint8_t flags = 0;
  std::array<std::uint32_t, 10> section{};
  std::uint32_t vertexcount = 0, slotcount = 0, partcount = 0;
};

// Checks and prepares a file image; null (with a diagnostic naming `who`)
// when anything is wrong. Textured faces get their texels moved to the
// slots' origins and their page from the slot (the mapping marks the face
// colour 0x808080, as the game did).
std::unique_ptr<SwModelFile> MODEL_swloadbytes(std::span<const std::uint8_t> bytes, const char* who);
// The same from an entry of an open packed data file.
std::unique_ptr<SwModelFile> MODEL_swload(std::uint16_t pack, std::uint32_t entry);

// A draw-list entry: the face's offset in the image and its depth key (the
// mean integer depth of its vertices).
struct SwDrawEntry {
  std::uint32_t face;
  std::int32_t depth;
};
// Shell sort by the gaps 1, 4, 13, 40, ... keeping larger keys first.
// Equal keys stay in file order: entries of one key are ordered by face
// offset (a plain Shell sort would exchange them in its wider passes,
// making coplanar faces flicker between frames).
void MODEL_shellsort(std::span<SwDrawEntry> list);

// Draws the model through the current matrix stack and view. `nonearlimit`
// is the object flag 0x20 (faces nearer than depth 256 are drawn).
void MODEL_swdrawmodel(const SwModelFile& model, bool nonearlimit);
// Triangles filled since the last call (tests).
int MODEL_swtakedrawn();
// The faces drawn since the last call, by offset, in order (tests).
std::vector<std::uint32_t> MODEL_swtakefaces();
