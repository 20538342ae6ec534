// Animation banks written from the format's table, for the tests of the
// bank cache, the playback and the attachments.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/render/3d/scene_fixture.h"

namespace scene3d {

inline std::int16_t op(int o, int a = 0) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(o << 8 | (a & 0xFF))); }
inline std::int16_t hdr(int kind, int duration) { return static_cast<std::int16_t>(kind << 8 | duration); }

struct BankKey {
  std::uint16_t key;
  std::vector<std::uint16_t> sequences;  // one per direction
};
struct BankSpec {
  std::uint16_t family = 0;
  std::uint16_t poses = 4;
  std::vector<BankKey> keys = {{7, {0}}};
  std::vector<std::vector<std::int16_t>> sequences = {{hdr(0, 32), 0, 1, op(0xBF)}};
  std::vector<std::int16_t> depths = {0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 3, 4, 5, 6, 3, 4};
};

// A bank written from the format's table: the header, the pose table, the
// key table and its lists, the sequence table and sequences, the data
// block (a word, then the 18 part records), the key poses (root offset
// (0, p, 0) and every angle p x 16 for pose p).
inline Bytes bankbytes(const BankSpec& s) {
  Bytes b(0x14 + 4u * s.poses, 0);
  put16(b, 0x04, s.poses);
  put16(b, 0x06, s.family);
  auto at = [&] { return static_cast<std::uint32_t>(b.size()); };
  const std::uint32_t keys = at();
  put32(b, 0x08, keys);
  put32(b, keys, static_cast<std::uint32_t>(s.keys.size()));
  b.resize(keys + 4 + 12 * s.keys.size(), 0);
  for (std::size_t k = 0; k < s.keys.size(); k++) {
    const std::uint32_t e = keys + 4 + 12 * static_cast<std::uint32_t>(k);
    put16(b, e, s.keys[k].key);
    const std::uint32_t list = at();
    put32(b, e + 4, list);
    put32(b, list, 0);
    const std::uint32_t dirs = at();
    put32(b, e + 8, dirs);
    put32(b, dirs, static_cast<std::uint32_t>(s.keys[k].sequences.size()));
    for (std::size_t d = 0; d < s.keys[k].sequences.size(); d++) {
      put16(b, dirs + 4 + 8 * d, s.keys[k].sequences[d]);
      put16(b, dirs + 4 + 8 * d + 6, 0);
    }
  }
  const std::uint32_t seqs = at();
  put32(b, 0x0C, seqs);
  put32(b, seqs, static_cast<std::uint32_t>(s.sequences.size()));
  b.resize(seqs + 4 + 4 * s.sequences.size(), 0);
  for (std::size_t q = 0; q < s.sequences.size(); q++) {
    put32(b, seqs + 4 + 4 * static_cast<std::uint32_t>(q), at());
    const std::uint32_t start = at();
    for (std::size_t w = 0; w < s.sequences[q].size(); w++)
      put16(b, start + 2 * w, static_cast<std::uint16_t>(s.sequences[q][w]));
  }
  const std::uint32_t data = at();
  put32(b, 0x10, data);
  put32(b, data, 18);
  for (std::uint32_t p = 0; p < 18; p++) {
    put16(b, data + 4 + 16 * p, static_cast<std::uint16_t>(s.depths[p]));
    put32(b, data + 8 + 16 * p + 4, 10u * 65536u);  // pivot (0, 10, 0)
  }
  for (std::uint32_t p = 0; p < s.poses; p++) {
    const std::uint32_t pose = at();
    put32(b, 0x14 + 4 * p, pose);
    put16(b, pose + 2, static_cast<std::uint16_t>(p));
    for (std::uint32_t i = 0; i < 54; i++) put16(b, pose + 6 + 2 * i, static_cast<std::uint16_t>(p * 16));
  }
  return b;
}

}  // namespace scene3d
