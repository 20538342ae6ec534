/*
 * Gives players under a ball in the air their jobs: getting open, playing the ball, holding a
 * catch stance and fielding a kick. A start routine sets the player's scratch words, and a tick
 * routine then spends them frame by frame, choosing a heading, running it and finally trying the
 * catch. The play, catch and return jobs all steer by the shared landingspot and flightleft, and
 * an empty landing spot sends a player off to another job. Steered players are left alone by the
 * get-open and play-the-ball ticks, and the computer-run part of those ticks gives way to the
 * whistle first. GETOPEN_install must run before these commands can use the routines.
 */
#include "sim/penalty.h"
#include "sim/tracking.h"
#include "sim/officials.h"
#include "sim/carrier.h"
#include "sim/getopen.h"

#include <algorithm>
#include <cstdlib>

#include "core/gameclock.h"
#include "core/random.h"
#include "core/input/padwords.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/collision.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/lookat.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/routes.h"
#include "sim/running.h"
#include "sim/vocab.h"

namespace {

constexpr CollisionBox kCatchBox{0, 0, -5, 40, 8};
constexpr std::int32_t kQuarter = 16384;  // 0.25 in 16.16
constexpr std::int32_t kFull = 65536;

bool offense(const FieldPlayer* p) { return p->flags & PL_OFFENSE; }
// The x coordinate alone tells whether there is a landing spot; y means nothing while x is
// LANDING_NONE.
bool hasspot() { return landingspot.x != LANDING_NONE; }
std::int32_t whole(std::int32_t v) { return v >> 16; }

// The command replaces the running one (as AI_setcommand does for the
// player being updated).
void command(FieldPlayer* p, AiCommand c) {
  // Dispatching at once means the queue's first entry is no longer the caller's command, so
  // callers return straight after this.
  AI_putcommand(p, &c);
  AI_dispatch(p);
}

// |v|^2 in square yards, times 10000 (components in whole units / 16).
std::int64_t yards2(std::int32_t dx, std::int32_t dy) {
  // Each component becomes hundredths of a yard, so 24 units across gives 150 and a square of
  // 22500, which is 1.5 yards. The 64-bit product is needed because a field-wide distance times
  // 100 overflows 32 bits.
  const std::int64_t x = static_cast<std::int64_t>(dx) * 100 / UNITS(16);
  const std::int64_t y = static_cast<std::int64_t>(dy) * 100 / UNITS(16);
  return x * x + y * y;
}

// The point `dist` units from (x, y) toward (tx, ty).
void toward(std::int32_t x, std::int32_t y, std::int32_t tx, std::int32_t ty, std::int32_t dist, std::int32_t* ox, std::int32_t* oy) {
  Vector v{};
  VEC_fromangle(FIX_headingto(x, y, tx, ty), &v, dist);
  *ox = x + v.x;
  *oy = y + v.y;
}

// Without a ball object the carrier's model stands in for it, and without a carrier the scrimmage
// spot, so headings toward the ball can still be worked out.
std::int32_t ballx() { return ballobject ? ballobject->x : ballcarrier && ballcarrier->model ? ballcarrier->model->x : scrimmagex; }
std::int32_t bally() { return ballobject ? ballobject->y : ballcarrier && ballcarrier->model ? ballcarrier->model->y : scrimmagey; }

// Ticks the ball needs to reach (x, y) at its present speed.
std::int32_t ballticks(std::int32_t x, std::int32_t y) {
  if (!ballobject) return 0;
  const std::int32_t v = FIX_octlength(OBJ_motion(ballobject).vx, OBJ_motion(ballobject).vy);
  // A ball with no ground speed never arrives; the large value also avoids dividing by zero.
  // Otherwise both lengths are 16.16 and their quotient is whole ticks.
  if (v <= 0) return 0x7FFF;
  return FIX_octlength(x - ballobject->x, y - ballobject->y) / v;
}

std::int32_t ballheightafter(std::int32_t t) {
  if (!ballobject) return 0;
  // A slow ball's time can reach 0x7FFF ticks: the fall is reckoned wide and
  // the height held to the 32-bit range instead of overflowing.
  const std::int64_t h = ballobject->z + static_cast<std::int64_t>(OBJ_motion(ballobject).vz) * t -
                         static_cast<std::int64_t>(BALL_GRAVITY) * t * t / 2;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(h, INT32_MIN, INT32_MAX));
}

void dive(FieldPlayer* p, std::int32_t tx, std::int32_t ty) {
  // A dive needs the cool-down run out and more than 24 ticks of flight left; otherwise nothing
  // happens.
  if (p->scratch[0] != 0 || flightleft <= 24) return;
  if (p->scratch[4] >= 0) PLYR_run(p, p->scratch[4], 0);
  const Vector t{tx, ty};
  // A heading of 0-4095 is divided by 16 to fit the command's byte, so 4095 is sent as 255.
  const AiCommand c{CMD_DASH, static_cast<std::uint8_t>(VEC_angle(&t) / 16), 0, 0};
  AI_insertcommand(p, &c);
}

}  // namespace

// ---- 15: get open -----------------------------------------------------------------------

int AI_getopenscore(const FieldPlayer* p, std::int32_t x, std::int32_t y) {
  if (x < UNITS(-400) || x > UNITS(400) || y > UNITS(960) || y < scrimmagey) return -1000;
  int score = 0;
  for (int slot = 0; slot < 11; slot++) {
    const FieldPlayer* d = PLYR_get(p->team ^ 1, slot);
    if (!d || !d->model) continue;
    const std::int32_t dist = FIX_octlength(d->model->x - x, d->model->y - y);
    // Each defender within ten yards costs more the closer he is: at 40 units 2 - 10 = -8, on the
    // spot itself -10, and from 160 units on nothing.
    if (dist < UNITS(160)) score += whole(dist) / 16 - 10;
  }
  for (int slot = 1; slot <= 5; slot++) {
    const FieldPlayer* m = PLYR_get(p->team, slot);
    if (!m || !m->model || slot == p->slot) continue;
    const ObjMotion& mo = OBJ_motion(m->model);
    const std::int32_t dist = FIX_octlength(m->model->x + 32 * mo.vx - x, m->model->y + 32 * mo.vy - y);
    // A team-mate weighs more than a defender at the same distance: at 40 units he costs 18
    // against 8, and just inside 160 units still 11.
    if (dist < UNITS(160)) score -= 20 - whole(dist) / 16;
  }
  // On third and fourth down the 40 points outweigh the 25-point bonus for running toward the
  // ball, so a leg that reaches the line to gain is preferred unless it is crowded.
  if ((down == 3 || down == 4) && y < linetogain) score -= 40;
  return score;
}

// Sets the wait before the next leg. GETOPEN_tick never refills this word itself, so it stays
// below zero until this routine runs again.
int GETOPEN_start(FieldPlayer* p) {
  if (!(p->flags & PL_STEERED)) p->scratch[0] = 6 + static_cast<std::int32_t>(SYS_randrange(6));
  return 0;
}

int GETOPEN_tick(FieldPlayer* p) {
  if (p->flags & PL_STEERED) return 0;
  if (AI_afterwhistle()) {
    AI_towhistle(p);
    return 0;
  }
  if (playflags & PF_PASTLINE) {
    command(p, {CMD_BLOCKCARRIER, 0, 0, 0});
    return 0;
  }
  p->scratch[0] -= static_cast<std::int32_t>(frameticks);
  if (p->scratch[0] >= 0) return 0;
  const DisplayObject* m = p->model;
  // One length is drawn for all eight legs, at least 8 yards, so their scores differ by direction
  // only.
  const std::int32_t len = UNITS(128 + static_cast<std::int32_t>(SYS_randrange(128)));
  // Adding 256 rounds to the nearest of eight directions, and the mask wraps the top: heading 3900
  // gives 4156 >> 9 = 8, which becomes 0.
  const int toball = ((FIX_headingto(m->x, m->y, ballx(), bally()) + 256) >> 9) & 7;
  int best = -999, pick = 4;
  for (int k = 0; k < 8; k++) {
    Vector v{};
    VEC_fromangle(k * 511, &v, len);
    int score = AI_getopenscore(p, m->x + v.x, m->y + v.y);
    // The bonus also settles the case where all eight ends are rejected: the leg toward the ball
    // then scores -975 against -985 or -1000 for the others, and wins.
    if (k == toball) score += 25;
    else if (k == ((toball + 1) & 7) || k == ((toball + 7) & 7)) score += 15;
    if (score > best) {
      best = score;
      pick = k;
    }
  }
  // The leg is packed into bytes, length in 4-unit steps and heading in steps of 32: 200 units in
  // direction 4 become 50 and 2047 / 32 = 63. It is inserted in the queue rather than replacing
  // the get-open command.
  const AiCommand leg{CMD_ROUTE, static_cast<std::uint8_t>(whole(len) / 4), static_cast<std::uint8_t>((pick * 4095 / 8) / 32), 0};
  AI_insertcommand(p, &leg);
  return 0;
}

// ---- 12: play the ball ----------------------------------------------------------------------

std::int32_t AI_catchpace(const FieldPlayer* p, std::int32_t distance, int left) {
  // Far away or nearly out of time he runs flat out. Leaving here at 15 ticks or fewer also keeps
  // the divisor left - 12 above zero.
  if (distance >= UNITS(40) || left <= 15) return kFull;
  // With 20 units to go and 32 ticks left he needs 20 / 20 * 3/4 + 1/4 = 1 unit a tick. At speed
  // 100 his top is 121589, about 1.86 units, so the pace comes out near 0.54.
  const std::int32_t needed = static_cast<std::int32_t>(static_cast<std::int64_t>(distance) / (left - 12) * 3 / 4) + kQuarter;
  const std::int32_t top = p->speed * 128 + 108789;
  if (top <= 0 || needed >= top) return kFull;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(needed) * kFull / top);
}

// Word 5 at zero makes the first tick that takes time off it plan at once, and heading -1 keeps
// him from running before there is a plan. The 15 ticks in word 0 hold back dives and catch
// attempts.
int PLAYBALL_start(FieldPlayer* p) {
  if (p->flags & PL_STEERED) return 0;
  p->scratch[0] = 15;
  p->scratch[3] = kFull;
  p->scratch[2] = 0;
  p->scratch[5] = 0;
  p->scratch[4] = -1;
  return 0;
}

// Works in three stages: a re-plan at intervals that picks a heading and pace, the run along the
// stored heading in every tick between, and the catch attempt near the end of the flight. Headings
// set in the last stage are run from the next tick on.
int PLAYBALL_tick(FieldPlayer* p) {
  if (p->flags & PL_STEERED) return 0;
  if (AI_afterwhistle()) {
    AI_towhistle(p);
    return 0;
  }
  DisplayObject* m = p->model;
  ObjMotion& mo = OBJ_motion(m);
  const bool off = offense(p);
  const std::uint8_t fallback = off && ballstate == BS_KICKOFF ? CMD_BLOCKCARRIER : CMD_LOOSEBALL;
  // A reference into the queued command, so clearing it below changes the command itself. It must
  // not be used after command() has replaced that entry.
  std::uint8_t& variant = p->queue[0].arg1;
  p->scratch[0] = std::max<std::int32_t>(0, p->scratch[0] - static_cast<std::int32_t>(frameticks));
  p->scratch[5] -= static_cast<std::int32_t>(frameticks);
  if (p->scratch[5] < 0) {
    // Awareness sets how often he thinks again: 95 gives 160 >> 4 = 10 ticks, halved to 5 for the
    // offense or when PF_HUMANDEFENSE is clear. At 255 the wait is zero.
    p->scratch[5] = (255 - p->awareness) >> 4;
    if (off || !(playflags & PF_HUMANDEFENSE)) p->scratch[5] /= 2;
    if (!hasspot()) {
      command(p, {static_cast<std::uint8_t>(ballstate == BS_DEAD && !ballcarrier ? CMD_IDLE : fallback), 0, 0, 0});
      return 0;
    }
    std::int32_t tx = landingspot.x - m->x, ty = landingspot.y - m->y;
    if (!off) {
      const Vector tv{tx, ty};
      const std::int32_t e = AI_timetoreach(p, &tv) * 4 / 5;
      const std::int32_t f = AI_balltimetotarget();
      // When both he and the spot are short of the line of scrimmage, his y movement is dropped,
      // so he slides along the line instead of coming back over it.
      const bool shortside = landingspot.y < scrimmagey && m->y < scrimmagey;
      bool wantdive = false;
      // Plays behind the spot: deeper by his own travel time and a yard less to the side. This
      // variant leaves the tick before the catch attempt.
      if (variant == 2) {
        ty += 32 * e;
        tx += tx > 0 ? -UNITS(16) : tx < 0 ? UNITS(16) : 0;
      } else if (variant == 3) {
        std::int32_t px = 0, py = 0;
        toward(landingspot.x, landingspot.y, ballx(), bally(), UNITS(64), &px, &py);
        tx = px - m->x;
        ty = py - m->y;
      } else if (variant == 4) {
        Vector back{};
        if (ballobject) {
          const Vector fl{OBJ_motion(ballobject).vx, OBJ_motion(ballobject).vy};
          VEC_fromangle((VEC_angle(&fl) + 2048) & 4095, &back, UNITS(16));
        }
        tx += back.x;
        ty += back.y;
        wantdive = SYS_randrange(100) < 15 && FIX_octlength(tx, ty) > UNITS(80);
      } else {
        // Considers undercutting the throw when he would reach the spot late, or when variant 1
        // asks for it, but only for spots more than three yards past the line.
        if ((e >= f + kQuarter || variant == 1) && landingspot.y - scrimmagey > UNITS(48)) {
          std::int32_t px = 0, py = 0;
          toward(landingspot.x, landingspot.y, ballx(), bally(), UNITS(64), &px, &py);
          const Vector pv{px - m->x, py - m->y};
          const std::int32_t te = AI_timetoreach(p, &pv) * 4 / 5;
          const std::int32_t tb = ballticks(px, py);
          std::int32_t fb = AI_balltimetotarget();
          if (ballobject) {
            // The ball's time to that point on the same scale.
            const std::int32_t l = FIX_octlength(px - ballobject->x, py - ballobject->y);
            const std::int32_t v = FIX_octlength(OBJ_motion(ballobject).vx, OBJ_motion(ballobject).vy);
            const std::int32_t d = static_cast<std::int32_t>(static_cast<std::int64_t>(v) * 60 / 256);
            fb = v / 256 == 0 ? 0 : d == 0 ? l : (l / d) * 256;
          }
          // He cuts in only if he beats the ball to that point, the ball is more than 9 ticks away
          // from it and it will be lower than 48 units there.
          if (te < fb + kQuarter && tb > 9 && ballheightafter(tb) < UNITS(48)) {
            tx = px - m->x;
            ty = py - m->y;
          }
          // Variant 1 is used up by this one attempt; later plans cut in only if he is late for
          // the spot.
          variant = 0;
        }
        if (e < f + kQuarter) {
          if (shortside) ty = 0;
          const std::int32_t len = FIX_octlength(tx, ty);
          // When he can only just miss being on time, he dives early in the flight, from 2.5 to 10
          // yards away.
          wantdive = e > f && len > UNITS(40) && len < UNITS(160) && flighttime < 10;
        } else {
          // Too late for the spot, he aims deeper to where play may go on after the catch. The
          // sideways rule comes after this so that it also cancels the added depth.
          ty += 16 * e;
          if (shortside) ty = 0;
          wantdive = SYS_randrange(100) < 5;
        }
      }
      // Repeats the conditions inside dive(), so the tick ends here only if the dive really goes
      // ahead; otherwise the planned run continues.
      if (wantdive && p->scratch[0] == 0 && flightleft > 24) {
        dive(p, tx, ty);
        return 0;
      }
    }
    const std::int32_t len = FIX_octlength(tx, ty);
    // Within half a yard he stops running. Farther off, a defender keeps his face to the ball
    // while a receiver faces where he runs.
    if (len > UNITS(8)) {
      p->scratch[3] = AI_catchpace(p, len, flightleft);
      const Vector t{tx, ty};
      p->scratch[4] = VEC_angle(&t);
      p->scratch[2] = off ? p->scratch[4] : FIX_headingto(m->x, m->y, ballx(), bally());
    } else {
      p->scratch[4] = -1;
    }
  }
  // Watching the ball.
  if (ballobject && OBJ_motion(ballobject).vz < 0 && ballobject->z > UNITS(16)) {
    // The chance is drawn each tick while the ball falls above 16 units: awareness 255 gives 41 in
    // 200 on offense and 19 in 200 on defense.
    const int c = off ? p->awareness / 8 + 10 : p->awareness / 16 + 4;
    if (!p->looknode && static_cast<int>(SYS_randrange(200)) < c) OBJFX_attach(p, ballobject, 0x7FFF);
  } else if (p->looknode) {
    OBJFX_release(p);
  }
  if (p->scratch[4] >= 0) {
    std::int32_t h = p->scratch[4];
    // Within 24 units of a sideline, an outward heading is bent to run along it, whichever way is
    // the smaller turn: 600 becomes 0, 1500 becomes 2047. Sideways speed is halved each tick so
    // that he does not drift out.
    if ((h > 2046 && m->x < UNITS(-376)) || (h < 2046 && h > 0 && m->x > UNITS(376))) {
      mo.vx /= 2;
      h = std::abs(FIX_turn(h, 0)) < std::abs(FIX_turn(h, 2047)) ? 0 : 2047;
    }
    // The bit test is true for headings below 1024 and from 3072 up, the half that leads toward
    // the far end line. He is turned along that line once within 24 units of it.
    if (((h - 1024) & 2048) && m->y > UNITS(936)) {
      mo.vy /= 2;
      h = std::abs(FIX_turn(h, 1023)) < std::abs(FIX_turn(h, 3071)) ? 1023 : 3071;
    }
    p->scratch[4] = h;
    if (p->scratch[3] >= kFull) PLYR_run(p, h, 0);
    else PLYR_runturn(p, h, p->scratch[2], p->scratch[3]);
  }
  if (variant == 2 || !hasspot()) return 0;
  // The catch stage opens 22 ticks before the ball lands for a receiver, 16 for a defender.
  if (off ? flightleft > 22 : flightleft > 16) return 0;
  // A tipped ball already at 26 units or lower is not tried for here.
  if ((playflags & PF_TIPPED) && ballobject && ballobject->z <= UNITS(26)) return 0;
  std::int32_t tx = landingspot.x - m->x, ty = landingspot.y - m->y;
  if (!off) {
    Vector in{};
    VEC_fromangle(FIX_headingto(landingspot.x, landingspot.y, ballx(), bally()), &in, UNITS(16));
    tx += in.x;
    ty += in.y;
    if (landingspot.y < scrimmagey && m->y < scrimmagey) ty = 0;
  }
  const std::int64_t d2 = yards2(tx, ty);
  const Vector t{tx, ty};
  if (off) {
    // Beyond 1.5 yards he only corrects his heading; inside it he tries the catch in the last 7
    // ticks of flight.
    if (d2 > 22500) {
      p->scratch[4] = VEC_angle(&t);
    } else if (flightleft < 8 && p->scratch[0] == 0 && !(playflags & PF_TIPPED)) {
      AI_catchorjump(p, 1);
    }
    return 0;
  }
  // A defender must be within 1.25 yards of his aiming point.
  if (d2 >= 15625) return 0;
  if (ballobject) {
    const Vector flight{OBJ_motion(ballobject).vx, OBJ_motion(ballobject).vy};
    // The angle between the ball's flight and the line from the ball to him tells how near he is
    // to its path: 340 is about 30 degrees, 226 about 20.
    const int path = std::abs(FIX_turn(VEC_angle(&flight), FIX_headingto(ballobject->x, ballobject->y, m->x, m->y)));
    const std::int32_t toball = FIX_octlength(ballobject->x - m->x, ballobject->y - m->y);
    const std::int32_t ballleft = FIX_octlength(landingspot.x - ballobject->x, landingspot.y - ballobject->y);
    // The ball must still be short of him, so it has less way to him than to the landing spot.
    // Within 24 units the angle no longer matters.
    if ((path <= 340 || toball < UNITS(24)) && toball < ballleft && p->scratch[0] == 0 && m->y < landingspot.y) {
      // Well off the path he may only go for a ball below 40 units, and his heading is left as it
      // was.
      if (path > 226) {
        if (ballobject->z < UNITS(40)) AI_catchorjump(p, 0);
        return 0;
      }
      AI_catchorjump(p, 1);
    }
  }
  p->scratch[4] = VEC_angle(&t);
  return 0;
}

// ---- 40: catch stance -----------------------------------------------------------------------------

int STANCE_start(FieldPlayer* p) {
  // arg1 picks the body band and arg2 the reach. Values of arg1 other than 0, 1 and 3 leave band
  // and box as they were.
  DisplayObject* m = p->model;
  const AiCommand c = p->queue[0];
  if (c.arg1 == 0 || c.arg1 == 3) {
    p->bodytop = 42;
    p->bodybottom = 1;
    COLL_setbox(m, kCatchBox);
  } else if (c.arg1 == 1) {
    p->bodybottom = 1;
    p->bodytop = 26;
  }
  m->flags |= DF_LOCKED;
  if (c.arg2 == 1) {
    p->flags |= PL_INACTIVE;
    OBJ_motion(m).vx = OBJ_motion(m).vy = 0;
    if (ballobject) PLYR_setfacing(p, FIX_headingto(m->x, m->y, ballobject->x, ballobject->y));
  } else {
    // The busy flag is what keeps STANCE_tick waiting. For reach 2 the tick clears it after 46
    // ticks; for reach 0 the tick just waits until it is gone.
    m->flags |= DF_BUSY;
    p->scratch[0] = 0;
    if (c.arg2 == 0) {
      p->bodybottom = 0;
      p->flags |= PL_INACTIVE;
    }
  }
  // Read after any turn toward the ball above, so the facing held is the new one.
  p->scratch[1] = PLYR_getfacing(p);
  if (!p->looknode && ballobject) OBJFX_attach(p, ballobject, 0x7FFF);
  return 0;
}

int STANCE_tick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  const std::uint8_t reach = p->queue[0].arg2;
  if (reach == 2) {
    p->scratch[0] += static_cast<std::int32_t>(frameticks);
    if (p->scratch[0] >= 46) m->flags &= ~DF_BUSY;
    PLYR_runturn(p, p->scratch[1], p->scratch[1], 39321);
  }
  // A computer player gives up a standing or running stance as soon as the ball is rising, without
  // waiting for the busy flag.
  const bool rising = !(p->controller & CTL_HUMAN) && (reach == 1 || reach == 2) && ballobject && OBJ_motion(ballobject).vz > 0;
  if ((m->flags & DF_BUSY) && !rising) return 0;
  // After a diving catch he goes to the ground still inactive and locked. The other reaches
  // restore the standing band and box and free him here.
  if (reach == 0) {
    command(p, {CMD_LIEDOWN, 0, 0, 0});
  } else {
    p->bodytop = 37;
    p->bodybottom = 8;
    COLL_setbox(m, PLYR_standardbox());
    p->flags &= ~PL_INACTIVE;
    m->flags &= ~DF_LOCKED;
  }
  OBJFX_release(p);
  return 1;
}

// ---- 8: kick returner --------------------------------------------------------------------------------

int RETURNER_start(FieldPlayer* p) {
  p->scratch[5] = 0;
  p->scratch[4] = -1;
  p->scratch[0] = down == -1 && hasspot() && landingspot.y >= UNITS(-160) ? 1 : 0;
  return 0;
}

int RETURNER_tick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  if ((p->flags & PL_STEERED) && (padinput[p->controller & CTL_SLOTMASK] & 0x40000000)) {
    // The second button hands him back to the computer.
    p->flags &= ~PL_STEERED;
  }
  const bool kickoff = down == -1;
  if (kickoff) {
    p->scratch[0] -= static_cast<std::int32_t>(frameticks);
    if (p->scratch[0] >= 1) return 0;
    p->scratch[0] = 0;
  } else if (p->impact != 0 && hasspot() && FIX_octlength(landingspot.x - m->x, landingspot.y - m->y) < UNITS(48)) {
    PEN_throwflag((playflags & PF_FAIRCATCH) ? 16 : 17, p->partner, m->y, m->y);
  }
  if (p->flags & PL_STEERED) return 0;
  if (AI_afterwhistle()) {
    AI_towhistle(p);
    return 0;
  }
  p->scratch[5] -= static_cast<std::int32_t>(frameticks);
  if (p->scratch[5] < 0) {
    // Kept at -1, so unlike PLAYBALL_tick he plans again every tick.
    p->scratch[5] = -1;
    if (!hasspot()) {
      if ((playflags & PF_POSSCHANGED) && ballstate == BS_KICKOFF && ballobject && ballobject->y < UNITS(-608)) {
        const int h = FIX_headingto(m->x, m->y, ballobject->x, ballobject->y);
        PLYR_setfacing(p, (PLYR_getfacing(p) + (h - PLYR_getfacing(p)) / 4) & 4095);
        p->scratch[4] = -1;
      } else {
        command(p, {CMD_LOOSEBALL, 0, 0, 0});
        return 0;
      }
    } else {
      std::int32_t tx = landingspot.x - m->x, ty = landingspot.y - m->y;
      // For a kick-off coming down less than eight yards from the goal line he sets up five yards
      // upfield of the spot.
      if ((playflags & PF_POSSCHANGED) && ballstate == BS_KICKOFF && landingspot.y < UNITS(-672)) ty += UNITS(80);
      // Within about 0.7 yards he is put exactly on the spot and stopped, then turns a quarter of
      // the remaining angle toward the ball each tick.
      if (yards2(tx, ty) < 5000) {
        p->scratch[4] = -1;
        m->x += tx;
        m->y += ty;
        OBJ_motion(m).vx = OBJ_motion(m).vy = 0;
        if (ballobject) {
          const int h = FIX_headingto(m->x, m->y, ballobject->x, ballobject->y);
          PLYR_setfacing(p, (PLYR_getfacing(p) + FIX_turn(PLYR_getfacing(p), h) / 4) & 4095);
        }
        // The animation test keeps the catch from being restarted on every tick.
        if (flightleft < 12 && p->animid != 5) PLYR_playanim(p, 5, nullptr);
      } else {
        const Vector t{tx, ty};
        p->scratch[4] = VEC_angle(&t);
        const std::int32_t spotlimit = UNITS(kickoff ? 392 : 368), standlimit = UNITS(kickoff ? 352 : 336);
        // Both he and the spot must be near a sideline: on a kick-off beyond 352 and 392 units,
        // otherwise 336 and 368. The 64-bit value keeps abs defined for the lowest 32-bit number.
        if (std::abs(static_cast<std::int64_t>(landingspot.x)) > spotlimit && std::abs(static_cast<std::int64_t>(m->x)) > standlimit)
          p->scratch[4] = -1;  // he lets it go out of bounds
      }
    }
  }
  if (p->scratch[4] >= 0) PLYR_run(p, p->scratch[4], 0);
  return 0;
}

int AI_catchcounter(const FieldPlayer* r) {
  if (!r || !r->model) return 0;
  const int job = AI_running(r);
  return job == CMD_PLAYBALL || job == CMD_CATCHSTANCE ? 1 : 0;
}

void GETOPEN_install() {
  AI_setbehaviour(CMD_GETOPEN, {GETOPEN_start, GETOPEN_tick, AI_nothing, AI_done, GETOPEN_start});
  AI_setbehaviour(CMD_PLAYBALL, {PLAYBALL_start, PLAYBALL_tick, AI_nothing, AI_done, PLAYBALL_start});
  // Unlike the other three, the stance does not repeat its start routine in the last slot.
  AI_setbehaviour(CMD_CATCHSTANCE, {STANCE_start, STANCE_tick, AI_nothing, AI_nothing, AI_nothing});
  AI_setbehaviour(CMD_FIELDKICK, {RETURNER_start, RETURNER_tick, AI_nothing, AI_done, RETURNER_start});
}
