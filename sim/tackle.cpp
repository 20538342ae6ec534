/*
 * Resolves contact between a ball carrier and a tackler: how strong the tackle is, whether the
 * ball comes out, and how both men go down. PLYR_tacklestrength rates the attempt and may already
 * throw the tackler off. PLYR_tackle settles the ball first, then fells the carrier outright,
 * starts a paired animation or drops both men separately, and finally rolls for a penalty. The
 * falls here share hitreaction, which leaves a man alone who is already diving, lying or hit.
 * Fumbles and lost catches are drawn as one chance in b, so a larger b means a safer ball.
 */
#include "sim/tackle.h"
#include "sim/injury.h"

#include <algorithm>
#include <cstdlib>

#include "audio/aud.h"
#include "core/gamemode.h"
#include "core/random.h"
#include "sim/seams/contact_seam.h"
#include "sim/seams/snap_seam.h"
#include "core/seams/simplay_seam.h"
#include "sim/control.h"
#include "sim/wind.h"
#include "league/matchteam.h"
#include "league/records.h"
#include "render/objmotion.h"
#include "render/views.h"
#include "sim/ball.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/paircontact.h"
#include "sim/pass.h"
#include "sim/playeranim.h"
#include "sim/penalty.h"
#include "sim/playerupdate.h"
#include "sim/tracking.h"
#include "sim/vocab.h"
#include "league/stattally.h"
#include "sim/presentation.h"

namespace {

// The shove is exactly twice the knock, and the 438111 used for an arcade sidestep is three times
// it.
constexpr std::int32_t kKnockSpeed = 146037;
constexpr std::int32_t kShoveSpeed = 292074;

bool arcade() { return gamestyle == STYLE_ARCADE; }
bool offense(const FieldPlayer* p) { return (p->flags & PL_OFFENSE) != 0; }
bool live() { return (playflags & PF_LIVE) != 0; }
std::uint8_t cmd(const FieldPlayer* p) { return AI_running(p); }
bool falling(const FieldPlayer* p) {
  const std::uint8_t c = cmd(p);
  return c == CMD_DIVE || c == CMD_LIEDOWN || c == CMD_HIT;
}
bool chance(int percent) { return static_cast<int>(SYS_randrange(100)) < percent; }

// |a - b| folded into 0..2048.
int fold(int a, int b) { return std::abs(FIX_turn(b, a)); }

int headingto(const FieldPlayer* from, const FieldPlayer* to) {
  return FIX_headingto(from->model->x, from->model->y, to->model->x, to->model->y);
}

// Only the ground velocity is replaced; vz stays as it was.
void setvelocity(FieldPlayer* p, int heading, std::int32_t speed) {
  Vector v;
  VEC_fromangle(heading, &v, speed);
  ObjMotion& m = OBJ_motion(p->model);
  m.vx = v.x;
  m.vy = v.y;
}

// The tackler thrown away from the carrier; in the air half as fast, and
// his rise stops.
void throwaway(FieldPlayer* r, FieldPlayer* t, std::int32_t speed) {
  // The height test must come before the speed is used: an airborne tackler hit at 146037 leaves
  // at 73018.
  if (t->model->z > 0) {
    speed /= 2;
    OBJ_motion(t->model).vz = 0;
  }
  setvelocity(t, headingto(r, t), speed);
  PLYR_fall(t);
}

// With clear set the man's queued commands are dropped, otherwise the hit is inserted and the
// queue is kept. Callers roll for injury afterwards even when nothing was changed here.
void hitreaction(FieldPlayer* p, bool clear) {
  if (falling(p)) return;
  const AiCommand c{CMD_HIT, 0, 0, 0};
  if (clear) {
    AI_clearcommands(p);
    AI_setcommand(p, &c);
  } else {
    AI_insertcommand(p, &c);
  }
}

void speech(int percent, int cue) {
  if (chance(percent)) pres::CUE_dispatch(2, cue);
}

int ycoord(const FieldPlayer* p) { return p->model->y >> 16; }

// A catch still pending when the receiver is hit: it holds, or the ball is
// jarred loose.
void pendingcatch(FieldPlayer* r, FieldPlayer* t) {
  // With 10 security ticks, impact 8 and catching 160 this is 34 - 10 - 8 + 10 = 26, so the ball
  // is lost once in 26. In the air that becomes 13, and against a burst 6.
  int b = 34 - securityticks - r->impact + r->catching / 16;
  b = std::max(b, 2);
  if (r->model->z > 0) b /= 2;
  if (cmd(t) == CMD_BURST) b /= 2;
  if (arcade()) b -= b / 4;
  // The floor is applied again because the halvings can bring 2 down to 0; at 2 the receiver still
  // holds on half the time.
  b = std::max(b, 2);
  if (SYS_randrange(static_cast<std::uint32_t>(b)) != 0) {
    const std::int32_t bally = ballobject ? ballobject->y : r->model->y;
    if (gainstate == BS_PASS && bally > scrimmagey + UNITS(160) && bally < UNITS(800))
      speech(20, r->model->z > 0 ? 32 : 30);
    PLYR_postcatch();
    // Ends the pending catch, so a later hit goes through fumblecheck instead.
    securityticks = 0;
    return;
  }
  // While the ball is still in the pass state, this flag makes UCTL_switchclosest follow the ball
  // instead of the landing spot.
  playflags |= PF_TIPPED;
  pres::GAUD_chance(0, 30);  // the crowd's remark on a tipped ball
  // The ball leaves his hands and goes back to the state of its last
  // flight, knocked off at random.
  BALL_setstate(gainstate);
  BALL_popoff(r);
  if (ballstate == BS_LOOSE) {
    PLYR_allcommand13();
    STAT_queueplayerstat(t, 27);
    STAT_queueplayerstat(t, 19);
    speech(50, 18);
  } else {
    STAT_queueplayerstat(r, 17);
    speech(20, 31);
  }
}

void fumblecheck(FieldPlayer* r, FieldPlayer* t) {
  // Impact 40 and carrying 200 give 120 - 40 + 50 = 130; a burst takes off 32, leaving 98. The
  // arcade cut comes after the floor, so it can lower 10 to 8.
  int b = 120 - r->impact + r->carrying / 4;
  if (cmd(t) == CMD_BURST) b -= b / 4;
  if (matchweather == 1) b -= 20;
  if (matchweather == 3) b -= 10;
  if (r->formpos == 0) b -= 5;
  b = std::max(b, 10);
  if (arcade() && carrierhits > 3) b -= b / 4;
  if (SYS_randrange(static_cast<std::uint32_t>(b)) != 0) return;
  // Out of his hands at 16 units, loose, and everybody goes after it.
  BALL_setstate(BS_LOOSE);
  if (ballobject) ballobject->z = UNITS(16);
  BALL_popoff(r);
  BALL_fumble();
  STAT_queueplayerstat(t, 27);
  STAT_queueplayerstat(t, 19);
  speech(50, 18);
}

}  // namespace

// A durability of 255 never wears. Force counts in sixteenths, so the usual 40 costs 2 points, and
// the value stops at 0.
void PLYR_wear(FieldPlayer* p, int force) {
  if (!p || p->durability == 255) return;
  p->durability = static_cast<std::uint8_t>(std::max(0, p->durability - force / 16));
}

// Returns -9999 when no tackle can happen. The result is more than a rating: a won sidestep or
// stiff-arm throws the tackler away during the call, so asking twice can change the play. holdout
// is 100 normally, 0 after such an escape and 1 against a burst.
int PLYR_tacklestrength(FieldPlayer* r, FieldPlayer* t, int* holdout) {
  int dummy = 0;
  int& out = holdout ? *holdout : dummy;
  out = 100;
  if (!r || !t || !r->model || !t->model) return -9999;
  const std::uint8_t rc = cmd(r), tc = cmd(t);
  if (rc == CMD_HIT || rc == CMD_PAIRLEAD || rc == CMD_PAIRPARTNER || tc == CMD_PAIRLEAD || tc == CMD_PAIRPARTNER)
    return -9999;
  if (FE_inpractice() && defensehidden) return -9999;
  const int rfacing = PLYR_getfacing(r), tfacing = PLYR_getfacing(t);
  const int o = fold(headingto(t, r), tfacing);
  // High when both face the same way, which means a tackle from behind, and 0 when they face each
  // other.
  const int f = std::max(0, 2047 - fold(rfacing, tfacing));

  // Impact 40, two earlier hits, break-tackle 160, equal weights and tackling 160 give 5 + 6 + 64
  // - 20 + 10 = 65.
  int g = std::min<int>(r->impact, 80) / 8 + 3 * carrierhits + 64 - r->breaktackle / 8 - r->weight / 16 +
          t->tackling / 16 + t->weight / 16;
  switch (r->position & 0x3F) {
    case POS_QB: g += 10; break;
    case POS_HB:
    case POS_FB:
      g -= 5;
      if (ctrlconfigflag) g -= 10;
      break;
    default: g += 5; break;
  }
  if (f < 512) g += g / 16;
  if (f > 1479) {
    // From behind the rating grows by half, and by half again when the facings nearly agree: 80
    // becomes 120, then 180.
    g += g / 2;
    if (f > 1820) g += g / 2;
  }
  out = 100;
  // From here g is held in sixteenths; a tackler more than 568 (about 50 degrees) off the line to
  // the carrier keeps only 14 or 13 of them.
  g *= o <= 568 ? 16 : o <= 796 ? 14 : 13;
  int h = g / 16;

  // Eighth of the turn the tackler stands in, with 0 centred on the carrier's facing: a bearing of
  // 600 gives 856 / 512 = 1, and 3600 gives 7. A sidestep can only beat a tackler in the sector
  // that matches its side.
  const int sector = ((headingto(r, t) - rfacing + 256) & 4095) / 512;
  if (rc == CMD_SIDESTEP) {
    const int side = r->queue[0].arg1;
    if ((side == 1 && sector == 1) || (side == 2 && sector == 7)) {
      // Odds out of 256. Agility 200 against 160 with equal strength gives 106; the clamp leaves
      // both men a chance.
      int c = 96 + (r->agility - t->agility) / 4 + (r->strength - t->strength) / 4;
      c = std::clamp(c, 16, 224);
      const bool failed = arcade() && SYS_randrange(2) == 0;
      if (!failed && static_cast<int>(SYS_randrange(256)) < c) {
        h = g / 32;
        if (arcade()) h /= 8;
        throwaway(r, t, arcade() ? 438111 : kKnockSpeed);
        r->impact = static_cast<std::int16_t>(r->impact / 2);
        out = 0;
      } else {
        h = g - g / 64;
      }
    }
  }
  if (rc == CMD_STIFFARM && fold(headingto(r, t), rfacing) < 796) {
    const int c = std::clamp(64 + (r->strength - t->strength) / 2, 8, 192);
    if (static_cast<int>(SYS_randrange(256)) < c) {
      if (arcade() && SYS_randrange(2) == 0) h /= 8;
      throwaway(r, t, arcade() ? kShoveSpeed : kKnockSpeed);
      out = 0;
    }
    // Applies whether or not the stiff-arm won: strength 200 takes off about a fifth.
    h -= h * r->strength / 1024;
  }
  if (rc == CMD_SPIN) h = h * (255 - r->breaktackle / 2) / 256;
  if (rc == CMD_THROW) h += h / 16;
  if (tc == CMD_BURST) {
    out = 1;
    h += h / 8;
  }
  if (tc == CMD_DIVE) h -= h / 16;
  else if (t->model->z > 0) h -= h / 4;
  else if (t->bodybottom == 0) h /= 2;
  if (arcade()) h -= h / 8;
  const bool humanoffense = (playflags & PF_HUMANOFFENSE) != 0;
  if (skilllevel == 0) h -= humanoffense ? h / 4 : h / 8;
  else if (skilllevel == 1) h -= h / 8;
  else if (skilllevel == 2 && !humanoffense) h -= h / 8;
  if (tc == CMD_PAIRLEAD || tc == CMD_PAIRPARTNER) h = 0;
  return (r->flags & PL_STEERED) ? h : h - h / 16;
}

// Returns 1 for a tackle and 0 when the play is not live. The big hit also returns 0 although the
// carrier goes down, so 0 does not mean that nothing happened.
int PLYR_tackle(FieldPlayer* r, FieldPlayer* t, int holdchance) {
  if (!r || !t || !r->model || !t->model) return 0;
  // The velocities before the contact, for a fall without a pair.
  const ObjMotion before[2] = {OBJ_motion(r->model), OBJ_motion(t->model)};
  if (r->team == 1) AUD_musicjump(r->model->y >= scrimmagey + UNITS(48) ? 2 : 1);
  if (!live() || playover != 0 || whistle != 0) return 0;

  // A catch not yet secured is settled instead of a fumble; one hit never rolls for both.
  if (securityticks > 0) pendingcatch(r, t);
  else if (down != 0) fumblecheck(r, t);

  int result = 1;
  if (cmd(t) == CMD_BURST && chance(50)) {
    // The big hit fells the carrier; the contact's momentum applies.
    if (offense(r)) PLYR_wear(r, 40);
    hitreaction(r, true);
    INJ_contactchance(r);
    result = 0;
  } else {
    bool paired = false;
    // holdchance is a percentage: 0 never tries the pair, 100 always does. A negative contact
    // angle index also means no pair.
    if (static_cast<int>(SYS_randrange(100)) < holdchance) {
      const int index = GFX_contactangle(r, t);
      paired = index >= 0 && GFX_contactanim(r, t, index) == 1;
    }
    if (!paired) {
      // The tackler stops colliding and both get their saved velocities back before the fall, so
      // they carry on with the motion they had before contact.
      t->model->flags &= ~DF_COLLIDES;
      for (int i = 0; i < 2; i++) {
        ObjMotion& m = OBJ_motion((i == 0 ? r : t)->model);
        m.vx = before[i].vx;
        m.vy = before[i].vy;
        m.vz = before[i].vz;
      }
      PLYR_aftercontact(r);
      PLYR_aftercontact(t);
    }
  }

  if (playover == 0 && r == ballcarrier && r->model->y < UNITS(752)) {
    const int level = PEN_getlevel(3) - 1;
    // Better tacklers are flagged less. Tackling 120 gives a range of 200, and a level of 4 then
    // hits on draws 0 to 4, or 5 in 200. A level of -1 never hits.
    if (level >= static_cast<int>(SYS_randrange(static_cast<std::uint32_t>(t->tackling * 3 / 2 + 20)))) {
      const int kind = static_cast<int>(SYS_randrange(200)) < t->awareness ? 3 : 13;
      PEN_throwflag(kind, t, ycoord(r), scrimmagey >> 16);
    }
  }
  if (UCTL_windshown() && ballthrower == r) UCTL_stopwind();
  AUD_musicjump(r->team == 1 || r != ballcarrier ? 8 : 3);
  if (ballstate == BS_DEAD) {
    if (cmd(r) != CMD_PAIRPARTNER) r->model->flags &= ~DF_COLLIDES;
    if (r->impact > 60) pres::GAUD_chance(0, 40);
  }
  r->flags2 = static_cast<std::uint8_t>((r->flags2 | C2_TACKLED) & ~C2_FEEDBACK);
  t->flags2 &= ~C2_FEEDBACK;
  return result;
}

int PLYR_knockback(FieldPlayer* p) {
  if (!p || !p->model || p->hitflag != 1) return 0;
  // The flag is used up here, so one hit pushes him back once.
  p->hitflag = 0;
  // Between 73018 and 138554, directed almost exactly opposite to his facing.
  const std::int32_t speed = 73018 + static_cast<std::int32_t>(SYS_randrange(17)) * 4096;
  setvelocity(p, (PLYR_getfacing(p) + 2047) & 4095, speed);
  const AiCommand c{CMD_HIT, 0, 0, 0};
  AI_insertcommand(p, &c);
  if (SYS_randrange(2) == 0) INJ_contactchance(p);
  p->impact = static_cast<std::int16_t>(p->impact + (offense(p) ? 8 : 15));
  FieldPlayer* b = p->partner;
  // A defender knocked back may leave his blocker to AI_pancake, but only while that blocker is
  // still on a blocking command and the play has neither changed possession nor passed the line.
  if (!offense(p) && b && b->slot != 0 && b != ballcarrier && !(playflags & (PF_POSSCHANGED | PF_PASTLINE))) {
    const std::uint8_t c2 = cmd(b);
    if (c2 == CMD_ROUTEBLOCK || c2 == CMD_BLOCKCARRIER || c2 == CMD_PASSPRO) AI_pancake(b);
  }
  return 1;
}

void PLYR_aftercontact(FieldPlayer* p) {
  if (!p) return;
  if (offense(p) && p->durability != 255) p->durability = static_cast<std::uint8_t>(std::max(0, p->durability - 2));
  hitreaction(p, true);
  INJ_contactchance(p);
}

// Same cost as PLYR_aftercontact, but the queued commands survive the hit. PLYR_fall also keeps
// them and costs no durability.
void PLYR_knockdown(FieldPlayer* p) {
  if (!p) return;
  if (offense(p) && p->durability != 255) p->durability = static_cast<std::uint8_t>(std::max(0, p->durability - 2));
  hitreaction(p, false);
  INJ_contactchance(p);
}

void PLYR_fall(FieldPlayer* p) {
  if (!p) return;
  hitreaction(p, false);
  INJ_contactchance(p);
}

// Pushes p directly away from the other man and drops his queued commands.
int PLYR_shove(FieldPlayer* p, FieldPlayer* from) {
  if (!p || !from || !p->model || !from->model) return 0;
  if (!live() || playover != 0) return 0;
  setvelocity(p, headingto(from, p), kShoveSpeed);
  if (offense(p)) PLYR_wear(p, 40);
  hitreaction(p, true);
  INJ_contactchance(p);
  return 1;
}

void PLYR_markspot(FieldPlayer* p) {
  if (!p || !p->model) return;
  const int kind = static_cast<int>(SYS_randrange(10)) + 6;
  std::int32_t x = p->model->x >> 16, y = p->model->y >> 16;
  // A reversed view needs both coordinates negated, a half turn about the field's origin.
  if (fieldview && VIEW_isreversed(fieldview)) {
    x = -x;
    y = -y;
  }
  pres::FMARK_add(x * 65536, y * 65536, kind);
}
