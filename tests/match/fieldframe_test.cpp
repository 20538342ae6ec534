// The field-frame codec: the header, the carrier byte, the full and delta
// object records and the two network snapshot images, checked against
// bytes written out by hand from the formats' bit tables, and the limits
// of every packed field.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "match/fieldframe.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The header is four little-endian 32-bit words. Seven of the nine 5-bit controlled entries can be
// read off the notes beside the expected bytes; entries 0 to 3 share word 0 with bally, so a shift
// moved by one bit corrupts its neighbours as well.
TEST(FieldFrameCodec, HeaderBytesFollowTheBitTable) {
  FrameHeader h;
  h.controlled = {0, 21, 31, 5, 1, 2, 3, 4, 31};
  h.bally = -1;       // 12 bits: 0xFFF
  h.ticks = 2;
  h.ballx = -2;       // 11 bits: 0x7FE
  h.ballz = 600;      // above the 10-bit range: 511 (0x1FF)
  // Each angle travels as 9 bits with its low three bits dropped, so only multiples of 8 survive
  // the trip: 4095 >> 3 is 511, which unpacks as 4088 (0xFF8).
  h.ballangles = {0xFF8, 8, 4095};  // >> 3: 0x1FF, 1, 0x1FF
  h.ballvisible = true;
  h.cursor = 8;
  std::array<std::uint8_t, 16> out{};
  RPLY_packheader(h, out);
  const std::array<std::uint8_t, 16> want = {
      0xA0, 0xFE, 0xF2, 0xFF,  // 0 | 21<<5 | 31<<10 | 5<<15 | 0xFFF<<20
      0x41, 0x0C, 0xF2, 0x05,  // 1 | 2<<5 | 3<<10 | 4<<15 | 31<<20 | 2<<25
      0xFE, 0xFF, 0xEF, 0x7F,  // 0x7FE | 0x1FF<<11 | 0x1FF<<21 | 1<<30
      0x18, 0xE0, 0xFF, 0xFF,  // 8 | 1<<4 | 0x1FF<<13 | 0x3FF<<22
  };
  EXPECT_EQ(out, want);
  const FrameHeader back = RPLY_unpackheader(out);
  // Only two fields come back changed: ballz, which saturates, and the last angle, which is
  // rounded down to a multiple of 8. The rest must match exactly.
  FrameHeader expect = h;
  expect.ballz = 511;
  expect.ballangles = {0xFF8, 8, 0xFF8};
  EXPECT_EQ(back, expect);
}

// The fields treat overflow differently. Height saturates at 511 and -512, while x and y keep just
// their low bits: 1024 is 0x400, whose top bit is the sign of an 11-bit field, so it reads back as
// -1024.
TEST(FieldFrameCodec, HeaderFieldLimits) {
  struct Case {
    std::int16_t x, y, z;
    std::int16_t wantx, wanty, wantz;
  };
  const Case cases[] = {
      {1023, 2047, 511, 1023, 2047, 511},      // the top of each range
      {-1024, -2048, -512, -1024, -2048, -512},
      {0, 0, 2000, 0, 0, 511},                 // a high kick stays high
      {0, 0, -700, 0, 0, -512},
      {1024, 2048, 0, -1024, -2048, 0},        // x and y wrap at their widths
  };
  for (const Case& c : cases) {
    FrameHeader h;
    h.ballx = c.x;
    h.bally = c.y;
    h.ballz = c.z;
    std::array<std::uint8_t, 16> out{};
    RPLY_packheader(h, out);
    const FrameHeader b = RPLY_unpackheader(out);
    EXPECT_EQ(b.ballx, c.wantx) << c.x;
    EXPECT_EQ(b.bally, c.wanty) << c.y;
    EXPECT_EQ(b.ballz, c.wantz) << c.z;
    EXPECT_EQ(out[15] & 0xFC, 0xFC) << "word 3 bits 22-31 are all ones";
  }
}

// The team sits in the low two bits and the slot in the four above: 1 | 10 << 2 is 0x29. Having no
// carrier packs as team 3. Unpacking ignores the top two bits and does no range check, so 0xFF
// gives team 3, slot 15.
TEST(FieldFrameCodec, CarrierByte) {
  EXPECT_EQ(RPLY_packcarrier({1, 10}), 0x29);
  EXPECT_EQ(RPLY_packcarrier({0, 0}), 0x00);
  EXPECT_EQ(RPLY_packcarrier({FF_NOCARRIER, 0}), 0x03);
  EXPECT_EQ(RPLY_unpackcarrier(0x29), (CarrierByte{1, 10}));
  EXPECT_EQ(RPLY_unpackcarrier(0xFF), (CarrierByte{3, 15}));
}

// Word 0 holds x in 12 bits, y in 12 and z in 8. Word 1 holds the sequence in bits 0-9, the flag
// in bit 10, the bank in bits 11-14 and the followed object from bit 16. Facing, the fourth
// member, has no place in the record, so it is 0 in each case to let the round trip compare equal.
TEST(FieldFrameCodec, FullRecordBytes) {
  struct Case {
    FieldObject o;
    std::array<std::uint8_t, 8> bytes;
  };
  const Case cases[] = {
      // x -1, y 2047, z -2; sequence 1023, flag, bank 15; follows a non-player
      {{-1, 2047, -2, 0, 1023, 1, 15, 22}, {0xFF, 0xFF, 0x7F, 0xFE, 0xFF, 0x7F, 0x16, 0x00}},
      // x 5, y -2048, z 127; sequence 3, bank 2; follows nothing
      {{5, -2048, 127, 0, 3, 0, 2, 31}, {0x05, 0x00, 0x80, 0x7F, 0x03, 0x10, 0x1F, 0x00}},
      // x -2048, y -1, z -128; follows player 21
      {{-2048, -1, -128, 0, 0, 0, 0, 21}, {0x00, 0xF8, 0xFF, 0x80, 0x00, 0x00, 0x15, 0x00}},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 8> out{};
    RPLY_packfull(c.o, out);
    EXPECT_EQ(out, c.bytes) << c.o.x << "," << c.o.y;
    EXPECT_EQ(RPLY_unpackfull(c.bytes), c.o);
  }
}

TEST(FieldFrameCodec, DeltaRecordBytes) {
  // Both ends of the signed ranges are used here: six bits for x and y (-32 to 31), five for z
  // (-16 to 15). The sequence, flag and bank are sent whole, not as differences.
  const ObjectDelta d{-32, 31, -16, 1023, 1, 9};
  std::array<std::uint8_t, 4> out{};
  RPLY_packdelta(d, out);
  // 0x20 | 0x1F<<6 | 0x10<<12 | 0x3FF<<17 | 1<<27 | 9<<28
  EXPECT_EQ(out, (std::array<std::uint8_t, 4>{0xE0, 0x07, 0xFF, 0x9F}));
  EXPECT_EQ(RPLY_unpackdelta(out), d);
  const ObjectDelta e{3, -1, 15, 5, 0, 0};
  RPLY_packdelta(e, out);
  // 3 | 0x3F<<6 | 15<<12 | 5<<17
  EXPECT_EQ(out, (std::array<std::uint8_t, 4>{0xC3, 0xFF, 0x0A, 0x00}));
  EXPECT_EQ(RPLY_unpackdelta(out), e);
}

TEST(FieldFrameCodec, DeltasClampAndRebuild) {
  struct Case {
    std::int16_t x, y, z;   // the object, against a reference at (100, -100, 10)
    std::int8_t dx, dy, dz;
  };
  const Case cases[] = {
      {140, -100, 10, 31, 0, 0},    // a 40-unit move is sent as 31
      {60, -140, 10, -32, -32, 0},
      {100, -69, 40, 0, 31, 15},
      {100, -100, -20, 0, 0, -16},
      {103, -105, 12, 3, -5, 2},
  };
  const std::array<std::int16_t, 3> ref = {100, -100, 10};
  for (const Case& c : cases) {
    // Facing 7 and followed object 5 are absent from the expected delta; the sequence, flag and
    // bank (12, 1, 3) are copied as they are. A clamped move falls short when rebuilt: from 100
    // towards 140 it reaches 131.
    FieldObject o{c.x, c.y, c.z, 7, 12, 1, 3, 5};
    const ObjectDelta d = RPLY_makedelta(ref, o);
    EXPECT_EQ(d, (ObjectDelta{c.dx, c.dy, c.dz, 12, 1, 3})) << c.x << "," << c.y << "," << c.z;
  }
  // Rebuilding keeps x and y to 12 bits, takes the animation and facing
  // from the delta, the followed object from the frame before.
  const FieldObject prev{2040, -2040, 120, 9, 4, 0, 1, 17};
  // All three coordinates overflow on purpose. x is 2040 + 31 = 2071, which wraps to -2025 in 12
  // bits, and z is 120 + 15 = 135, which wraps to -121 in 8. Facing 200 arrives as an argument
  // because the delta has no room for it.
  const FieldObject a = RPLY_applydelta(prev, ObjectDelta{31, -31, 15, 77, 1, 6}, 200, 1);
  EXPECT_EQ(a, (FieldObject{2071 - 4096, -2071 + 4096, 127 + 8 - 256, 200, 77, 1, 6, 17}));
  // The last argument is the sign applied to the x and y changes. With -1, x goes 10 - 5 = 5 and y
  // goes 10 + 3 = 13.
  const FieldObject m = RPLY_applydelta(FieldObject{10, 10, 0, 0, 0, 0, 0, 31}, ObjectDelta{5, -3, 2, 0, 0, 0}, 0, -1);
  EXPECT_EQ(m.x, 5);
  EXPECT_EQ(m.y, 13);
  EXPECT_EQ(m.z, 2) << "the height change keeps its sign on a mirrored delta";
}

// The fraction f is in 256ths. Across the seam the result is measured back from b, so f = 256
// gives b exactly but f = 0 can miss a by one, as 4001 for 4000 shows. A gap of exactly 2048
// already takes the seam route, with a distance of 4095 - 2048 = 2047.
TEST(FieldFrameCodec, LerpAngleGoesTheShortWayAcrossTheSeam) {
  struct Case {
    std::int32_t a, b, f, want;
  };
  const Case cases[] = {
      {0, 1024, 128, 512},
      {1024, 0, 64, 768},
      {100, 2047, 256, 2047},
      {4000, 100, 0, 4001},   // 100 - 195 wraps (4095, not 4096, in the rule)
      {4000, 100, 128, 3},    // 100 - 195 * 128 / 256
      {4000, 100, 256, 100},
      {100, 4000, 128, 1},    // 4000 + 97 wraps to 1
      {100, 4000, 256, 4000},
      {0, 2048, 128, (2048 + 2047 * 128 / 256) & 0xFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(RPLY_lerpangle(c.a, c.b, c.f), c.want) << c.a << "->" << c.b << " at " << c.f;
}

// Builds a snapshot whose values all fit their packed fields, so that packing and unpacking can
// return an equal one. Facing is i * 9, different for each object, so a swapped order would show.
NetSnapshot sample(std::uint8_t type) {
  NetSnapshot s;
  s.type = type;
  s.sequence = 0xC3;
  s.mirror = 1;
  s.ballevent = 0x1234;
  s.playflags = 0xA1B2C3D4;
  s.header.controlled = {0, 1, 2, 3, 31, 31, 31, 31, 31};
  s.header.ballx = 10;
  s.header.bally = -20;
  s.header.ballz = 3;
  s.header.ticks = 6;
  s.carrier = {1, 4};
  for (int i = 0; i < FF_OBJECTS; i++) {
    auto& o = s.objects[static_cast<std::size_t>(i)];
    o = FieldObject{static_cast<std::int16_t>(i * 7 - 80), static_cast<std::int16_t>(400 - i * 31),
                    static_cast<std::int16_t>(i % 3), static_cast<std::uint8_t>(i * 9), static_cast<std::uint16_t>(i * 30),
                    static_cast<std::uint8_t>(i & 1), static_cast<std::uint8_t>(i % 16),
                    static_cast<std::uint8_t>(i < FF_PLAYERS ? (i + 1) % 22 : 0)};
    // A delta image carries no absolute positions or followed objects, and its sequence, flag and
    // bank belong to the deltas. These members must therefore hold what unpacking leaves in them,
    // or the round trip would not compare equal. Facing stays, since both images send it.
    if (type == NETM_SNAPDELTA) {
      o.x = o.y = o.z = 0;
      o.sequence = 0;
      o.animflag = o.bank = 0;
      o.followed = FF_NOBODY;
      s.deltas[static_cast<std::size_t>(i)] =
          ObjectDelta{static_cast<std::int8_t>(i - 13), static_cast<std::int8_t>(13 - i), static_cast<std::int8_t>(i % 5),
                      static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(i & 1), static_cast<std::uint8_t>(i % 16)};
    }
  }
  return s;
}

TEST(FieldFrameCodec, SnapshotImagesSitAtTheirOffsets) {
  for (const std::uint8_t type : {NETM_SNAPFULL, NETM_SNAPDELTA}) {
    const NetSnapshot s = sample(type);
    // The buffer is larger than either image and filled with a marker byte, so a write just past
    // the end can be seen.
    Bytes out(300, 0xEE);
    const std::size_t n = RPLY_packsnapshot(s, out);
    // Both images share 52 leading bytes: 9 of fixed fields, 16 of header, 1 carrier byte and 26
    // facings. Then come 26 records, of 8 bytes in a full image (52 + 208 = 260) or 4 in a delta
    // (52 + 104 = 156).
    ASSERT_EQ(n, type == NETM_SNAPFULL ? 260u : 156u);
    EXPECT_EQ(out[n], 0xEE) << "nothing written past the image";
    EXPECT_EQ((Bytes{out.begin(), out.begin() + 9}), (Bytes{type, 0xC3, 1, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1}));
    std::array<std::uint8_t, 16> header{};
    RPLY_packheader(s.header, header);
    EXPECT_EQ((Bytes{out.begin() + 9, out.begin() + 25}), (Bytes{header.begin(), header.end()}));
    EXPECT_EQ(out[25], 0x11);  // team 1, slot 4
    for (int i = 0; i < FF_OBJECTS; i++) {
      const auto u = static_cast<std::size_t>(i);
      EXPECT_EQ(out[26 + u], s.objects[u].facing);
      if (type == NETM_SNAPFULL) {
        std::array<std::uint8_t, 8> rec{};
        RPLY_packfull(s.objects[u], rec);
        EXPECT_EQ((Bytes{out.begin() + 52 + 8 * i, out.begin() + 60 + 8 * i}), (Bytes{rec.begin(), rec.end()})) << i;
      } else {
        std::array<std::uint8_t, 4> rec{};
        RPLY_packdelta(s.deltas[u], rec);
        EXPECT_EQ((Bytes{out.begin() + 52 + 4 * i, out.begin() + 56 + 4 * i}), (Bytes{rec.begin(), rec.end()})) << i;
      }
    }
    NetSnapshot back;
    // The span is cut to n because the length must match the type exactly; the whole 300-byte
    // buffer would be refused.
    ASSERT_TRUE(RPLY_unpacksnapshot(std::span<const std::uint8_t>(out.data(), n), back));
    EXPECT_EQ(back, s);
  }
}

TEST(FieldFrameCodec, SnapshotImagesOfTheWrongLengthOrTypeAreRefused) {
  Bytes full(260, 0);
  full[0] = NETM_SNAPFULL;
  Bytes delta(156, 0);
  delta[0] = NETM_SNAPDELTA;
  // The target starts with nonzero contents while the bad images are nearly all zeros, so a
  // refusal that had already decoded some fields would show up against the saved copy.
  NetSnapshot s = sample(NETM_SNAPFULL);
  const NetSnapshot before = s;
  const std::vector<Bytes> bad = {
      {},
      Bytes(full.begin(), full.end() - 1),
      [&] { Bytes b = full; b.push_back(0); return b; }(),
      [&] { Bytes b = delta; b[0] = NETM_SNAPFULL; return b; }(),   // a full type at the delta's length
      [&] { Bytes b = full; b[0] = NETM_SNAPDELTA; return b; }(),
      [&] { Bytes b = full; b[0] = 23; return b; }(),
  };
  for (const Bytes& b : bad) {
    EXPECT_FALSE(RPLY_unpacksnapshot(b, s)) << b.size();
    EXPECT_EQ(s, before);
  }
  EXPECT_TRUE(RPLY_unpacksnapshot(full, s));
  EXPECT_TRUE(RPLY_unpacksnapshot(delta, s));
  // Packing reports refusal by returning 0, both for an unknown type and for a buffer one byte
  // short of the 260 a full image needs.
  NetSnapshot wrong;
  wrong.type = 23;
  Bytes out(300);
  EXPECT_EQ(RPLY_packsnapshot(wrong, out), 0u);
  EXPECT_EQ(RPLY_packsnapshot(sample(NETM_SNAPFULL), std::span<std::uint8_t>(out.data(), 259)), 0u);
}

}  // namespace
