/*
 * Drives the eye of each game camera. A frame goes from CAM_viewcallback, or CAM_headlessframe
 * without a view, into CAM_frame, which lets the mode's update choose a target and then runs one
 * of three steps per tick: orbit, helmet eye or plain easing. CAMF_SETTLING ties the two halves
 * together: while it is set the update is kept back, and the easing clears it on arrival. The
 * remaining code switches modes, mirrors the field at a change of ends and binds the match camera
 * to its view, sharing the slots and the flow's hold count.
 */
#include "match/camera.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/fixed.h"
#include "core/gameclock.h"
#include "core/input/ctrlconfig.h"
#include "core/seams/simplay_seam.h"
#include "net/lobbywire.h"
#include "match/cameramodes.h"
#include "match/camerapresets.h"
#include "net/netgame.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "render/views.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/collision.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/officials.h"
#include "sim/playeranim.h"
#include "sim/playlog.h"
#include "sim/spots.h"
#include "sim/vocab.h"

// A free slot is null. Only cameras listed here have their view turned and their end-change step
// run by CAM_mirrorfield.
GameCamera* camslots[CAM_SLOTS] = {};
GameCamera matchcamera{};
std::uint8_t camerapreset = 0;
std::uint16_t peeryaw = 0;
DisplayObject* helmetsubject = nullptr;

namespace {

int flowhold = 0;  // ticks left of the flow's camera hold

constexpr std::int32_t units(std::int32_t u) { return u * 65536; }

// A shift of 32 or more (the tripod's hold) leaves only the sign.
std::int64_t shr(std::int64_t v, int s) { return v >> std::min(s, 63); }

// Compares before setting because CAM_viewcallback calls this every frame, while the projection
// changes only with the mode.
void setprojection(GameCamera* c) {
  if (!c->view) return;
  const std::uint16_t p = CAM_modeprojection(c->mode);
  if (c->view->projdist != p) VIEW_setprojection(c->view, p);
}

// One position axis of the easing; true when it arrived.
bool easeaxis(std::int32_t* value, std::int32_t* speed, std::int32_t target, int limitshift, int pullshift, bool minspeed) {
  // Worked in 64 bits, since the difference of two 32-bit positions can overflow 32 bits.
  const std::int64_t delta = static_cast<std::int64_t>(target) - *value;
  if (delta == 0) {
    *speed = 0;
    return true;
  }
  // The pull adds a share of the remaining way to the speed and the limit caps the speed at
  // another share, so the eye starts softly and slows near the target. With shifts 4 and 6 and 16
  // units to go, a resting axis gains a quarter unit (0x4000) in the first tick, under a cap of
  // about one unit.
  std::int64_t s = static_cast<std::int64_t>(*speed) + shr(delta, pullshift);
  const std::int64_t limit = shr(std::llabs(delta), limitshift) + 1;
  if (delta > 0 && s >= limit) s = limit;
  if (delta < 0 && -s >= limit) s = -limit;
  // Applied after the cap, so it wins close to the target, where the cap would shrink the steps. A
  // step that is then too long is caught by the sign test below.
  if (minspeed) {
    if (delta > 0 && s < 0x4000) s = 0x4000;
    if (delta < 0 && s > -0x4000) s = -0x4000;
  }
  const std::int64_t next = static_cast<std::int64_t>(*value) + s;
  const std::int64_t remaining = static_cast<std::int64_t>(target) - next;
  // A changed sign means the step went past the target; the value lands exactly on it instead of
  // swinging back.
  if (remaining == 0 || (remaining < 0) != (delta < 0)) {
    *value = target;
    *speed = 0;
    return true;
  }
  *value = static_cast<std::int32_t>(next);
  *speed = static_cast<std::int32_t>(std::clamp<std::int64_t>(s, INT32_MIN, INT32_MAX));
  return false;
}

}  // namespace

// Folds by one turn at most, which is enough for the difference of two 12-bit angles: 4000 becomes
// -96 and -3000 becomes 1096. Exactly half a turn comes out as 2048 from either side.
int CAM_foldangle(int delta) {
  if (delta > 2048) delta -= 4096;
  if (delta < -2047) delta += 4096;
  return delta;
}

int CAM_reversed(const GameCamera* camera) { return camera && camera->view ? VIEW_isreversed(camera->view) : 0; }

void CAM_clearslots() {
  camslots[0] = camslots[1] = nullptr;
  peeryaw = 0;
}

// Takes the first free slot unless the camera is met before it. With both slots held by others the
// camera gets none, yet its speeds, bounds and flags are still reset.
void CAM_register(GameCamera* camera) {
  if (!camera) return;
  for (GameCamera*& s : camslots)
    if (s == camera) break;
    else if (!s) {
      s = camera;
      break;
    }
  camera->focuscode = 0;
  camera->speed[0] = camera->speed[1] = camera->speed[2] = 0;
  camera->bounds[0] = units(-528);
  camera->bounds[1] = units(528);
  camera->bounds[2] = units(-1024);
  camera->bounds[3] = units(1024);
  camera->flags = 0;
  camera->flags2 = 0;
}

// Unlike CAM_register this leaves flags, speeds and bounds alone, so a camera already set up keeps
// its state.
void CAM_registerview(GameCamera* camera) {
  if (!camera) return;
  for (GameCamera*& s : camslots)
    if (s == camera) break;
    else if (!s) {
      s = camera;
      break;
    }
  if (camera->view) VIEW_setprojection(camera->view, CAM_modeprojection(camera->mode));
}

void CAM_unregister(GameCamera* camera) {
  for (GameCamera*& s : camslots)
    if (s == camera) s = nullptr;
}

// Writes position and target together, so the easing finds no distance left and the eye does not
// glide.
void CAM_setposition(GameCamera* camera, const std::int32_t point[3]) {
  for (int i = 0; i < 3; i++) camera->pos[i] = camera->target[i] = point[i];
}

void CAM_setangles(GameCamera* camera, const std::uint16_t angles[3]) {
  for (int i = 0; i < 3; i++) camera->angles[i] = camera->targetangles[i] = angles[i] & 4095;
}

// An unchanged target returns early and raises no flags, so a mode may set the same point every
// frame without marking the camera as moving.
void CAM_settarget(GameCamera* camera, const std::int32_t point[3]) {
  if (std::equal(point, point + 3, camera->target)) return;
  for (int i = 0; i < 3; i++) camera->target[i] = point[i];
  camera->flags |= CAMF_CHANGED | CAMF_MOVING;
}

void CAM_settargetangles(GameCamera* camera, const std::uint16_t angles[3]) {
  // Masked before the comparison, so that 4096 and 0 count as the same angle.
  const std::uint16_t masked[3] = {static_cast<std::uint16_t>(angles[0] & 4095), static_cast<std::uint16_t>(angles[1] & 4095),
                                   static_cast<std::uint16_t>(angles[2] & 4095)};
  if (std::equal(masked, masked + 3, camera->targetangles)) return;
  for (int i = 0; i < 3; i++) camera->targetangles[i] = masked[i];
  camera->flags |= CAMF_CHANGED | CAMF_MOVING;
}

void CAM_setbasefocus(GameCamera* camera, DisplayObject* object) { camera->focus = camera->basefocus = object; }
void CAM_setbasefocus(DisplayObject* object) { CAM_setbasefocus(&matchcamera, object); }

// Leaves the slot and the focus pointers as they are; giving up the slot takes CAM_unregister.
void CAM_detach(GameCamera* camera) {
  camera->flags = 0;
  camera->flags2 = 0;
  camera->mode = -1;
  camera->view = nullptr;
}

// Changes mode with a glide: the eye stays where it was and eases to the new mode's target.
// CAM_setmodesnap is the cut, with the eye placed on the target at once.
void CAM_setmode(GameCamera* camera, int tag, int mode, int parameter) {
  camera->tag = static_cast<std::uint16_t>(tag);
  camera->mode = static_cast<std::int16_t>(mode);
  camera->modeparam = static_cast<std::int16_t>(parameter);
  for (int i = 0; i < 3; i++) camera->speed[i] = camera->anglespeed[i] = 0;
  camera->flags &= static_cast<std::uint8_t>(~(CAMF_CHANGED | CAMF_FROZEN | CAMF_MOVING));
  // The old eye is saved before the mode's enter and update run, since either may move it, and is
  // put back afterwards as the start of the glide.
  std::int32_t keptpos[3];
  std::uint16_t keptangles[3];
  std::copy(camera->pos, camera->pos + 3, keptpos);
  std::copy(camera->angles, camera->angles + 3, keptangles);
  setprojection(camera);
  CAM_runenter(camera);
  CAM_runupdate(camera);
  // Set after the enter and update, so these shifts replace whatever the mode chose and hold for
  // the glide.
  for (int i = 0; i < 3; i++) {
    camera->limitshift[i] = camera->anglelimit[i] = 4;
    camera->pullshift[i] = camera->anglepull[i] = 6;
  }
  std::copy(keptpos, keptpos + 3, camera->pos);
  std::copy(keptangles, keptangles + 3, camera->angles);
  // CAMF_SETTLING stops CAM_frame from running the mode's update until the eye reaches this
  // target.
  camera->flags |= CAMF_CHANGED | CAMF_SETTLING | CAMF_MOVING;
}

void CAM_setmodesnap(GameCamera* camera, int tag, int mode, int parameter) {
  camera->tag = static_cast<std::uint16_t>(tag);
  camera->mode = static_cast<std::int16_t>(mode);
  camera->modeparam = static_cast<std::int16_t>(parameter);
  camera->flags &= static_cast<std::uint8_t>(~CAMF_FROZEN);
  camera->flags2 &= static_cast<std::uint8_t>(~CAMF2_MINSPEED);
  setprojection(camera);
  CAM_runenter(camera);
  CAM_runupdate(camera);
  std::copy(camera->target, camera->target + 3, camera->pos);
  std::copy(camera->targetangles, camera->targetangles + 3, camera->angles);
  camera->flags &= static_cast<std::uint8_t>(~(CAMF_CHANGED | CAMF_SETTLING | CAMF_MOVING));
}

void CAM_snap(GameCamera* camera) {
  // A settling camera already has its target, so the jump goes there without a fresh update.
  if (!(camera->flags & CAMF_SETTLING)) CAM_runupdate(camera);
  if (camera->flags & CAMF_FROZEN) return;
  std::copy(camera->target, camera->target + 3, camera->pos);
  std::copy(camera->targetangles, camera->targetangles + 3, camera->angles);
  if (camera->flags2 & CAMF2_EYE) camera->distance = camera->modeword[0];
  // Runs again from the new eye position, so a target that depends on it is up to date for the
  // next easing step.
  CAM_runupdate(camera);
  camera->flags &= static_cast<std::uint8_t>(~(CAMF_SETTLING | CAMF_MOVING));
}

void CAM_easestep(GameCamera* camera) {
  GameCamera& c = *camera;
  // A clamped axis loses its speed.
  for (int i = 0; i < 2; i++) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow; crossed bounds pin the axis to its minimum.
    const std::int32_t clamped = std::clamp(c.target[i], c.bounds[2 * i], std::max(c.bounds[2 * i], c.bounds[2 * i + 1]));
    if (clamped != c.target[i]) {
      c.target[i] = clamped;
      c.speed[i] = 0;
    }
  }
  // Keeps the eye's target at least 20 units above the field, whatever the mode asked for.
  if (c.target[2] < units(20)) {
    c.target[2] = units(20);
    c.speed[2] = 0;
  }
  int done = 0;
  if (std::equal(c.pos, c.pos + 3, c.target)) {
    done += 3;
  } else {
    const bool minspeed = c.flags2 & CAMF2_MINSPEED;
    for (int i = 2; i >= 0; i--)
      if (easeaxis(&c.pos[i], &c.speed[i], c.target[i], c.limitshift[i], c.pullshift[i], minspeed)) done++;
  }
  if (std::equal(c.angles, c.angles + 3, c.targetangles)) {
    done += 3;
  } else {
    for (int i = 2; i >= 0; i--)
      if (CAM_easeangle(&c.angles[i], &c.anglespeed[i], c.targetangles[i], c.anglelimit[i], c.anglepull[i])) done++;
  }
  // Three position axes and three angles must all have arrived. With five done the camera still
  // counts as settling and the mode's update stays back.
  if (done == 6) c.flags &= static_cast<std::uint8_t>(~(CAMF_SETTLING | CAMF_MOVING));
}

int CAM_easeangle(std::uint16_t* angle, std::int16_t* speed, std::uint16_t target, int limitshift, int pullshift) {
  target &= 4095;
  // Folding picks the shorter way round: from 4090 to 10 the raw difference is -4080 but the turn
  // is +16, through 0.
  const int delta = CAM_foldangle(static_cast<int>(target) - (*angle & 4095));
  if (delta == 0) {
    *angle = target;
    *speed = 0;
    return 1;
  }
  int s = *speed;
  if (delta < 0) {
    // The added 1 gives a step even when the shift yields 0, so a small difference cannot stall.
    // Negating delta first makes both directions turn at the same rate.
    s -= static_cast<int>(shr(-delta, pullshift)) + 1;
    const int limit = static_cast<int>(shr(-delta, limitshift));
    if (-s >= limit) s = -(limit + 1);
  } else {
    s += static_cast<int>(shr(delta, pullshift)) + 1;
    const int limit = static_cast<int>(shr(delta, limitshift));
    if (s >= limit) s = limit + 1;
  }
  *angle = static_cast<std::uint16_t>((*angle + s) & 4095);
  const int after = CAM_foldangle(static_cast<int>(target) - *angle);
  if (after == 0 || (after < 0) != (delta < 0)) {
    *angle = target;
    *speed = 0;
    return 1;
  }
  *speed = static_cast<std::int16_t>(s);
  return 0;
}

int CAM_easevalue(std::int32_t* value, std::int32_t* speed, std::int32_t target, int limitshift, int pullshift) {
  return easeaxis(value, speed, target, limitshift, pullshift, false) ? 1 : 0;
}

// The speed lives only inside the call, so callers keep nothing but the point between ticks.
void CAM_easevector(std::int32_t point[3], const std::int32_t target[3], int limitshift, int pullshift) {
  std::int32_t speed = 0;
  for (int i = 0; i < 3; i++)
    if (easeaxis(&point[i], &speed, target[i], limitshift, pullshift, false)) speed = 0;
}

void CAM_orbitpoint(std::int32_t out[3], const std::int32_t centre[3], std::int32_t distance, const std::uint16_t angles[3],
                    int reversed) {
  // The eye lies `distance` from the centre, back along the view direction
  // given by pitch (0 straight down, 1024 level) and yaw.
  const std::int64_t d = distance;
  const std::int64_t sp = FIXED_sin(angles[0]), cp = FIXED_cos(angles[0]);
  const std::int64_t sy = FIXED_sin(angles[2]), cy = FIXED_cos(angles[2]);
  const std::int64_t flat = (d * sp) >> 16;
  const int s = reversed ? 1 : -1;
  out[0] = static_cast<std::int32_t>(centre[0] + s * ((flat * sy) >> 16));
  out[1] = static_cast<std::int32_t>(centre[1] + s * ((flat * cy) >> 16));
  out[2] = static_cast<std::int32_t>(centre[2] - ((d * cp) >> 16));
}

// Takes 16.16 coordinates but returns whole units: sides of 30 and 40 units give 50, not 50 *
// 65536. Fractions are dropped before squaring.
std::int32_t CAM_hypot(std::int32_t x, std::int32_t y) {
  const std::int64_t a = x >> 16, b = y >> 16;
  const std::uint64_t sq = static_cast<std::uint64_t>(a * a + b * b);
  // Integer square root, rounded down, one bit at a time.
  std::uint64_t root = 0;
  for (int bit = 31; bit >= 0; bit--) {
    // Tries each bit from the top and keeps it when the square still fits. The largest trial is
    // below 2^32, so its square fits 64 bits.
    const std::uint64_t trial = root | (1ull << bit);
    if (trial * trial <= sq) root = trial;
  }
  return static_cast<std::int32_t>(root);
}

void CAM_orbitstep(GameCamera* camera) {
  GameCamera& c = *camera;
  const int speed = c.anglespeed[2];
  const int yaw = c.angles[2] + speed;
  // Left unfolded on purpose: the sign of the speed decides the direction, so a turn can go the
  // long way or run past 4095. From 1000 at speed 32 to 3048 it ends on the 64th tick.
  const int difference = static_cast<int>(c.targetangles[2]) - yaw;
  if (speed == 0 || difference == 0 || (difference < 0) != (speed < 0)) {
    c.angles[2] = c.targetangles[2];
    c.anglespeed[2] = 0;
    c.flags &= static_cast<std::uint8_t>(~CAMF_ORBIT);
  } else {
    c.angles[2] = static_cast<std::uint16_t>(yaw & 0xFFFF);
  }
  // Without a focus only the yaw turns and the eye stays in place.
  if (!c.focus) return;
  // Adds about a quarter turn, so cosine and sine below give the same circle as CAM_orbitpoint at
  // level pitch: at yaw 0 the eye lies at lower y than the focus, or higher when reversed. The
  // mask folds a yaw that ran past a full turn.
  const std::int32_t a = (c.angles[2] + 1023) & 4095;
  const std::int64_t dc = (static_cast<std::int64_t>(c.distance) * FIXED_cos(a)) >> 16;
  const std::int64_t ds = (static_cast<std::int64_t>(c.distance) * FIXED_sin(a)) >> 16;
  std::int64_t x, y;
  if (CAM_reversed(camera)) {
    x = c.focus->x - dc;
    y = c.focus->y + ds;
  } else {
    x = c.focus->x + dc;
    y = c.focus->y - ds;
  }
  c.pos[0] = static_cast<std::int32_t>(x);
  c.pos[1] = static_cast<std::int32_t>(std::clamp<std::int64_t>(y, c.bounds[2], std::max(c.bounds[2], c.bounds[3])));
}

void CAM_eyestep(GameCamera* camera) {
  GameCamera& c = *camera;
  // The z speed serves as the speed of the distance here, because this step computes the position
  // from target, distance and angles instead of easing it.
  std::int32_t dspeed = c.speed[2];
  CAM_easevalue(&c.distance, &dspeed, c.modeword[0], c.limitshift[2], c.pullshift[2]);
  c.speed[2] = dspeed;
  for (int i = 0; i < 3; i++)
    CAM_easeangle(&c.angles[i], &c.anglespeed[i], c.targetangles[i], c.anglelimit[i], c.anglepull[i]);
  const std::int64_t s = CAM_reversed(camera) ? 1 : -1;
  const std::int64_t d = c.distance;
  const std::int64_t sp = FIXED_sin(c.angles[0]), cp = FIXED_cos(c.angles[0]);
  const std::int64_t sy = FIXED_sin(c.angles[2]), cy = FIXED_cos(c.angles[2]);
  c.pos[0] = static_cast<std::int32_t>(c.target[0] + s * ((((d * sp) >> 16) * sy) >> 16));
  c.pos[1] = static_cast<std::int32_t>(c.target[1] + s * ((((d * sp) >> 16) * cy) >> 16));
  c.pos[2] = static_cast<std::int32_t>(c.target[2] - ((d * cp) >> 16));
  // Cleared every tick, arrived or not, so the mode's update runs again next frame and the eye
  // keeps following its subject.
  c.flags &= static_cast<std::uint8_t>(~(CAMF_SETTLING | CAMF_MOVING));
}

// One camera frame, view or not: the mode's update (unless the flow's hold
// or the settling keeps it back) and the easing, once per tick.
void CAM_frame(GameCamera* camera) {
  if (!camera) return;
  // Lasts one frame only: the flag has to be raised again in the mode's update, before the easing
  // below reads it.
  camera->flags2 &= static_cast<std::uint8_t>(~CAMF2_MINSPEED);
  // Read before the countdown, so the frame that uses up the hold is still held. A hold of 5 with
  // 3 ticks a frame covers two frames; the third runs the update.
  const bool held = camera == &matchcamera && flowhold > 0;
  if (held) flowhold = std::max(0, flowhold - static_cast<int>(frameticks));
  if (!held && !(camera->flags & CAMF_SETTLING)) CAM_runupdate(camera);
  if (!(camera->flags & CAMF_FROZEN)) {
    const int ticks = frameticks;
    for (int t = 0; t < ticks; t++) {
      // Tested per tick, so when an orbit turn ends in mid-frame the remaining ticks go to the
      // other easing.
      if (camera->flags & CAMF_ORBIT) CAM_orbitstep(camera);
      else if (camera->flags2 & CAMF2_EYE) CAM_eyestep(camera);
      else CAM_easestep(camera);
    }
    camera->flags &= static_cast<std::uint8_t>(~CAMF_CHANGED);
  }
}

void CAM_viewcallback(View* view) {
  if (!view || !view->cameradata) return;
  GameCamera* camera = static_cast<GameCamera*>(view->cameradata);
  CAM_frame(camera);
  // An orbit turn can leave the stored yaw above 4095, so the view gets a masked copy.
  const std::uint16_t angles[3] = {static_cast<std::uint16_t>(camera->angles[0] & 4095),
                                   static_cast<std::uint16_t>(camera->angles[1] & 4095),
                                   static_cast<std::uint16_t>(camera->angles[2] & 4095)};
  VIEW_setangles(view, angles);
  VIEW_setposition(view, camera->pos);
  setprojection(camera);
  if (!CTRL_keepconfigs() && !NETG_ishost(0) && LOBBY_checkpeers()) CAM_sendyaw(&matchcamera);
}

void CAM_headlessframe() {
  if (!matchcamera.view && matchcamera.mode >= 0) CAM_frame(&matchcamera);
}

// Turns the field half a turn about its centre by negating x and y: a player at (100, -300) facing
// 512 ends at (-100, 300) facing 2560. Calling it twice restores the positions. The views are
// reversed as well, so the picture follows the new ends.
void CAM_mirrorfield() {
  if (NETG_ishost(1)) LOBBY_sendbyte(2);
  curlogevent.kind = EVK_ENDSCHANGED;
  EVT_post();
  // A body is turned once even when two lists name it.
  std::vector<DisplayObject*> turned;
  // Returns true only the first time it meets a body, which also keeps a player's facing from
  // being turned twice.
  auto negate = [&](DisplayObject* m) {
    if (!m || std::find(turned.begin(), turned.end(), m) != turned.end()) return false;
    turned.push_back(m);
    m->x = -m->x;
    m->y = -m->y;
    ObjMotion& v = OBJ_motion(m);
    v.vx = -v.vx;
    v.vy = -v.vy;
    return true;
  };
  for (FieldPlayer* p = playerlist; p; p = p->next)
    if (negate(p->model)) PLYR_setfacing(p, PLYR_getfacing(p) + 2048);
  negate(ballobject);
  // The marker for no landing spot must stay as it is; negated, it would pass for a real place.
  if (landingspot.x != LANDING_NONE) {
    landingspot.x = -landingspot.x;
    landingspot.y = -landingspot.y;
  }
  scrimmagex = -scrimmagex;
  scrimmagey = -scrimmagey;
  linetogain = -linetogain;
  for (FieldPlayer* p : extraplayers)
    if (p) negate(p->model);
  FLOW_facechaincrew();
  // The officials' records turn with them: the spots they walk to, the
  // chain crew's stations and the markers on the field.
  for (int k = 0; k < 4; k++)
    if (FieldPlayer* o = extraplayers[k]) {
      std::int32_t tx = 0, ty = 0;
      AI_targetspot(o, &tx, &ty);
      AI_settargetspot(o, nullptr, -tx, -ty);
    }
  for (std::int32_t& c : chainpositions) c = -c;
  downmarkerx = -downmarkerx;
  downmarkery = -downmarkery;
  // The practice marker stands on the field as well; the practice spot
  // words stay as they are (match/practiceframe.h says why).
  for (DisplayObject* m : {downmarker, flagobject, practicemarker})
    if (m) {
      m->x = -m->x;
      m->y = -m->y;
    }
  // Left until positions, facings and the line of scrimmage have been turned, so both calls see
  // the finished field.
  if (!turned.empty()) {
    COLL_sortlist();
    AI_restartall(playerlist);
  }
  CAM_setbasefocus(&matchcamera, ballobject);
  for (GameCamera* c : camslots) {
    if (!c) continue;
    if (c->view) {
      if (VIEW_isreversed(c->view)) VIEW_clearreversed(c->view);
      else VIEW_setreversed(c->view);
    }
    CAM_runends(c);
  }
}

void CAM_matchstart(View* view, DisplayObject* ball, int preset) {
  flowhold = 0;
  CAM_clearslots();
  // Reset first, then registered, then given its preset: CAM_register clears flags and speeds, and
  // would wipe what CAM_setpreset had set if it came later.
  matchcamera = GameCamera{};
  matchcamera.view = view;
  CAM_setbasefocus(&matchcamera, ball);
  if (view) VIEW_setcamera(view, CAM_viewcallback, &matchcamera);
  CAM_register(&matchcamera);
  CAM_setpreset(&matchcamera, preset);
}

void CAM_matchend() {
  // Lets go of the view only while this camera still drives it, as another may have taken it over.
  // This must precede CAM_detach, which forgets the view.
  if (View* view = matchcamera.view; view && view->cameradata == &matchcamera) VIEW_clearcamera(view);
  CAM_unregister(&matchcamera);
  CAM_detach(&matchcamera);
}

void CAM_startflowhold(int ticks) { flowhold = std::max(0, ticks); }

int CAM_holding() { return flowhold > 0 ? 1 : 0; }

// Does not touch the view itself, and the reset forgets it, so CAM_matchend has to run first when
// a view is still bound.
void CAM_shutdown() {
  flowhold = 0;
  camerasettings[0] = camerasettings[1] = 0;
  CAM_clearslots();
  matchcamera = GameCamera{};
  camerapreset = 0;
  helmetsubject = nullptr;
  CAM_modesshutdown();
}
