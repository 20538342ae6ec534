/*
 * Decodes byte packets, one shape in each, and passes them to the 8-bit or 16-bit raster routines.
 * SRAST_drawprimitive reads the type, compares the packet's length with SRAST_packetlength and
 * only then calls a handler, so the DpPacket readers index without checks of their own. The
 * handlers choose a routine from the target's depth and the packet's flag bits, and they drop a
 * polygon or line whole if a vertex does not fit 16 bits. Copies take their pixels from
 * dp_buffers, which callers fill and empty through handles.
 */
#include "softrender/dispatch.h"

#include <array>
#include <limits>

#include "softrender/flatfill.h"
#include "softrender/lines.h"
#include "softrender/raster.h"
#include "softrender/rects.h"
#include "softrender/sprites.h"
#include "softrender/stretch.h"
#include "softrender/texfill.h"
#include "softrender/tricore.h"

std::uint32_t srastdither = 1;

namespace {

// A handle is the index plus 1, which leaves 0 to mean none, and an entry with a null data pointer
// is free. The spans own nothing, so the pixels must outlive their entry.
std::array<std::span<const std::uint8_t>, SRAST_MAXBUFFERS> dp_buffers;

// Field readers over a packet whose length has been checked.
struct DpPacket {
  std::span<const std::uint8_t> b;
  PacketLayout layout;
  bool wide() const { return layout == PacketLayout::wide; }
  std::uint8_t u8(std::size_t o) const { return b[o]; }
  std::int32_t i16(std::size_t o) const { return static_cast<std::int16_t>(b[o] | b[o + 1] << 8); }
  std::uint16_t u16(std::size_t o) const { return static_cast<std::uint16_t>(b[o] | b[o + 1] << 8); }
  std::int32_t i32(std::size_t o) const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[o]) | static_cast<std::uint32_t>(b[o + 1]) << 8 |
                                     static_cast<std::uint32_t>(b[o + 2]) << 16 |
                                     static_cast<std::uint32_t>(b[o + 3]) << 24);
  }
  std::uint8_t flags() const { return b[0]; }
  std::uint8_t flags2() const { return b[1]; }
  int type() const { return b[3]; }
};

constexpr std::size_t H = SRAST_HEADER;

bool dp_fits16(std::int32_t v) {
  return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
}

// The points of a flat or Gouraud shape: `count` of them from the body's
// start; narrow points are 4 bytes, or 6 with `padded`; wide points 12.
struct DpPoints {
  // The same points in three forms, because the raster routines differ in the type they take.
  RasterVertex v[4];
  RasterPoint16 p16[4];
  RasterPoint32 p32[4];
  std::size_t colours;  // offset of the first colour
  // Cleared when a coordinate does not fit 16 bits; p16 then holds cut values, so callers must
  // test this before drawing.
  bool ok = true;
};
DpPoints dp_points(const DpPacket& p, int count, bool padded) {
  DpPoints r{};
  // The colours follow the last point: four padded narrow points put them at H + 24, four wide
  // ones at H + 48. The last 4 bytes of a wide point are not read.
  const std::size_t step = p.wide() ? 12 : padded ? 6 : 4;
  for (int i = 0; i < count; i++) {
    const std::size_t o = H + static_cast<std::size_t>(i) * step;
    const std::int32_t x = p.wide() ? p.i32(o) : p.i16(o);
    const std::int32_t y = p.wide() ? p.i32(o + 4) : p.i16(o + 2);
    if (!dp_fits16(x) || !dp_fits16(y)) r.ok = false;
    r.v[i] = SRAST_vertex(x, y);
    r.p16[i] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    r.p32[i] = {x, y};
  }
  r.colours = H + static_cast<std::size_t>(count) * step;
  return r;
}

// Textured vertices from `at`; the narrow layout has no shade (level 16).
bool dp_texvertices(const DpPacket& p, std::size_t at, int count, RasterVertex* out) {
  for (int i = 0; i < count; i++) {
    const std::size_t o = at + static_cast<std::size_t>(i) * (p.wide() ? 16 : 6);
    const std::int32_t x = p.wide() ? p.i32(o) : p.i16(o);
    const std::int32_t y = p.wide() ? p.i32(o + 4) : p.i16(o + 2);
    if (!dp_fits16(x) || !dp_fits16(y)) return false;
    out[i] = SRAST_vertex(x, y, p.u8(o + (p.wide() ? 10 : 4)), p.u8(o + (p.wide() ? 11 : 5)));
    out[i].shade = p.wide() ? p.u16(o + 8) : 16;
  }
  return true;
}

bool dp_16bit() { return rastertarget.depth == 16; }

// Types 4, 6, 7, 17, 19, 20 and 21.
void dp_textured(const DpPacket& p) {
  const int type = p.type();
  const bool quad = type == 17 || type == 19 || type == 20 || type == 21;
  // Types 7 and 20 have only the page ahead of their vertices. The others have two more bytes,
  // where type 21 keeps its remap row and types 6 and 19 their shade level.
  const std::size_t at = type == 7 || type == 20 ? H + 2 : H + 4;
  RasterVertex v[4];
  if (!dp_texvertices(p, at, quad ? 4 : 3, v)) return;
  const std::uint16_t page = p.u16(H);
  // Only type 17 looks at the shadow bit, and there it outranks the key bit.
  if ((type == 4 || type == 17) && dp_16bit()) {
    void (*fill)(const RasterVertex*, const RasterVertex*, const RasterVertex*, std::uint16_t) =
        type == 17 && (p.flags2() & 0x40) ? SRAST_shadowtri16
        : (p.flags() & 2)                 ? SRAST_keyedtri16
                                          : SRAST_texturetri16;
    fill(&v[0], &v[1], &v[2], page);
    // The quad is cut along corners 0 and 2; running the second half as 2, 3, 0 keeps the winding
    // of the first when the quad is convex.
    if (quad) fill(&v[2], &v[3], &v[0], page);
    return;
  }
  std::uint8_t mode = 0;
  if (type == 21) mode = 1;
  if (type == 6 || type == 19) mode = 2;
  if (type == 7 || type == 20) mode = 3;
  // The mode, level, row and flags are globals rather than arguments, so they have to be set
  // before RASM_rastertriangle is called.
  rastermode = mode;
  if (mode == 2) rastershadelevel = p.u8(H + 3);
  if (mode == 1) rasterremaprow = p.u8(H + 2);
  // Only the low five bits are kept. A type 6 packet with flags 0x22 in a 16-bit target gives
  // 0x02, then 0x0A, then 0x0B when srastdither is on. If the packet sets bit 0 itself, it stays
  // set with srastdither off.
  std::uint8_t flags = p.flags() & 0x1F;
  if (mode != 0 && dp_16bit()) flags |= 8;
  if (type != 4 && srastdither) flags |= 1;
  rasterflags = flags;
  RASM_rastertriangle(&v[0], &v[1], &v[2], page);
  if (quad) RASM_rastertriangle(&v[2], &v[3], &v[0], page);
}

const std::uint8_t* dp_colour(const DpPacket& p, std::size_t at) { return p.b.data() + at; }

// Types 10 to 16 in 16-bit frame buffers: four corner colours.
void dp_cornerquad16(DpPoints& q, const std::uint8_t* c0, const std::uint8_t* c1, const std::uint8_t* c2,
                     const std::uint8_t* c3) {
  const RasterPoint16* P = q.p16;
  // Holds for an upright rectangle whose first edge is horizontal, such as (0,0), (10,0), (10,5),
  // (0,5). The same corners taken as (0,0), (0,5), (10,5), (10,0) fail the test and are drawn as
  // two triangles.
  if (P[0].x == P[3].x && P[2].x == P[1].x && P[1].y == P[0].y && P[2].y == P[3].y) {
    SRAST_gouraudrect16(&P[0], &P[1], &P[2], &P[3], c0, c1, c2, c3);
    return;
  }
  // Each triangle gets its own copies, so nothing the first call might write to its vertices
  // reaches corners 0 and 2 of the second.
  RasterVertex a[3] = {q.v[0], q.v[1], q.v[2]};
  SRAST_gouraudtri16(&a[0], &a[1], &a[2], c0, c1, c2);
  RasterVertex b[3] = {q.v[2], q.v[3], q.v[0]};
  SRAST_gouraudtri16(&b[0], &b[1], &b[2], c2, c3, c0);
}

void dp_flatquad8(DpPoints& q, std::uint8_t first, std::uint8_t second) {
  SRAST_flattri8(&q.v[0], &q.v[1], &q.v[2], first);
  SRAST_flattri8(&q.v[2], &q.v[3], &q.v[0], second);
}

// The layout has to match the depth: narrow outlines draw only in 8 bits and wide ones only in 16
// bits, and the other pairings draw nothing.
void dp_outline(const DpPacket& p, int corners) {
  DpPoints q = dp_points(p, corners, false);
  if (!q.ok) return;
  if (!p.wide()) {
    if (dp_16bit()) return;
    const std::uint8_t c = p.u8(q.colours);
    for (int i = 0; i < corners; i++) SRAST_line8(&q.p16[i], &q.p16[(i + 1) % corners], c);
    return;
  }
  if (!dp_16bit()) return;
  for (int i = 0; i < corners; i++) {
    // A wide triangle has one colour per edge, 4 bytes apart, while a quad uses a single colour
    // for all four edges.
    const std::size_t c = q.colours + (corners == 3 ? 4 * static_cast<std::size_t>(i) : 0);
    SRAST_line16(&q.p32[i], &q.p32[(i + 1) % corners], SRAST_colourword(dp_colour(p, c)));
  }
}

void dp_line(const DpPacket& p) {
  if (!p.wide()) return;
  DpPoints q = dp_points(p, 2, false);
  if (!q.ok || !dp_16bit()) return;  // the 8-bit line entry of these programs draws nothing
  SRAST_line16(&q.p32[0], &q.p32[1], SRAST_colourword(dp_colour(p, q.colours)));
}

void dp_flat(const DpPacket& p) {
  const int type = p.type();
  const bool tri = type == 2 || type == 3;
  // Type 2 is the one type here with 4-byte narrow points. SRAST_packetlength makes the same
  // distinction, and the two must agree or the colours are read from the wrong offset.
  DpPoints q = dp_points(p, tri ? 3 : 4, type != 2);
  if (!q.ok) return;
  const std::size_t c = q.colours;
  const bool deep = dp_16bit();
  switch (type) {
    case 2:
      if (!deep)
        SRAST_flattri8(&q.v[0], &q.v[1], &q.v[2], p.u8(c + 2));
      else if (p.wide())
        SRAST_flattri16(&q.v[0], &q.v[1], &q.v[2], dp_colour(p, c));
      return;
    case 3:
      if (!deep) {
        SRAST_flattri8(&q.v[0], &q.v[1], &q.v[2], p.u8(c + 2));
      } else {
        SRAST_gouraudtri16(&q.v[0], &q.v[1], &q.v[2], dp_colour(p, c), dp_colour(p, c + 4), dp_colour(p, c + 8));
      }
      return;
    case 9:
    case 13:
      if (!deep) {
        dp_flatquad8(q, p.u8(c + 2), p.u8(c + 2));
      } else {
        SRAST_flattri16(&q.v[0], &q.v[1], &q.v[2], dp_colour(p, c));
        SRAST_flattri16(&q.v[2], &q.v[3], &q.v[0], dp_colour(p, c));
      }
      return;
    case 10:
    case 14:
      // The 8-bit path does not blend: it fills the halves flat with the colours of corners 0 and
      // 3.
      if (!deep)
        dp_flatquad8(q, p.u8(c + 2), p.u8(c + 12 + 2));
      else
        dp_cornerquad16(q, dp_colour(p, c), dp_colour(p, c + 4), dp_colour(p, c + 8), dp_colour(p, c + 12));
      return;
    // In 16 bits, types 11 and 15 give A to corners 0 and 1 and B to 2 and 3, while types 12 and
    // 16 give A to 0 and 3 and B to 1 and 2. On a rectangle that starts along its top edge, the
    // first pair blends vertically and the second horizontally.
    default: {  // 11, 12, 15, 16: colours A and B
      const std::uint8_t* A = dp_colour(p, c);
      const std::uint8_t* B = dp_colour(p, c + 4);
      if (!deep)
        dp_flatquad8(q, A[2], B[2]);
      else if (type == 11 || type == 15)
        dp_cornerquad16(q, A, A, B, B);
      else
        dp_cornerquad16(q, A, B, B, A);
      return;
    }
  }
}

void dp_sprite(const DpPacket& p) {
  const bool keyed = p.flags() & 2;
  const bool scaled = p.type() == 24;
  if (dp_16bit() || (p.flags() & 8)) {
    if (!dp_16bit()) return;  // 16-bit pixels do not fit an 8-bit frame buffer
    if (scaled)
      (keyed ? SRAST_keyedscaledsprite16 : SRAST_scaledsprite16)(p.b);
    else
      (keyed ? SRAST_keyedsprite16 : SRAST_sprite16)(p.b);
    return;
  }
  if (scaled)
    (keyed ? SRAST_keyedscaledsprite8 : SRAST_scaledsprite8)(p.b);
  else
    (keyed ? SRAST_keyedsprite8 : SRAST_sprite8)(p.b);
}

// Clips one axis of a copy; false when nothing is left.
bool dp_clipaxis(std::int32_t& spos, std::int32_t& ssize, std::int32_t& dpos, std::int32_t& dsize, std::int32_t cpos,
                 std::int32_t csize) {
  // Take source 0 and destination -10, both of size 100, with a clip from 0 to 50. The far end
  // sticks out by 40, which leaves 60; the near end then loses 10, which leaves source 10,
  // destination 0 and size 50.
  const std::int32_t excess = (dpos + dsize) - (cpos + csize);
  if (excess > 0) {
    ssize -= excess;
    dsize -= excess;
    if (ssize <= 0) return false;
  }
  if (dpos < cpos) {
    const std::int32_t d = cpos - dpos;
    spos += d;
    dpos += d;
    ssize -= d;
    dsize -= d;
  }
  return ssize > 0 && dsize > 0;
}

void dp_copy(const DpPacket& p) {
  // Source, destination and clip rectangles, each as x, y, width and height, from H + 4, H + 12
  // and H + 20. Holding the 16-bit fields in 32 bits keeps the clipping sums from overflowing.
  std::int32_t r[3][4];
  for (int k = 0; k < 3; k++)
    for (int i = 0; i < 4; i++) r[k][i] = p.i16(H + 4 + static_cast<std::size_t>(8 * k + 2 * i));
  std::int32_t* s = r[0];
  std::int32_t* d = r[1];
  const std::int32_t* c = r[2];
  if (!dp_clipaxis(s[0], s[2], d[0], d[2], c[0], c[2])) return;
  if (!dp_clipaxis(s[1], s[3], d[1], d[3], c[1], c[3])) return;
  const std::uint32_t handle = static_cast<std::uint32_t>(p.i32(H + 36));
  if (handle == 0 || handle > dp_buffers.size() || !dp_buffers[handle - 1].data() || !rastertarget.base) return;
  // Clipping can push a source position past 16 bits, as when 1000 is clipped off at 32000, and
  // the casts below would then wrap. The clip rectangle is not passed on, so it is not tested.
  for (int k = 0; k < 2; k++)
    for (int i = 0; i < 4; i++)
      if (!dp_fits16(r[k][i])) return;
  auto rect = [](const std::int32_t* v) {
    return BlitRect{static_cast<std::int16_t>(v[0]), static_cast<std::int16_t>(v[1]), static_cast<std::int16_t>(v[2]),
                    static_cast<std::int16_t>(v[3])};
  };
  const std::span<const std::uint8_t> from = dp_buffers[handle - 1];
  const std::span<std::uint8_t> to(rastertarget.base,
                                   static_cast<std::size_t>(rastertarget.pitch) * static_cast<std::size_t>(rastertarget.height));
  const std::int32_t srcpitch = p.i32(H + 28);
  const bool keyed = p.flags() & 2;
  if (dp_16bit() || (p.flags() & 8)) {
    if (keyed)
      SRAST_keyedstretch16(rect(s), srcpitch, from, rect(d), rastertarget.pitch, to);
    else
      SRAST_stretch16(rect(s), srcpitch, from, rect(d), rastertarget.pitch, to);
  } else if (keyed) {
    SRAST_keyedstretch8(rect(s), srcpitch, from, rect(d), rastertarget.pitch, to, p.u8(H));
  } else {
    SRAST_stretch8(rect(s), srcpitch, from, rect(d), rastertarget.pitch, to);
  }
}

}  // namespace

// Gives the body length without the header, or 0 for a type that has no drawable form in the
// layout. The handlers rely on these sizes, so a change of layout must be made in both places.
// Type 11 needs 4 * 6 + 2 * 4 = 32 bytes narrow and 4 * 12 + 2 * 4 = 56 wide.
std::size_t SRAST_packetlength(int type, PacketLayout layout) {
  const bool w = layout == PacketLayout::wide;
  const std::size_t pt = w ? 12 : 4, ptp = w ? 12 : 6, tv = w ? 16 : 6, col = 4;
  switch (type) {
    case 0: return w ? 2 * pt + 2 * col : 0;
    case 1: return 3 * pt + (w ? 3 : 1) * col;
    case 2: return 3 * pt + col;
    case 3: return 3 * ptp + 3 * col;
    case 4:
    case 6: return 4 + 3 * tv;
    case 7: return 2 + 3 * tv;
    case 8: return 4 * pt + col;
    case 9:
    case 13: return 4 * ptp + col;
    case 10:
    case 14: return 4 * ptp + 4 * col;
    case 11:
    case 12:
    case 15:
    case 16: return 4 * ptp + 2 * col;
    case 17:
    case 19:
    case 21: return 4 + 4 * tv;
    case 20: return 2 + 4 * tv;
    case 23:
    case 24: return SRAST_SPRITEPACKET - H;
    case 28: return 40;
    default: return 0;
  }
}

void SRAST_drawprimitive(std::span<const std::uint8_t> packet, PacketLayout layout) {
  // The type is part of the header, so the header must be complete before it is read. Short
  // packets and unknown types are dropped silently, while extra bytes after the body are accepted.
  if (packet.size() < H) return;
  const int type = packet[3];
  const std::size_t need = SRAST_packetlength(type, layout);
  if (need == 0 || packet.size() < H + need) return;
  const DpPacket p{packet, layout};
  switch (type) {
    case 0: return dp_line(p);
    case 1: return dp_outline(p, 3);
    case 8: return dp_outline(p, 4);
    case 2:
    case 3:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16: return dp_flat(p);
    case 4:
    case 6:
    case 7:
    case 17:
    case 19:
    case 20:
    case 21: return dp_textured(p);
    case 23:
    case 24: return dp_sprite(p);
    case 28: return dp_copy(p);
    default: return;
  }
}

// Takes the lowest free entry, so the number of a removed handle is given out again. Returns 0
// when the table is full or the data pointer is null, and a null span uses up no entry.
std::uint32_t SRAST_addbuffer(std::span<const std::uint8_t> pixels) {
  for (std::size_t i = 0; i < dp_buffers.size(); i++)
    if (!dp_buffers[i].data()) {
      dp_buffers[i] = pixels.data() ? pixels : std::span<const std::uint8_t>();
      return pixels.data() ? static_cast<std::uint32_t>(i + 1) : 0;
    }
  return 0;
}

void SRAST_removebuffer(std::uint32_t handle) {
  if (handle >= 1 && handle <= dp_buffers.size()) dp_buffers[handle - 1] = {};
}

// Handles given out earlier stop working here, so buffers have to be added again.
void SRAST_resetdispatch() {
  srastdither = 1;
  dp_buffers = {};
}
