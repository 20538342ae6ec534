/*
 * Turns a wanted heading into a player's velocity, facing and animation for the frame. PLYR_run
 * and PLYR_runturn note the heading through beginstep, may stop there for a held player, then
 * derive a top speed and an acceleration from his ratings and hand a thrust to PLYR_accelerate,
 * which updates the velocity in the model's ObjMotion. The body is normally turned after that,
 * since the angle that picks the animation is measured against the new motion. PLYR_impulse and
 * PLYR_jump change the velocity directly, outside that law. Angles run 0-4095 for a full circle.
 */
#include "sim/penalty.h"
#include "sim/tracking.h"
#include "sim/officials.h"
#include "sim/running.h"

#include <algorithm>
#include <cstdlib>

#include "core/gameclock.h"
#include "core/random.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "render/objmotion.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/motion.h"
#include "sim/playeranim.h"
#include "sim/playai.h"
#include "sim/playerupdate.h"
#include "sim/vocab.h"

namespace {

constexpr std::int32_t kBaseSpeed = 108789;  // top speed of a rating of -40
// Reached in full at footing 65536 and agility 192 outside arcade style: (192 + 320) * 128 =
// 65536, a factor of 1.0.
constexpr std::int32_t kBaseAccel = 5957;

int ticks() { return static_cast<int>(frameticks); }

// A long run wears the carrier's speed down, one point at a time, to -140;
// slower once the ball is past the line, slower still when the chasing
// defender has fallen behind.
void wearcarrier(FieldPlayer* p) {
  if (p != ballcarrier || (playflags & PF_SCRIPTEDRUNNER)) return;
  std::uint32_t n = (playflags & PF_PASTLINE) && down != -1 ? 20 : 10;
  const FieldPlayer* chaser = AI_pursuer();
  // Widened to 64 bits so that the subtraction cannot wrap.
  if (chaser && chaser->model &&
      static_cast<std::int64_t>(chaser->model->y) < static_cast<std::int64_t>(p->model->y) - UNITS(80))
    n *= 2;
  // The random number is drawn before the floor is tested, so a carrier already at -140 still uses
  // one draw per tick.
  for (int t = 0; t < ticks(); t++)
    if (SYS_randrange(n) == 0 && p->speed > -140) p->speed--;
}

// The start both steps share: the heading is noted, a carrier heading
// back gives up his forward progress and a long run wears him; returns
// the speed base of the step.
std::int32_t beginstep(FieldPlayer* p, int heading) {
  p->heading = static_cast<std::int16_t>(heading);
  p->flags &= ~PL_MOVEANIM;
  if (p == ballcarrier && heading >= 1025 && heading <= 3071) PLYR_carrierbackwards();
  // Read before the wear, so a point lost now slows him from the next step on.
  const std::int32_t h = p->speed;
  wearcarrier(p);
  return h;
}

// A defender held by blockers only notes where he wants to go.
bool heldback(FieldPlayer* p, int heading) {
  if (p->blockers == 0) return false;
  p->heldheading = static_cast<std::int16_t>(heading);
  return true;
}

int motionangle(const FieldPlayer* p) {
  const ObjMotion& m = OBJ_motion(p->model);
  const Vector v{m.vx, m.vy};
  return VEC_angle(&v);
}

// The angle between his facing and his motion.
int facingoff(const FieldPlayer* p) { return (PLYR_getfacing(p) - motionangle(p)) & 4095; }

void notemoving(FieldPlayer* p) {
  // The cap keeps the sum inside the 16-bit field, which would otherwise wrap to a small count on
  // a long run.
  const int t = std::min<int>(65520, p->runticks + ticks());
  p->runticks = static_cast<std::uint16_t>(t);
}

// A rating of 0 gives 40 * 128 + 108789 = 113909; arcade style adds 5120 to that.
std::int32_t topspeed(std::int32_t h) { return (h + (gamestyle == STYLE_ARCADE ? 80 : 40)) * 128 + kBaseSpeed; }

std::int32_t acceleration(int agility) {
  const std::int64_t grip = static_cast<std::int64_t>(footing) * kBaseAccel / 65536;
  const std::int64_t a = (agility + (gamestyle == STYLE_ARCADE ? 416 : 320)) * 128;
  return static_cast<std::int32_t>(grip * a / 65536);
}

bool computer(const FieldPlayer* p) { return !(p->controller & CTL_HUMAN); }

// Turns the body toward `target`: at once when it is less than 512 away,
// else by at most half of min(ticks, 6) x (agility / 4 + 113).
void turnbody(FieldPlayer* p, int target) {
  const int facing = PLYR_getfacing(p);
  const int diff = FIX_turn(facing, target);
  if (std::abs(diff) < 512) {
    PLYR_setfacing(p, target);
    return;
  }
  // With agility 160 and 2 ticks the step is 2 * (40 + 113) / 2 = 153.
  const int step = std::min(ticks(), 6) * (p->agility / 4 + 113) / 2;
  PLYR_setfacing(p, facing + (diff < 0 ? -1 : 1) * std::min(std::abs(diff), step));
}

void thrustto(FieldPlayer* p, int heading, std::int32_t length, std::int32_t accel, std::int32_t vmax) {
  Vector t;
  VEC_fromangle(heading, &t, length);
  const std::int32_t thrust[2] = {t.x, t.y};
  PLYR_accelerate(p, thrust, accel, vmax);
}

}  // namespace

int PLYR_accelerate(FieldPlayer* p, const std::int32_t thrust[2], std::int32_t accel, std::int32_t vmax) {
  DisplayObject* m = p ? p->model : nullptr;
  if (!m) return 0;
  m->flags &= ~DF_FRICTION;  // the law takes the place of ground friction for this update
  ObjMotion& mo = OBJ_motion(m);
  for (int t = 0; t < ticks(); t++) {
    Vector v{mo.vx, mo.vy};
    const std::int32_t len = VEC_length(&v);
    if (len > 0) {
      // A vmax of 255 or less is not divided by, which also keeps zero out of the division.
      std::int64_t r = vmax > 255 ? (static_cast<std::int64_t>(len) << 16) / vmax : len;
      r = std::min<std::int64_t>(r, 0x20000);
      // At len 50000, vmax 100000 and accel 4000, r is 0.5 and the drag 4000 * 0.25 = 1000. At
      // vmax the drag equals accel, so a thrust of that length just balances it.
      const std::int32_t drag = FIX_mul(accel, FIX_mul(static_cast<std::int32_t>(r), static_cast<std::int32_t>(r)));
      // A drag larger than the speed would reverse the motion, so it stops him instead.
      if (drag >= len) {
        v = {0, 0};
      } else {
        // Both components shrink by the same ratio, which slows him without bending his path.
        v.x = static_cast<std::int32_t>(v.x - static_cast<std::int64_t>(v.x) * drag / len);
        v.y = static_cast<std::int32_t>(v.y - static_cast<std::int64_t>(v.y) * drag / len);
      }
    }
    const Vector w{FIX_wrapadd(v.x, thrust[0]), FIX_wrapadd(v.y, thrust[1])};
    // A thrust that would pass vmax is dropped whole, not shortened; the drag already taken stays,
    // so a player above vmax slows down.
    if (VEC_length(&w) <= vmax) v = w;
    mo.vx = v.x;
    mo.vy = v.y;
  }
  return ticks();
}

int PLYR_run(FieldPlayer* p, int heading, std::int32_t extra) {
  DisplayObject* m = p ? p->model : nullptr;
  if (!m) return 0;
  heading &= 4095;
  std::int32_t h = beginstep(p, heading);
  bool chose = false;
  if (p->flags & PL_OFFENSE) {
    // Dropping back from the line on a pass or kick: back-pedal, facing
    // the attack.
    if ((playflags & PF_LIVE) && (playflags & (PF_PASSPLAY | PF_KICKPLAY)) && !(playflags & PF_PASTLINE) &&
        m->y <= scrimmagey && std::abs(static_cast<std::int64_t>(m->x)) < UNITS(144) && p->formpos <= 9 &&
        heading >= 1479 && heading <= 2616) {
      // Faces opposite to the run, rounded to the nearest 16: heading 2010 gives 4058, then 4064.
      PLYR_setfacing(p, ((heading + 2048 + 8) & ~15) & 4095);
      if (p->formpos == 0 && p == ballcarrier) {
        PLYR_setanimrequest(p, 37)->mirror = p->handedness == 0 ? 2 : 1;
        // A rating of 100 becomes -300, which lowers the top speed from 121589 less the change of
        // 400 * 128 to 70389.
        h = h / 2 - 350;
        chose = true;
      } else if (p->formpos >= 4 && p->formpos <= 9 && AI_running(p) == CMD_ROUTEBLOCK) {
        PLYR_setanimrequest(p, 3);
        h = (h - 275) / 4;
        chose = true;
      }
      if (chose) p->flags |= PL_MOVEANIM;
    }
  } else {
    // Leaves before any thrust, so neither his velocity nor runticks changes in this step.
    if (heldback(p, heading)) return facingoff(p);
    h += 20;
  }
  notemoving(p);
  const std::int32_t vmax = topspeed(h);
  const bool slowturner = computer(p) && (!(p->flags & PL_OFFENSE) || p == ballcarrier);
  // The halving draws agility toward 256: 100 counts as 178, 300 as 278.
  const std::int32_t accel = acceleration(slowturner ? 128 + p->agility / 2 : p->agility);
  thrustto(p, heading, extra + accel, accel, vmax);
  const int motion = motionangle(p);
  // Leads the motion by an eighth of the turn still to make: motion 0 and heading 800 aim the body
  // at 100. The back-pedals skip this to keep the facing set above.
  if (!chose) turnbody(p, (motion + FIX_turn(motion, heading) / 8) & 4095);
  const int angle = (PLYR_getfacing(p) - motion) & 4095;
  if (!chose && angle >= 1536 && angle <= 2559) {
    PLYR_setanimrequest(p, 2);
    p->flags |= PL_MOVEANIM;
  }
  return angle;
}

int PLYR_runturn(FieldPlayer* p, int heading, int facing, std::int32_t speedscale) {
  DisplayObject* m = p ? p->model : nullptr;
  if (!m) return 0;
  heading &= 4095;
  std::int32_t h = beginstep(p, heading);
  if (p->flags & PL_OFFENSE) {
    if (p->blocktimer != 0) return facingoff(p);
  } else {
    if (heldback(p, heading)) return facingoff(p);
    h += 20;
  }
  notemoving(p);
  // The change of direction of a moving player is limited by agility; a
  // still one sets off toward the heading.
  const ObjMotion& mo = OBJ_motion(m);
  const int present = mo.vx || mo.vy ? motionangle(p) : heading;
  const int wanted = FIX_turn(present, heading);
  int direction = heading;
  int turn = 0;
  if (std::abs(wanted) > 68) {
    // Agility 160 over 2 ticks allows (10 + 68) * 2 = 156; the cap of 682 is a sixth of a circle.
    const int limit = std::min((p->agility / 16 + 68) * ticks(), 682);
    if (std::abs(wanted) > limit) {
      turn = limit;
      direction = (present + (wanted < 0 ? -limit : limit)) & 4095;
    }
  }
  std::int32_t vmax = FIX_mul(topspeed(h), speedscale);
  // Only a turn cut short by the limit costs speed: 156 leaves about 92% of vmax, 682 about two
  // thirds.
  if (turn) vmax = FIX_mul(vmax, 65536 - turn * 32);
  const bool slowturner = computer(p) && p->team == defenseteam;
  const std::int32_t accel = acceleration(slowturner ? 128 + p->agility / 2 : p->agility);
  thrustto(p, direction, accel, accel, vmax);
  turnbody(p, facing & 4095);
  const int d = facingoff(p);
  // From an eighth of a turn off the motion, either way, he needs a sideways or backward
  // animation.
  if (d >= 512 && d <= 3583) p->flags |= PL_MOVEANIM;
  if (d >= 512 && d <= 1535) {
    PLYR_setanimrequest(p, 51)->mirror = 0;
  } else if (d >= 1536 && d <= 2559) {
    PLYR_setanimrequest(p, 2);
    return 0;
  } else if (d >= 2560 && d <= 3583) {
    PLYR_setanimrequest(p, 51)->mirror = 1;
    return -1;
  }
  return d;
}

void PLYR_impulse(FieldPlayer* p, int heading, std::int32_t strength) {
  DisplayObject* m = p ? p->model : nullptr;
  if (!m) return;
  ObjMotion& mo = OBJ_motion(m);
  std::int32_t add = strength + 5957;
  // Below 0x3000 in |vx| + |vy| he counts as nearly still: strength 10000 then adds 22101 instead
  // of 15957.
  if (std::abs(static_cast<std::int64_t>(mo.vx)) + std::abs(static_cast<std::int64_t>(mo.vy)) < 0x3000) add += 6144;
  Vector d;
  VEC_fromangle(heading, &d, add);
  mo.vx = FIX_wrapadd(mo.vx, d.x);
  mo.vy = FIX_wrapadd(mo.vy, d.y);
  const Vector v{mo.vx, mo.vy};
  PLYR_setfacing(p, VEC_angle(&v));
}

void PLYR_jump(FieldPlayer* p, std::int32_t lift) {
  DisplayObject* m = p ? p->model : nullptr;
  if (!m) return;
  const std::int32_t up = FIX_wrapadd(lift, 0x20000);
  OBJ_motion(m).vz = FIX_wrapadd(OBJ_motion(m).vz, up);
  // Only the new impulse goes into the height, not an upward speed he already had.
  m->z = FIX_wrapadd(m->z, up);
}
