/*
 * Derives the human-side play flags from the match's controller list, and fills both animation
 * families with one shared choice routine.
 */
#include "core/seams/sim_seam.h"

#include <array>

void COLL_clearhead() {}

// Only the first entry is 0xFF, which makes the list start empty; the others are 0, a valid slot
// number.
std::uint8_t matchcontrollers[17] = {0xFF};
std::uint8_t controllerteam[16] = {};
std::uint8_t gameflags[4] = {};
std::uint8_t offenseteam = 0;
std::uint8_t defenseteam = 1;

void UCTL_sethumansides() {
  bool offense = false, defense = false;
  for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++) {
    const std::uint8_t s = matchcontrollers[i];
    if (s >= 16) continue;
    offense = offense || controllerteam[s] == offenseteam;
    defense = defense || controllerteam[s] == defenseteam;
  }
  // Both bits are cleared first, so a side without a human loses its flag while other bits stay:
  // 0x07 with only the offense human becomes 0x01 | 0x2 = 0x03.
  gameflags[0] = static_cast<std::uint8_t>((gameflags[0] & ~0x6) | (offense ? 0x2 : 0) | (defense ? 0x4 : 0));
}

#include "render/3d/anim.h"

namespace {
int standardchoice(const AnimWorkList* list, std::int32_t argument) {
  if (!list || list->count == 0 || argument < 0) return -1;
  // Position 7 in a list of 3 gives 1.
  return argument % list->count;
}
template <std::size_t N>
constexpr std::array<AnimChoiceRoutine, N> choices() {
  std::array<AnimChoiceRoutine, N> r{};
  for (auto& c : r) c = standardchoice;
  return r;
}
constexpr auto family0 = choices<63>();
constexpr auto family1 = choices<14>();
}  // namespace

const AnimFamily animfamilies[2] = {{63, family0.data()}, {14, family1.data()}};
