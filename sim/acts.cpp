/*
 * Runs four scripted player acts: the scorer's celebration, a run into the end zone, a penalty act
 * and a pre-snap flinch. ACTS_install gives the AI a start and a tick routine for each; a return
 * of 1 ends the act, 0 keeps it going. The start must run first, as it fills the player's scratch
 * slots, whose meaning differs from act to act.
 */
#include "sim/acts.h"

#include <algorithm>
#include <cstdlib>

#include "core/fixed.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/random.h"
#include "audio/speech.h"
#include "core/seams/moves_seam.h"
#include "league/matchteam.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/officials.h"
#include "sim/penalty.h"
#include "sim/playeranim.h"
#include "sim/playerupdate.h"
#include "sim/routes.h"
#include "sim/running.h"
#include "sim/vocab.h"
#include "sim/celebword.h"
#include "sim/presentation.h"

namespace {

int ticks() { return static_cast<int>(frameticks); }

int teamid(int team) { return matchteams[team & 1].info.number; }

bool noCelebration(int id) { return id == 17 || id == 85 || (id >= 30 && id <= 43); }

void stopball() {
  if (!ballobject) return;
  ObjMotion& b = OBJ_motion(ballobject);
  b.vx = b.vy = 0;
  b.vz = 1024;
}

// The velocity is set before the launch. The mask wraps angles at 4096 to the turn, so a backward
// throw from facing 3000 uses 3000 + 2048, which becomes 952.
void throwball(FieldPlayer* p, int heading, std::int32_t speed, std::int32_t vz) {
  pres::CELEB_posemodel(p);
  if (!ballobject) return;
  Vector v;
  VEC_fromangle(heading & 4095, &v, speed);
  ObjMotion& b = OBJ_motion(ballobject);
  b.vx = v.x;
  b.vy = v.y;
  b.vz = vz;
  BALL_setstate(0);
  BALL_launch(102, 0);
}

// ---- 37: the scorer's celebration ------------------------------------------------------

int scorerstart(FieldPlayer* p) {
  const int team = p->team & 1;
  // If one of these holds there is no celebration, and the official is sent at once instead of at
  // the end of scorertick.
  if (playover == 0 || SPEECH_busy() || GMEM_largestfree(0) < CELEB_MINFREE || noCelebration(teamid(team)) ||
      (p->position & 0x3F) == 0) {
    FLOW_sendofficial();
    return 1;
  }
  const int id = teamid(team), other = teamid(team ^ 1);
  // Teams 3 and 92 always get variant 11. A team facing one of them gets it on a roll of 0 to 14,
  // and only when more than 14 points ahead: 28 to 14 is not enough, 29 to 14 is. Otherwise the
  // variant already set stands.
  if (id == 3 || id == 92) {
    celebvariant = 11;
  } else if ((other == 3 || other == 92) && matchteams[team].score > matchteams[team ^ 1].score + 14 &&
             SYS_randrange(100) <= 14) {
    celebvariant = 11;
  }
  DisplayObject* m = p->model;
  m->flags &= ~DF_COLLIDES;
  playover = 30;
  p->flags |= PL_INACTIVE;
  p->impact = 0;
  PLYR_playanim(p, 54, nullptr);
  // Slots 0 and 1 hold the spot to run to, slot 2 the facing on arrival (-1 keeps the running
  // heading), slot 3 whether he is still on his way.
  p->scratch[2] = -1;
  p->scratch[3] = 0;
  m->flags &= ~CELEB_TOSPOT;
  switch (celebvariant) {
    case 0: case 1: case 6: case 8: case 10: case 11:
      pres::CELEB_posemodel(p);
      stopball();
      BALL_setstate(0);
      pres::CELEB_setcamera(p);
      break;
    case 4:
      PLYR_playanim(p, 47, nullptr);
      p->scratch[3] = 1;
      m->flags |= CELEB_TOSPOT;  // the celebration waits until he is there
      p->scratch[0] = SYS_randrange(2) ? UNITS(32) : -UNITS(32);
      p->scratch[1] = matchflag ? UNITS(768) : static_cast<std::int32_t>(939.2 * 65536);
      p->scratch[2] = 0;
      break;
    case 5:
      PLYR_playanim(p, 47, nullptr);
      p->scratch[3] = 1;
      m->flags |= CELEB_TOSPOT;
      p->scratch[0] = matchflag ? UNITS(storedfieldx - 12) : static_cast<std::int32_t>(-1.6 * 65536);
      p->scratch[1] = matchflag ? UNITS(820) : UNITS(1008);
      pres::CELEB_posemodel(p);
      stopball();
      m->flags |= DF_SHOWN;
      BALL_setstate(0);
      m->flags &= ~DF_SHOWN;
      pres::CELEB_setcamera(p);
      break;
    default:
      break;
  }
  pres::CELEB_leavefield(p);
  pres::CELEB_start(p);
  const AiCommand up{CMD_GETUP, 0, 0, 0};
  AI_pushcommand(p, &up);
  return 0;
}

int scorertick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  p->impact = 0;
  pres::CELEB_update();
  if (pres::CELEB_active()) {
    // Written again on each active tick, so playover is held at 30 until the celebration is done.
    playover = 30;
    if (p->scratch[3]) {
      const int h = FIX_headingto(m->x, m->y, p->scratch[0], p->scratch[1]);
      if (FIX_octlength(p->scratch[0] - m->x, p->scratch[1] - m->y) < UNITS(24)) {
        ObjMotion& mo = OBJ_motion(m);
        mo.vx = mo.vy = 0;
        PLYR_setfacing(p, p->scratch[2] >= 0 ? p->scratch[2] : h);
        p->scratch[3] = 0;
        m->flags &= ~CELEB_TOSPOT;  // there: the celebration may start
      } else {
        PLYR_run(p, h, 0);
        // Starting a run animation clears the model's event marks, this bit
        // among them; the celebration must go on waiting for him.
        m->flags |= CELEB_TOSPOT;
      }
    }
    // Clearing the mark lets each one release the ball only once.
    if (m->flags & DF_MARK1) {
      m->flags &= ~DF_MARK1;
      const int facing = PLYR_getfacing(p);
      switch (celebvariant) {
        case 2: case 9:
          throwball(p, facing, 125829, -293601);
          break;
        case 3:
          throwball(p, facing + 2048, 125829, -188744);
          break;
        case 4:
          pres::CELEB_posemodel(p);
          BALL_setstate(0);
          if (ballobject) {
            ballobject->z += UNITS(4);
            BALL_launch(102, 0);
            // Set after the launch, so these speeds replace whatever BALL_launch left.
            ObjMotion& b = OBJ_motion(ballobject);
            b.vx = 0;
            b.vy = 94372;
            b.vz = -94372;
          }
          break;
        default:
          if (ballcarrier == p) {
            pres::CELEB_posemodel(p);
            stopball();
            BALL_setstate(0);
          }
          break;
      }
    }
    return 0;
  }
  // Undoes what scorerstart took away; without it he would stay inactive and without collisions.
  p->flags &= ~PL_INACTIVE;
  m->flags |= DF_COLLIDES;
  FLOW_sendofficial();
  return 1;
}

// ---- 41: the short run into the end zone -----------------------------------------------

int runstart(FieldPlayer* p) {
  PLYR_playanim(p, 16, nullptr);
  p->flags |= PL_INACTIVE;
  p->model->flags |= DF_LOCKED;
  p->scratch[0] = 0;
  return 0;
}

int runtick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  m->flags &= ~DF_FRICTION;
  p->scratch[0] += ticks();
  // Goes on until more than 60 ticks have passed or y is beyond 880 units, whichever comes first.
  if (p->scratch[0] <= 60 && m->y <= UNITS(880)) return 0;
  p->flags &= ~PL_INACTIVE;
  m->flags &= ~DF_LOCKED;
  return 1;
}

// ---- 38: a penalty act ------------------------------------------------------------------

int actstart(FieldPlayer* p) {
  // arg2 is the number of ticks during which contact is ignored, slot 1 the length of the act, and
  // slot 2 the base for the impact thresholds: a penalty level of 5 gives 3, so higher levels make
  // a flag easier.
  p->scratch[0] = p->queue[0].arg2;
  p->flags &= ~PL_STEERED;
  p->impact = 0;
  p->scratch[1] = 40;
  p->scratch[2] = 8 - PEN_getlevel(p->queue[0].arg1);
  return down == -1 || down == 0 ? 1 : 0;
}

int acttick(FieldPlayer* p) {
  if (down == -1) return 1;
  // Both counters stand still while the player is steered.
  if (p->flags & PL_STEERED) return 0;
  p->scratch[0] -= ticks();
  if (p->scratch[0] >= 0) p->impact = 0;
  p->scratch[1] -= ticks();
  if (p->scratch[1] < 0) return 1;
  if (p->impact == 0) return 0;
  FieldPlayer* o = p->partner;
  const int base = p->scratch[2];
  auto lunging = [](const FieldPlayer* f) { return f && (AI_running(f) == CMD_DIVE || AI_running(f) == CMD_BURST); };
  int kind = p->queue[0].arg1;
  bool ask = false;
  switch (kind) {
    case 0:
      if (!(p->flags & PL_OFFENSE)) return 1;
      ask = lunging(o) && p->impact >= 8 * base;
      break;
    case 1:
      if (landingspot.x == static_cast<std::int32_t>(0x7FFFFFFF)) break;
      // With a base of 3, an impact of 13 to 23 is charged as kind 15, 24 or more stays kind 1,
      // and 12 or less asks for no flag.
      ask = p->impact > 4 * base;
      if (p->impact < 8 * base) kind = 15;
      break;
    case 2:
    case 14:
      ask = lunging(o) && p->impact >= 4 * base && whistle == 0 && o->controller >= 64 && o->controller <= 127;
      break;
    default:
      break;
  }
  const std::int32_t bally = ballobject ? ballobject->y : p->model->y;
  // Contact that gets this far replaces the act either way: a flag puts a hit ahead of the block,
  // no flag leaves the block alone.
  if (ask && o && PEN_throwflag(kind, o, p->model->y, bally) == 1) {
    const AiCommand hit{CMD_HIT, 0, 0, 0}, block{CMD_BLOCKCARRIER, 0, 0, 0};
    AI_putcommand(p, &hit);
    AI_pushcommand(p, &block);
    AI_dispatch(p);
  } else {
    const AiCommand block{CMD_BLOCKCARRIER, 0, 0, 0};
    AI_putcommand(p, &block);
    AI_dispatch(p);
  }
  return 0;
}

// ---- 39: the pre-snap flinch ----------------------------------------------------------

int flinchstart(FieldPlayer* p) {
  p->scratch[2] = -1;
  const int level = PEN_getlevel(7);
  p->scratch[0] = 10 - level;
  // Slot 0 is first a mere factor. Level 5, awareness 80 and a roll of 6 give (10 + 6 + 24) * 5 =
  // 200, then 4000 in slot 0, the range flinchtick rolls in.
  p->scratch[1] = (p->awareness / 8 + static_cast<int>(SYS_randrange(12)) + 24) * p->scratch[0];
  p->scratch[0] = p->scratch[1] * 20;
  // Level 1 always ends here, since a roll below 1 can only be 0.
  if (level <= 0 || SYS_randrange(static_cast<std::uint32_t>(level)) == 0 || (p->position & 0x3F) == 7) return 1;
  return 0;
}

int flinchtick(FieldPlayer* p) {
  if (PEN_getlevel(7) == 0) return 1;
  if (p->scratch[2] < 0) {
    if (AI_afterwhistle()) {
      AI_towhistle(p);
      return 0;
    }
    // Rolls of 0 to 3 flinch, so 4000 means one chance in 1000 per tick while the cadence is above
    // 0. The max keeps the range at 1 when level 10 has made slot 0 zero.
    if (presnapcadence > 0 && SYS_randrange(static_cast<std::uint32_t>(std::max(p->scratch[0], 1))) <= 3) {
      if (PEN_pending()) return 1;
      p->scratch[2] = 10;
      PEN_falsestart(p);
    }
    return 0;
  }
  p->scratch[2] -= ticks();
  if (p->scratch[2] != 0) {
    PLYR_setanimrequest(p, 3);
    // He moves forward on a run play and half a turn the other way on other plays.
    const bool forward = (playflags & PF_RUNPLAY) != 0;
    PLYR_runturn(p, forward ? 0 : 2048, 0, 39321);
  }
  return 0;
}

}  // namespace

void ACTS_install() {
  AI_setroutines(CMD_SCORER, scorerstart, scorertick);
  AI_setroutines(CMD_PENALTYACT, actstart, acttick);
  AI_setroutines(CMD_FLINCH, flinchstart, flinchtick);
  AI_setroutines(CMD_CELEBRUN, runstart, runtick);
}
