/*
 * Advances a field player by one update: the model leads to its owner, a default animation is
 * requested, the command step can replace it, and the motion step then decides between the moving
 * and the standing choice of animation. Requests pass through one shared record, so each
 * PLYR_setanimrequest overwrites the one before, whoever still holds the pointer. The ball carrier
 * goes on to checks that settle a pending catch, whistle him down or run the surrender countdown,
 * posting to the play log. PLYR_resetforplay belongs between plays, because those checks read
 * state that it restores.
 */
#include "sim/penalty.h"
#include "sim/tracking.h"
#include "sim/officials.h"
#include "sim/playerupdate.h"

#include <algorithm>
#include <cstdlib>

#include "audio/aud.h"
#include "core/gameclock.h"
#include "render/3d/anim.h"
#include "core/gamemode.h"
#include "core/input/padwords.h"
#include "core/seams/simplay_seam.h"
#include "sim/ball.h"
#include "sim/playlog.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/collision.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/lookat.h"
#include "sim/motion.h"
#include "sim/vocab.h"
#include "sim/presentation.h"

std::int16_t surrenderticks = -1;

namespace {

AnimRequest request;
int requested = 47;

constexpr std::int32_t kRunPace = 146037;  // units a tick of a full run (2.23)
constexpr std::uint32_t kActionButtons = 0xFF0F0000u;  // the buttons, without directions and the low bits

int ticks() { return static_cast<int>(frameticks); }
bool live() { return (playflags & PF_LIVE) != 0; }
bool offense(const FieldPlayer* p) { return (p->flags & PL_OFFENSE) != 0; }

// The engaged animation faces the right way on a pass play's offense.
std::int16_t engagedmirror(const FieldPlayer* p) { return (playflags & PF_ICONS) && offense(p) ? 1 : 0; }

// An animation that is already playing is left alone, so an unchanged request does not start it
// again every update.
void startrequested(FieldPlayer* p) {
  if (requested != p->animid) PLYR_playanim(p, requested, &request);
}

// The line of scrimmage: where a player last crossed it.
void notecrossing(FieldPlayer* p) {
  const DisplayObject* m = p->model;
  if (offense(p)) {
    // Standing exactly on the line changes nothing. The x of the first crossing is kept until he
    // goes back behind the line, which arms the test again; the defense mirrors this with the
    // signs turned.
    if (m->y < scrimmagey) p->crossx = CROSS_NONE;
    else if (m->y > scrimmagey && p->crossx == CROSS_NONE) p->crossx = m->x;
    // Leaving the box: beyond the line, or more than 5 yards across from the ball.
    if (!(p->flags2 & C2_LEFTBOX) && live()) {
      const bool inbox = m->y < scrimmagey && std::abs(static_cast<std::int64_t>(m->x) - scrimmagex) <= UNITS(80);
      if (!inbox) p->flags2 |= C2_LEFTBOX;
    }
  } else {
    if (m->y > scrimmagey) p->crossx = CROSS_NONE;
    else if (m->y < scrimmagey && p->crossx == CROSS_NONE) p->crossx = m->x;
  }
}

// Running animations play at the pace the body moves: half to 1.1 times.
void pacerun(FieldPlayer* p) {
  // Other animations keep their own pace.
  if (p->animid != 47 && p->animid != 52 && p->animid != 56) return;
  const DisplayObject* m = p->model;
  const Vector moved{FIX_wrapadd(m->x, -static_cast<std::int64_t>(p->prevx)), FIX_wrapadd(m->y, -static_cast<std::int64_t>(p->prevy))};
  std::int32_t d = VEC_length(&moved);
  // Both scales are 16.16. At one tick k is 146037 / 256 = 570, so a move of 146037 gives 256,
  // times 256 = 0x10000, the normal pace; half that move gives 0x8000. With zero ticks k is 0, the
  // division is skipped and the raw distance goes to the clamp.
  const std::int32_t k = static_cast<std::int32_t>(static_cast<std::int64_t>(ticks()) * kRunPace / 256);
  if (k != 0) d = static_cast<std::int32_t>(static_cast<std::int64_t>(d / k) * 256);
  ANIM_scaleduration(p->model, std::clamp(d, 0x8000, 0x11999));
}

void moving(FieldPlayer* p) {
  DisplayObject* m = p->model;
  if (m->flags & DF_SHOWN) COLL_update(m);
  // A locked model keeps its animation and its busy flag, but its pace and its line crossing are
  // still followed.
  if (!(m->flags & DF_LOCKED)) {
    if (p->freeticks < 10 && live()) {
      PLYR_setanimrequest(p, 3)->mirror = engagedmirror(p);
    }
    startrequested(p);
    m->flags &= ~DF_BUSY;
  }
  // Pacing comes after the start, because it tests the animation he has now.
  pacerun(p);
  notecrossing(p);
}

void standing(FieldPlayer* p, bool carrierrequest) {
  DisplayObject* m = p->model;
  if (m->flags & DF_SHOWN) COLL_update(m);
  if (m->z > 0) return;  // in the air: nothing chosen
  // A busy model keeps its animation, except that number 3 gives way to 54 once the play is no
  // longer live.
  if (m->flags & DF_BUSY) {
    if (!live() && p->animid == 3) PLYR_playanim(p, 54, nullptr);
    return;
  }
  switch (p->animid) {
    case 0: case 1: case 7: case 25: case 31: case 40: case 45: case 46:
      return;  // these keep playing
    case 36: case 39:
      PLYR_playanim(p, 45, nullptr);
      return;
    default:
      break;
  }
  if (p != ballcarrier) {
    // Later choices win: 54 is the fallback, 7 replaces it for an aligned defender or a coverage
    // command in a live play, and a low freeticks replaces both with 3.
    int id = 54;
    const std::uint8_t c = AI_running(p);
    if (!offense(p) && c == CMD_ALIGN) id = 7;
    if (live() && (c == CMD_MANCOVER || c == CMD_ZONE || c == CMD_HOOKZONE || c == CMD_SHORTZONE)) id = 7;
    AnimRequest* r = PLYR_setanimrequest(p, id);
    if (p->freeticks < 10 && live()) {
      PLYR_setanimrequest(p, 3);
      // r still points at the shared request, which the second call has just refilled, so the
      // mirror lands on animation 3.
      r->mirror = engagedmirror(p);
    }
    startrequested(p);
    return;
  }
  if (carrierrequest && live() && m->y > UNITS(-960) && p->animid != 40) {
    AnimRequest* r = PLYR_setanimrequest(p, 40);
    r->mirror = p->handedness == 0 ? 1 : 0;
    PLYR_playanim(p, 40, r);
  } else if (p->animid != 54) {
    PLYR_playanim(p, 54, PLYR_setanimrequest(p, 54));
  }
}

void blowdown(FieldPlayer* r, bool keepcollision) {
  // A catch still pending is posted first, since PLYR_postcatch needs a live play and the log
  // should show the gain ahead of the dead ball.
  if (securityticks > 0) {
    PLYR_postcatch();
    securityticks = 0;
  }
  if (!r->partner) return;
  FLOW_spotevent(r->partner);
  if (!keepcollision) r->model->flags &= ~DF_COLLIDES;
  FLOW_balldead(40, 210);
  PLYR_afterwhistle();
  // Clearing the flag keeps the second test in carrierchecks from blowing the same tackle dead
  // twice.
  r->flags2 &= ~C2_TACKLED;
}

// The checks that end a play when the ball carrier is down.
void carrierchecks(FieldPlayer* r) {
  if (playover >= 15) return;
  DisplayObject* m = r->model;
  possessionticks += ticks();
  // PLYR_resetforplay sets bodybottom to 8, so 0 here means that something has brought him down
  // since.
  if (playover == 0 && m->z == 0 && live() && whistle == 0 && ((m->flags & DF_RULEDDOWN) || r->bodybottom == 0)) {
    if (r->bodybottom == 0 && r->impact != 0) blowdown(r, false);
    if (r->flags2 & C2_TACKLED) blowdown(r, AI_running(r) == CMD_PAIRPARTNER);
  }
  // The whistle has just blown: the ball drops where he stands.
  if (playover >= 1 && playover <= 14 && ballcarrier == r) {
    BALL_setstate(BS_DEAD);
    if (ballobject) {
      ballobject->x = m->x;
      ballobject->y = m->y;
      // Half the height of his body's bottom: 8 puts the ball at 4 units, 0 puts it on the ground.
      ballobject->z = UNITS(r->bodybottom / 2);
      OBJ_motion(ballobject).vx = OBJ_motion(ballobject).vy = OBJ_motion(ballobject).vz = 0;
    }
  }
  // A pending catch result waits until he stands on the ground in a live play.
  if (securityticks > 0) {
    securityticks = static_cast<std::int16_t>(securityticks - ticks());
    if (securityticks <= 0) {
      // Zero means that nothing is pending, so a catch that cannot be settled yet is held at 1 and
      // tried again next update.
      securityticks = 1;
      if (m->z == 0 && live() && playover == 0 && AI_running(r) != CMD_DIVE) {
        PLYR_postcatch();
        securityticks = 0;
      }
    }
  }
  // Giving himself up in his own end zone.
  if (!live() || playover != 0) return;
  // Coming out of the end zone cancels the countdown; 1000 marks a surrender already carried out
  // and is kept until the next reset.
  if (m->y >= UNITS(-800)) {
    if (surrenderticks != 1000) surrenderticks = -1;
    return;
  }
  // The countdown starts from an action button of a human's carrier who is not being steered. It
  // runs on by itself after that, so the button need not be held.
  if (surrenderticks < 0 && (r->controller & CTL_HUMAN) && !(r->flags & PL_STEERED)) {
    const int slot = r->controller & CTL_SLOTMASK;
    if (slot < CTL_SLOTS && (padinput[slot] & kActionButtons)) surrenderticks = 60;
  }
  if (surrenderticks <= 0 || surrenderticks == 1000) return;
  surrenderticks = static_cast<std::int16_t>(surrenderticks - ticks());
  // For the last ticks below 25 his speed is zeroed again each update, so he stays put while
  // animation 32 plays.
  if (surrenderticks < 25) {
    OBJ_motion(m).vx = OBJ_motion(m).vy = 0;
    if (r->animid != 32) PLYR_playanim(r, 32, nullptr);
  }
  if (surrenderticks <= 0) {
    curlogevent.kind = gainstate == BS_PUNT ? EVK_PUNTDEAD : EVK_KICKOFFDEAD;
    if (gainstate == BS_PUNT) pres::CUE_dispatch(2, 36);
    // Positions are 16.16, and the shift drops the fraction to leave whole field units.
    curlogevent.x = static_cast<std::int16_t>(m->x >> 16);
    curlogevent.y = static_cast<std::int16_t>(m->y >> 16);
    curlogevent.player = PLYR_ref(r);
    EVT_post();
    FLOW_balldead(10, 210);
    surrenderticks = 1000;
    r->flags |= PL_INACTIVE;
    PLYR_afterwhistle();
  }
}

}  // namespace

AnimRequest* PLYR_setanimrequest(FieldPlayer* p, int id) {
  // The whole record is reset, so no mirror or parameter of the previous player carries over. Set
  // the other fields after this call, not before.
  request = AnimRequest{};
  request.player = p;
  requested = id;
  return &request;
}

AnimRequest* PLYR_animrequest() { return &request; }
int PLYR_requestedanim() { return requested; }

void PLYR_update(DisplayObject* model) {
  auto* p = model ? static_cast<FieldPlayer*>(model->owner) : nullptr;
  // A model without an owner, or one whose owner has since taken another model, is skipped.
  if (!p || p->model != model) return;
  DisplayObject* m = model;
  ObjMotion& mo = OBJ_motion(m);
  updatingplayer = p;

  // 1. The default request: the run, or carrying the ball on a pass play.
  PLYR_setanimrequest(p, 47);
  if (p == ballcarrier && playover == 0 &&
      ((playflags & PF_ICONS) || (p->formpos == 0 && (playflags & PF_PASSPLAY) && !(playflags & PF_PASTLINE)))) {
    PLYR_setanimrequest(p, 50)->mirror = p->handedness == 0 ? 1 : 0;
  }
  // 2. Movement chose last update's animation: keep it while he moves.
  if (p->flags & PL_MOVEANIM) {
    // The flag holds his present animation only while he has speed; once he stops, it is dropped
    // and the default request above stands.
    if ((mo.vx || mo.vy) && p->animid != 41) PLYR_setanimrequest(p, p->animid);
    else p->flags &= ~PL_MOVEANIM;
  }
  // 3.
  p->prevx = m->x;
  p->prevy = m->y;
  // 4. The per-update penalty checks.
  PEN_checkinterference(p);
  PEN_checkencroachment(p);
  // 5. Counters.
  if (offense(p)) {
    // The limit of 0x7000 stops the count well short of the 16-bit maximum, so adding the ticks
    // cannot wrap it negative.
    if (p->blocktimer == 0 && p->freeticks < 0x7000) p->freeticks = static_cast<std::int16_t>(p->freeticks + ticks());
  } else {
    p->contactcool = static_cast<std::uint8_t>(std::max(0, p->contactcool - ticks()));
    if (p->blockers == 0 && p->freeticks < 0x7000) p->freeticks = static_cast<std::int16_t>(p->freeticks + ticks());
  }
  // From 25 at one tick an update, the count falls below zero on the 26th update, which clears the
  // feedback flag and starts over.
  p->recharge = static_cast<std::int8_t>(p->recharge - ticks());
  if (p->recharge < 0) {
    p->recharge = 25;
    p->flags2 &= ~C2_FEEDBACK;
  }
  // 6. The behaviour, except for a defense taken off the practice field.
  if (!(FE_inpractice() && !offense(p) && defensehidden)) AI_step(p);
  // 7.
  p->tickcontacts = 0;
  mo.massbonus = 0;
  // 8, 9. Motion, collisions and the animation that fits.
  const bool carrierrequest = requested == 50 || requested == 37;
  if (MOTION_flystep(m, ticks())) moving(p);
  else standing(p, carrierrequest);
  // 10.
  OBJFX_tick(p);
  m->flags |= DF_FRICTION;
  // An impact of 80 fades in 40 ticks. The fading comes before carrierchecks, so an impact of 2 or
  // less is already gone when the down is judged.
  p->impact = static_cast<std::int16_t>(std::clamp(p->impact - 2 * ticks(), 0, 80));
  p->switchcool = static_cast<std::int8_t>(std::max(0, p->switchcool - ticks()));
  // 11. The ball goes with its carrier.
  if (p == ballcarrier) {
    if (ballobject) {
      // The ball is moved before the checks because PLYR_postcatch logs the ball's position. Its
      // height is left alone here.
      ballobject->x = m->x;
      ballobject->y = m->y;
      COLL_reposition(ballobject);
    }
    carrierchecks(p);
  }
  updatingplayer = nullptr;
}

void PLYR_resetforplay() {
  for (FieldPlayer* p = playerlist; p; p = p->next) {
    DisplayObject* m = p->model;
    if (m) {
      m->flags &= ~DF_RULEDDOWN;
      if (m->flags & DF_SHOWN) {
        m->flags |= DF_COLLIDES;
        COLL_setbox(m, PLYR_standardbox());
      }
      OBJ_motion(m).massbonus = 0;
    }
    p->flags2 &= ~0x0F;
    // Must not be 0, which carrierchecks takes for a carrier on the ground.
    p->bodybottom = 8;
    p->spare = 0;
    p->bodytop = 37;
    p->impact = 0;
    p->contactcool = 0;
    OBJFX_detach(p);
  }
  surrenderticks = -1;
}

namespace {

// Set for a player free to take it; pushed in front of the running command
// of a locked or inactive one unless it is next already.
void giveeveryone(FieldPlayer* p, std::uint8_t id) {
  const AiCommand c{id, 0, 0, 0};
  const bool locked = p->model && (p->model->flags & DF_LOCKED);
  if (!(p->flags & PL_INACTIVE) && !locked) AI_setcommand(p, &c);
  else if (p->queue[1].id != id) AI_pushcommand(p, &c);
}

}  // namespace

void PLYR_allcommand13() {
  for (FieldPlayer* p = playerlist; p; p = p->next) giveeveryone(p, CMD_LOOSEBALL);
}

void PLYR_defensepursue() {
  for (FieldPlayer* p : fieldplayers[defenseteam & 1])
    if (p) giveeveryone(p, CMD_PURSUE);
}

void PLYR_afterwhistle() {
  if (FLOW_rulingpoints() != 0 || down == -1) return;
  // The spot comes from the ball, failing that from its carrier, failing that from the line of
  // scrimmage. At or behind -800 units there are no acts.
  const std::int32_t bally = ballobject ? ballobject->y : ballcarrier && ballcarrier->model ? ballcarrier->model->y : scrimmagey;
  if (bally <= UNITS(-800)) return;
  // The team that had the ball at the snap, then the other one.
  const int snapteam = (playflags & PF_POSSCHANGED) ? defenseteam & 1 : offenseteam & 1;
  const struct {
    int team, kind;
  } sides[2] = {{snapteam, 14}, {1 - snapteam, 2}};
  for (const auto& s : sides) {
    // Level 0 switches a side's acts off; AI_setarcaderules gives both 14 and 2 that level.
    if (PEN_getlevel(s.kind) == 0) continue;
    for (FieldPlayer* p : fieldplayers[s.team]) {
      if (!p) continue;
      if (p->flags & PL_INACTIVE) {
        const AiCommand c{CMD_PENALTYACT, static_cast<std::uint8_t>(s.kind), 25, 0};
        AI_pushcommand(p, &c);
      } else {
        const AiCommand c{CMD_PENALTYACT, static_cast<std::uint8_t>(s.kind), 40, 0};
        AI_setcommand(p, &c);
      }
    }
  }
}

void PLYR_postcatch() {
  static const struct {
    std::uint16_t state;
    std::uint8_t kind;
  } kGains[] = {{BS_TOSS, EVK_HANDOFF},     {BS_PASS, EVK_CAUGHT},       {BS_PUNT, EVK_PUNTFIELDED},
                {BS_KICKOFF, EVK_KICKOFFFIELDED}, {BS_LOOSE, EVK_RECOVERED}, {BS_SNAP, EVK_SNAPTAKEN}};
  if (!live() || !ballcarrier) return;
  for (const auto& g : kGains) {
    // A state missing from the table posts nothing. A carrier whose gain came from BS_PASS, for
    // example, posts EVK_CAUGHT.
    if (g.state != gainstate) continue;
    const DisplayObject* at = ballobject ? ballobject : ballcarrier->model;
    curlogevent.kind = g.kind;
    curlogevent.x = static_cast<std::int16_t>(at ? at->x >> 16 : 0);
    curlogevent.y = static_cast<std::int16_t>(at ? at->y >> 16 : 0);
    curlogevent.player = PLYR_ref(ballcarrier);
    // Other kinds leave sub as the previous post had it, because the staging record is not cleared
    // between posts.
    if (g.kind == EVK_KICKOFFFIELDED || g.kind == EVK_RECOVERED) curlogevent.sub = ballcarrier->team;
    EVT_post();
    // A pass caught: the music follows the side that caught it.
    if (g.kind == EVK_CAUGHT && !FE_inpractice()) AUD_musicjump(ballcarrier->team == 0 ? 1 : 9);
    return;
  }
}
