#include "sim/spots.h"

#include <algorithm>
#include <cstdlib>

#include "core/gameclock.h"
#include "core/random.h"
#include "core/seams/simplay_seam.h"
#include "sim/ball.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/playeranim.h"
#include "sim/playai.h"
#include "sim/playerupdate.h"
#include "sim/pursuit.h"
#include "sim/running.h"
#include "sim/tackle.h"
#include "sim/vocab.h"

namespace {

constexpr std::int32_t kSpotLimit = 944;  // target spots stay inside the end lines

struct Spot {
  std::int32_t x, y;
};
Spot targets[3][22] = {};

Spot* targetof(const FieldPlayer* p) {
  if (!p || p->team > 2 || p->slot >= 22) return nullptr;
  return &targets[p->team][p->slot];
}

std::int32_t clampy(std::int32_t y) { return std::clamp(y, UNITS(-kSpotLimit), UNITS(kSpotLimit)); }

// Puts the player exactly on the target, still, and colliding again.
int arrive(FieldPlayer* p) {
  DisplayObject* m = p->model;
  m->x = p->scratch[0];
  m->y = p->scratch[1];
  OBJ_motion(m).vx = 0;
  OBJ_motion(m).vy = 0;
  m->flags |= DF_COLLIDES;
  return 1;
}

// Common start of behaviours 2 and 3: target, start spot, heading, and
// where his next step begins.
int startgoing(FieldPlayer* p, std::int32_t x, std::int32_t y) {
  DisplayObject* m = p->model;
  if (!m) return 1;
  p->scratch[0] = x;
  p->scratch[1] = clampy(y);
  p->scratch[2] = m->x;
  p->scratch[3] = m->y;
  p->scratch[4] = FIX_headingto(m->x, m->y, p->scratch[0], p->scratch[1]);
  p->scratch[5] = m->x;
  p->scratch[6] = m->y;
  m->flags &= ~DF_COLLIDES;  // walks through others on his way
  return 0;
}

// The restart of behaviours 2 and 3. A walk to the same target by a
// player who has not been moved under it (his last step began within two
// yards of where he stands) goes on with its start and its heading: the
// heading is what the tick compares with to find that he has gone past
// the spot or is circling it (a quarter turn off), so taking it afresh at
// every restart let a player who circled his spot while restarts kept
// coming circle it for good. A new target, or a player put elsewhere (the
// field turned under him), starts the walk again.
int restartgoing(FieldPlayer* p, std::int32_t x, std::int32_t y) {
  const DisplayObject* m = p->model;
  if (!m) return 1;
  const bool sametarget = x == p->scratch[0] && clampy(y) == p->scratch[1];
  if (sametarget && FIX_octlength(m->x - p->scratch[5], m->y - p->scratch[6]) <= UNITS(32)) return 0;
  return startgoing(p, x, y);
}

// The ball's spot across: the carrier's, the ball's, or the ball spot.
std::int32_t ballx() {
  if (ballcarrier && ballcarrier->model) return ballcarrier->model->x;
  if (ballobject) return ballobject->x;
  return scrimmagex;
}

bool sameside(std::int32_t a, std::int32_t b) {
  const std::int64_t da = static_cast<std::int64_t>(a) - scrimmagex;
  const std::int64_t db = static_cast<std::int64_t>(b) - scrimmagex;
  return (da > 0 && db > 0) || (da < 0 && db < 0);
}

std::int64_t across(std::int32_t x) { return std::abs(static_cast<std::int64_t>(x) - scrimmagex); }

int tryanimation(FieldPlayer* p) {
  const int r = PLYR_playanim(p, p->scratch[4], nullptr);
  if (r == 0) {
    p->scratch[0] = 1;
    if (playflags & PF_LIVE) p->model->flags |= DF_LOCKED;  // holds the body until it ends
  } else {
    p->scratch[0] = 0;
  }
  return 0;
}

}  // namespace

int AI_settargetspot(FieldPlayer* p, AiCommand* command, std::int32_t x, std::int32_t y) {
  Spot* s = targetof(p);
  if (!s) return 0;
  *s = {x, y};
  if (command) *command = AiCommand{CMD_GOTOTARGET, 0, 0, 0};
  return 1;
}

void AI_targetspot(const FieldPlayer* p, std::int32_t* x, std::int32_t* y) {
  const Spot* s = targetof(p);
  *x = s ? s->x : 0;
  *y = s ? s->y : 0;
}

void AI_cleartargetspots() {
  for (auto& team : targets)
    for (Spot& s : team) s = {0, 0};
}

// ---- 1: wait -------------------------------------------------------------------

int SPOT_waitstart(FieldPlayer* p) {
  p->scratch[0] = p->queue[0].arg1 * 4;
  // The kicker waits out of play while the wind display is up.
  if (p == AI_playkicker() && (playflags & PF_WINDSHOWN)) p->flags |= PL_INACTIVE;
  return 0;
}

int SPOT_waittick(FieldPlayer* p) {
  p->scratch[0] -= static_cast<std::int32_t>(frameticks);
  if (p->scratch[0] >= 0) return 0;
  p->flags &= ~PL_INACTIVE;
  return 1;
}

// ---- 2: go to a spot of the command ---------------------------------------------------

namespace {
// The spot of a behaviour 2 command: arg3 x / 4, arg1:arg2 y.
std::int32_t commandx(const AiCommand& c) { return UNITS(static_cast<std::int8_t>(c.arg3) * 4); }
std::int32_t commandy(const AiCommand& c) { return UNITS(static_cast<std::int16_t>(c.arg1 << 8 | c.arg2)); }
}  // namespace

int SPOT_gotostart(FieldPlayer* p) { return startgoing(p, commandx(p->queue[0]), commandy(p->queue[0])); }

int SPOT_gotorestart(FieldPlayer* p) { return restartgoing(p, commandx(p->queue[0]), commandy(p->queue[0])); }

int SPOT_gototick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  if (!m) return 1;
  p->scratch[5] = m->x;
  p->scratch[6] = m->y;
  const std::int32_t d = FIX_octlength(p->scratch[0] - m->x, p->scratch[1] - m->y);
  const int h = FIX_headingto(m->x, m->y, p->scratch[0], p->scratch[1]);
  if (d >= UNITS(12) && std::abs(FIX_turn(p->scratch[4], h)) <= 1024) {
    PLYR_run(p, h, 0);
    return 0;
  }
  return arrive(p);  // there, or just past it
}

// ---- 3: go to the player's target spot ----------------------------------------------

int SPOT_targetstart(FieldPlayer* p) {
  const Spot* s = targetof(p);
  return startgoing(p, s ? s->x : 0, s ? s->y : 0);
}

int SPOT_targetrestart(FieldPlayer* p) {
  const Spot* s = targetof(p);
  return restartgoing(p, s ? s->x : 0, s ? s->y : 0);
}

int SPOT_targettick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  if (!m) return 1;
  p->scratch[5] = m->x;
  p->scratch[6] = m->y;
  // Between plays, once his team has its play, an offense player (or a
  // defender already beyond the line) stops where he is.
  if (playover != 0 && p->team < 2 && teamlinestate[p->team] == 1 &&
      ((p->flags & PL_OFFENSE) || (p->flags & PL_BEYOND))) {
    AI_clearcommands(p);
    return 1;
  }
  const std::int32_t d = FIX_octlength(p->scratch[0] - m->x, p->scratch[1] - m->y);
  int pace = AI_assignmode();
  if (d > UNITS(112)) pace++;
  if (d > UNITS(192)) pace++;
  if ((playflags & PF_ATLINE) && !(p->flags & PL_OFFENSE) && pace == 0) pace = 1;
  const std::int32_t radius = pace == 0 ? UNITS(4) : pace == 1 ? UNITS(8) : UNITS(12);
  const int h = FIX_headingto(m->x, m->y, p->scratch[0], p->scratch[1]);
  if (d < radius || std::abs(FIX_turn(p->scratch[4], h)) > 1024) return arrive(p);
  // A spot just behind a player who faces the attack: he back-pedals in.
  if (d < UNITS(32) && std::abs(FIX_turn(2047, h)) <= 127 && std::abs(FIX_turn(0, PLYR_getfacing(p))) <= 127) {
    PLYR_runturn(p, h, 0, 0x10000);
    return 0;
  }
  switch (pace) {
    case 0:
      PLYR_runturn(p, h, h, 0x6666);
      PLYR_setanimrequest(p, 60);
      break;
    case 1:
      PLYR_runturn(p, h, h, 0x9999);
      PLYR_setanimrequest(p, 28);
      break;
    default:
      PLYR_runturn(p, h, h, 0x10000);
      break;
  }
  return 0;
}

// ---- 4: a set animation ----------------------------------------------------------------

int SPOT_animstart(FieldPlayer* p) {
  const AiCommand& c = p->queue[0];
  if (!p->model) return 1;
  if (c.arg3 != 255) PLYR_setfacing(p, c.arg3 * 32);
  p->scratch[4] = c.arg2;
  // A stance he already shows while the teams line up needs no restart.
  if ((playflags & PF_ATLINE) && p->animid == c.arg2 && c.arg2 <= 1) return 1;
  return tryanimation(p);
}

int SPOT_animtick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  if (!m) return 1;
  if (p->flags & PL_STEERED) {
    m->flags &= ~DF_LOCKED;
    return 1;
  }
  if (p->scratch[0] == 0) return tryanimation(p);
  if (!(playflags & PF_LIVE)) return 1;
  if (m->flags & DF_BUSY) return 0;
  m->flags &= ~DF_LOCKED;
  return 1;
}

// ---- 22: one leg of a run ---------------------------------------------------------------

int SPOT_legstart(FieldPlayer* p) {
  DisplayObject* m = p->model;
  if (!m || (p->flags & PL_STEERED)) return 0;
  const AiCommand& c = p->queue[0];
  Vector v;
  VEC_fromangle(c.arg2 * 32, &v, UNITS(c.arg1 * 4));
  p->scratch[0] = FIX_wrapadd(m->x, v.x);
  p->scratch[1] = FIX_wrapadd(m->y, v.y);
  p->scratch[2] = m->x;
  p->scratch[3] = m->y;
  p->scratch[4] = (playflags & PF_POSSCHANGED) ? 1 : 0;
  return 0;
}

// After the field was mirrored the leg's target and start are mirrored
// through the field's centre, so the tick keeps running toward a spot (a
// restart for any other reason changes nothing).
int SPOT_legrestart(FieldPlayer* p) {
  if (p->flags & PL_STEERED) return 0;
  const std::int32_t mirrored = (playflags & PF_POSSCHANGED) ? 1 : 0;
  if (mirrored == p->scratch[4]) return 0;
  p->scratch[4] = mirrored;
  for (int i = 0; i < 4; i++) p->scratch[i] = FIX_wrapadd(0, -static_cast<std::int64_t>(p->scratch[i]));
  return 0;
}

int SPOT_legtick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  if (!m || (p->flags & PL_STEERED)) return 0;
  if (playover != 0) {
    const AiCommand after{CMD_AFTERWHISTLE, 0, 0, 0};
    AI_setcommand(p, &after);
    return 1;
  }
  if (PLYR_knockback(p)) {
    const AiCommand pursue{CMD_PURSUE, 0, 0, 0};
    AI_pushcommand(p, &pursue);
    return 0;
  }
  if (p->flags2 & C2_BITING) {
    AI_bite(p);
    return 0;
  }
  bool pursue = false;
  const std::int32_t bx = ballx();
  if (ballcarrier && ballcarrier->slot == 0) {
    pursue = across(bx) > UNITS(80);
  } else if (ballcarrier || ballstate != BS_PASS) {
    pursue = static_cast<int>(SYS_randrange(200)) < p->awareness / 16 && sameside(m->x, bx);
  }
  if (!pursue && static_cast<std::int64_t>(m->y) < static_cast<std::int64_t>(scrimmagey) - UNITS(32)) pursue = true;
  if (pursue) {
    const AiCommand c{CMD_PURSUE, 0, 0, 0};
    AI_setcommand(p, &c);
    return 1;
  }
  // Escape from a blocker who holds him from in front.
  const int facing = PLYR_getfacing(p);
  const int sector = PLYR_getsector(p);
  if (sector >= 3 && sector <= 5 && p->freeticks > 25 && static_cast<int>(SYS_randrange(150)) < p->awareness &&
      across(m->x) > UNITS(32)) {
    for (FieldPlayer* o : fieldplayers[offenseteam & 1]) {
      if (!o || o->blocking != p || !o->model) continue;
      const DisplayObject* om = o->model;
      if (FIX_octlength(om->x - m->x, om->y - m->y) > UNITS(32) || om->y >= m->y) continue;
      const int rel = (FIX_headingto(m->x, m->y, om->x, om->y) - facing) & 4095;
      if (rel <= 57 || rel >= 4096 - 56) continue;
      const AiCommand evade{CMD_EVADE, static_cast<std::uint8_t>(facing / 16), 0, 0};
      AI_setcommand(p, &evade);
      return 1;
    }
  }
  if (FIX_octlength(m->x - p->scratch[2], m->y - p->scratch[3]) > UNITS(p->queue[0].arg1 * 4)) return 1;
  PLYR_run(p, FIX_headingto(m->x, m->y, p->scratch[0], p->scratch[1]), 0);
  return 0;
}

void SPOT_install() {
  AI_setbehaviour(CMD_WAIT, {SPOT_waitstart, SPOT_waittick, AI_nothing, AI_done, AI_nothing});
  AI_setbehaviour(CMD_GOTOSPOT, {SPOT_gotostart, SPOT_gototick, AI_nothing, AI_allowcollide, SPOT_gotorestart});
  AI_setbehaviour(CMD_GOTOTARGET, {SPOT_targetstart, SPOT_targettick, AI_nothing, AI_allowcollide, SPOT_targetrestart});
  AI_setbehaviour(CMD_SETANIM, {SPOT_animstart, SPOT_animtick, AI_nothing, AI_nothing, AI_nothing});
  AI_setbehaviour(CMD_LEG, {SPOT_legstart, SPOT_legtick, AI_nothing, AI_done, SPOT_legrestart});
}
