// Stand-in: the field players of the play simulation (not built yet): the
// fields of a field player that the league model fills when it seats a
// player, his model's dress (the uniforms of the set-up subsystem), the
// lineman collision box, the Arcade boost, and the injury queries.
#pragma once

#include <cstdint>
#include <string>

struct FieldPlayer {
  std::uint8_t team = 0;
  std::uint8_t fieldposition = 0;
  std::uint8_t slotcode = 0;  // code of the formation slot he stands in
  std::uint8_t position = 0;
  std::uint8_t weight = 0, height = 0;
  std::uint8_t str = 0, agi = 0;
  std::uint16_t spd = 0, acc = 0;
  std::uint8_t awr = 0, cth = 0, car = 0, thp = 0, tha = 0, kpw = 0, kac = 0, btk = 0, tak = 0, imp = 0, pbk = 0,
               rbk = 0, inj = 0, hnd = 0;
  int modelweight = 0;   // the model's weight value
  bool linemanbox = false;
  int boosted = 0;       // Arcade boosts applied
};

// Field player (team 0/1, field position 0-10), or null.
FieldPlayer* PLYR_get(int team, int fieldposition);
// Sets the player's first collision box to the lineman box.
void COLL_setlinemanbox(FieldPlayer* player);
// Arcade style: raises some ratings of one player.
void AI_getplayerboosted(int team, int fieldposition);

// A model's dress: display name, skin variant, model kind, height, weight,
// jersey number, tint byte.
struct UniformDress {
  std::string surname;
  int variant = 0, kind = 0, height = 0, weight = 0, jersey = 0, tint = 0;
};
void MDL_applyuniform(FieldPlayer* player, const UniformDress& dress);
// Tests: the last dress given to a field player.
UniformDress MDLSEAM_dress(int team, int fieldposition);

// Injuries: 1 when the player at a roster slot may play.
int INJ_canplay(int team, int slot);
// Fills the four injury slots of both match teams from the season list
// (the stand-in has no list: every slot stays empty).
void INJ_loadteaminjuries();
// Tests: mark a roster slot injured; clear everything.
void INJSEAM_setinjured(int team, int slot, bool injured);
void FIELDSEAM_reset();
