#include "core/seams/fieldplayer_seam.h"

#include "league/matchteam.h"

namespace {
FieldPlayer players[2][11];
UniformDress dresses[2][11];
bool injured[2][ROSTER_SLOTS] = {};
}  // namespace

FieldPlayer* PLYR_get(int team, int f) {
  if ((team != 0 && team != 1) || f < 0 || f > 10) return nullptr;
  FieldPlayer* p = &players[team][f];
  p->team = static_cast<std::uint8_t>(team);
  p->fieldposition = static_cast<std::uint8_t>(f);
  return p;
}

void COLL_setlinemanbox(FieldPlayer* player) {
  if (player) player->linemanbox = true;
}

void AI_getplayerboosted(int team, int f) {
  if (FieldPlayer* p = PLYR_get(team, f)) p->boosted++;
}

void MDL_applyuniform(FieldPlayer* player, const UniformDress& dress) {
  if (player) dresses[player->team & 1][player->fieldposition % 11] = dress;
}

UniformDress MDLSEAM_dress(int team, int f) {
  return (team == 0 || team == 1) && f >= 0 && f <= 10 ? dresses[team][f] : UniformDress{};
}

int INJ_canplay(int team, int slot) {
  if ((team != 0 && team != 1) || slot < 0 || slot >= ROSTER_SLOTS) return 1;
  return injured[team][slot] ? 0 : 1;
}

void INJ_loadteaminjuries() {
  for (MatchTeam& t : matchteams)
    for (InjurySlot& s : t.injuries) s = InjurySlot{};
}

void INJSEAM_setinjured(int team, int slot, bool on) {
  if ((team == 0 || team == 1) && slot >= 0 && slot < ROSTER_SLOTS) injured[team][slot] = on;
}

void FIELDSEAM_reset() {
  for (auto& t : players)
    for (FieldPlayer& p : t) p = FieldPlayer{};
  for (auto& t : dresses)
    for (UniformDress& d : t) d = UniformDress{};
  for (auto& t : injured)
    for (bool& b : t) b = false;
}
