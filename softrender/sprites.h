// Sprite blits: a rectangle of a texture page copied to the frame buffer,
// opaque or keyed, one to one or scaled, into 8-bit and 16-bit frame
// buffers. Each takes the render engine's sprite packet (at least
// SRAST_SPRITEPACKET bytes; shorter packets draw nothing).
//
// Placement: the one-to-one 8-bit blits subtract the packet's x and y
// offsets; every other blit adds them (the scaled ones after scaling).
// The 8-bit keyed blits skip texel 0, the 16-bit ones the key colour.
// One-to-one blits need the sprite inside its page (u + width and
// v + height at most 256) and refuse it otherwise; scaled blits wrap
// texel columns and rows within the page. Scaled blits mirror (flags bits
// 0 and 1) after clipping.
//
// Clipping: the 16-bit one-to-one blits go through SRAST_cliprect (the
// clip rectangle and the surface); the 8-bit one-to-one and all scaled
// blits clip against column 0, row 0, clipright and clipbottom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t SRAST_SPRITEPACKET = 38;

// The packet's fields the blits read.
struct SpritePacketFields {
  std::uint8_t flags;
  std::uint16_t page;
  std::int16_t x, y;
  std::uint8_t u, v;
  std::int16_t width, height, xoffset, yoffset, xscale, yscale;
};
// False when the packet is too short.
bool SRAST_readsprite(std::span<const std::uint8_t> packet, SpritePacketFields* out);
// Writes the fields at their offsets (SRAST_SPRITEPACKET bytes; the rest
// left as they are).
void SRAST_writesprite(std::span<std::uint8_t> packet, const SpritePacketFields& f);

void SRAST_sprite8(std::span<const std::uint8_t> packet);
void SRAST_keyedsprite8(std::span<const std::uint8_t> packet);
void SRAST_scaledsprite8(std::span<const std::uint8_t> packet);
void SRAST_keyedscaledsprite8(std::span<const std::uint8_t> packet);
void SRAST_sprite16(std::span<const std::uint8_t> packet);
void SRAST_keyedsprite16(std::span<const std::uint8_t> packet);
void SRAST_scaledsprite16(std::span<const std::uint8_t> packet);
void SRAST_keyedscaledsprite16(std::span<const std::uint8_t> packet);

// A destination rectangle (x1, y1 exclusive) and its source rectangle.
struct ClipBox {
  std::int32_t x0, y0, x1, y1;
};
struct SourceBox {
  std::int32_t u, v, width, height;
};
// Clips both to the clip rectangle and the surface; 0 when something is
// left to draw, 1 otherwise.
int SRAST_cliprect(ClipBox* dest, SourceBox* src);
// Copies n bytes with the destination aligned: bytes up to a 4-byte
// boundary, 32-bit words, then the last bytes.
void SRAST_copyrow8(std::uint8_t* dst, const std::uint8_t* src, std::int32_t n);
