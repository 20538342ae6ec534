// Animation banks from outside bytes: the check, and for an accepted bank
// every key, direction, sequence word, pose and part read back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/3d/animbank.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  AnimBankInfo info;
  // The loops below test no offset or index themselves, so they rely on this check having accepted
  // the bank.
  if (!ANIMB_check(bytes, &info, nullptr)) return 0;
  std::uint32_t sum = 0;
  for (std::uint32_t k = 0; k < info.keycount; k++) {
    // Key records are 12 bytes each after a 4-byte head, so key 2 is read at keytable + 28.
    const std::uint16_t key = ANIMB_u16(bytes, info.keytable + 4 + 12 * k);
    const std::int32_t found = ANIMB_findkey(bytes, info, key);
    const std::uint32_t list = ANIMB_directionlist(bytes, info, static_cast<std::uint32_t>(found));
    const std::uint32_t n = ANIMB_u32(bytes, list);
    for (std::uint32_t d = 0; d < n; d++) {
      // Direction records are 8 bytes each after the u32 count; the first word, a sequence number,
      // indexes seqwords with no test here.
      const std::uint16_t s = ANIMB_u16(bytes, list + 4 + 8 * d);
      for (std::uint32_t w = 0; w < info.seqwords[s]; w++) sum += static_cast<std::uint16_t>(ANIMB_seqword(bytes, info, s, w));
    }
  }
  for (std::uint32_t p = 0; p < info.posecount; p++) {
    KeyPose pose;
    if (ANIMB_readpose(ANIMB_pose(bytes, info, p), &pose)) sum += static_cast<std::uint16_t>(pose.root[0]);
  }
  const std::span<const std::uint8_t> parts = ANIMB_parts(bytes, info);
  for (int i = 0; i < ANIM_PARTS; i++) sum += static_cast<std::uint32_t>(ANIMB_part(parts, i).depth);
  // The mask makes the result 0 for any sum; adding up gives the values read a use.
  return static_cast<int>(sum & 0);
}
