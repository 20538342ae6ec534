/*
 * Three behaviour rows share the players' scratch words here: idling, the drift to a huddle spot
 * once a play is over, and the celebration with its optional partner. AI_celebrate checks that a
 * celebration may start and queues the command; the step engine then runs its start and tick. The
 * tick waits for a sequence, picks a spot and a facing, brings the player there, plays the
 * animation and restores what the start switched off. The chosen parameters live in one
 * module-wide record, so a leader and his partner work from the same values.
 */
#include "core/gamemode.h"
#include "sim/afterwhistle.h"
#include "sim/flow.h"

#include <algorithm>
#include <cstdlib>

#include "audio/aud.h"
#include "core/gameclock.h"
#include "core/random.h"
#include "core/seams/officials_seam.h"
#include "render/3d/animcache.h"
#include "core/seams/simplay_seam.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/hits.h"
#include "sim/injury.h"
#include "sim/lookat.h"
#include "sim/officials.h"
#include "sim/playeranim.h"
#include "sim/playerupdate.h"
#include "sim/routes.h"
#include "sim/running.h"
#include "sim/vocab.h"
#include "sim/presentation.h"

// Offense offsets have negative y and defense offsets positive y, so the two huddles form on
// opposite sides of the same huddle point: offense slot 0 stands 144 units below it, defense slot
// 0 stands 36 above.
const HuddleOffset AI_huddleoffsets[2][11] = {
    {{0, -144}, {-30, -192}, {30, -192}, {-10, -200}, {10, -200}, {40, -184}, {-40, -184}, {-30, -168}, {-20, -152},
     {20, -152}, {30, -168}},
    {{0, 36}, {-40, 64}, {-20, 64}, {0, 64}, {-20, 84}, {40, 64}, {-40, 84}, {20, 64}, {0, 84}, {20, 84}, {40, 84}},
};
const std::uint8_t AI_celebrationanims[8] = {48, 49, 50, 51, 52, 44, 45, 46};
CelebrationParams celebration;

namespace {

constexpr int kCelebrationAnim = 6;

void replaceorfollow(FieldPlayer* p, std::uint8_t id, std::uint8_t a1 = 0, std::uint8_t a2 = 0) {
  const AiCommand c{id, a1, a2, 0};
  AI_setcommand(p, &c);
}

// Rounds a 4096-step heading to the nearest of 16 sectors, each centred on a multiple of 256.
// Heading 128 still gives 0, 129 gives 1, and 3969 wraps round to 0.
int sector(int heading) { return ((heading + 127) / 256) & 15; }

// Rounds to the nearest of eight directions: 300 gives 512, and 3900 wraps to 0.
int snap8(int facing) { return ((facing + 256) & 4095) / 512 * 512; }

// ---- 0: idle --------------------------------------------------------------
int idletick(FieldPlayer* p) {
  // Idling never completes by itself; it ends when another command takes the head of the queue.
  if (AI_afterwhistle()) AI_towhistle(p);
  return 0;
}

// ---- 59: after the whistle ---------------------------------------------------
int afterstart(FieldPlayer* p) {
  // Also serves as the restart routine, so a restart draws a new wait and drift and recomputes the
  // target from the current huddle point.
  if (FE_inpractice()) {
    huddlex = practicex;
    huddley = practicey;
  }
  p->scratch[4] = static_cast<std::int32_t>(SYS_randrange(80)) + 15;
  OBJFX_release(p);
  const std::uint32_t r = SYS_randrange(5);
  // Draws 0 to 2 jog to the huddle, 3 goes at the faster pace, and 4 stays where he is.
  p->scratch[2] = r <= 2 ? 1 : r == 3 ? 2 : 0;
  if (p->scratch[2] && p->team <= 1 && p->slot < 11) {
    const HuddleOffset& o = AI_huddleoffsets[p->team == offenseteam ? 0 : 1][p->slot];
    // The huddle point is held within 44 units of the middle before the offset is added; with the
    // widest offset of 40, no target lies beyond 84.
    const std::int32_t hx = std::clamp(huddlex, -UNITS(44), UNITS(44));
    p->scratch[0] = hx + UNITS(o.x);
    p->scratch[1] = huddley + UNITS(o.y);
  }
  return 0;
}

int aftertick(FieldPlayer* p) {
  if (playflags & PF_ATLINE) {
    replaceorfollow(p, CMD_IDLE);
    return 0;
  }
  if (p->flags & PL_STEERED) return 0;
  p->scratch[4] -= static_cast<std::int32_t>(frameticks);
  if (p->scratch[4] > 0) return 0;
  // Held at zero so that the countdown does not run further below it while he drifts.
  p->scratch[4] = 0;
  const int mode = p->scratch[2];
  if (mode != 1 && mode != 2) return 0;
  const int h = AI_freeheading(p, p->scratch[0], p->scratch[1], UNITS(40));
  if (h >= 0) {
    PLYR_runturn(p, h, h, mode == 1 ? 26214 : 39321);
    PLYR_setanimrequest(p, mode == 1 ? 60 : 28);
  } else if (p->model) {
    // No heading is free but he still has speed, so his current animation is requested again until
    // he has stopped.
    const ObjMotion& mo = OBJ_motion(p->model);
    if (mo.vx != 0 || mo.vy != 0) PLYR_setanimrequest(p, p->animid);
  }
  return 0;
}

// ---- 51: celebration ------------------------------------------------------------
void setcollides(FieldPlayer* p, bool on) {
  if (!p->model) return;
  if (on) p->model->flags |= DF_COLLIDES;
  else p->model->flags &= ~DF_COLLIDES;
}

void endcelebration(FieldPlayer* p) {
  if (p->scratch[5] == 2) pres::FTXT_setcurrent(0);
  setcollides(p, true);
  p->flags &= static_cast<std::uint8_t>(~PL_INACTIVE);
}

// Scratch words: 0 and 1 the spot, 2 the facing (-1 for none), 3 the partner's reference, 4
// elapsed ticks, 5 set once the message was asked for, 6 set once a sequence was found. Collisions
// go off and he is marked inactive until endcelebration undoes both.
int celebstart(FieldPlayer* p) {
  setcollides(p, false);
  if (p->model) {
    p->scratch[0] = p->model->x;
    p->scratch[1] = p->model->y;
  }
  p->scratch[2] = -1;
  for (int w = 3; w <= 6; w++) p->scratch[w] = 0;
  if (!(playflags & PF_LIVE) && p->queue[0].arg2 == 0) {
    pres::FTXT_celebrationmessage(p);
    p->scratch[5] = 1;
  }
  p->flags |= PL_INACTIVE;
  pres::CAM_setfocuscode(0);
  return 0;
}

// 1 when a partner was wanted and nobody was found.
int partnersetup(FieldPlayer* p) {
  const DisplayObject* m = p->model;
  switch (celebration.facingmode) {
    case 0: p->scratch[2] = 0; break;
    case 1: p->scratch[2] = snap8(PLYR_getfacing(p)); break;
    default:
      if (ballcarrier && ballcarrier->model && m)
        p->scratch[2] = FIX_headingto(m->x, m->y, ballcarrier->model->x, ballcarrier->model->y);
      break;
  }
  int pattern = celebration.pattern;
  // Pattern 0 is pattern 1 with the partner set off at an angle: 682 of 4096 steps, about 60
  // degrees.
  if (pattern == 0) {
    p->scratch[2] = 682;
    pattern = 1;
  }
  if (pattern != 1) return 0;
  // arg2 is the leader's slot plus one, so that 0 can mean that this player leads.
  const int named = p->queue[0].arg2;
  if (named) {
    FieldPlayer* q = PLYR_get(p->team, named - 1);
    if (!q) return 0;
    // The partner's own facing serves as an offset to the leader's. With the leader facing 1024
    // and an offset of 0 he stands 13 units in front of him and faces 3072, straight back.
    const int dir = (p->scratch[2] + q->scratch[2]) & 4095;
    Vector v{};
    VEC_fromangle(dir, &v, UNITS(13));
    p->scratch[0] = q->scratch[0] + v.x;
    p->scratch[1] = q->scratch[1] + v.y;
    p->scratch[2] = (q->scratch[2] + 2048) & 4095;
    return 0;
  }
  FieldPlayer* best = nullptr;
  std::int32_t bestd = 0;
  for (int s = 0; s < 11 && m; s++) {
    FieldPlayer* q = PLYR_get(p->team, s);
    if (!q || q == p || !q->model || (q->flags & PL_INACTIVE)) continue;
    const std::int32_t d = FIX_octlength(q->model->x - m->x, q->model->y - m->y);
    if (!best || d < bestd) {
      best = q;
      bestd = d;
    }
  }
  if (!best) {
    setcollides(p, true);
    return 1;
  }
  // Must be set before the partner's tick reads it to work out his place.
  p->scratch[2] = snap8(FIX_headingto(m->x, m->y, best->model->x, best->model->y));
  const AiCommand c{CMD_CELEBRATE, p->queue[0].arg1, static_cast<std::uint8_t>(p->slot + 1), 0};
  // Put ahead of the team-mate's running command, which starts afresh once the celebration is
  // popped.
  AI_insertcommand(best, &c);
  p->scratch[3] = PLYR_ref(best);
  return 0;
}

// Exact equality is meant: celebtick places the model on the spot itself for the last few units.
bool onspot(const FieldPlayer* p) {
  return p->model && p->model->x == p->scratch[0] && p->model->y == p->scratch[1];
}

// Spot and model move by the same amount, so a player who was on his spot still is, and does not
// run back after a step within the animation.
void step(FieldPlayer* p, std::int32_t units) {
  Vector v{};
  VEC_fromangle(p->scratch[2], &v, units);
  p->scratch[0] += v.x;
  p->scratch[1] += v.y;
  if (p->model) {
    p->model->x += v.x;
    p->model->y += v.y;
  }
}

// Works in phases: find a sequence, get to the spot, wait for partner and play, start the
// animation, and end once it has run out. Each wait returns 0 and is tried again on the next step.
int celebtick(FieldPlayer* p) {
  p->scratch[4] += static_cast<std::int32_t>(frameticks);
  const int kind = p->queue[0].arg1;
  DisplayObject* m = p->model;
  if (!m) return 1;
  if (p->scratch[6] == 0) {
    if (pres::INJ_sceneplayer()) {
      int params[4] = {};
      if (pres::CELEB_findsequence(p, kind < 5 ? 1 : 0, params)) {
        celebration = CelebrationParams{params[0], params[1], params[2], params[3]};
        p->scratch[6] = 1;
        // The clock restarts here, so the later limit of 240 ticks counts from the sequence being
        // found and not from the search, which has its own limit of 220.
        p->scratch[4] = 0;
        return partnersetup(p);
      }
    }
    if (p->scratch[4] > 220) {
      endcelebration(p);
      return 1;
    }
    return 0;
  }
  const bool playing = (m->flags & DF_BUSY) && !PLYR_animisrest(p);
  // While the celebration itself plays he is not pulled back, as the animation may carry him off
  // the spot.
  if (!onspot(p) && !(playing && p->animid == kCelebrationAnim)) {
    if (FIX_octlength(p->scratch[0] - m->x, p->scratch[1] - m->y) > UNITS(8)) {
      PLYR_run(p, FIX_headingto(m->x, m->y, p->scratch[0], p->scratch[1]), 0);
    } else {
      // A run would rarely end exactly on the spot, so the last 8 units are closed at once and the
      // speed is cleared.
      m->x = p->scratch[0];
      m->y = p->scratch[1];
      ObjMotion& mo = OBJ_motion(m);
      mo.vx = mo.vy = 0;
    }
  }
  if (p->scratch[2] >= 0) PLYR_setfacing(p, p->scratch[2]);
  if (playing) {
    const std::uint32_t ev = m->flags & DF_MARKS;
    // The marks are cleared as they are read, so each one acts once.
    m->flags &= ~DF_MARKS;
    if ((ev & DF_MARK1) && p->queue[0].arg2 == 0)
      AUD_playeffect(32, AUD_geteffectslevel() * 5 + 48, 16);
    if (ev & DF_MARK2) step(p, UNITS(1));
    if (ev & DF_MARK3) step(p, UNITS(2));
    if ((ev & DF_MARK4) && ballcarrier) BALL_setstate(BS_DEAD);
    return 0;
  }
  // The celebration is still his animation but no longer plays, so it has finished.
  if (p->animid == kCelebrationAnim) {
    endcelebration(p);
    return 1;
  }
  FieldPlayer* partner = PLYR_fromref(p->scratch[3]);
  if (partner && !onspot(partner)) return 0;
  if (playflags & PF_LIVE) return 0;
  // Makes up for a message that celebstart held back because the play was live; a partner leaves
  // it to the leader.
  if (p->queue[0].arg2 == 0 && p->scratch[5] == 0) {
    pres::FTXT_celebrationmessage(p);
    p->scratch[5] = 1;
  }
  AnimRequest* rq = PLYR_setanimrequest(p, kCelebrationAnim);
  if (rq) rq->parameter = celebration.sequenceclass;
  if (PLYR_playanim(p, kCelebrationAnim, rq) == 0) {
    // Started in the same step as the leader's, which keeps the pair in time.
    if (partner) PLYR_playanim(partner, kCelebrationAnim, nullptr);
  } else if (p->scratch[4] > 240) {
    endcelebration(p);
    return 1;
  }
  return 0;
}

}  // namespace

std::uint32_t AI_crowdsectors(const FieldPlayer* p, std::int32_t radius) {
  std::uint32_t map = 0;
  if (!p || !p->model) return 0;
  const DisplayObject* m = p->model;
  for (int t = 0; t < 2; t++)
    for (int s = 0; s < 11; s++) {
      const FieldPlayer* o = PLYR_get(t, s);
      if (!o || o == p || !o->model) continue;
      const Vector v{o->model->x - m->x, o->model->y - m->y};
      const std::int32_t d = VEC_length(&v);
      if (d >= radius) continue;
      const int sc = sector(VEC_angle(&v));
      // A player nearer than 20 units blocks seven sectors, one farther off three. One 10 units
      // away in sector 0 takes 13 to 15 and 0 to 3.
      const int reach = d < UNITS(20) ? 3 : 1;
      for (int k = -reach; k <= reach; k++) map |= 1u << ((sc + k) & 15);
    }
  return map;
}

int AI_freeheading(FieldPlayer* p, std::int32_t tx, std::int32_t ty, std::int32_t radius) {
  if (!p || !p->model) return -1;
  DisplayObject* m = p->model;
  if (FIX_octlength(tx - m->x, ty - m->y) < UNITS(16) || p->impact != 0) return -1;
  const std::uint32_t map = AI_crowdsectors(p, radius);
  const int h = FIX_headingto(m->x, m->y, tx, ty);
  const int sc = sector(h);
  // A free sector keeps the exact heading; a detour gets its sector's centre. Heading 300 lies in
  // sector 1; if that is taken, 512 is tried first, then 0.
  if (!(map & (1u << sc))) return h;
  static constexpr int kTries[] = {1, -1, 2, -2, 3, -3};
  for (int k : kTries) {
    const int s = (sc + k) & 15;
    if (!(map & (1u << s))) return s * 256;
  }
  ObjMotion& mo = OBJ_motion(m);
  mo.vx /= 2;
  mo.vy /= 2;
  return -1;
}

int AI_celebrate(FieldPlayer* p, int kind) {
  if (!p || kind < 0 || kind > 7 || FE_inpractice()) return 0;
  // With the game clock flag set, the last 120 seconds of periods other than 1 and 3 allow no
  // celebration.
  if ((playflags & PF_GAMECLOCK) && period != 1 && period != 3 && clockseconds <= 120) return 0;
  if (INJ_isinjured(p)) return 0;
  // The cache answers the fixed slot the bank is (being) loaded into, or
  // none when no slot can take it.
  if (ANIM_request(AI_celebrationanims[kind], 16) == ANIM_NOFIXEDSLOT) return 0;
  const AiCommand c{CMD_CELEBRATE, static_cast<std::uint8_t>(kind), 0, 0};
  // An inactive player's running command must finish first. AI_setcommand would replace it at once
  // if he were the player being updated.
  if (p->flags & PL_INACTIVE) AI_pushcommand(p, &c);
  else AI_setcommand(p, &c);
  if (kind <= 4 && ballcarrier) {
    if (AI_running(ballcarrier) == CMD_HIT) ballcarrier->impact = 80;
    else if (AI_running(ballcarrier) == CMD_LIEDOWN) PLYR_staydown(ballcarrier, 180);
  }
  return 1;
}

void AFTER_install() {
  AI_setbehaviour(CMD_IDLE, {AI_nothing, idletick, AI_nothing, AI_done, AI_nothing});
  AI_setbehaviour(CMD_AFTERWHISTLE, {afterstart, aftertick, AI_nothing, AI_done, afterstart});
  // Not interruptible, so a command set from outside his own update waits behind the celebration
  // and endcelebration still gets to run.
  AI_setbehaviour(CMD_CELEBRATE, {celebstart, celebtick, AI_nothing, AI_nothing, AI_nothing});
}

// The default pattern 2 asks for no partner.
void CELEB_reset() { celebration = CelebrationParams{}; }
