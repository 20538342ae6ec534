// Packets of the software dispatch built field by field in either layout
// (softrender/dispatch.h), for the dispatch's tests and the test card.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "softrender/dispatch.h"
#include "softrender/sprites.h"

namespace rpack {

// One struct carries the fields of each packet type; packet() reads just those its type uses, so a
// test fills in these and leaves the others at their defaults.
struct Shape {
  std::array<std::array<int, 2>, 4> pts{};           // flat and Gouraud shapes
  std::array<std::array<std::uint8_t, 4>, 4> colours{};
  std::array<std::array<int, 5>, 4> tex{};            // x, y, u, v, shade
  std::uint16_t page = 0;
  std::uint8_t level = 16, remaprow = 0, key = 0;
  // Type 28: source, destination and clip rectangles, source pitch, buffer.
  std::array<std::array<int, 4>, 3> rects{};
  std::int32_t srcpitch = 0;
  std::uint32_t buffer = 0;
  SpritePacketFields sprite{};
};

// Appends little-endian fields at the end of b, so a field's offset follows from the order of the
// calls before it.
struct Writer {
  std::vector<std::uint8_t> b;
  void u8(int v) { b.push_back(static_cast<std::uint8_t>(v)); }
  void i16(int v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
  }
  // The 64-bit parameter takes both signed coordinates and the unsigned buffer word unchanged; the
  // low 32 bits are written.
  void i32(std::int64_t v) {
    for (int i = 0; i < 4; i++) u8(static_cast<int>((v >> (8 * i)) & 0xFF));
  }
};

// Writes a 12-byte header (flags, flags2, a zero, the type, eight zeros), then the body for the
// type. A type without a case yields the header alone.
inline std::vector<std::uint8_t> packet(int type, PacketLayout layout, const Shape& s, std::uint8_t flags = 0,
                                        std::uint8_t flags2 = 0) {
  const bool wide = layout == PacketLayout::wide;
  Writer w;
  w.u8(flags);
  w.u8(flags2);
  w.u8(0);
  w.u8(type);
  for (int i = 4; i < 12; i++) w.u8(0);
  // A wide point takes 12 bytes and ignores `padded`; a narrow one takes 4, or 6 when padded.
  auto points = [&](int n, bool padded) {
    for (int i = 0; i < n; i++) {
      if (wide) {
        w.i32(s.pts[static_cast<std::size_t>(i)][0]);
        w.i32(s.pts[static_cast<std::size_t>(i)][1]);
        w.i32(0);
      } else {
        w.i16(s.pts[static_cast<std::size_t>(i)][0]);
        w.i16(s.pts[static_cast<std::size_t>(i)][1]);
        if (padded) w.i16(0);
      }
    }
  };
  auto colours = [&](int n) {
    for (int i = 0; i < n; i++)
      for (int k = 0; k < 4; k++) w.u8(s.colours[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]);
  };
  // Wide entries take 16 bytes, with the shade ahead of u and v. Narrow entries take 6 and drop
  // the shade.
  auto tex = [&](int n) {
    for (int i = 0; i < n; i++) {
      const auto& t = s.tex[static_cast<std::size_t>(i)];
      if (wide) {
        w.i32(t[0]);
        w.i32(t[1]);
        w.i16(t[4]);
        w.u8(t[2]);
        w.u8(t[3]);
        w.i32(0);
      } else {
        w.i16(t[0]);
        w.i16(t[1]);
        w.u8(t[2]);
        w.u8(t[3]);
      }
    }
  };
  switch (type) {
    case 0: points(2, false); colours(2); break;
    // The colour count depends on the layout: 12 + 36 + 12 = 60 bytes wide, 12 + 12 + 4 = 28
    // narrow.
    case 1: points(3, false); colours(wide ? 3 : 1); break;
    case 2: points(3, false); colours(1); break;
    case 3: points(3, true); colours(3); break;
    case 4: case 17: w.i16(s.page); w.i16(0); tex(type == 4 ? 3 : 4); break;
    case 6: case 19: w.i16(s.page); w.u8(0); w.u8(s.level); tex(type == 6 ? 3 : 4); break;
    // No padding follows the page here, so the vertices start at byte 14, not 16 as in the cases
    // above.
    case 7: case 20: w.i16(s.page); tex(type == 7 ? 3 : 4); break;
    case 8: points(4, false); colours(1); break;
    case 9: case 13: points(4, true); colours(1); break;
    case 10: case 14: points(4, true); colours(4); break;
    case 11: case 12: case 15: case 16: points(4, true); colours(2); break;
    case 21: w.i16(s.page); w.u8(s.remaprow); w.u8(0); tex(4); break;
    // SRAST_writesprite fills the whole packet, whichever layout was asked for; the flags and type
    // are set after it so that its output cannot replace them.
    case 23: case 24: {
      w.b.resize(SRAST_SPRITEPACKET);
      SRAST_writesprite(w.b, s.sprite);
      w.b[0] = flags;
      w.b[3] = static_cast<std::uint8_t>(type);
      break;
    }
    // The same 52 bytes in both layouts: header 12, key and padding 4, rectangles 24, then three
    // 32-bit words.
    case 28:
      w.u8(s.key); w.u8(0); w.u8(0); w.u8(0);
      for (const auto& r : s.rects)
        for (int v : r) w.i16(v);
      w.i32(s.srcpitch);
      w.i32(0);
      w.i32(s.buffer);
      break;
    default: break;
  }
  return w.b;
}

}  // namespace rpack
