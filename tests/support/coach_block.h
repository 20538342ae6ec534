// Builds a coach block and play groups by hand, byte by byte, as the
// playbooks lay them out: 14 u32 script offsets (little-endian) from the
// block's start, then the scripts; a group is {u16 count, u16 0, count x
// {u16 play id, u8 weight, u8 0}}. Stands in for the playbooks' coach block
// in the tests.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "sim/coach.h"

namespace coachtest {

// Scripts not given are a single end-of-block byte.
inline std::vector<std::uint8_t> makeblock(const std::map<int, std::vector<std::uint8_t>>& scripts) {
  std::vector<std::uint8_t> b(COACH_SCRIPTS * 4, 0);
  for (int i = 0; i < COACH_SCRIPTS; i++) {
    const std::uint32_t off = static_cast<std::uint32_t>(b.size());
    for (int k = 0; k < 4; k++) b[static_cast<std::size_t>(i * 4 + k)] = static_cast<std::uint8_t>(off >> (8 * k));
    auto it = scripts.find(i);
    if (it == scripts.end()) b.push_back(0x00);
    else b.insert(b.end(), it->second.begin(), it->second.end());
  }
  return b;
}

inline std::vector<std::uint8_t> makegroup(const std::vector<std::pair<std::uint16_t, std::uint8_t>>& entries) {
  std::vector<std::uint8_t> g = {static_cast<std::uint8_t>(entries.size()), static_cast<std::uint8_t>(entries.size() >> 8), 0, 0};
  for (auto [id, w] : entries) {
    g.push_back(static_cast<std::uint8_t>(id));
    g.push_back(static_cast<std::uint8_t>(id >> 8));
    g.push_back(w);
    g.push_back(0);
  }
  return g;
}

// The groups the lookup hands out: groups[side][index].
inline std::map<int, std::vector<std::uint8_t>> groups[2];
inline std::span<const std::uint8_t> lookup(int side, int index) {
  auto& m = groups[side & 1];
  auto it = m.find(index);
  if (it == m.end()) return {};
  return it->second;
}
inline void install() { COACH_settables(&lookup); }
inline void clear() {
  groups[0].clear();
  groups[1].clear();
}

}  // namespace coachtest
