/*
 * Converts field state to and from compact little-endian bytes for snapshots. Each pack function
 * has an unpack function that reads the same bit positions, so a layout change must be made in
 * both. RPLY_packsnapshot joins the frame header, the carrier byte, the facings and one record per
 * object, full or delta according to the snapshot type. Deltas are built by RPLY_makedelta and
 * turned back into positions by RPLY_applydelta, while RPLY_lerpangle blends two angles.
 */
#include "match/fieldframe.h"

#include <algorithm>

namespace {

// Built byte by byte, so the result does not depend on the machine's byte order. Widening before
// the shift keeps a high top byte out of the sign bit of an int. The caller must have four bytes
// at `at`.
std::uint32_t get32(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 | std::uint32_t{b[at + 3]} << 24;
}
void put32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  b[at + 2] = static_cast<std::uint8_t>(v >> 16);
  b[at + 3] = static_cast<std::uint8_t>(v >> 24);
}
// Keeps the low bits of the two's complement form: -1 in 6 bits is 0x3F. Values too large wrap
// silently, and bits must be below 32.
std::uint32_t field(std::int32_t v, int bits) { return static_cast<std::uint32_t>(v) & ((1u << bits) - 1); }
std::uint32_t index5(std::uint8_t v) { return v & 31u; }

}  // namespace

void RPLY_packheader(const FrameHeader& h, std::span<std::uint8_t, FF_HEADERBYTES> out) {
  // The nine controlled entries take 5 bits each: four fill bits 0 to 19 of w0, with bally above
  // them, and five fill bits 0 to 24 of w1, with ticks at 25 to 28.
  std::uint32_t w0 = 0, w1 = 0;
  for (int i = 0; i < 4; i++) w0 |= index5(h.controlled[static_cast<std::size_t>(i)]) << (5 * i);
  w0 |= field(h.bally, 12) << 20;
  for (int i = 0; i < 5; i++) w1 |= index5(h.controlled[static_cast<std::size_t>(4 + i)]) << (5 * i);
  w1 |= (h.ticks & 15u) << 25;
  // The height is clamped, so an extreme one stays at the limit, where bally and ballx would wrap.
  const std::int32_t z = std::clamp<std::int32_t>(h.ballz, FF_BALLZMIN, FF_BALLZMAX);
  // Each ball angle loses its low three bits to fit in nine: 0x7FF is stored as 0xFF and comes
  // back as 0x7F8.
  std::uint32_t w2 = field(h.ballx, 11) | field(z, 10) << 11 | ((h.ballangles[0] & 0xFFFu) >> 3) << 21;
  if (h.ballvisible) w2 |= 1u << 30;
  // The top ten bits are written as ones, and RPLY_unpackheader ignores them.
  const std::uint32_t w3 = (h.cursor & 15u) | ((h.ballangles[1] & 0xFFFu) >> 3) << 4 |
                           ((h.ballangles[2] & 0xFFFu) >> 3) << 13 | 0x3FFu << 22;
  put32(out, 0, w0);
  put32(out, 4, w1);
  put32(out, 8, w2);
  put32(out, 12, w3);
}

FrameHeader RPLY_unpackheader(std::span<const std::uint8_t, FF_HEADERBYTES> in) {
  const std::uint32_t w0 = get32(in, 0), w1 = get32(in, 4), w2 = get32(in, 8), w3 = get32(in, 12);
  FrameHeader h;
  for (int i = 0; i < 4; i++) h.controlled[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(w0 >> (5 * i) & 31);
  for (int i = 0; i < 5; i++)
    h.controlled[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(w1 >> (5 * i) & 31);
  h.bally = static_cast<std::int16_t>(FF_signextend(w0 >> 20, 12));
  h.ticks = static_cast<std::uint8_t>(w1 >> 25 & 15);
  h.ballx = static_cast<std::int16_t>(FF_signextend(w2, 11));
  h.ballz = static_cast<std::int16_t>(FF_signextend(w2 >> 11, 10));
  h.ballangles[0] = static_cast<std::uint16_t>((w2 >> 21 & 0x1FF) << 3);
  h.ballvisible = (w2 >> 30 & 1) != 0;
  h.cursor = static_cast<std::uint8_t>(w3 & 15);
  h.ballangles[1] = static_cast<std::uint16_t>((w3 >> 4 & 0x1FF) << 3);
  h.ballangles[2] = static_cast<std::uint16_t>((w3 >> 13 & 0x1FF) << 3);
  return h;
}

// Team 1 with slot 5 gives 1 | 5 << 2 = 21. The top two bits stay 0.
std::uint8_t RPLY_packcarrier(const CarrierByte& c) {
  return static_cast<std::uint8_t>((c.team & 3u) | (c.slot & 15u) << 2);
}

CarrierByte RPLY_unpackcarrier(std::uint8_t byte) {
  return CarrierByte{static_cast<std::uint8_t>(byte & 3), static_cast<std::uint8_t>(byte >> 2 & 15)};
}

void RPLY_packfull(const FieldObject& o, std::span<std::uint8_t, FF_FULLBYTES> out) {
  // Two 12-bit coordinates and an 8-bit height fill the word exactly. Facing is not in this
  // record; a snapshot carries it separately.
  put32(out, 0, field(o.x, 12) | field(o.y, 12) << 12 | field(o.z, 8) << 24);
  const std::uint32_t anim = (o.sequence & 0x3FFu) | (o.animflag & 1u) << 10 | (o.bank & 15u) << 11;
  out[4] = static_cast<std::uint8_t>(anim);
  out[5] = static_cast<std::uint8_t>(anim >> 8);
  out[6] = static_cast<std::uint8_t>(o.followed & 31u);
  out[7] = 0;
}

FieldObject RPLY_unpackfull(std::span<const std::uint8_t, FF_FULLBYTES> in) {
  const std::uint32_t w = get32(in, 0);
  const std::uint32_t anim = in[4] | std::uint32_t{in[5]} << 8;
  FieldObject o;
  o.x = static_cast<std::int16_t>(FF_signextend(w, 12));
  o.y = static_cast<std::int16_t>(FF_signextend(w >> 12, 12));
  o.z = static_cast<std::int16_t>(FF_signextend(w >> 24, 8));
  // Only a placeholder; RPLY_unpacksnapshot puts in the real facing afterwards.
  o.facing = 0;
  o.sequence = static_cast<std::uint16_t>(anim & 0x3FF);
  o.animflag = static_cast<std::uint8_t>(anim >> 10 & 1);
  o.bank = static_cast<std::uint8_t>(anim >> 11 & 15);
  o.followed = static_cast<std::uint8_t>(in[6] & 31);
  return o;
}

void RPLY_packdelta(const ObjectDelta& d, std::span<std::uint8_t, FF_DELTABYTES> out) {
  // The widths 6, 6, 5, 10, 1 and 4 use all 32 bits, so no field can grow without taking from
  // another.
  const std::uint32_t w = field(d.dx, 6) | field(d.dy, 6) << 6 | field(d.dz, 5) << 12 |
                          (d.sequence & 0x3FFu) << 17 | (d.animflag & 1u) << 27 | (d.bank & 15u) << 28;
  put32(out, 0, w);
}

ObjectDelta RPLY_unpackdelta(std::span<const std::uint8_t, FF_DELTABYTES> in) {
  const std::uint32_t w = get32(in, 0);
  ObjectDelta d;
  d.dx = static_cast<std::int8_t>(FF_signextend(w, 6));
  d.dy = static_cast<std::int8_t>(FF_signextend(w >> 6, 6));
  d.dz = static_cast<std::int8_t>(FF_signextend(w >> 12, 5));
  d.sequence = static_cast<std::uint16_t>(w >> 17 & 0x3FF);
  d.animflag = static_cast<std::uint8_t>(w >> 27 & 1);
  d.bank = static_cast<std::uint8_t>(w >> 28 & 15);
  return d;
}

// Movement beyond the delta limits is cut off, so applying the result to the same reference leaves
// the object short of `o`.
ObjectDelta RPLY_makedelta(const std::array<std::int16_t, 3>& ref, const FieldObject& o) {
  ObjectDelta d;
  d.dx = static_cast<std::int8_t>(std::clamp(o.x - ref[0], FF_DELTAXYMIN, FF_DELTAXYMAX));
  d.dy = static_cast<std::int8_t>(std::clamp(o.y - ref[1], FF_DELTAXYMIN, FF_DELTAXYMAX));
  d.dz = static_cast<std::int8_t>(std::clamp(o.z - ref[2], FF_DELTAZMIN, FF_DELTAZMAX));
  d.sequence = static_cast<std::uint16_t>(o.sequence & 0x3FF);
  d.animflag = static_cast<std::uint8_t>(o.animflag & 1);
  d.bank = static_cast<std::uint8_t>(o.bank & 15);
  return d;
}

FieldObject RPLY_applydelta(const FieldObject& prev, const ObjectDelta& d, std::uint8_t facing, int sign) {
  // A negative sign reverses x and y but not the height; 0 counts as positive.
  const int s = sign < 0 ? -1 : 1;
  FieldObject o = prev;
  // The sum wraps at the packed width, as in a full record: 2047 + 1 becomes -2048.
  o.x = static_cast<std::int16_t>(FF_signextend(static_cast<std::uint32_t>(prev.x + s * d.dx), 12));
  o.y = static_cast<std::int16_t>(FF_signextend(static_cast<std::uint32_t>(prev.y + s * d.dy), 12));
  o.z = static_cast<std::int16_t>(FF_signextend(static_cast<std::uint32_t>(prev.z + d.dz), 8));
  o.sequence = d.sequence;
  o.animflag = d.animflag;
  o.bank = d.bank;
  o.facing = facing;
  return o;
}

// Blends from a to b, with f = 256 giving b, and takes the short way round when they are 2048 or
// more apart. From 4000 to 100 with f = 64, d is -3900, so r = 100 - 195 * 192 / 256 = -46, and
// the mask turns that into 4050.
std::int32_t RPLY_lerpangle(std::int32_t a, std::int32_t b, std::int32_t f) {
  const std::int32_t d = b - a;
  std::int32_t r;
  if (d > -2048 && d < 2048)
    r = a + d * f / 256;
  else if (d >= 0)
    r = b + (4095 - d) * (256 - f) / 256;
  else
    r = b - (d + 4095) * (256 - f) / 256;
  return r & 0xFFF;
}

std::size_t RPLY_snapshotbytes(std::uint8_t type) {
  // Zero marks an unknown type, which both snapshot functions refuse.
  return type == NETM_SNAPFULL ? SNAP_FULLBYTES : type == NETM_SNAPDELTA ? SNAP_DELTABYTES : 0;
}

std::size_t RPLY_packsnapshot(const NetSnapshot& s, std::span<std::uint8_t> out) {
  const std::size_t n = RPLY_snapshotbytes(s.type);
  // Refused before the first byte is written, so a return of 0 leaves the buffer unchanged.
  if (n == 0 || out.size() < n) return 0;
  out[0] = s.type;
  out[1] = s.sequence;
  out[2] = s.mirror;
  out[3] = static_cast<std::uint8_t>(s.ballevent);
  out[4] = static_cast<std::uint8_t>(s.ballevent >> 8);
  put32(out, 5, s.playflags);
  RPLY_packheader(s.header, out.subspan<SNAP_HEADERAT, FF_HEADERBYTES>());
  out[SNAP_CARRIERAT] = RPLY_packcarrier(s.carrier);
  for (std::size_t i = 0; i < FF_OBJECTS; i++) {
    out[SNAP_FACINGAT + i] = s.objects[i].facing;
    if (s.type == NETM_SNAPFULL)
      RPLY_packfull(s.objects[i], out.subspan(SNAP_RECORDSAT + FF_FULLBYTES * i).first<FF_FULLBYTES>());
    else
      RPLY_packdelta(s.deltas[i], out.subspan(SNAP_RECORDSAT + FF_DELTABYTES * i).first<FF_DELTABYTES>());
  }
  return n;
}

bool RPLY_unpacksnapshot(std::span<const std::uint8_t> in, NetSnapshot& s) {
  if (in.empty()) return false;
  const std::size_t n = RPLY_snapshotbytes(in[0]);
  // The length must match exactly; extra bytes are refused as well as missing ones.
  if (n == 0 || in.size() != n) return false;
  NetSnapshot r;
  r.type = in[0];
  r.sequence = in[1];
  r.mirror = in[2];
  r.ballevent = static_cast<std::uint16_t>(in[3] | in[4] << 8);
  r.playflags = get32(in, 5);
  r.header = RPLY_unpackheader(in.subspan<SNAP_HEADERAT, FF_HEADERBYTES>());
  r.carrier = RPLY_unpackcarrier(in[SNAP_CARRIERAT]);
  for (std::size_t i = 0; i < FF_OBJECTS; i++) {
    // For a delta snapshot the objects keep their defaults apart from facing; positions come only
    // once the deltas are applied to earlier objects.
    if (r.type == NETM_SNAPFULL)
      r.objects[i] = RPLY_unpackfull(in.subspan(SNAP_RECORDSAT + FF_FULLBYTES * i).first<FF_FULLBYTES>());
    else
      r.deltas[i] = RPLY_unpackdelta(in.subspan(SNAP_RECORDSAT + FF_DELTABYTES * i).first<FF_DELTABYTES>());
    // Has to follow the unpacking, since RPLY_unpackfull replaces the whole object and sets facing
    // to 0.
    r.objects[i].facing = in[SNAP_FACINGAT + i];
  }
  // The caller's snapshot is replaced only here, so a refused message leaves it as it was.
  s = r;
  return true;
}
