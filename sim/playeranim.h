// Animations and facing of a field player's model, and the pad-rumble hook.
// The model is an animated model (object class 7), an animated sprite
// (class 6) or a 3D model (class 8); the facing reads the right one. Facing
// 0 points along +y, the offense's attack, 1024 along +x.
#pragma once

#include <cstdint>

struct FieldPlayer;
struct DisplayObject;

// What a player's animation start hands to the sequence's choice routine:
// the player, a 32-bit parameter, the mirror word (1 the mirrored variant,
// 0 the plain one, -1 either) and three words set to -1.
struct AnimRequest {
  FieldPlayer* player = nullptr;
  std::int32_t parameter = 0;
  std::int16_t mirror = -1;
  std::int16_t words[3] = {-1, -1, -1};
};

// The argument the field players give the animation layer when they start
// a sequence: ANIMARG_REQUEST | team x 256 + slot. While the start runs, a
// sequence's choice routine gets the request itself from
// PLYR_choicesubject (null for any other argument).
inline constexpr std::int32_t ANIMARG_REQUEST = 0x40000000;
const AnimRequest* PLYR_choicesubject(std::int32_t argument);

// 1 when the model is locked (the running animation plays to its end);
// otherwise clears the four event marks and starts sequence `id` with the
// request (null: the player's default request): 0 started (the id becomes
// `animid`), 3 refused. Also what switches a player back to the run (47):
// the busy bit stays.
int PLYR_playanim(FieldPlayer* player, int id, const AnimRequest* request);
// As PLYR_playanim, and a start clears the busy bit.
int PLYR_startanim(FieldPlayer* player, int id, const AnimRequest* request);
// A still frame: 0 when locked, else 1.
int PLYR_setpose(FieldPlayer* player, int frame);
// 1 while the running animation is a rest (8, 46, 54).
int PLYR_animisrest(const FieldPlayer* player);

int PLYR_getfacing(const FieldPlayer* player);
// The facing as one of 8 sectors around multiples of 512.
int PLYR_getsector(const FieldPlayer* player);
void PLYR_setfacing(FieldPlayer* player, int angle);
int PLYR_getnodefacing(const DisplayObject* model);
void PLYR_setnodefacing(DisplayObject* model, int angle);
// ((main view's yaw - facing + 1024) & 4095) in radians.
float PLYR_camfacingradians(const FieldPlayer* player);

// The input device of a controller slot, which pad effects go to (-1 for
// no slot).
int PLYR_paddevice(int slot);
// A human's pad rumble (the pad-effect hook does nothing here).
void PLYR_padrumble(FieldPlayer* player, int strength, int length);
