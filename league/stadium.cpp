/*
 * Turns a stadium id into its home team, the variant in force and a climate adjustment, and copies
 * one of three scene rows into the shared scene values. The lookups check their range and answer 0
 * or null outside it, and STAD_setup then leaves the current scene as it was.
 */
#include "league/stadium.h"

#include "core/gamemode.h"

std::uint16_t stadiumscene[STAD_SCENEVALUES] = {};

namespace {

constexpr std::uint16_t kScenes[3][STAD_SCENEVALUES] = {
    {1, 768, 768, 768, 256, 256, 256},
    {3, 256, 1621, 2986, 192, 160, 256},
    {1, 256, 256, 256, 368, 256, 256},
};
constexpr std::uint8_t kLeagueHomes[30] = {5,  12, 24, 2,  20, 0,  1,  9,  3,  17, 19, 8,  15, 7,  10,
                                           29, 21, 26, 14, 16, 22, 11, 28, 23, 6,  13, 27, 4,  18, 25};
constexpr std::uint8_t kSpecialHomes[10] = {95, 48, 42, 106, 30, 58, 105, 10, 80, 53};
constexpr int kPractice = 11;
constexpr int kSnow = 3;

}  // namespace

const std::uint16_t* STAD_sceneentry(int entry) { return entry >= 0 && entry < 3 ? kScenes[entry] : nullptr; }

void STAD_setup(int entry) {
  const std::uint16_t* s = STAD_sceneentry(entry);
  if (!s) return;
  for (int i = 0; i < STAD_SCENEVALUES; i++) stadiumscene[i] = s[i];
}

int STAD_hometeam(int id) {
  if (id == STAD_NONE) return 0;
  // Night id 45 becomes 5, whose home is team 0; night id 70 becomes 30 and reads the special
  // table, giving 95.
  if (id >= 40 && id < 80) id -= 40;
  if (id >= 0 && id < 30) return kLeagueHomes[id];
  if (id >= 30 && id < 40) return kSpecialHomes[id - 30];
  return 0;
}

int STAD_current() {
  const int id = matchstadium;
  if (FE_gamemode == kPractice) return id;
  // Night is tested before snow, so a snowy night game uses the night id.
  if (matchnight) return id + 40;
  if (matchweather == kSnow) return id + 80;
  return id;
}

int PRE_climateadjust(int stadium) {
  static constexpr std::int8_t kTable[40] = {4,  0, -1, -2, 0,  -2, -1, 2, -3, 0,  -3, 0, 2, 0, 3, 0, -2, 0, -1, -1,
                                             1, -1, -1, 0,  3,  1,  0,  2, 0,  -1, 4,  1, 0, 2, -1, 0, 2, 2, -1, 2};
  return stadium >= 0 && stadium < 40 ? kTable[stadium] : 0;
}
