/*
 * Runs players through dives, hits, bursts, evasive turns, jumps and the time on the ground. A
 * start routine plays the animation and locks the player, and the tick returns 0 until the move is
 * over and 1 when it ends. Dives and hits hand over to lying down and that to getting up, with
 * PL_INACTIVE held the whole way until getuptick clears it. Bursts, turns and jumps free the
 * player themselves. Collision box, body band and the collide flag must be put back along that
 * path, since the next move relies on them.
 */
#include "sim/hits.h"
#include "sim/injury.h"

#include <algorithm>

#include "core/gameclock.h"
#include "core/random.h"
#include "sim/seams/contact_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "render/objmotion.h"
#include "sim/ball.h"
#include "sim/collision.h"
#include "sim/fatigue.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/playeranim.h"
#include "sim/running.h"
#include "sim/tackle.h"
#include "sim/vocab.h"
#include "sim/presentation.h"

namespace {

const CollisionBox kLying{0, 0, -26, 5, 10};
const CollisionBox kJump{0, 0, -5, 40, 8};
// Indexed by the heading's octant, starting at +y and going round by +x. Diagonals use 10 and 10,
// which reach about as far as 14 straight.
const CollisionBox kDive[8] = {{0, 14, 0, 9, 6},   {10, 10, 0, 9, 6},   {14, 0, 0, 9, 6},  {10, -10, 0, 9, 6},
                               {0, -14, 0, 9, 6},  {-10, -10, 0, 9, 6}, {-14, 0, 0, 9, 6}, {-10, 10, 0, 9, 6}};

constexpr std::int32_t kFiveUnits = UNITS(5);

int ticks() { return static_cast<int>(frameticks); }
bool arcade() { return gamestyle == STYLE_ARCADE; }
bool offense(const FieldPlayer* p) { return (p->flags & PL_OFFENSE) != 0; }
bool busy(const FieldPlayer* p) { return (p->model->flags & DF_BUSY) != 0; }
void lock(FieldPlayer* p) { p->model->flags |= DF_LOCKED; }
void unlock(FieldPlayer* p) { p->model->flags &= ~DF_LOCKED; }
void setbox(FieldPlayer* p, const CollisionBox& b) { COLL_setbox(p->model, b); }
// The command byte holds the heading in steps of 16, so 255 stands for 4080.
int argheading(const FieldPlayer* p) { return (p->queue[0].arg1 * 16) & 4095; }

int motionheading(const FieldPlayer* p) {
  const ObjMotion& m = OBJ_motion(p->model);
  const Vector v{m.vx, m.vy};
  return VEC_angle(&v);
}

// Replace-or-follow: the command replaces the running one, or waits right
// behind it when that one may not be interrupted.
void follow(FieldPlayer* p, std::uint8_t id) {
  const AiCommand c{id, 0, 0, 0};
  AI_setcommand(p, &c);
}

// Callers take a result of 0 to mean that the animation started and fall back to another one
// otherwise.
int play(FieldPlayer* p, int id, std::int32_t parameter = 0) {
  AnimRequest r;
  r.player = p;
  r.parameter = parameter;
  return PLYR_playanim(p, id, &r);
}

void rumble(FieldPlayer* p) {
  if (!(p->controller & CTL_HUMAN)) return;
  // The impact is capped, so the strongest rumble is 110 with a length of 16.
  const int u = std::min<int>(p->impact, 100);
  PLYR_padrumble(p, u / 2 + 60, u / 10 + 6);
}

// ---- 5: lunge or dive ------------------------------------------------------

int divestart(FieldPlayer* p) {
  DisplayObject* m = p->model;
  p->bodytop = 16;
  p->bodybottom = 0;
  p->scratch[0] = 1;
  // Rounds the byte heading to the nearest octant; the remainder wraps the top, as 248 + 16 = 264
  // gives 8 and then 0.
  const int octant = ((p->queue[0].arg1 + 16) / 32) % 8;
  // The slide returns before any dive box is set, and word 0 stays 1 so that divetick does not
  // change the box on landing.
  if (p == ballcarrier && p->formpos == 0 && m->y < UNITS(720)) {
    // The quarterback slides.
    PLYR_impulse(p, motionheading(p), 0xC000);
    PLYR_jump(p, -116508);
    play(p, 44);
    p->flags |= PL_INACTIVE;
    lock(p);
    return 0;
  }
  int kind;
  if (offense(p)) kind = p == ballcarrier ? DIVE_FORWARD : ballstate == BS_PASS ? DIVE_ATBALL : DIVE_FORWARD;
  else kind = ballstate == BS_PASS ? DIVE_ATBALL : DIVE_TACKLE;
  bool reaching = false;
  if (kind == DIVE_ATBALL) {
    // A reach for the ball needs 30 ticks of flight or fewer; any earlier it becomes a tackling
    // dive, for either side.
    if (flightleft <= 30) {
      static constexpr int kSides[8] = {7, 6, 5, 4, 3, 2, 1, 0};
      int toball = PLYR_getfacing(p);
      if (ballobject) toball = FIX_headingto(m->x, m->y, ballobject->x, ballobject->y);
      const int side = kSides[((toball - PLYR_getfacing(p) + 256) & 4095) / 512];
      reaching = play(p, 4, side) == 0;
    } else {
      kind = DIVE_TACKLE;
    }
  }
  p->flags |= PL_INACTIVE;
  if (kind == DIVE_ATBALL) {
    ObjMotion& mo = OBJ_motion(m);
    // Keeps three quarters of his running speed before the push in the dive's direction is added.
    mo.vx = mo.vx / 4 * 3;
    mo.vy = mo.vy / 4 * 3;
    PLYR_impulse(p, argheading(p), 0x10000);
    PLYR_jump(p, arcade() ? -10922 : -21845);
    if (!reaching) play(p, 10);
    setbox(p, kDive[octant]);
    p->scratch[0] = 0;
  } else {
    PLYR_impulse(p, argheading(p), arcade() ? 0xF800 : 0xE000);
    PLYR_jump(p, -43690);
    play(p, 12);
    // A forward dive has the lying box from the start. The other two kinds get it from divetick on
    // landing, which is what word 0 at 0 asks for.
    if (kind == DIVE_FORWARD) {
      setbox(p, kLying);
      p->scratch[0] = 1;
    } else {
      p->scratch[0] = 0;
    }
  }
  lock(p);
  return 0;
}

int divetick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  if (m->z == 0 && p->scratch[0] == 0) {
    setbox(p, kLying);
    p->scratch[0] = 1;
  }
  // Both the landing and the end of the animation are needed, in whichever order they come.
  if (m->z != 0 || busy(p)) return 0;
  // In 70 of 100 cases he stops colliding while down, if somebody else carries the ball. lietick
  // turns collisions on again.
  if (SYS_randrange(100) < 70 && ballcarrier && ballcarrier != p) m->flags &= ~DF_COLLIDES;
  follow(p, CMD_LIEDOWN);
  return 1;
}

// ---- 31: burst; 48: evasive turn ----------------------------------------------

int burststart(FieldPlayer* p) {
  play(p, 34);
  lock(p);
  p->flags |= PL_INACTIVE;
  // The 80 points are lent for the burst and taken back by bursttick, so the two numbers must stay
  // equal.
  p->speed = static_cast<std::int16_t>(p->speed + 80);
  return 0;
}

// Runs on until the animation ends; 1 then, with him back in play.
bool runout(FieldPlayer* p) {
  PLYR_run(p, argheading(p), 0);
  if (busy(p)) return false;
  p->flags &= ~PL_INACTIVE;
  unlock(p);
  return true;
}

int bursttick(FieldPlayer* p) {
  if (!runout(p)) return 0;
  p->speed = static_cast<std::int16_t>(std::max(0, p->speed - 80));
  ObjMotion& mo = OBJ_motion(p->model);
  mo.vx /= 2;
  mo.vy /= 2;
  return 1;
}

// Finds the nearest player of the offense and picks the turn by which side of him that player is
// on. With nobody found the side is 0.
int evadestart(FieldPlayer* p) {
  const DisplayObject* m = p->model;
  const FieldPlayer* nearest = nullptr;
  std::int32_t best = INT32_MAX;
  for (int slot = 0; slot < 11; slot++) {
    const FieldPlayer* q = PLYR_get(offenseteam & 1, slot);
    if (!q || !q->model) continue;
    const std::int32_t d = FIX_octlength(FIX_wrapadd(q->model->x, -static_cast<std::int64_t>(m->x)),
                                         FIX_wrapadd(q->model->y, -static_cast<std::int64_t>(m->y)));
    if (d < best) {
      best = d;
      nearest = q;
    }
  }
  int side = 0;
  if (nearest) {
    const int r = (FIX_headingto(m->x, m->y, nearest->model->x, nearest->model->y) - PLYR_getfacing(p)) & 4095;
    side = r >= 2047 ? 1 : 0;
  }
  play(p, 58, side);
  lock(p);
  p->flags |= PL_INACTIVE;
  return 0;
}

int evadetick(FieldPlayer* p) { return runout(p) ? 1 : 0; }

// ---- 26: hit reaction ----------------------------------------------------------

int hitstart(FieldPlayer* p) {
  DisplayObject* m = p->model;
  p->bodytop = 8;
  p->bodybottom = 8;
  unlock(p);
  p->flags |= PL_INACTIVE;
  const int heading = motionheading(p);
  // Compares the direction he is moving with the one he faces. Values 0-2 mean roughly forward,
  // 4-6 backward, and 3 and 7 a quarter turn to either side: a difference of 1024 gives 1791 / 512
  // = 3.
  const int s = ((heading - PLYR_getfacing(p) + 767) & 4095) / 512;
  bool started = false;
  if (s == 3 || s == 7) {
    PLYR_setfacing(p, heading);
    play(p, s == 3 ? 23 : 24);
  } else {
    const bool front = s < 3;
    if (offense(p) && p->impact > 20) {
      // Hit in the air, an offensive player doubles the impact, tires and risks an injury; the
      // grounded branch makes no injury draw.
      if (m->z > kFiveUnits) {
        if (play(p, front ? 18 : 21) == 0) {
          started = true;
          p->impact = static_cast<std::int16_t>(p->impact * 2);
          PLYR_wear(p, 30);
          INJ_contactchance(p);
        }
      } else {
        const bool burst = p->partner && p->partner->animid == 34;
        // The heavier animation needs a hitter in his burst or a carrier struck above 65. If it
        // does not start, the usual one is tried.
        if (burst || (p->impact > 65 && p == ballcarrier)) started = play(p, 18) == 0;
        if (!started) started = play(p, front ? 17 : 20) == 0;
        if (started) {
          p->impact = static_cast<std::int16_t>(p->impact * 2);
          PLYR_wear(p, 30);
        }
      }
    }
    // Tests the impact after any doubling, so an offensive player hit from the front at 21 counts
    // as 42 and passes the limit of 40.
    if (p->impact > (front ? 40 : 35)) PLYR_markspot(p);
    if (!started) play(p, front ? 19 : 22);
  }
  lock(p);
  PLYR_applyweather(p);
  PLYR_addfatigue(p);
  rumble(p);
  // Added after the rumble, so the pad does not feel it, but the hit sound and the time on the
  // ground do.
  if (p == ballcarrier && m->z != 0 && p->impact != 0) p->impact = static_cast<std::int16_t>(p->impact + 30);
  return 0;
}

int hittick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  if (m->flags & DF_RULEDDOWN) p->bodybottom = 0;
  if (busy(p)) return 0;
  pres::GAUD_hitsound(m, p->impact, 0, 0);
  // A carrier in a live play keeps colliding until the whistle; anyone else stops doing so while
  // he lies there.
  const bool carrying = p == ballcarrier && (playflags & PF_LIVE) && playover == 0;
  if (!carrying) m->flags &= ~DF_COLLIDES;
  setbox(p, kLying);
  follow(p, CMD_LIEDOWN);
  return 1;
}

// ---- 23: jump with arms raised ----------------------------------------------------

int jumpstart(FieldPlayer* p) {
  play(p, 55);
  lock(p);
  p->flags |= PL_INACTIVE;
  setbox(p, kJump);
  const ObjMotion& mo = OBJ_motion(p->model);
  p->scratch[0] = 0;
  // Notes at take-off whether he was moving, because jumptick gives the forward impulse only in
  // that case.
  p->scratch[1] = (mo.vx || mo.vy) ? 1 : 0;
  return 0;
}

int jumptick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  if (p->scratch[0] == 0) {
    // He stays on the ground until the animation raises its mark, and only then jumps.
    if (!(m->flags & DF_MARK1)) return 0;
    if (p->scratch[1]) PLYR_impulse(p, PLYR_getfacing(p), 0);
    PLYR_jump(p, 0);
    p->scratch[0] = 1;
    return 0;
  }
  if (m->z != 0) return 0;
  p->flags &= ~PL_INACTIVE;
  unlock(p);
  setbox(p, PLYR_standardbox());
  return 1;
}

// ---- 6: lie on the ground; 7: get up ------------------------------------------------
// Word 0 is the lie countdown, word 1 the injury seen, word 2 the rumble
// countdown of an injured human.

int liestart(FieldPlayer* p) {
  p->flags |= PL_INACTIVE;
  // Impact 60, agility 95 and weight 120 give 65, then 73, 93 and 113 ticks before the random
  // part. The clamp keeps the impact's share between 20 and 80.
  std::int32_t t = std::clamp<std::int32_t>(p->impact + 5, 20, 80);
  t += t / 8;
  t += (255 - p->agility) / 8;
  t += p->weight / 6;
  t += static_cast<std::int32_t>(SYS_randrange(30));
  p->scratch[0] = t;
  p->scratch[2] = 34;
  p->queue[0].arg3 = 255;
  p->scratch[1] = 0;
  return 0;
}

int lietick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  const int injured = INJ_isinjured(p);
  if (injured) {
    // The injury is stored on one tick and its animation starts on a later one. An injured player
    // returns here every time, so his countdown stands still and he does not get up.
    if (p->animid != 27 && p->scratch[1] == 1) {
      const int n = INJ_injuredcount(p->team);
      unlock(p);
      play(p, 27, n < 2 ? 1 : n < 4 ? 2 : 0);
      m->flags |= DF_LOCKED | DF_MARK3;
    } else {
      p->scratch[1] = injured;
    }
    p->scratch[2] -= ticks();
    if (p->scratch[2] <= 0) {
      p->scratch[2] = 34;
      if (p->controller & CTL_HUMAN) PLYR_padrumble(p, 127, 6);
    }
    return 0;
  }
  p->scratch[0] -= ticks();
  if (p->scratch[0] >= 0) return 0;
  // The mark tells which way he lies and must be read before the new animation is played.
  const bool facedown = (m->flags & DF_MARK3) != 0;
  unlock(p);
  play(p, facedown ? 14 : 15);
  setbox(p, PLYR_standardbox());
  // Makes him solid again and drops the marks of the tackle, but he stays locked and inactive
  // until getuptick is done.
  m->flags |= DF_COLLIDES | DF_LOCKED;
  m->flags &= ~DF_RULEDDOWN;
  p->flags2 &= ~C2_TACKLED;
  follow(p, CMD_GETUP);
  return 1;
}

int getuptick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  // The standing body band returns at the animation's mark, before he is free to move. It is set
  // once more at the end in case no mark came.
  if (m->flags & DF_MARK1) {
    p->bodytop = 37;
    p->bodybottom = 8;
    m->flags &= ~DF_MARK1;
  }
  if (busy(p)) return 0;
  p->bodytop = 37;
  p->bodybottom = 8;
  unlock(p);
  p->flags &= ~PL_INACTIVE;
  return 1;
}

}  // namespace

const CollisionBox& HIT_lyingbox() { return kLying; }
const CollisionBox& HIT_jumpbox() { return kJump; }
const CollisionBox& HIT_divebox(int octant) { return kDive[octant & 7]; }

void HIT_install() {
  AI_setroutines(CMD_DIVE, divestart, divetick);
  AI_setroutines(CMD_LIEDOWN, liestart, lietick);
  // Getting up needs no start routine because lietick has already started the animation.
  AI_setroutines(CMD_GETUP, AI_nothing, getuptick);
  AI_setroutines(CMD_ARMSUP, jumpstart, jumptick);
  AI_setroutines(CMD_HIT, hitstart, hittick);
  AI_setroutines(CMD_BURST, burststart, bursttick);
  AI_setroutines(CMD_EVADE, evadestart, evadetick);
}

void PLYR_staydown(FieldPlayer* p, int ticks) {
  // Works only while he is lying down, as liestart would overwrite an earlier value. The new count
  // replaces the old one and may shorten it.
  if (!p || AI_running(p) != CMD_LIEDOWN) return;
  p->scratch[0] = ticks;
}
