// Stand-in: services of the field players that their own modules do not
// offer yet: the lineman collision box, a model's dress
// (the uniforms of the set-up subsystem), and the injury queries.
#pragma once

#include <cstdint>
#include <string>

struct FieldPlayer;

// Sets the player's first collision box to the lineman box.
void COLL_setlinemanbox(FieldPlayer* player);

// A model's dress: display name, skin variant, model kind, height, weight,
// jersey number, tint byte.
struct UniformDress {
  std::string surname;
  int variant = 0, kind = 0, height = 0, weight = 0, jersey = 0, tint = 0;
};
void MDL_applyuniform(FieldPlayer* player, const UniformDress& dress);

// Tests: the last dress given to a field player, whether he got the
// lineman box; clear everything.
UniformDress MDLSEAM_dress(int team, int slot);
bool FIELDSEAM_linemanbox(int team, int slot);
void FIELDSEAM_reset();
