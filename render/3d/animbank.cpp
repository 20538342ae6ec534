/*
 * Validates the raw bytes of an animation bank once, then reads its tables, sequences, poses and
 * part records in place. ANIMB_check walks the header, key table, direction lists, sequence table
 * and pose table, and fills an AnimBankInfo with their offsets and counts plus a derived length
 * for each sequence. The later lookups take the same bytes together with that AnimBankInfo, so a
 * caller must run the check first and keep the two paired. ANIMB_readpose and ANIMB_part decode
 * the spans that ANIMB_pose and ANIMB_parts return.
 */
#include "render/3d/animbank.h"

#include <algorithm>
#include <cstdio>

namespace {

// The length is compared with the room left after `at`, not added to it, so a huge count from the
// bank cannot wrap the sum. The first test keeps size - at from going below zero. With size 20 and
// at 18, two bytes fit and four do not.
bool fits(std::size_t size, std::uint64_t at, std::uint64_t bytes) { return at <= size && bytes <= size - at; }

std::string hex(std::uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%X", v);
  return b;
}

}  // namespace

std::uint16_t ANIMB_u16(std::span<const std::uint8_t> b, std::uint32_t at) {
  if (!fits(b.size(), at, 2)) return 0;
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::uint32_t ANIMB_u32(std::span<const std::uint8_t> b, std::uint32_t at) {
  if (!fits(b.size(), at, 4)) return 0;
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

bool ANIMB_check(std::span<const std::uint8_t> b, AnimBankInfo* info, std::string* why) {
  auto fail = [&](const std::string& what) {
    if (why) *why = what;
    return false;
  };
  const std::size_t size = b.size();
  if (size < ANIM_HEADERBYTES) return fail("header: " + std::to_string(size) + " bytes");
  AnimBankInfo r;
  r.posecount = ANIMB_u16(b, 4);
  r.family = ANIMB_u16(b, 6);
  // The product is taken in 64 bits here and in the tests below, because a 32-bit count read from
  // the bank could overflow and pass as a small table.
  if (!fits(size, ANIM_HEADERBYTES, 4ull * r.posecount)) return fail("pose table: " + std::to_string(r.posecount) + " poses");
  // Collects the offset of each section found, to work out below where each sequence ends.
  std::vector<std::uint32_t> starts;
  r.keytable = ANIMB_u32(b, 8);
  if (!fits(size, r.keytable, 4)) return fail("key table offset " + hex(r.keytable));
  r.keycount = ANIMB_u32(b, r.keytable);
  if (!fits(size, r.keytable + 4ull, 12ull * r.keycount)) return fail("key count " + std::to_string(r.keycount));
  starts.push_back(r.keytable);
  r.seqtable = ANIMB_u32(b, 0x0C);
  if (!fits(size, r.seqtable, 4)) return fail("sequence table offset " + hex(r.seqtable));
  r.seqcount = ANIMB_u32(b, r.seqtable);
  if (!fits(size, r.seqtable + 4ull, 4ull * r.seqcount)) return fail("sequence count " + std::to_string(r.seqcount));
  starts.push_back(r.seqtable);
  r.datablock = ANIMB_u32(b, 0x10);
  if (!fits(size, r.datablock, 4ull + ANIM_PARTBYTES * ANIM_PARTS)) return fail("data block offset " + hex(r.datablock));
  starts.push_back(r.datablock);
  for (std::uint32_t k = 0; k < r.keycount; k++) {
    const std::uint32_t e = r.keytable + 4 + 12 * k;
    const std::uint32_t list = ANIMB_u32(b, e + 4), dirs = ANIMB_u32(b, e + 8);
    // The list's own count is read only once its four bytes are known to fit; the second half then
    // tests the offsets that follow it.
    if (!fits(size, list, 4) || !fits(size, list + 4ull, 4ull * ANIMB_u32(b, list)))
      return fail("key " + std::to_string(k) + " list offset " + hex(list));
    if (!fits(size, dirs, 4)) return fail("key " + std::to_string(k) + " direction list offset " + hex(dirs));
    const std::uint32_t n = ANIMB_u32(b, dirs);
    if (!fits(size, dirs + 4ull, 8ull * n)) return fail("key " + std::to_string(k) + " direction count " + std::to_string(n));
    for (std::uint32_t d = 0; d < n; d++) {
      const std::uint16_t s = ANIMB_u16(b, dirs + 4 + 8 * d);
      if (s >= r.seqcount)
        return fail("key " + std::to_string(k) + " direction " + std::to_string(d) + " sequence " + std::to_string(s));
    }
    starts.push_back(list);
    starts.push_back(dirs);
  }
  r.seqstart.resize(r.seqcount);
  for (std::uint32_t s = 0; s < r.seqcount; s++) {
    const std::uint32_t at = ANIMB_u32(b, r.seqtable + 4 + 4 * s);
    if (!fits(size, at, 2)) return fail("sequence " + std::to_string(s) + " offset " + hex(at));
    r.seqstart[s] = at;
    starts.push_back(at);
  }
  for (std::uint32_t p = 0; p < r.posecount; p++) {
    const std::uint32_t at = ANIMB_u32(b, ANIM_HEADERBYTES + 4 * p);
    if (!fits(size, at, ANIM_POSEBYTES)) return fail("pose " + std::to_string(p) + " offset " + hex(at));
    starts.push_back(at);
  }
  // The end of the bank serves as the last boundary, so a sequence stored after the other sections
  // still gets an end.
  starts.push_back(static_cast<std::uint32_t>(size));
  std::sort(starts.begin(), starts.end());
  r.seqwords.resize(r.seqcount);
  for (std::uint32_t s = 0; s < r.seqcount; s++) {
    // The search takes the first start strictly above the sequence's own, so two sequences sharing
    // an offset get the same length, not zero. With starts 0x40, 0x40 and 0x4A, both sequences at
    // 0x40 hold (0x4A - 0x40) / 2 = 5 words. An odd byte left over is not counted.
    const auto next = std::upper_bound(starts.begin(), starts.end(), r.seqstart[s]);
    const std::uint32_t end = next == starts.end() ? static_cast<std::uint32_t>(size) : *next;
    r.seqwords[s] = (end - r.seqstart[s]) / 2;
  }
  // The result is handed over only after the last check has passed, so a refused bank leaves the
  // caller's info untouched.
  if (info) *info = std::move(r);
  return true;
}

// A linear scan in table order, so the first entry wins when a key occurs twice.
std::int32_t ANIMB_findkey(std::span<const std::uint8_t> b, const AnimBankInfo& info, std::uint16_t key) {
  for (std::uint32_t k = 0; k < info.keycount; k++)
    if (ANIMB_u16(b, info.keytable + 4 + 12 * k) == key) return static_cast<std::int32_t>(k);
  return -1;
}

std::uint32_t ANIMB_directionlist(std::span<const std::uint8_t> b, const AnimBankInfo& info, std::uint32_t k) {
  return ANIMB_u32(b, info.keytable + 4 + 12 * k + 8);
}

std::int16_t ANIMB_seqword(std::span<const std::uint8_t> b, const AnimBankInfo& info, std::uint32_t s,
                           std::uint32_t i) {
  // An index past the end reads as 0, which a caller cannot tell from a stored 0; hence the need
  // to compare with seqwords first.
  if (s >= info.seqcount || i >= info.seqwords[s]) return 0;
  return static_cast<std::int16_t>(ANIMB_u16(b, info.seqstart[s] + 2 * i));
}

std::span<const std::uint8_t> ANIMB_pose(std::span<const std::uint8_t> b, const AnimBankInfo& info,
                                         std::uint32_t p) {
  if (p >= info.posecount) return {};
  const std::uint32_t at = ANIMB_u32(b, ANIM_HEADERBYTES + 4 * p);
  if (!fits(b.size(), at, ANIM_POSEBYTES)) return {};
  return b.subspan(at, ANIM_POSEBYTES);
}

std::span<const std::uint8_t> ANIMB_parts(std::span<const std::uint8_t> b, const AnimBankInfo& info) {
  if (!fits(b.size(), info.datablock + 4ull, ANIM_PARTBYTES * ANIM_PARTS)) return {};
  // The 4 steps over the block's leading u32, so part 0 starts at the first byte of the returned
  // span.
  return b.subspan(info.datablock + 4, ANIM_PARTBYTES * ANIM_PARTS);
}

bool ANIMB_readpose(std::span<const std::uint8_t> pose, KeyPose* out) {
  if (pose.size() < ANIM_POSEBYTES || !out) return false;
  auto i16 = [&](std::size_t at) { return static_cast<std::int16_t>(pose[at] | pose[at + 1] << 8); };
  for (int i = 0; i < 3; i++) out->root[i] = i16(2 * i);
  for (int p = 0; p < ANIM_PARTS; p++)
    for (int i = 0; i < 3; i++) out->angles[p][i] = i16(6 + 6 * p + 2 * i);
  return true;
}

PartRecord ANIMB_part(std::span<const std::uint8_t> parts, int index) {
  PartRecord r{};
  // A bad index or a short span gives a record of zeros, not an error.
  if (index < 0 || index >= ANIM_PARTS || parts.size() < ANIM_PARTBYTES * ANIM_PARTS) return r;
  const std::size_t at = ANIM_PARTBYTES * static_cast<std::size_t>(index);
  r.depth = static_cast<std::int16_t>(parts[at] | parts[at + 1] << 8);
  for (int i = 0; i < 3; i++) {
    // The pivot starts after the depth and an unread u16. For part 1, pivot y is at 16 + 4 + 4 =
    // 24.
    const std::size_t o = at + 4 + 4 * i;
    r.pivot[i] = static_cast<std::int32_t>(parts[o] | parts[o + 1] << 8 | parts[o + 2] << 16 |
                                           static_cast<std::uint32_t>(parts[o + 3]) << 24);
  }
  return r;
}
