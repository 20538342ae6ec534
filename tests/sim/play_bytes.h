// Play data for the simulation's tests, written byte by byte from the
// play's own table: 2 record bytes, the play word (bit 7 of byte 3 the
// packed form), 5 receiver codes, then the 11 slot scripts. A command is
// given as its bytes as they stand in the script (the id byte with bit 7
// on the slot's last command is set here).
#pragma once

#include <cstdint>
#include <vector>

namespace playbytes {

using Command = std::vector<std::uint8_t>;
using Script = std::vector<Command>;

// Slots not given hold one command 55 (no arguments).
inline std::vector<std::uint8_t> play(std::vector<Script> slots, bool packed = true, std::uint16_t id = 12) {
  std::vector<std::uint8_t> b = {0, 0, static_cast<std::uint8_t>(id & 0xFF),
                                 static_cast<std::uint8_t>(((id >> 8) & 0x1F) | (packed ? 0x80 : 0)),
                                 0xF1, 0xF5, 0xF2, 0xF3, 0xF4};
  slots.resize(11);
  for (Script& s : slots) {
    if (s.empty()) s.push_back({55});
    s.back()[0] |= 0x80;
    for (const Command& c : s) b.insert(b.end(), c.begin(), c.end());
  }
  return b;
}

}  // namespace playbytes
