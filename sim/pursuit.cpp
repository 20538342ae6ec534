/*
 * Steers players after the ball carrier or the ball, as two behaviours with a start and a tick
 * each, which PURSUIT_install registers. A pursuit tick first deals with what overrides a chase (a
 * steered player, the whistle, a knockback, a bite on a fake), then either holds its last course
 * or makes a new Plan. The plan goes through intercept and bend when there is a carrier, or
 * chaseball when there is none, then applyrole, and last the tackle and the other moves. Courses
 * and timers live in the player's scratch words between ticks, and the two behaviours give those
 * words different meanings. Headings count 4096 to a turn, with 0 toward larger y.
 */
#include "sim/pursuit.h"

#include <algorithm>
#include <cstdlib>

#include "core/gameclock.h"
#include "core/random.h"
#include "sim/seams/defense_seam.h"
#include "core/seams/simplay_seam.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/carrier.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/running.h"
#include "sim/tackle.h"
#include "sim/tracking.h"
#include "sim/vocab.h"
#include "sim/qb.h"

namespace {

constexpr std::int32_t kJog = 39321;  // 0.6 of full speed
constexpr std::int32_t kYard = UNITS(16);

int ft() { return static_cast<int>(frameticks); }
std::int64_t wide(std::int32_t v) { return v; }
// Saturates rather than wraps, so an extreme product keeps its sign and still points the right
// way.
std::int32_t clamp32(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

bool whistled(FieldPlayer* p) { return AI_whistlecheck(p) != 0; }
void give(FieldPlayer* p, std::uint8_t id, int arg1) { AI_givecommand(p, id, arg1); }

// The argument is cut to one byte, which is why callers pass headings divided by 16: 2048 goes in
// as 128.
void insert(FieldPlayer* p, std::uint8_t id, int arg1) {
  const AiCommand c{id, static_cast<std::uint8_t>(arg1), 0, 0};
  AI_insertcommand(p, &c);
}

// A player at rest has no direction of motion, so his facing stands in for it.
int velocityheading(const FieldPlayer* p) {
  const ObjMotion& m = OBJ_motion(p->model);
  if (m.vx == 0 && m.vy == 0) return PLYR_getfacing(p);
  const Vector v{m.vx, m.vy};
  return VEC_angle(&v);
}

// The distance from a point to the line through two others.
std::int64_t linedistance(std::int32_t px, std::int32_t py, std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by) {
  // Dropping 8 bits keeps the cross product below well inside 64 bits; the last shift puts them
  // back.
  const std::int64_t dx = (wide(bx) - ax) >> 8, dy = (wide(by) - ay) >> 8;
  const std::int64_t ex = (wide(px) - ax) >> 8, ey = (wide(py) - ay) >> 8;
  const Vector d{clamp32(dx * 256), clamp32(dy * 256)};
  const std::int64_t len = VEC_length(&d) >> 8;
  // When both line points fall together there is no line to divide by, so the distance to that
  // point is the answer.
  if (len == 0) return FIX_octlength(clamp32(ex * 256), clamp32(ey * 256));
  // The cross product over the line's length is the perpendicular distance. With a at 0,0, b at
  // 0,25600 and p at 768,1024 it is 300 / 100 = 3, and 3 << 8 gives 768. The line has no ends, so
  // a point beyond b can still count as near.
  return std::abs(dx * ey - dy * ex) / len << 8;
}

// One tick's working plan, filled by intercept or chaseball, changed by bend and applyrole, then
// read by the tackle tests. Only the target and heading outlive the tick, in the scratch words.
struct Plan {
  int heading = -1;           // run heading
  std::int32_t tx = 0, ty = 0;  // target
  std::int32_t rx = 0, ry = 0;  // pursuer less carrier (or target), real units
  std::int32_t a = 0;           // octagonal length of r, real units
  std::int64_t t = 0;           // meeting time, 16.16 ticks
};

// The interception course toward the carrier.
void intercept(FieldPlayer* p, const FieldPlayer* c, int role, Plan& plan) {
  const DisplayObject* m = p->model;
  const DisplayObject* cm = c->model;
  const ObjMotion& cv = OBJ_motion(cm);
  plan.rx = m->x - cm->x;
  plan.ry = m->y - cm->y;
  plan.a = FIX_octlength(plan.rx, plan.ry);
  // This may set the biting flag, but the current plan is still finished; AI_bite takes over from
  // the next pursuit tick.
  AI_checkbite(p, c, plan.a);
  int h = velocityheading(c);
  // These additions change only the speed the plan reckons with, not how fast the player runs.
  std::int64_t speed = p->speed + 44;
  if (role == 7) speed -= 100;
  // Within 512 (45 degrees) of 2048, the carrier is heading toward smaller y.
  if (h >= 1536 && h <= 2560) speed += 1500;
  if (plan.a < 4 * kYard && std::abs(FIX_turn(0, h)) <= 682 && std::abs(FIX_turn(0, PLYR_getfacing(p))) <= 682) speed += 200;
  // The floor of 1 keeps s + u above zero when the carrier stands still.
  const std::int64_t s = std::max<std::int64_t>(1, (speed * 128 + 108789) / 16);
  const Vector cvv{cv.vx, cv.vy};
  const std::int64_t u = VEC_length(&cvv) / 16;
  // Leads a turning carrier by stretching his turn since the last plan five times: from 1000 to
  // 1020 gives 1100. A negative scratch word means there is no earlier heading to compare.
  if (p->scratch[0] >= 0) h = (p->scratch[0] + 5 * FIX_turn(p->scratch[0], h)) & 4095;
  // The real heading is stored, not the stretched one; otherwise the stretch would feed on itself
  // from plan to plan.
  p->scratch[0] = velocityheading(c);
  // The triangle: the lead angle Z grows with the carrier's share of the
  // closing speed and with how square he runs across the pursuer's line.
  const Vector r{plan.rx, plan.ry};
  const int t = VEC_angle(&r);
  // The angle between the carrier's course and the line to the pursuer: 0 is straight at him, 1024
  // square across, 2048 straight away.
  const int w = std::abs(FIX_turn(t, h));
  const std::int64_t scaleda = plan.a / 16;
  const std::int64_t bigv = scaleda * s / (s + u);
  const std::int64_t smallv = scaleda * u / (s + u);
  // The floor avoids a division by zero at a right angle and a negative cosine beyond it. With
  // equal speeds and w at 512, sine and cosine cancel, across equals bigv and z comes out at 512,
  // an even-sided triangle.
  const std::int64_t cosw = std::max<std::int32_t>(FIXED_cos(w), 256);
  const std::int64_t across = smallv * FIXED_sin(w) / cosw;
  int z = FIXED_atan2(clamp32(bigv), clamp32(across)) & 4095;
  // A lead of more than a quarter turn would carry the pursuer away from the carrier.
  if (z > 1024) z = 1024;
  // Turns the line round so that it points from pursuer to carrier; the sign then leans the lead
  // to the side he is running toward.
  const int base = (t - 2047) & 4095;
  const int sign = FIX_turn(base, h) >= 0 ? 1 : -1;
  plan.heading = (base + sign * z) & 4095;
  // The meeting time: the slower axis of the closing.
  Vector pv;
  VEC_fromangle(plan.heading, &pv, clamp32(s));
  const std::int64_t closing[2] = {cv.vx / 16 - pv.x, cv.vy / 16 - pv.y};
  const std::int64_t offset[2] = {-(wide(plan.rx) / 16), -(wide(plan.ry) / 16)};
  std::int64_t best = 0;
  for (int i = 0; i < 2; i++) {
    if (closing[i] >= 0 && closing[i] <= 255) continue;
    best = std::max(best, offset[i] * 65536 / closing[i]);
  }
  plan.t = std::clamp<std::int64_t>(best, 0, wide(480) << 16);
  plan.tx = clamp32(cm->x + ((wide(cv.vx) * plan.t) >> 16));
  plan.ty = clamp32(cm->y + ((wide(cv.vy) * plan.t) >> 16));
}

// Toward the ball or where it comes down.
void chaseball(FieldPlayer* p, Plan& plan) {
  const DisplayObject* m = p->model;
  // An x of 0x7FFFFFFF means that no landing spot is known.
  if (landingspot.x != 0x7FFFFFFF) {
    plan.tx = landingspot.x;
    plan.ty = landingspot.y;
  } else {
    plan.tx = AI_ballx();
    plan.ty = AI_bally();
  }
  const bool kickbehind = ballstate == BS_KICKOFF && !(playflags & PF_PASTLINE) && wide(m->y) < wide(scrimmagey) - UNITS(96);
  // Here the target is the one stored by the last plan, at first the ball's place when the pursuit
  // started. PURSUE_tick stores the result again, so y creeps forward by 209715 with each plan
  // while x stays put.
  if (ballstate == BS_PASS || ballstate == BS_PLACEKICK || kickbehind) {
    plan.tx = p->scratch[1];
    plan.ty = FIX_wrapadd(p->scratch[2], 209715);
  }
  plan.rx = m->x - plan.tx;
  plan.ry = m->y - plan.ty;
  plan.a = FIX_octlength(plan.rx, plan.ry);
  plan.heading = FIX_headingto(m->x, m->y, plan.tx, plan.ty);
  const std::int64_t div = (wide(p->speed) * 128 + 113397) / 4096;
  // Dividing a / 16 by speed / 4096 and multiplying by 256 equals a * 65536 / speed, which is
  // 16.16 ticks.
  plan.t = div > 0 ? (wide(plan.a / 16) / div) * 256 : plan.a / 16;
  // Forgets the carrier heading, so the next intercept does not stretch a turn measured from an
  // old one.
  p->scratch[0] = -1;
}

// Bends a course that would leave the field or cross the goal line.
void bend(FieldPlayer* p, const FieldPlayer* c, Plan& plan) {
  const DisplayObject* m = p->model;
  const DisplayObject* cm = c->model;
  const ObjMotion& cv = OBJ_motion(cm);
  bool bent = false;
  // The line tested is 400 units, or 25 yards, either side of the middle. The test on vx also
  // guards the division below.
  if (FIX_octlength(plan.tx - m->x, plan.ty - m->y) > 4 * kYard && std::abs(wide(plan.tx)) > UNITS(400) && cv.vx != 0) {
    const std::int32_t sx = plan.tx > 0 ? UNITS(400) : -UNITS(400);
    const std::int64_t tc = (wide(sx) - cm->x) * 65536 / cv.vx;  // 16.16 ticks
    // A negative time means the carrier is running away from that line, so the course stays as it
    // is.
    if (tc > 0) {
      const std::int64_t y1 = cm->y + ((wide(cv.vy) * tc) >> 16);
      const std::int64_t frac = plan.t > 0 ? std::min<std::int64_t>(tc * 65536 / plan.t, 65536) : 65536;
      const std::int64_t y2 = m->y + (((wide(plan.ty) - m->y) * frac) >> 16);
      plan.tx = sx;
      // Aims halfway between the carrier's y and the pursuer's own y at that moment: 200 and 100
      // give 150.
      plan.ty = clamp32(y2 + (y1 - y2) / 2);
      bent = true;
    }
  }
  if (wide(plan.ty) > UNITS(800)) {
    // Slides the target back along the line from the carrier to where it meets y 800. A carrier at
    // 0,600 and a target at 300,900 give x = 300 * 200 / 300 = 200.
    if (wide(m->y) < UNITS(800) && wide(plan.ty) != cm->y && wide(cm->y) < UNITS(800)) {
      const std::int64_t dy = wide(plan.ty) - cm->y;
      plan.tx = clamp32(cm->x + (wide(plan.tx) - cm->x) * (UNITS(800) - wide(cm->y)) / dy);
    }
    plan.ty = UNITS(800);
    bent = true;
  }
  // An unbent plan must keep its heading, since the interception lead is not simply the direction
  // to the target.
  if (bent) plan.heading = FIX_headingto(m->x, m->y, plan.tx, plan.ty);
}

void applyrole(FieldPlayer* p, int role, Plan& plan) {
  const DisplayObject* m = p->model;
  if (role == 6) {
    // Halves the angle to 2047, so 1447 becomes 2047 - 600 / 2 = 1747 and the player comes in
    // straighter.
    if (!(playflags & PF_PASTLINE) && plan.ry > 3 * kYard && plan.a > 8 * kYard && plan.heading >= 1025 && plan.heading <= 2046)
      plan.heading = 2047 - (2047 - plan.heading) / 2;
  } else if (role == 8) {
    if (down != -1) {
      // The place in xorder picks a lane three yards from the next: 0 gives +15 yards from the
      // ball, 5 gives 0 and 10 gives -15. A slot not in the list keeps 11, which is -18.
      int k = 11;
      for (int i = 0; i < 11; i++)
        if (playai.xorder[i] == p->slot) k = i;
      const std::int32_t basex = landingspot.x != 0x7FFFFFFF ? landingspot.x : AI_ballx();
      const std::int64_t lane = wide(basex) + wide(15 - 3 * k) * kYard;
      // A lane more than 24 yards from the middle is not used, and the planned heading stands.
      if (std::abs(lane) <= 24 * wide(kYard)) {
        const bool upfield = plan.heading == 0 || plan.heading >= 3584;
        const std::int64_t y = wide(m->y) + (upfield ? 15 : -15) * wide(kYard);
        plan.heading = FIX_headingto(m->x, m->y, clamp32(lane), clamp32(y));
      }
    } else if (plan.t > (wide(180) << 16)) {
      plan.heading = std::abs(FIX_turn(0, plan.heading)) <= 512 ? 0 : 2047;
    }
  } else if (role == 9) {
    // Makes run use the jogging pace until the next plan clears the word.
    p->scratch[3] = 1;
  }
}

// The tackle decision: 1 when he dives.
bool tackle(FieldPlayer* p, const FieldPlayer* c, const Plan& plan) {
  // Scratch word 6 counts down from 15 after the start, so a fresh pursuit cannot dive at once.
  if (whistle != 0 || p->scratch[6] != 0 || AI_running(c) == CMD_PAIRPARTNER) return false;
  const ObjMotion& cv = OBJ_motion(c->model);
  std::int64_t x = plan.rx / 16, y = plan.ry / 16;
  const Vector r{plan.rx, plan.ry};
  const Vector v{cv.vx, cv.vy};
  // When the carrier moves at 30 degrees or more to the line between them, the distance is
  // measured to where he will be. At this scale, half his raw velocity is eight ticks of movement.
  if ((cv.vx != 0 || cv.vy != 0) && std::abs(FIX_turn(VEC_angle(&r), VEC_angle(&v))) >= 342) {
    x -= cv.vx / 2;
    y -= cv.vy / 2;
  }
  const std::int32_t h = FIX_octlength(clamp32(x), clamp32(y));  // scaled: a yard is one unit
  const bool behind = plan.ry < 0;
  const bool inline_ = std::abs(wide(plan.rx)) < std::abs(wide(plan.ry)) / 2;
  bool attempt = h < UNITS(2);
  // From two to three yards the chance is 30 percent; straight behind him a second draw lifts it
  // to 51.
  if (!attempt && h < UNITS(3)) attempt = SYS_randrange(100) < 30 || (behind && inline_ && SYS_randrange(100) < 30);
  if (!attempt) return false;
  // Two draws out of g succeed: 20 percent from straight behind, 12.5 from behind at an angle and
  // 10 from in front.
  const int g = behind ? (inline_ ? 10 : 16) : 20;
  if (SYS_randrange(static_cast<std::uint32_t>(g)) >= 2) return false;
  insert(p, CMD_DIVE, FIX_headingto(p->model->x, p->model->y, c->model->x, c->model->y) / 16);
  return true;
}

// The moves beside the tackle; 1 when the behaviour is done for this tick.
int othermoves(FieldPlayer* p, const FieldPlayer* c, const Plan& plan, bool& complete) {
  const DisplayObject* m = p->model;
  if (c) {
    const std::int32_t d = FIX_octlength(plan.tx - m->x, plan.ty - m->y);
    // A chaser behind the carrier, 4 to 10 yards from his target, dashes. Complete stays false, so
    // the pursuit itself is not reported as finished.
    if (d >= 4 * kYard && d <= 10 * kYard && std::abs(FIX_turn(0, FIX_headingto(m->x, m->y, plan.tx, plan.ty))) <= 568 &&
        m->y < c->model->y) {
      insert(p, CMD_DASH, plan.heading / 16);
      return 1;
    }
    int ticks = 0;
    const FieldPlayer* target = AI_running(c) == CMD_THROW && (playflags & PF_PASSPLAY) ? QB_throwtarget(c, &ticks) : nullptr;
    // Arms go up only near the line of the throw, in front of the thrower. The draw comes last:
    // awareness 255 gives 7 chances in 80, and below 32 there are none.
    if (target && target->model && ticks > 11 && plan.a < 8 * kYard && m->y > c->model->y &&
        linedistance(m->x, m->y, c->model->x, c->model->y, target->model->x, target->model->y + 6 * kYard) < UNITS(170) &&
        static_cast<int>(SYS_randrange(80)) < p->awareness / 32) {
      give(p, CMD_ARMSUP, 0);
      complete = true;
      return 1;
    }
  }
  if (ballstate == BS_PLACEKICK && ballobject) {
    // The rush is over once the player is short of the ball, more than 96 units beyond it or more
    // than 160 past the line of scrimmage.
    if (m->y < ballobject->y || wide(m->y) > wide(ballobject->y) + UNITS(96) || wide(m->y) > wide(scrimmagey) + UNITS(160)) {
      complete = true;
      return 1;
    }
    if (std::abs(wide(m->x) - scrimmagex) < 3 * wide(kYard) && plan.a > 3 * kYard && SYS_randrange(10) == 0) {
      give(p, CMD_ARMSUP, 0);
      complete = true;
      return 1;
    }
  }
  if ((playflags & PF_KICKPLAY) && plan.a < 4 * kYard && ballobject) {
    const bool held = playai.kicker && ballcarrier == playai.kicker;
    // A ball that is still low and climbing can be dived at as well as one the kicker holds.
    const bool rising = ballobject->z < UNITS(32) && OBJ_motion(ballobject).vz > 0;
    if ((held || rising) && SYS_randrange(2) == 0) {
      std::int32_t dx = ballobject->x - m->x, dy = ballobject->y - m->y;
      if (ballobject->x >= m->x) dy += UNITS(32);
      const Vector v{dx, dy};
      give(p, CMD_DIVE, VEC_angle(&v) / 16);
      complete = true;
      return 1;
    }
  }
  return 0;
}

void run(FieldPlayer* p) {
  const int h = p->scratch[4];
  // A negative heading means no plan has been made since the start, so the player is given no run
  // order.
  if (h < 0) return;
  if (p->scratch[3] == 1)
    PLYR_runturn(p, h, h, kJog);
  else
    PLYR_run(p, h, 0);
}

}  // namespace

// Decides whether a defender in front of the carrier, and within four yards, falls for a juke or a
// spin. The result is a flag and a packed word that AI_bite plays out; a bite under way is never
// replaced.
void AI_checkbite(FieldPlayer* p, const FieldPlayer* c, std::int32_t a) {
  if ((p->flags2 & C2_BITING) || !c->model || p->model->y <= c->model->y || a >= 4 * kYard) return;
  int kind = -1, ticks = 0;
  if (AI_running(c) == CMD_JUKE && AI_jukephase(c) == 0 && c->agility > 153) {
    const int shift = jukecount > 1 ? jukecount - 1 : 0;
    // Awareness 0 gives 70 percent and 255 gives 5, halved for each juke after the first: the
    // third leaves 70 >> 2 = 17. The shift is capped because shifting by 32 or more is undefined.
    const int chance = ((255 - p->awareness) * 65 / 255 + 5) >> std::min(shift, 31);
    if (static_cast<int>(SYS_randrange(100)) < chance) {
      kind = 11;
      // Agility 255 gives 40 * 12 / 40 = 12 ticks plus 0 to 5. The 153 limit above keeps the
      // second part from going negative.
      ticks = static_cast<int>(SYS_randrange(6)) + (c->agility * 100 / 255 - 60) * 12 / 40;
    }
  } else if (AI_running(c) == CMD_SPIN && AI_spinphase(c) == 0) {
    // Equal agility and awareness give 256 / 32 + 4 = 12 chances in 22.
    const int chance = (c->agility - p->awareness + 256) / 32 + 4;
    if (static_cast<int>(SYS_randrange(22)) < chance) {
      kind = 12;
      ticks = 8;
    }
  }
  if (kind < 0) return;
  p->flags2 |= C2_BITING;
  p->scratch[7] = kind << 16 | (ticks & 0xFFFF);
}

// Runs a bite for one tick and puts the remaining time back. Kinds 0 to 10 run at that offense
// slot, 11 follows the juke's direction and 12 keeps straight on. AI_checkbite itself makes only
// 11 and 12.
void AI_bite(FieldPlayer* p) {
  if (!p || !p->model) return;
  const int kind = p->scratch[7] >> 16;
  int ticks = static_cast<std::int16_t>(p->scratch[7] & 0xFFFF);
  const DisplayObject* m = p->model;
  bool over = false;
  if (kind <= 10) {
    const FieldPlayer* o = PLYR_get(offenseteam, kind);
    if (o && o->model) PLYR_run(p, FIX_headingto(m->x, m->y, o->model->x, o->model->y), 0);
  } else if (kind == 11) {
    const FieldPlayer* c = ballcarrier;
    if (c && c->model && AI_running(c) == CMD_JUKE && AI_running(p) == CMD_PURSUE) {
      Vector v;
      VEC_fromangle(AI_jukeheading(c), &v, UNITS(40));
      PLYR_run(p, FIX_headingto(m->x, m->y, c->model->x + v.x, c->model->y + v.y), 0);
    } else {
      // Once the carrier's juke is over there is no fake left to follow, so the bite ends whatever
      // time remains.
      over = true;
    }
  } else {
    PLYR_run(p, PLYR_getfacing(p), 0);
  }
  ticks -= ft();
  if (over || ticks <= 0) {
    p->flags2 &= ~C2_BITING;
    p->scratch[7] = 0;
  } else {
    p->scratch[7] = kind << 16 | (ticks & 0xFFFF);
  }
}

// ---- 18: pursue ----------------------------------------------------------------

int PURSUE_start(FieldPlayer* p) {
  if (p->flags & PL_STEERED) return 0;
  p->scratch[0] = -1;
  p->scratch[3] = 0;
  p->scratch[4] = -1;
  p->scratch[5] = 0;
  p->scratch[6] = 15;
  p->scratch[1] = AI_ballx();
  p->scratch[2] = AI_bally();
  return 0;
}

int PURSUE_tick(FieldPlayer* p) {
  if (!p->model) return 1;
  if (defensehidden) return 1;
  if (p->flags & PL_STEERED) return 0;
  if (whistled(p)) return 1;
  // Counted before the knockback and bite returns, so the dive delay runs on through both; the
  // planning timer below does not.
  p->scratch[6] = std::max(0, p->scratch[6] - ft());
  if (PLYR_knockback(p)) return 0;
  if (p->flags2 & C2_BITING) {
    AI_bite(p);
    return 0;
  }
  p->scratch[5] -= ft();
  if (p->scratch[5] >= 0) {
    if (ballstate == BS_KICKOFF && landingspot.x != 0x7FFFFFFF && fielder &&
        FIX_octlength(p->model->x - landingspot.x, p->model->y - landingspot.y) < 10 * kYard)
      p->scratch[3] = 1;
    run(p);
    return 0;
  }
  // The better the awareness, the sooner the next plan: 255 gives 0, a plan at every tick, while 0
  // gives 3, a plan at every fourth tick when one tick passes per frame.
  p->scratch[5] = 3 - p->awareness / 64;
  p->scratch[3] = 0;
  // Offense players pursue only on a kickoff before possession changes; otherwise they are handed
  // a block for the carrier.
  if ((p->flags & PL_OFFENSE) && (ballstate != BS_KICKOFF || (playflags & PF_POSSCHANGED))) {
    give(p, CMD_BLOCKCARRIER, 0);
    return 1;
  }
  const FieldPlayer* c = ballcarrier && ballcarrier->model ? ballcarrier : nullptr;
  const int role = p->slot < 11 ? playai.roles[p->slot] : 0;
  Plan plan;
  if (c)
    intercept(p, c, role, plan);
  else
    chaseball(p, plan);
  if (c) bend(p, c, plan);
  p->scratch[1] = plan.tx;
  p->scratch[2] = plan.ty;
  applyrole(p, role, plan);
  p->scratch[4] = plan.heading;
  if (c && tackle(p, c, plan)) return 1;
  bool complete = false;
  if (othermoves(p, c, plan, complete)) return complete ? 1 : 0;
  // Repeated from the holding branch because the new plan has just cleared the jog word.
  if (ballstate == BS_KICKOFF && landingspot.x != 0x7FFFFFFF && fielder &&
      FIX_octlength(p->model->x - landingspot.x, p->model->y - landingspot.y) < 10 * kYard)
    p->scratch[3] = 1;
  run(p);
  return 0;
}

// ---- 13: after the loose ball ------------------------------------------------------

int LOOSE_start(FieldPlayer* p) {
  p->scratch[1] = 65536;
  p->scratch[5] = 0;
  return 0;
}

int LOOSE_tick(FieldPlayer* p) {
  if (!p->model || (p->flags & PL_STEERED)) return 0;
  if (whistled(p)) return 1;
  p->scratch[5] -= ft();
  // Between looks the last heading and pace are kept. Awareness 0 waits 31 ticks and 255 waits
  // none, so a less aware player follows a bouncing ball late.
  if (p->scratch[5] < 0) {
    p->scratch[5] = (255 - p->awareness) / 8;
    p->scratch[1] = 65536;
    const std::int32_t dx = AI_ballx() - p->model->x, dy = AI_bally() - p->model->y;
    const std::int32_t l = FIX_octlength(dx, dy);
    const Vector v{dx, dy};
    const int h = VEC_angle(&v);
    // From two to three yards away he dives in 30 percent of looks, but not on punts or kickoffs.
    if (ballstate != BS_PUNT && ballstate != BS_KICKOFF && SYS_randrange(100) < 30 && l >= UNITS(32) && l <= UNITS(48)) {
      insert(p, CMD_DIVE, h / 16);
      return 0;
    }
    if (l < UNITS(48)) p->scratch[1] = kJog;
    p->scratch[0] = h;
  }
  PLYR_runturn(p, p->scratch[0], p->scratch[0], p->scratch[1]);
  return 0;
}

void PURSUIT_install() {
  AI_setbehaviour(CMD_PURSUE, {PURSUE_start, PURSUE_tick, AI_nothing, AI_done, PURSUE_start});
  AI_setbehaviour(CMD_LOOSEBALL, {LOOSE_start, LOOSE_tick, AI_nothing, AI_done, LOOSE_start});
}
