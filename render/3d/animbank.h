// The animation-bank format: one entry of the animation archive, read in
// place through checked accessors. Its offsets stay offsets (from the start
// of the entry); nothing is written into the loaded bytes.
//
// Layout, little-endian:
//   0x00 u32    not read
//   0x04 u16    pose count N
//   0x06 u16    family
//   0x08 u32    offset of the key table: u32 count K, then K entries of 12
//               bytes {u16 key, u16 not read, u32 offset of a list (u32 n,
//               then n offsets; not read here), u32 offset of the direction
//               list (u32 count, then count records of 8 bytes whose first
//               u16 is a sequence index)}
//   0x0C u32    offset of the sequence table: u32 count, then one offset per
//               sequence
//   0x10 u32    offset of the data block: a u32 not read, then the skeleton's
//               ANIM_PARTS part records of 16 bytes {i16 depth, u16 not read,
//               i32 pivot x, y, z (16.16)}
//   0x14 N u32  offsets of the key poses
//
// A sequence is signed 16-bit words: word 0 holds the frame duration (low
// byte) and the kind (high byte), the commands follow. A sequence ends
// where the next section of the bank starts (the nearest larger offset of
// any table, list, sequence or pose) or at the end of the entry.
//
// A key pose (ANIM_POSEBYTES bytes) holds the root offset (three i16) and
// the angles x, y, z (i16, 4096 per turn) of each of the ANIM_PARTS parts.
//
// Settled choices: the skeleton always has 18 parts; a bank whose data
// block, poses or tables do not fit its bytes, whose direction records name
// a sequence the table lacks, or whose sequences start outside it, is
// refused as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr int ANIM_PARTS = 18;
inline constexpr std::uint32_t ANIM_POSEBYTES = 6 + 6 * ANIM_PARTS;
inline constexpr std::uint32_t ANIM_PARTBYTES = 16;
inline constexpr std::uint32_t ANIM_HEADERBYTES = 0x14;

// What a validated bank offers; built by ANIMB_check.
struct AnimBankInfo {
  std::uint16_t posecount = 0;
  std::uint16_t family = 0;
  std::uint32_t keytable = 0;   // offset of the key table
  std::uint32_t keycount = 0;
  std::uint32_t seqtable = 0;
  std::uint32_t seqcount = 0;
  std::uint32_t datablock = 0;
  // Per sequence: the offset of word 0 and the number of words it holds.
  std::vector<std::uint32_t> seqstart;
  std::vector<std::uint32_t> seqwords;
};

// Checks a bank; true with `info` filled, or false with the reason (naming
// the field) in *why.
bool ANIMB_check(std::span<const std::uint8_t> bank, AnimBankInfo* info, std::string* why);

// Checked reads of a validated bank (0 outside it).
std::uint16_t ANIMB_u16(std::span<const std::uint8_t> bank, std::uint32_t at);
std::uint32_t ANIMB_u32(std::span<const std::uint8_t> bank, std::uint32_t at);

// The key-table entry of a key, or -1.
std::int32_t ANIMB_findkey(std::span<const std::uint8_t> bank, const AnimBankInfo& info, std::uint16_t key);
// The direction list of key-table entry k: the offset of its count word.
std::uint32_t ANIMB_directionlist(std::span<const std::uint8_t> bank, const AnimBankInfo& info, std::uint32_t k);
// Word i of sequence s (the caller checks i against info.seqwords[s]).
std::int16_t ANIMB_seqword(std::span<const std::uint8_t> bank, const AnimBankInfo& info, std::uint32_t s,
                           std::uint32_t i);
// The bytes of key pose p (empty when p is not below the pose count).
std::span<const std::uint8_t> ANIMB_pose(std::span<const std::uint8_t> bank, const AnimBankInfo& info,
                                         std::uint32_t p);
// The ANIM_PARTS part records (16 bytes each) of the data block.
std::span<const std::uint8_t> ANIMB_parts(std::span<const std::uint8_t> bank, const AnimBankInfo& info);

// A key pose decoded.
struct KeyPose {
  std::int16_t root[3];
  std::int16_t angles[ANIM_PARTS][3];
};
bool ANIMB_readpose(std::span<const std::uint8_t> pose, KeyPose* out);
// A part record decoded.
struct PartRecord {
  std::int16_t depth;
  std::int32_t pivot[3];
};
PartRecord ANIMB_part(std::span<const std::uint8_t> parts, int index);
