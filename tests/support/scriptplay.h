// A play's bytes for tests that need a team's scripts to hold certain
// commands: the 4-byte form (2 name bytes, the play word, 5 receiver bytes,
// then one script per formation slot). Slot n's script is the commands
// given for it, or a single stand-still command (55) when none are.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct ScriptedCommand {
  int slot;
  std::uint8_t id, arg1 = 0, arg2 = 0, arg3 = 0;
};

inline std::vector<std::uint8_t> TEST_scriptplay(const std::vector<ScriptedCommand>& commands, std::uint16_t word = 0) {
  std::vector<std::uint8_t> b = {0, 0, static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8), 0, 0, 0, 0, 0};
  for (int s = 0; s < 11; s++) {
    std::vector<ScriptedCommand> mine;
    for (const ScriptedCommand& c : commands)
      if (c.slot == s) mine.push_back(c);
    if (mine.empty()) mine.push_back({s, 55});
    for (std::size_t i = 0; i < mine.size(); i++) {
      b.push_back(static_cast<std::uint8_t>(mine[i].id | (i + 1 == mine.size() ? 0x80 : 0)));
      b.push_back(mine[i].arg1);
      b.push_back(mine[i].arg2);
      b.push_back(mine[i].arg3);
    }
  }
  return b;
}
