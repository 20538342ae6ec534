/*
 * Owns the ball through a play: creates its object, puts it in a player's or official's hands,
 * sends it off on a snap, toss, pass or kick, and bounces it until it rests. BALL_update drives
 * this each frame: an unheld ball is moved, collided and spun, then while the play is live the
 * hook for ballstate decides what the flight means. Holding is told by ballcarrier and ballholder,
 * not by ballstate, which is BS_DEAD for a held ball too. Launch code sets the velocity first and
 * the spin after, because the spin setup reads the direction of travel.
 */
#include "core/gamemode.h"
#include "sim/penalty.h"
#include "sim/tracking.h"
#include "sim/officials.h"
#include "sim/ball.h"

#include <algorithm>
#include <cstdlib>

#include "audio/aud.h"
#include "core/buildkind.h"
#include "core/debug.h"
#include "core/gameclock.h"
#include "core/input/ctrlconfig.h"
#include "core/random.h"
#include "core/seams/simplay_seam.h"
#include "net/netgame.h"
#include "render/2d/sprite.h"
#include "render/3d/model.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/collision.h"
#include "sim/control.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/lookat.h"
#include "sim/motion.h"
#include "sim/playeranim.h"
#include "sim/playerupdate.h"
#include "sim/playscript.h"
#include "sim/playlog.h"
#include "sim/vocab.h"
#include "sim/presentation.h"

DisplayObject* ballobject = nullptr;
DisplayObject* ballaltobject = nullptr;
DisplayObject* ballshadow = nullptr;
std::uint16_t ballstate = 0;
std::uint16_t prevballstate = 0;
// Pitch and heading swing between these limits, which setlimits puts wobbleamp either side of
// wobblecentre. BALL_update clamps to them in spiral and roll modes but not in tumble mode.
std::int16_t wobblemax[2] = {};
std::int16_t wobblemin[2] = {};
std::int16_t wobblecentre[3] = {};
std::int32_t ballprevpos[3] = {};
// Pitch, heading and roll at 4096 to a full turn. They are stored unsigned and wrap freely, so a
// comparison with the signed wobble limits has to cast to int16 first.
std::uint16_t ballangles[3] = {};
std::int16_t ballspin[3] = {};
std::int16_t wobbleamp = 0;
std::uint16_t spinmode = 0;
FieldPlayer* lasttoucher = nullptr;
FieldPlayer* lastcarrier = nullptr;
FieldPlayer* balltarget = nullptr;
FieldPlayer* passreceiver = nullptr;
std::uint8_t targetspeed = 0;
// In whole units, so users wrap it in UNITS; lossy below is a fixed-point y with 16 fraction bits.
std::int32_t goalposty = 960;
std::int32_t lossy = 0;
std::uint16_t passwhistle = 0;
std::uint16_t jarstate = 0;
// flightleft counts down to 0 while flighttime counts up, both in ticks. A test of one against the
// other therefore meets earlier than the fraction suggests: flighttime reaches half of flightleft
// after a third of the flight.
std::int16_t flightleft = 0;
std::int16_t flighttime = 0;
std::int16_t interceptbias = 0;
std::int16_t passloft = 0;

namespace {

const CollisionBox kBallBox{0, 0, -3, 3, 4};
constexpr std::uint32_t kBallFlags = DF_SHOWN | DF_GRAVITY | DF_FRICTION | DF_KEEPLANDING;  // 0x71
constexpr std::uint32_t kAlternateView = 0x200000;  // the local network player's option
constexpr std::int32_t kBallScale = 7 * 65536;
constexpr std::int32_t kSoftwareScale = 0x999A;  // 0.6: the software program's ball
constexpr std::uint32_t kSoftwareModelFlag = 0x20;

bool software() { return buildkind == BuildKind::Software; }

// The software program does not draw a held ball.
void hideheld() {
  // BALL_setstate puts DF_SHOWN back when the ball leaves the hands.
  if (software() && ballobject) ballobject->flags &= ~DF_SHOWN;
}

bool alternateview() { return (NETG_playerflags(NETG_localplayer()) & kAlternateView) != 0; }

// Dereferences ballobject, so callers test it for null first.
ObjMotion& motion() { return OBJ_motion(ballobject); }

Vector velocity() { return Vector{motion().vx, motion().vy}; }

// The distance of an offset in 4-unit steps.
std::int32_t steps(std::int32_t dx, std::int32_t dy) {
  // Dropping 4 bits before squaring and clamping the sum keeps the root's argument within 32 bits.
  // For 40 units, 2621440 >> 4 is 163840, the square >> 16 is 409600, its fixed-point root is
  // 163840, and >> 14 gives 10 steps.
  const std::int64_t x = dx >> 4, y = dy >> 4;
  const std::int64_t sq = ((x * x) >> 16) + ((y * y) >> 16);
  return FIXED_sqrt(static_cast<std::int32_t>(std::min<std::int64_t>(sq, INT32_MAX))) >> 14;
}

void setrotation() {
  if (ballobject && ballobject->classid == BALL_CLASS)
    MODEL_setrotation(ballobject, static_cast<std::int16_t>(ballangles[0]), static_cast<std::int16_t>(ballangles[1]),
                      static_cast<std::int16_t>(ballangles[2]));
}

// The limits of the wobble around its centres.
void setlimits() {
  for (int i = 0; i < 2; i++) {
    wobblemin[i] = static_cast<std::int16_t>(wobblecentre[i] - wobbleamp);
    wobblemax[i] = static_cast<std::int16_t>(wobblecentre[i] + wobbleamp);
  }
}

void restartcarryanim(FieldPlayer* p) {
  // Replays the animation he is already in, after possession has changed; a player in some other
  // animation is left to finish it.
  if (p && (p->animid == ANIM_CARRYSTAND || p->animid == ANIM_CARRYRUN)) PLYR_playanim(p, p->animid, nullptr);
}

int offensemusic(int team0, int team1) { return offenseteam == 0 ? team0 : team1; }

// Kind 19: the ball is loose, with the offense's team as the sub value.
void postloose() {
  curlogevent.kind = EVK_FUMBLE;
  curlogevent.sub = static_cast<std::uint8_t>(offenseteam);
  curlogevent.x = static_cast<std::int16_t>(ballobject->x >> 16);
  curlogevent.y = static_cast<std::int16_t>(ballobject->y >> 16);
  EVT_post();
}

void postkind(std::uint8_t kind) {
  curlogevent.kind = kind;
  EVT_post();
}

}  // namespace

// The ball is loose after a flight came down or a carrier lost it.
void BALL_makeloose() {
  ballstate = BS_LOOSE;
  balltarget = nullptr;
  PLYR_allcommand13();
  postloose();
  AUD_musicjump(offensemusic(13, 6));
  pres::CAM_setfocuscode(2);
  pres::FTXT_eventbanner(1, FTXT_BANNERTICKS);
}

const CollisionBox& BALL_box() { return kBallBox; }

// Replaces the horizontal velocity only; vz keeps its value. The heading wraps at 4096, so callers
// may pass a sum or a negative angle.
void BALL_setvelocity(std::int32_t speed, std::int32_t heading) {
  if (!ballobject) return;
  Vector v{};
  VEC_fromangle(heading & 4095, &v, speed);
  motion().vx = v.x;
  motion().vy = v.y;
}

// Builds the object with its physics, collision box and scale, and publishes it in ballobject only
// once it is ready. On failure it returns null and leaves the globals as they were. Success clears
// ballshadow, so BALL_createshadow has to come afterwards or its pointer is lost.
DisplayObject* BALL_create(DisplayLayer* layer, void* params) {
  DisplayObject* o = layer ? OBJ_create(layer, BALL_CLASS, params) : nullptr;
  if (!o) {
    errorf("BALL_create - no object for the ball\n");
    return nullptr;
  }
  o->flags = kBallFlags;
  o->x = o->y = o->z = 0;
  ObjMotion& m = OBJ_motion(o);
  m = ObjMotion{};
  m.gravity = BALL_GRAVITY;
  m.stopspeed = BALL_STOPSPEED;
  m.mass = MASS_BALL;
  o->routine = BALL_update;
  if (COLL_addobject(o, SHAPE_BALL)) COLL_setbox(o, kBallBox);
  const std::int32_t k = software() ? kSoftwareScale : kBallScale;
  const std::int32_t scale[3] = {k, k, k};
  MODEL_setrotation(o, 0, 0, 0);
  MODEL_setscalexyz(o, scale);
  if (software()) MODEL_setflags(o, kSoftwareModelFlag);
  ballaltobject = nullptr;
  if (alternateview()) {
    // The second object is created from the first one's model and needs its own scale and flags.
    // DF_HASMODEL2 is set only if that creation worked, and without it the ball carries on with
    // one object.
    ModelCreate clone{0, o, 0, 0};
    ballaltobject = OBJ_create(layer, BALL_CLASS, &clone);
    if (ballaltobject) {
      o->flags |= DF_HASMODEL2;
      MODEL_setscalexyz(ballaltobject, scale);
      if (software()) MODEL_setflags(ballaltobject, kSoftwareModelFlag);
    }
  }
  ballobject = o;
  ballstate = BS_DEAD;
  ballspin[0] = ballspin[1] = ballspin[2] = 0;
  ballcarrier = nullptr;
  ballshadow = nullptr;
  COLL_reposition(o);
  return o;
}

DisplayObject* BALL_createshadow(DisplayLayer* layer, void* params) {
  ballshadow = layer ? OBJ_create(layer, SHADOW_CLASS, params) : nullptr;
  if (!ballshadow) {
    errorf("BALL_createshadow - no sprite for the ball's shadow\n");
    return nullptr;
  }
  SPR_setlevel(ballshadow, 140);
  SPR_setcolour(ballshadow, 10, 10, 10);
  return ballshadow;
}

// Takes down whichever of the three objects exist and nulls the pointers, which is what the null
// tests in the other functions rely on. ballstate and ballcarrier are not touched.
void BALL_destroy(DisplayLayer* layer) {
  if (ballobject) {
    // Out of the collision list first: its neighbours point at it.
    if (ballobject->flags & DF_INLIST) {
      if (ballobject->collprev) ballobject->collprev->collnext = ballobject->collnext;
      if (ballobject->collnext) ballobject->collnext->collprev = ballobject->collprev;
      // If the ball was the head, the list must start at its neighbour, or the next walk would
      // begin at a destroyed object.
      if (collisionlist == ballobject) collisionlist = ballobject->collnext;
      ballobject->flags &= ~DF_INLIST;
    }
    OBJ_destroy(layer, ballobject);
  }
  if (ballaltobject) OBJ_destroy(layer, ballaltobject);
  if (ballshadow) OBJ_destroy(layer, ballshadow);
  ballobject = ballaltobject = ballshadow = nullptr;
}

// Returns the globals above to their starting values. It forgets the objects without destroying
// them, so objects still alive have to go through BALL_destroy first. ballcarrier and ballholder
// keep their values.
void BALL_reset() {
  ballobject = ballaltobject = ballshadow = nullptr;
  ballstate = prevballstate = 0;
  for (int i = 0; i < 2; i++) wobblemax[i] = wobblemin[i] = 0;
  for (int i = 0; i < 3; i++) {
    wobblecentre[i] = 0;
    ballprevpos[i] = 0;
    ballangles[i] = 0;
    ballspin[i] = 0;
  }
  wobbleamp = 0;
  spinmode = 0;
  lasttoucher = lastcarrier = balltarget = passreceiver = nullptr;
  targetspeed = 0;
  goalposty = 960;
  lossy = 0;
  passwhistle = 0;
  jarstate = 0;
  flightleft = flighttime = 0;
  interceptbias = 0;
  passloft = 0;
}

// ---- Holding ------------------------------------------------------------------

void BALL_give(FieldPlayer* player) {
  if (!player) return;
  ballcarrier = player;
  lasttoucher = nullptr;
  // Saved before the state becomes BS_DEAD, so later code can still tell how the ball was gained,
  // for instance from a pass or as a loose ball.
  prevballstate = gainstate = ballstate;
  possessionticks = 0;
  ballstate = BS_DEAD;
  if (player->bodybottom != 0 && player->model) player->model->flags &= ~DF_RULEDDOWN;
  OBJFX_release(player);
  // On a kick play, or once the play is over, he holds the ball but is not switched to the
  // carrier's role here.
  if (!(playflags & PF_KICKPLAY) && !playover) PLYR_takeballcarrier(player);
  if (ballobject && player->model) {
    ballobject->x = player->model->x;
    ballobject->y = player->model->y;
  }
  if (!pres::CAM_lockedonplayer()) pres::CAM_setbasefocus(player->model);
  if (ballobject) COLL_reposition(ballobject);
  // A passer whose script reads the coverage (command 19) gets the icons.
  if ((playflags & PF_HUMANOFFENSE) && (playflags & PF_PASSPLAY) && !(playflags & PF_ICONS) && !CTRL_keepconfigs()) {
    std::uint8_t read[4] = {};
    if (player->team < 2 && AI_getplaycommand(player->team, player->slot, 19, 0, read) >= 0) UCTL_showicons();
  }
  restartcarryanim(player);
  hideheld();
}

// Gives the ball to an official, or to nobody when null, and takes it from the carrier. Unlike
// BALL_setstate it neither records lastcarrier nor sets lossy.
void BALL_hold(FieldPlayer* official) {
  prevballstate = ballstate;
  ballholder = official;
  ballcarrier = nullptr;
  ballstate = BS_DEAD;
  if (official) pres::CAM_setbasefocus(official->model);
  hideheld();
}

// Releases the ball from whoever has it and enters the new state. The former carrier is handled
// before ballcarrier is cleared: the ball is put at his hand so that it starts from there, and he
// is kept as lastcarrier. Without a ball object the possession and state still change.
void BALL_setstate(int state) {
  const bool focusball = !pres::CAM_lockedonplayer();
  prevballstate = ballstate;
  lasttoucher = nullptr;
  FieldPlayer* former = ballcarrier;
  if (former) {
    if (former->model) {
      BALL_placeinhand(former->model);
      // While a penalty is pending, the spot recorded earlier stands.
      if (!PEN_pending()) lossy = former->model->y;
    }
    lastcarrier = former;
  }
  ballholder = nullptr;
  ballcarrier = nullptr;
  restartcarryanim(former);
  ballstate = static_cast<std::uint16_t>(state);
  if (!ballobject) return;
  ballobject->flags |= DF_SHOWN;
  if (focusball) pres::CAM_setbasefocus(ballobject);
  MDL_detach(ballobject);
  COLL_reposition(ballobject);
}

// Copies position and angles from the model's hand part. The spins are zeroed so that old flight
// spin does not turn the ball after its release; a launch must therefore set its spin after this
// call. If the part can't be located, the ball stays where it was.
void BALL_placeinhand(DisplayObject* model) {
  if (!ballobject || !model) return;
  std::int32_t position[3];
  std::uint16_t angles[3];
  if (!MDL_partworld(model, BALL_HANDPART, position, angles)) return;
  ballobject->x = position[0];
  ballobject->y = position[1];
  ballobject->z = position[2];
  for (int i = 0; i < 3; i++) {
    ballangles[i] = angles[i];
    ballspin[i] = 0;
  }
  setrotation();
  BALL_updateshadow();
}

// A carrier takes precedence over an official; with neither, the ball is left alone.
void BALL_attachtocarrier() {
  if (ballcarrier)
    BALL_placeinhand(ballcarrier->model);
  else if (ballholder)
    BALL_placeinhand(ballholder->model);
}

void BALL_updateshadow() {
  if (!ballshadow) return;
  // The shadow follows the second object when the local player's option is on and that object
  // exists. Only x and y are copied, so the shadow keeps its own height.
  const DisplayObject* shown = alternateview() && ballaltobject ? ballaltobject : ballobject;
  if (!shown) return;
  ballshadow->flags |= DF_SHOWN;
  ballshadow->x = shown->x;
  ballshadow->y = shown->y;
}

void BALL_setvisible(int on) {
  if (!ballobject) return;
  if (on)
    ballobject->flags |= DF_SHOWN;
  else
    ballobject->flags &= ~DF_SHOWN;
}

// ---- Flight ---------------------------------------------------------------------

void BALL_update(DisplayObject* object) {
  if (!object || object != ballobject) return;
  if (!ballcarrier && !ballholder) {
    const int ticks = static_cast<int>(frameticks);
    flightleft = static_cast<std::int16_t>(std::max(0, flightleft - ticks));
    flighttime = static_cast<std::int16_t>(flighttime + ticks);
    if (ballstate >= BS_PUNT && ballstate <= BS_PLACEKICK && ballstate != 8) MOTION_windpush(object, ticks);
    ballprevpos[0] = object->x;
    ballprevpos[1] = object->y;
    ballprevpos[2] = object->z;
    object->flags |= DF_COLLIDES;
    bool moving = false;
    // Flight goes in steps of at most two ticks with a collision pass after each, so 5 ticks
    // become 2, 2 and 1. One long step could carry a fast ball past a player without contact.
    for (int left = ticks; left > 0;) {
      const int n = std::min(left, 2);
      left -= n;
      if (ballcarrier || ballholder) continue;  // a contact gave it to a player
      if (MOTION_flystep(object, n) || OBJ_motion(object).vz != 0) moving = true;
      COLL_update(object);
    }
    object->flags &= ~DF_COLLIDES;
    if (moving && !ballcarrier && !ballholder && object->z < 0) {
      // Hooks for tosses and punts test for a height of exactly 0, so the ball is set on the
      // ground before BALL_bounce and the hook run.
      object->z = 0;
      playflags &= ~PF_FAIRCATCH;
      BALL_bounce();
    }
    for (int t = 0; t < ticks; t++)
      for (int i = 0; i < 3; i++) ballangles[i] = static_cast<std::uint16_t>(ballangles[i] + ballspin[i]);
    // Moving the centres comes before the clamp, so the swing is checked against limits that
    // already follow the new direction. At a limit the angle is pinned and the spin reversed,
    // which makes the nose swing back and forth.
    if (spinmode & SPIN_SPIRAL) BALL_alignspiral();
    if (spinmode & (SPIN_SPIRAL | SPIN_ROLL)) {
      for (int i = 0; i < 2; i++) {
        const std::int16_t a = static_cast<std::int16_t>(ballangles[i]);
        if (a < wobblemin[i]) {
          ballangles[i] = static_cast<std::uint16_t>(wobblemin[i]);
          ballspin[i] = static_cast<std::int16_t>(-ballspin[i]);
        } else if (a > wobblemax[i]) {
          ballangles[i] = static_cast<std::uint16_t>(wobblemax[i]);
          ballspin[i] = static_cast<std::int16_t>(-ballspin[i]);
        }
      }
    }
    setrotation();
    BALL_updateshadow();
  }
  if (playflags & PF_LIVE) {
    if (BallHook hook = BALL_hook(ballstate)) hook();
  }
}

// Keeps a spiral pointing along its path. Angles are shifted by the change in the centre instead
// of being set to it, so the current wobble offset survives. When rise equals forward speed the
// climb angle is 512 and the pitch centre is 1536 - 256 = 1280; in level flight it is 1536.
void BALL_alignspiral() {
  const Vector v = velocity();
  const std::int32_t h = FIX_octlength(v.x, v.y);
  const std::int32_t a = FIXED_atan2(motion().vz, h);
  const std::int16_t c = static_cast<std::int16_t>(1536 - a / 2);
  ballangles[0] = static_cast<std::uint16_t>(ballangles[0] + c - wobblecentre[0]);
  const std::int16_t d = static_cast<std::int16_t>(-VEC_angle(&v));
  ballangles[1] = static_cast<std::uint16_t>(ballangles[1] + d - wobblecentre[1]);
  wobblecentre[0] = c;
  wobblecentre[1] = d;
  setlimits();
}

// Starts a spiral along the current velocity, which must already be set. The wobble spin is a
// quarter of the amplitude: wobble 40 turns 10 a tick and reaches a limit after 4 ticks. With
// wobble 0 the limits equal the centre and the nose holds steady. A roll of 204 is one turn in
// about 20 ticks.
void BALL_launch(int roll, int wobble) {
  if (!ballobject) return;
  ballspin[2] = static_cast<std::int16_t>(roll);
  spinmode = static_cast<std::uint16_t>((spinmode & ~(SPIN_SPIRAL | SPIN_TUMBLE | SPIN_ROLL)) | SPIN_SPIRAL);
  const Vector v = velocity();
  const std::int32_t h = FIX_octlength(v.x, v.y);
  wobblecentre[0] = static_cast<std::int16_t>(2048 - FIXED_atan2(motion().vz, h));
  ballangles[0] = static_cast<std::uint16_t>(wobblecentre[0]);
  wobblecentre[1] = static_cast<std::int16_t>(-VEC_angle(&v));
  ballangles[1] = static_cast<std::uint16_t>(wobblecentre[1]);
  const std::uint16_t w = static_cast<std::uint16_t>(wobble);
  ballspin[0] = ballspin[1] = static_cast<std::int16_t>(w / 4);
  wobbleamp = static_cast<std::int16_t>(w);
  setlimits();
}

// Starts an end-over-end kick along the current velocity. At 163 a tick the pitch turns over in
// about 25 ticks. The zero limits do no harm because BALL_update does not clamp a tumbling ball.
void BALL_launchkick() {
  if (!ballobject) return;
  spinmode = static_cast<std::uint16_t>((spinmode & ~(SPIN_SPIRAL | SPIN_TUMBLE | SPIN_ROLL)) | SPIN_TUMBLE);
  ballspin[0] = 163;
  ballspin[1] = 0;
  ballspin[2] = 81;
  const Vector v = velocity();
  wobblecentre[0] = 0;
  ballangles[0] = 0;
  wobblecentre[1] = static_cast<std::int16_t>(-VEC_angle(&v));
  ballangles[1] = static_cast<std::uint16_t>(wobblecentre[1]);
  wobblemin[0] = wobblemin[1] = wobblemax[0] = wobblemax[1] = 0;
  wobbleamp = 0;
}

// Sets the velocity that carries the ball over the offset, with power deciding the speed.
// ballstate must be set first, since a pass uses its own formula. Take a pass with power 10 over
// 160 units straight ahead: e is 160 + 10 = 170, s is 4816, the speed is about 2.2 units a tick
// and flightleft becomes 72.
void BALL_aimat(Vector offset, int power) {
  if (!ballobject) return;
  landingspot.x = FIX_wrapadd(ballobject->x, offset.x);
  landingspot.y = FIX_wrapadd(ballobject->y, offset.y);
  const std::int64_t ox = offset.x >> 4, oy = offset.y >> 4;
  const std::int64_t sq = ((ox * ox) >> 16) + ((oy * oy) >> 16);
  std::int32_t e = FIXED_sqrt(static_cast<std::int32_t>(std::min<std::int64_t>(sq, INT32_MAX))) >> 12;
  ObjMotion& m = motion();
  // Offsets of 16 units or less stop the ball dead, which also keeps e from being 0 in the
  // divisions below. landingspot is set by then, but flightleft and flighttime keep their old
  // values.
  if (e <= 16) {
    m.vx = m.vy = m.vz = 0;
    return;
  }
  std::int32_t s;
  if (ballstate == BS_PASS) {
    e += e / 16;
    s = (((power << 9) + 384) * 7) >> 3;
  } else {
    e += e / 4;
    s = (power << 9) + 768;
  }
  m.vx = static_cast<std::int32_t>((static_cast<std::int64_t>(offset.x >> 16) * s / e) << 5);
  m.vy = static_cast<std::int32_t>((static_cast<std::int64_t>(offset.y >> 16) * s / e) << 5);
  const Vector v = velocity();
  const std::int32_t l = VEC_length(&v) >> 8;
  const std::int32_t span = VEC_length(&offset);
  // Here t is the flight in ticks with 16 fraction bits.
  const std::int32_t t = l ? static_cast<std::int32_t>(static_cast<std::int64_t>(span / l) << 8) : span;
  flightleft = static_cast<std::int16_t>(t >> 16);
  flighttime = 0;
  // The shifts come to gravity * ticks / 2, the rise that gravity cancels at mid-flight, so the
  // ball is back at its starting height when the time is up.
  m.vz = static_cast<std::int32_t>(((static_cast<std::int64_t>(m.gravity) << 4) * t >> 16) >> 5);
}

// Sends the ball from the line to the receiver, or gives it to him at once when he is under 8
// steps, about 32 units, away. The longer snap is aimed at where he will be: at 60 units, t is 15
// and T is 12 ticks, and his velocity over those 12 ticks is added to the offset.
void AI_snapball(FieldPlayer* receiver) {
  if (!ballobject || !receiver || !receiver->model) return;
  ballobject->y -= UNITS(16);
  // The snap is the ball's launch: the ticks it lay on the spot through the
  // huddle are no flight. A snap handed straight to the quarterback would
  // otherwise carry that count into his pass, where it reads as an
  // overthrow and lets any defender pick the ball off.
  flighttime = 0;
  std::int32_t dx = receiver->model->x - ballobject->x;
  std::int32_t dy = receiver->model->y - ballobject->y;
  const std::int32_t t = steps(dx, dy);
  if (t < 8) {
    BALL_give(receiver);
    PLYR_takeballcarrier(receiver);
    curlogevent.kind = EVK_SNAPTAKEN;
    curlogevent.player = PLYR_ref(receiver);
    curlogevent.x = static_cast<std::int16_t>(ballobject->x >> 16);
    curlogevent.y = static_cast<std::int16_t>(ballobject->y >> 16);
    EVT_post();
    return;
  }
  // At least 6, because t is 8 or more here, so the divisions by T can't fail.
  const std::int32_t T = t * 5 / 6;
  const ObjMotion& r = OBJ_motion(receiver->model);
  dx = FIX_wrapadd(dx, static_cast<std::int64_t>(r.vx) * T);
  dy = FIX_wrapadd(dy, static_cast<std::int64_t>(r.vy) * T);
  landingspot.x = FIX_wrapadd(ballobject->x, dx);
  landingspot.y = FIX_wrapadd(ballobject->y, dy);
  prevballstate = ballstate;
  ballstate = BS_SNAP;
  ballobject->flags |= DF_SHOWN;
  passreceiver = nullptr;
  ObjMotion& m = motion();
  m.vx = dx / T;
  m.vy = dy / T;
  // Half of gravity times the flight time brings the ball back to its starting height; the extra
  // 0x8888 adds about half a unit a tick of lift.
  m.vz = m.gravity * T / 2 + 0x8888;
  flighttime = 0;
  flightleft = static_cast<std::int16_t>(T);
  ballobject->z = UNITS(5);
  BALL_launch(204, 0);
  balltarget = receiver;
  targetspeed = static_cast<std::uint8_t>(receiver->speed & 0xFF);
  COLL_reposition(ballobject);
}

// Tosses to a moving target, leading him by his velocity over the flight. The flight takes half
// again as many ticks as there are 4-unit steps: 40 units are 10 steps and 15 ticks. A target on
// top of the ball counts as 2 steps, so T is never 0.
void AI_tossball(FieldPlayer* thrower, FieldPlayer* target) {
  (void)thrower;
  if (!ballobject || !target || !target->model) return;
  COLL_reposition(ballobject);
  std::int32_t dx = target->model->x - ballobject->x;
  std::int32_t dy = target->model->y - ballobject->y;
  std::int32_t t = steps(dx, dy);
  if (t == 0) t = 2;
  const std::int32_t T = t + t / 2;
  const ObjMotion& r = OBJ_motion(target->model);
  dx = FIX_wrapadd(dx, static_cast<std::int64_t>(r.vx) * T);
  dy = FIX_wrapadd(dy, static_cast<std::int64_t>(r.vy) * T);
  landingspot.x = FIX_wrapadd(ballobject->x, dx);
  landingspot.y = FIX_wrapadd(ballobject->y, dy);
  // Has to precede BALL_launch, because releasing the ball from a carrier overwrites its angles
  // and zeroes its spin.
  BALL_setstate(BS_TOSS);
  if (!FE_inpractice()) {
    curlogevent.kind = EVK_PITCH;
    curlogevent.player = PLYR_ref(target);
    curlogevent.x = static_cast<std::int16_t>(ballobject->x >> 16);
    curlogevent.y = static_cast<std::int16_t>(ballobject->y >> 16);
    EVT_post();
  }
  passreceiver = nullptr;
  ObjMotion& m = motion();
  m.vx = dx / T;
  m.vy = dy / T;
  m.vz = m.gravity * T / 2;
  flightleft = static_cast<std::int16_t>(T);
  BALL_launch(204, 0);
  balltarget = target;
  targetspeed = static_cast<std::uint8_t>(target->speed & 0xFF);
}

// Works out the rebound. A quarter of the vertical speed comes back, then the ball stops, starts
// to roll or takes a hop according to what speed is left. Landing at 8 units a tick with 1 unit of
// forward speed leaves a rise of 2, and 1 + 2 / 2 is below 3, so it starts rolling.
void BALL_bounce() {
  if (!ballobject) return;
  ObjMotion& m = motion();
  const std::int64_t sq = ((static_cast<std::int64_t>(m.vx) * m.vx) >> 16) + ((static_cast<std::int64_t>(m.vy) * m.vy) >> 16);
  const std::int32_t h = FIXED_sqrt(static_cast<std::int32_t>(std::min<std::int64_t>(sq, INT32_MAX)));
  m.vz = -(m.vz / 4);
  const std::int32_t avz = std::abs(m.vz);
  // Below 1/32 unit a tick the ball is brought to rest; otherwise ever smaller bounces would go
  // on. The wobble centres take the resting angles, so a later change of direction starts from how
  // it lies.
  if (h + avz / 16 < 2048) {
    m.vx = m.vy = m.vz = 0;
    for (int i = 0; i < 3; i++) {
      ballspin[i] = 0;
      wobblecentre[i] = static_cast<std::int16_t>(ballangles[i]);
    }
    spinmode = 0;
    return;
  }
  // BALL_startroll swaps the mode bits, so the chain below takes the roll branch within this same
  // bounce.
  if (h + avz / 2 < UNITS(3) && !(spinmode & SPIN_ROLL)) BALL_startroll();
  if (spinmode & SPIN_SPIRAL) {
    // A spiral's first hop costs a quarter of the forward speed and leaves it tumbling, so its
    // next hop takes the branch below.
    spinmode = static_cast<std::uint16_t>((spinmode & ~SPIN_SPIRAL) | SPIN_TUMBLE);
    m.vx -= m.vx / 4;
    m.vy -= m.vy / 4;
  } else if (spinmode & SPIN_TUMBLE) {
    const Vector v = velocity();
    const std::int32_t a = VEC_angle(&v);
    const std::int32_t c = std::max(0, (ballangles[0] & 2047) - (h >> 10));
    std::int16_t r = ballspin[2];
    r = static_cast<std::int16_t>(r - (r >> 2));
    ballspin[2] = r;
    ballspin[1] = static_cast<std::int16_t>(-(r / 2));
    // Scatters the heading by up to 113 either way, about 10 degrees.
    const std::int32_t turned = (a + static_cast<std::int32_t>(SYS_randrange(227)) - 113) & 4095;
    const std::int64_t q = (SYS_random() & 0xFFFF) | 0x4000;
    ballspin[0] = static_cast<std::int16_t>(((FIXED_cos(c) * q) >> 16) >> 10);
    // How the nose meets the ground splits the forward speed: the cosine part stays forward and
    // the sine part adds lift. A negative cosine would send the ball backward, so half the speed
    // is kept instead.
    std::int32_t t = FIX_mul(h, FIXED_cos(c));
    if (t < 0) t = h / 2;
    m.vz = m.vz / 2 + FIX_mul(h / 2, FIXED_sin(c) / 2);
    BALL_setvelocity(t, turned);
  } else if (spinmode & SPIN_ROLL) {
    const Vector v = velocity();
    // A rolling ball veers by up to 256, or 22.5 degrees, at each bounce but keeps its speed.
    const std::int32_t turned = VEC_angle(&v) + static_cast<std::int32_t>(SYS_randrange(512)) - 256;
    ballspin[2] = static_cast<std::int16_t>(-(h >> 10));
    wobbleamp = static_cast<std::int16_t>(h >> 7);
    ballangles[1] = static_cast<std::uint16_t>(ballangles[1] + turned - wobblecentre[1]);
    wobblecentre[1] = static_cast<std::int16_t>(1024 - turned);
    setlimits();
    ballspin[0] = ballspin[1] = static_cast<std::int16_t>(wobbleamp >> 3);
    BALL_setvelocity(h, turned);
  }
}

// Switches to rolling, with wobble and roll in proportion to speed. For b of 131072, 2 units a
// tick, wobbleamp is 1024, the wobble 128 a tick and the roll -128. Old centres are subtracted
// from the angles before the new ones are stored.
void BALL_startroll() {
  if (!ballobject) return;
  spinmode = static_cast<std::uint16_t>((spinmode & ~(SPIN_SPIRAL | SPIN_TUMBLE)) | SPIN_ROLL);
  const Vector v = velocity();
  const std::int32_t b = FIX_octlength(v.x, v.y);
  const std::int32_t d = FIXED_atan2(motion().vz, b);
  ballangles[0] = static_cast<std::uint16_t>(ballangles[0] - wobblecentre[0] - d / 2 + 1536);
  const std::int32_t heading = VEC_angle(&v);
  ballangles[1] = static_cast<std::uint16_t>(ballangles[1] - heading - wobblecentre[1] + 1024);
  wobblecentre[0] = 1024;
  const std::int16_t m = static_cast<std::int16_t>(b >> 7);
  wobblecentre[1] = static_cast<std::int16_t>(1024 - heading);
  wobbleamp = m;
  setlimits();
  ballspin[0] = ballspin[1] = static_cast<std::int16_t>(m >> 3);
  ballspin[2] = static_cast<std::int16_t>(-(b >> 10));
}

// ---- State hooks ------------------------------------------------------------------

BallHook BALL_hook(int state) {
  // Indexed by ballstate, so the order must match the state values. State 1 has no hook, and a
  // state outside the table yields null, which BALL_update tests for.
  static const BallHook hooks[10] = {BALL_hookdead, nullptr,       BALL_hooktoss, BALL_hookpass, BALL_hookkick,
                                     BALL_hookfreekick, BALL_hookkick, BALL_hookgoalkick, BALL_hookkick, BALL_hooktoss};
  return state >= 0 && state < 10 ? hooks[state] : nullptr;
}

void BALL_hookdead() { pres::FTXT_stoptimer(); }

void BALL_hooktoss() {
  if (!ballobject || ballobject->z != 0) return;
  BALL_makeloose();
}

// Follows a pass in the air and settles one that reaches the ground: a backward pass is loose, any
// other is incomplete. Both ways leave the pass state, so the landing is handled once.
void BALL_hookpass() {
  if (!ballobject) return;
  if (ballobject->z <= 0) {
    AUD_playeffect(26, 102, 16);
    if ((playflags & PF_TIPPED) && offenseteam == 1) AUD_musicjump(13);
    landingspot.x = LANDING_NONE;
    if (playflags & PF_BACKWARDPASS) {
      BALL_makeloose();
    } else {
      FLOW_incomplete();
      ballstate = BS_DEAD;
      AUD_musicjump(offensemusic(6, 2));
    }
    return;
  }
  // Since flightleft shrinks meanwhile, a 72-tick pass gets here at tick 30, when 42 ticks are
  // left, not at tick 54.
  if (passwhistle && flighttime >= (flightleft / 4) * 3) {
    AUD_stopeffect(28);
    passwhistle = 0;
  }
  // Preset 0 waits for a third of the flight before changing focus. Other presets change at once
  // and use code 6 for a pass landing more than 240 units beyond the scrimmage line.
  const int setting = pres::CAM_getpreset();
  if (passloft < -1 || setting == 9) return;
  if (setting == 0) {
    if (flighttime >= flightleft / 2) pres::CAM_setfocuscode(5);
  } else {
    pres::CAM_setfocuscode(landingspot.y - scrimmagey > UNITS(240) ? 6 : 5);
  }
}

void BALL_hookkick() {
  // A punt that lands untouched sends everyone after it (once).
  if (!ballobject || ballobject->z != 0 || ballstate != BS_PUNT || landingspot.x == LANDING_NONE) return;
  PLYR_allcommand13();
  landingspot.x = LANDING_NONE;
}

// Handles the change of possession in the air and the landing. A kick with down at 0 is blown dead
// at once. Otherwise possession changes as soon as the ball is 128 units past the line, is
// falling, or has reached y 800, so the receiving side already has it when the ball comes down.
void BALL_hookfreekick() {
  if (!ballobject) return;
  if (!(playflags & PF_POSSCHANGED)) {
    if (down == 0) {
      FLOW_balldead(40, 210);
      ballstate = BS_DEAD;
      return;
    }
    if (ballobject->y - scrimmagey > UNITS(128) || motion().vz < 0 || ballobject->y >= UNITS(800)) {
      if (!(FE_inpractice() && defensehidden)) FLOW_changepossession();
      playflags &= ~PF_OWNENDZONE;
    }
  }
  if (ballobject->z <= 0) {
    pres::FTXT_stoptimer();
    // Players are sent after the ball once per kick; later bounces find LANDING_NONE.
    if (landingspot.x != LANDING_NONE) {
      landingspot.x = LANDING_NONE;
      if (FE_inpractice() && defensehidden) {
        FLOW_balldead(40, 210);
        ballstate = BS_DEAD;
      } else {
        PLYR_defensepursue();
      }
    }
  }
}

// Judges a kick when it reaches the goal posts or comes to the ground first, which counts as a
// miss. While it is in the air short of goalposty nothing is decided. The playover test keeps a
// finished play from being judged again.
void BALL_hookgoalkick() {
  if (!ballobject || playover) return;
  bool good = false;
  if (ballobject->z != 0) {
    if (ballobject->y < UNITS(goalposty)) return;
    const std::int32_t ax = std::abs(ballobject->x);
    const std::int32_t z = ballobject->z;
    // The order of the tests matters. At 20 across and 60 high the kick is good; at 50 across it
    // is good only above 215, over the upright. What remains is the frame itself: 50 across and
    // 100 high hits an upright, 20 across and 50 high the crossbar.
    if (ax > UNITS(55) || z < UNITS(48)) {
      good = false;
    } else if (ax < UNITS(48) && z > UNITS(55)) {
      good = true;
    } else if (z > UNITS(215)) {
      good = true;
    } else {
      // It meets an upright or the crossbar and bounces back.
      AUD_playeffect(29, 102, 16);
      ObjMotion& m = motion();
      const std::int32_t vy = m.vy;
      m.vy = -vy;
      // Steps the ball back by one tick of its old speed, to the near side of the posts. good is
      // still false, so a kick off the frame goes on to be reported as a miss.
      ballobject->y -= vy;
      AUD_playeffect(26, 102, 16);
    }
  }
  if (good) {
    postkind(EVK_KICKGOOD);
    FLOW_flagpickup(11);
    FLOW_balldead(40, 210);
    if (offenseteam == 1) AUD_musicjump(13);
  } else {
    postkind(EVK_KICKNOGOOD);
    FLOW_flagpickup(6);
    FLOW_balldead(40, 210);
  }
}
