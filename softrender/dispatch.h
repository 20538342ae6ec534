// The software packet dispatch: SRAST_drawprimitive draws one primitive
// packet into `rastertarget`, choosing by type and by the frame buffer's
// depth either the triangle core (tricore.h) with a mode and flag byte, or
// one of the integer fills of softrender/.
//
// A packet here is its bytes, little-endian, in one of two layouts that
// share a 12-byte header: byte 0 the flags (bit 1 keyed, bit 3 16-bit
// pixels, bits 0, 2 and 4 passed to the triangle core), byte 1 the second
// flags byte (bit 6: shadow fill of a 16-bit textured quad; the sprites'
// mirror bits), byte 3 the type, the rest not read.
// - narrow (the software-rendering program's packets): points of x, y
//   (signed 16-bit; types 3 and 9 to 16 add a word not read), colours of
//   four bytes, textured vertices of six bytes (x, y signed 16-bit, u, v);
// - wide (the other programs' packets): points of three 32-bit words (x,
//   y, a word not read), colours after the points, textured vertices of 16
//   bytes: x, y (signed 32-bit), shade (16-bit), u, v, four bytes not read.
//   The wide layout also takes the other programs' rows: type 0 is a line,
//   types 1 and 8 are outlines in 16-bit frame buffers (type 1 with a
//   colour per side), type 2 is drawn in 16-bit frame buffers too.
// Both layouts place the page, level and remap-row fields at the same
// offsets after the header, and the sprite and copy packets are the same.
//
// Choices settled here:
// - A packet shorter than its type needs, or with a coordinate beyond the
//   16-bit range of the fills, draws nothing.
// - Types 7 and 20 of the narrow layout carry no shade: every vertex takes
//   level 16, the identity row of the shade table.
// - Flag bit 3 (16-bit pixels) on an 8-bit frame buffer draws nothing for
//   the sprites and lines that would write 16-bit pixels into it; copies
//   check their rectangles against the frame buffer's bytes themselves.
// - Type 28 (a clipped copy) names its source pixels by a buffer handle
//   (SRAST_addbuffer), never by an address. Clipping on the left and top
//   trims the widths and heights as well as moving the positions, so the
//   copy stays inside the clip rectangle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

enum class PacketLayout { narrow, wide };
inline constexpr std::size_t SRAST_HEADER = 12;
// The body length each type needs in a layout (0: the type draws nothing).
std::size_t SRAST_packetlength(int type, PacketLayout layout);

// The dither switch: on from start-up.
extern std::uint32_t srastdither;

void SRAST_drawprimitive(std::span<const std::uint8_t> packet, PacketLayout layout = PacketLayout::narrow);

// Source buffers of type-28 copies: a handle (1 up) for the bytes, which
// must outlive their use; 0 when the table of SRAST_MAXBUFFERS is full.
inline constexpr int SRAST_MAXBUFFERS = 16;
std::uint32_t SRAST_addbuffer(std::span<const std::uint8_t> pixels);
void SRAST_removebuffer(std::uint32_t handle);
// Dither on, no buffers (tests).
void SRAST_resetdispatch();
