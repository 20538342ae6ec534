#include "sim/ball.h"

#include "sim/collision.h"
#include "sim/fieldplayer.h"
#include "sim/vocab.h"

DisplayObject* ballobject = nullptr;
DisplayObject* ballaltobject = nullptr;
DisplayObject* ballshadow = nullptr;
std::uint16_t ballstate = 0;
std::uint16_t prevballstate = 0;
std::int16_t wobblemax[2] = {};
std::int16_t wobblemin[2] = {};
std::int16_t wobblecentre[3] = {};
std::int32_t ballprevpos[3] = {};
std::uint16_t ballangles[3] = {};
std::int16_t ballspin[3] = {};
std::int16_t wobbleamp = 0;
std::uint16_t spinmode = 0;
FieldPlayer* lasttoucher = nullptr;
FieldPlayer* lastcarrier = nullptr;
FieldPlayer* balltarget = nullptr;
FieldPlayer* passreceiver = nullptr;
std::uint8_t targetspeed = 0;
std::int32_t goalposty = 960;
std::int32_t lossy = 0;
std::uint16_t passwhistle = 0;
std::uint16_t jarstate = 0;
std::int16_t flightleft = 0;
std::int16_t flighttime = 0;
std::int16_t interceptbias = 0;
std::int16_t passloft = 0;

namespace {
const CollisionBox kBallBox{0, 0, -3, 3, 4};
}

const CollisionBox& BALL_box() { return kBallBox; }

DisplayObject* BALL_create(DisplayLayer*, void*) { return nullptr; }
DisplayObject* BALL_createshadow(DisplayLayer*, void*) { return nullptr; }
void BALL_destroy(DisplayLayer*) {}
void BALL_reset() {
  ballobject = ballaltobject = ballshadow = nullptr;
  ballstate = prevballstate = 0;
  passreceiver = balltarget = lasttoucher = lastcarrier = nullptr;
}

void BALL_give(FieldPlayer* player) {
  ballcarrier = player;
  ballstate = BS_DEAD;
}
void BALL_hold(FieldPlayer* official) {
  ballholder = official;
  ballcarrier = nullptr;
  ballstate = BS_DEAD;
}
void BALL_setstate(int state) {
  ballcarrier = nullptr;
  ballholder = nullptr;
  ballstate = static_cast<std::uint16_t>(state);
}
void BALL_placeinhand(DisplayObject*) {}
void BALL_attachtocarrier() {}
void BALL_updateshadow() {}
void BALL_setvisible(int) {}
void BALL_update(DisplayObject*) {}
void BALL_alignspiral() {}
void BALL_launch(int, int) {}
void BALL_launchkick() {}
void BALL_aimat(Vector, int) {}
void BALL_bounce() {}
void BALL_startroll() {}
void AI_snapball(FieldPlayer*) {}
void AI_tossball(FieldPlayer*, FieldPlayer*) {}
BallHook BALL_hook(int) { return nullptr; }
void BALL_hookdead() {}
void BALL_hooktoss() {}
void BALL_hookpass() {}
void BALL_hookkick() {}
void BALL_hookfreekick() {}
void BALL_hookgoalkick() {}
