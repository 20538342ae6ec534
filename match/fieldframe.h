// Field frames: the compact picture of the field that the replay buffer
// records and that a network host sends to its client.
//
// A frame holds 26 objects in a fixed order (0-10 match team 0 slots 0-10,
// 11-21 team 1, 22-25 the four officials), the ball, the carrier and the
// controlled-player markers. Positions are whole field units, facings 8
// bits (the 12-bit angle >> 4). Everything is packed with explicit shifts
// into little-endian 32-bit words; bit 0 is the least significant.
//
// Frame header, 16 bytes:
//   word 0  bits 0-19 controlled object of controllers 0-3 (5 bits each,
//           0-21, 31 none); bits 20-31 ball y (12-bit two's complement)
//   word 1  bits 0-24 controllers 4-8; bits 25-28 ticks the frame stands for
//   word 2  bits 0-10 ball x (11 bits), 11-20 ball z (10 bits), 21-29 ball
//           angle 1 >> 3, bit 30 ball visible
//   word 3  bits 0-3 cursor colour (0-7, 8 default), 4-12 and 13-21 ball
//           angles 2 and 3 >> 3, 22-31 all ones
// Carrier byte: bits 0-1 team (3 nobody), bits 2-5 slot.
// Full object record, 8 bytes: u32 {x 0-11, y 12-23, z 24-31 (signed
//   byte)}, u16 {sequence 0-9, animation flag 10, bank 11-14}, u8 followed
//   object (0-21 a player, 22 something else, 31 nothing), u8 0.
// Delta object record, 4 bytes: x change 0-5, y change 6-11 (-32..31),
//   z change 12-16 (-16..15), sequence 17-26, flag 27, bank 28-31.
//
// NetSnapshot (game messages 21 full, 260 bytes, and 22 delta, 156 bytes):
//   0 type, 1 sequence (low byte of the host's clock), 2 mirror flag,
//   3 u16 ball-event word, 5 u32 play flags, 9 header, 25 carrier byte,
//   26 the 26 facing bytes, 52 the 26 full or delta records.
//
// Settled choices:
// - The ball's z is saturated to the 10-bit range (about 32 yards) as it
//   is packed, in the replay and the network stream alike: a high kick
//   stays high instead of wrapping to a negative height.
// - Delta changes are clamped to their ranges; the stream's reference
//   positions still move to the true positions, so a clamped move is made
//   up by the next full frame.
// - Every unpack reads only the bytes of the span it is given; a snapshot
//   of the wrong length or type is refused.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int FF_OBJECTS = 26;
inline constexpr int FF_PLAYERS = 22;
inline constexpr int FF_CONTROLLERS = 9;
inline constexpr std::uint8_t FF_NOBODY = 31;     // no controlled player, follows nothing
inline constexpr std::uint8_t FF_NOTPLAYER = 22;  // follows something that is no player
inline constexpr std::uint8_t FF_NOCARRIER = 3;   // carrier team: nobody
inline constexpr std::uint8_t FF_DEFAULTCURSOR = 8;

inline constexpr std::size_t FF_HEADERBYTES = 16;
inline constexpr std::size_t FF_FULLBYTES = 8;
inline constexpr std::size_t FF_DELTABYTES = 4;

// Ranges of the packed fields (whole units).
inline constexpr int FF_DELTAXYMIN = -32, FF_DELTAXYMAX = 31;
inline constexpr int FF_DELTAZMIN = -16, FF_DELTAZMAX = 15;
inline constexpr int FF_BALLZMIN = -512, FF_BALLZMAX = 511;

struct FrameHeader {
  std::array<std::uint8_t, FF_CONTROLLERS> controlled{};  // 0-21, FF_NOBODY none
  std::int16_t ballx = 0, bally = 0, ballz = 0;           // whole units
  std::array<std::uint16_t, 3> ballangles{};              // 12-bit angles (low 3 bits are lost)
  bool ballvisible = false;
  std::uint8_t ticks = 0;   // 0-15
  std::uint8_t cursor = FF_DEFAULTCURSOR;
  bool operator==(const FrameHeader&) const = default;
};

struct CarrierByte {
  std::uint8_t team = FF_NOCARRIER;  // 0, 1 or FF_NOCARRIER
  std::uint8_t slot = 0;             // 0-15
  bool operator==(const CarrierByte&) const = default;
};

// One object of a frame, as a full record and its facing byte give it.
struct FieldObject {
  std::int16_t x = 0, y = 0, z = 0;  // whole units (x, y 12 bits, z a signed byte)
  std::uint8_t facing = 0;           // 12-bit facing >> 4
  std::uint16_t sequence = 0;        // 10 bits
  std::uint8_t animflag = 0;         // 0 or 1
  std::uint8_t bank = 0;             // 4 bits
  std::uint8_t followed = FF_NOBODY;
  bool operator==(const FieldObject&) const = default;
};

struct ObjectDelta {
  std::int8_t dx = 0, dy = 0, dz = 0;
  std::uint16_t sequence = 0;
  std::uint8_t animflag = 0;
  std::uint8_t bank = 0;
  bool operator==(const ObjectDelta&) const = default;
};

// A whole frame in memory.
struct FieldFrame {
  FrameHeader header;
  CarrierByte carrier;
  std::array<FieldObject, FF_OBJECTS> objects{};
  bool operator==(const FieldFrame&) const = default;
};

// ---- Bits ---------------------------------------------------------------------------

// The low `bits` of v read as two's complement.
constexpr std::int32_t FF_signextend(std::uint32_t v, int bits) {
  const std::uint32_t m = 1u << (bits - 1);
  v &= (1u << bits) - 1;
  return static_cast<std::int32_t>(v ^ m) - static_cast<std::int32_t>(m);
}

// ---- Packing --------------------------------------------------------------------------

void RPLY_packheader(const FrameHeader& header, std::span<std::uint8_t, FF_HEADERBYTES> out);
FrameHeader RPLY_unpackheader(std::span<const std::uint8_t, FF_HEADERBYTES> in);
std::uint8_t RPLY_packcarrier(const CarrierByte& carrier);
CarrierByte RPLY_unpackcarrier(std::uint8_t byte);
void RPLY_packfull(const FieldObject& object, std::span<std::uint8_t, FF_FULLBYTES> out);
// The facing is not in the record: it comes back 0.
FieldObject RPLY_unpackfull(std::span<const std::uint8_t, FF_FULLBYTES> in);
void RPLY_packdelta(const ObjectDelta& delta, std::span<std::uint8_t, FF_DELTABYTES> out);
ObjectDelta RPLY_unpackdelta(std::span<const std::uint8_t, FF_DELTABYTES> in);

// The delta from a reference position to an object, its changes clamped.
ObjectDelta RPLY_makedelta(const std::array<std::int16_t, 3>& reference, const FieldObject& object);
// An object rebuilt from the one before and a delta applied with sign +1
// or -1: x and y kept to 12 bits, z to a signed byte, the animation from
// the delta, the followed object from the one before.
FieldObject RPLY_applydelta(const FieldObject& previous, const ObjectDelta& delta, std::uint8_t facing, int sign);

// The short-way blend of two 12-bit angles by fraction/256.
std::int32_t RPLY_lerpangle(std::int32_t a, std::int32_t b, std::int32_t fraction);

// ---- Network snapshots ----------------------------------------------------------------

inline constexpr std::uint8_t NETM_SNAPFULL = 21;
inline constexpr std::uint8_t NETM_SNAPDELTA = 22;
inline constexpr std::size_t SNAP_FULLBYTES = 260;
inline constexpr std::size_t SNAP_DELTABYTES = 156;
inline constexpr std::size_t SNAP_HEADERAT = 9;
inline constexpr std::size_t SNAP_CARRIERAT = 25;
inline constexpr std::size_t SNAP_FACINGAT = 26;
inline constexpr std::size_t SNAP_RECORDSAT = 52;
static_assert(SNAP_HEADERAT + FF_HEADERBYTES == SNAP_CARRIERAT);
static_assert(SNAP_FACINGAT + FF_OBJECTS == SNAP_RECORDSAT);
static_assert(SNAP_RECORDSAT + FF_OBJECTS * FF_FULLBYTES == SNAP_FULLBYTES);
static_assert(SNAP_RECORDSAT + FF_OBJECTS * FF_DELTABYTES == SNAP_DELTABYTES);

struct NetSnapshot {
  std::uint8_t type = NETM_SNAPFULL;
  std::uint8_t sequence = 0;
  std::uint8_t mirror = 0;
  std::uint16_t ballevent = 0;
  std::uint32_t playflags = 0;
  FrameHeader header;
  CarrierByte carrier;
  std::array<FieldObject, FF_OBJECTS> objects{};   // type 21 (facings for both types)
  std::array<ObjectDelta, FF_OBJECTS> deltas{};    // type 22
  bool operator==(const NetSnapshot&) const = default;
};

// The image's size by type (0 for another type).
std::size_t RPLY_snapshotbytes(std::uint8_t type);
// Writes the image; returns its length (0 when the type is neither or the
// span is too small).
std::size_t RPLY_packsnapshot(const NetSnapshot& snapshot, std::span<std::uint8_t> out);
// Reads an image of exactly its type's length; false (nothing changed)
// otherwise.
bool RPLY_unpacksnapshot(std::span<const std::uint8_t> in, NetSnapshot& snapshot);
