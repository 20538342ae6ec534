/*
 * Keeps the furthest y a ball carrier is credited with, together with the animation and facing he
 * had there, and looks up, hands over, shows or parks players slot by slot. PLYR_trackcarrier
 * samples the ball and ages a contact timer, while PLYR_carriercontact restarts that timer and
 * PLYR_carrierbackwards gives up the furthest point. These work on shared globals, so a contact is
 * judged against the ball position of the latest tracking update. The player routines walk the 22
 * slots of a team and pass over empty slots and players without a model.
 */
#include "sim/tracking.h"

#include "sim/matchwords.h"

#include <cstdlib>

#include "core/gameclock.h"
#include "core/seams/officials_seam.h"
#include "sim/control.h"
#include "core/seams/simplay_seam.h"
#include "sim/overlay.h"
#include "sim/switching.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/officials.h"
#include "sim/playeranim.h"
#include "sim/vocab.h"
#include "sim/presentation.h"

FieldPlayer* trackedcarrier = nullptr;
std::int32_t currenty = TRACK_NONE;
std::int32_t progressy = TRACK_NONE;
std::int32_t progressanim = 0;
std::int32_t progressfacing = 0;
// Ticks since the last reported contact, or -1 when no contact is being timed.
std::int16_t contactticks = -1;
std::uint8_t offensehidden = 0;
std::uint8_t defensehidden = 0;
FieldPlayer* fielder = nullptr;

namespace {

constexpr std::uint32_t kShownBits = DF_SHOWN | DF_INLIST;

void record(const FieldPlayer* r) {
  progressanim = r->animid;
  progressfacing = PLYR_getfacing(r);
}

bool incontact(const FieldPlayer* r) { return r->impact != 0 || (r->flags2 & C2_TACKLED); }

void showteam(int team, int show, std::uint8_t& hidden) {
  bool any = false;
  for (int s = 0; s < 22; s++) {
    FieldPlayer* p = PLYR_get(team, s);
    if (!p || !p->model) continue;
    any = true;
    if (show) p->model->flags |= kShownBits;
    else p->model->flags &= ~kShownBits;
  }
  // A team without any model leaves the flag as it was, since nothing was shown or hidden.
  if (any) hidden = show ? 0 : 1;
}

}  // namespace

void PLYR_resetcarriertrack() {
  currenty = progressy = TRACK_NONE;
  trackedcarrier = nullptr;
  progressanim = progressfacing = 0;
  contactticks = -1;
}

void PLYR_trackcarrier() {
  FieldPlayer* r = ballcarrier;
  if (!r || !ballobject) {
    if (trackedcarrier) PLYR_resetcarriertrack();
    return;
  }
  // A new carrier starts from the ball's present y, so he cannot inherit the progress of the one
  // before him.
  if (r != trackedcarrier) {
    trackedcarrier = r;
    currenty = progressy = ballobject->y;
    progressanim = progressfacing = 0;
    contactticks = -1;
    return;
  }
  if (contactticks != -1) contactticks = static_cast<std::int16_t>(contactticks + static_cast<std::int16_t>(frameticks));
  currenty = ballobject->y;
  // In contact, progress can rise but not fall: with progressy 100, a carrier driven back to 90
  // keeps 100, and one who struggles on to 103 gets 103.
  if (incontact(r)) {
    if (currenty > progressy) {
      progressy = currenty;
      contactticks = -1;
      record(r);
    }
    return;
  }
  // Out of contact the mark follows the ball both ways, so a carrier who retreats on his own loses
  // the ground.
  progressy = currenty;
  // The stored pose stays frozen until 6 ticks after a contact. At 2 ticks a frame the timer reads
  // 2, 4, 6, and the third free update records again.
  if (contactticks == -1 || contactticks >= 6) {
    record(r);
    contactticks = -1;
  }
}

void PLYR_carriercontact(FieldPlayer* carrier) {
  if (!carrier) return;
  // A further hit while he is already being driven back restarts the timer but keeps the pose
  // stored at the furthest point.
  if (currenty < progressy && contactticks != -1) {
    contactticks = 0;
    return;
  }
  record(carrier);
  contactticks = 0;
}

void PLYR_carrierbackwards() {
  progressy = currenty;
  contactticks = -1;
  if (ballcarrier) record(ballcarrier);
}

void PLYR_takeballcarrier(FieldPlayer* p) {
  if (!p || !(playflags & PF_HUMANOFFENSE) || !(p->flags & PL_OFFENSE) || (p->controller & CTL_HUMAN)) return;
  // One-button play (some match controller is a one-button one): the
  // carrier stays with the computer for a one-button controller until the
  // ball has changed hands in this play; his one-button moves are chosen
  // for him anyway.
  const bool onebutton = onebuttonused != 0;
  for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++) {
    const int c = matchcontrollers[i];
    // The bound keeps c inside the per-slot tables, which have 16 entries.
    if (c >= 16 || controllerteam[c] != offenseteam) continue;
    const std::uint8_t* rule = UCTL_findcontroller(c);
    if (onebutton && rule && *rule == 1 && !(playflags & PF_POSSCHANGED)) return;
    if (!UCTL_canswitch()) return;
    // The controller lets go of its former player first, so that it does not hold two at once.
    if (FieldPlayer* former = controlledplayers[c]) PLYR_releasecontrol(former);
    PLYR_givecontrol(p, c);
    if (onebutton) pres::CAM_setbasefocus(p->model);
    return;
  }
}

void PLYR_sendfielder(int team) {
  if (team < 0 || team > 1 || landingspot.x == LANDING_NONE) return;
  FieldPlayer* best = nullptr;
  std::int32_t bestd = 0;
  for (int s = 0; s < 22; s++) {
    FieldPlayer* p = PLYR_get(team, s);
    if (!p || !p->model) continue;
    // The shift drops the 12 fraction bits. On equal distances the lower slot wins.
    const std::int32_t d = FIX_octlength(landingspot.x - p->model->x, landingspot.y - p->model->y) >> 12;
    if (!best || d < bestd) {
      best = p;
      bestd = d;
    }
  }
  if (!best) return;
  // A kick-off due to land beyond this y sends nobody, and the previous fielder stays set.
  if (ballstate == BS_KICKOFF && landingspot.y < -UNITS(640)) return;
  const AiCommand c{CMD_FIELDKICK, 0, 0, 0};
  if (best->flags & PL_INACTIVE) AI_pushcommand(best, &c);
  else AI_setcommand(best, &c);
  fielder = best;
}

FieldPlayer* PLYR_nearestincone(const Vector& at, int team, int firstslot, int endslot, int direction, int halfwidth) {
  if (team < 0 || team > 1) return nullptr;
  if (firstslot < 0) firstslot = 0;
  if (endslot > 22) endslot = 22;
  FieldPlayer* best = nullptr;
  std::int64_t bestd = 0;
  for (int s = firstslot; s < endslot; s++) {
    FieldPlayer* p = PLYR_get(team, s);
    if (!p || !p->model || p->bodybottom == 0) continue;
    const int angle = FIX_headingto(at.x, at.y, p->model->x, p->model->y);
    // Angles run 4096 to a turn, and the mask handles the wrap. With direction 4000 and halfwidth
    // 200, angle 50 gives 346, below 400, so it is inside. The lower edge counts as inside, the
    // upper one does not.
    if (((angle + halfwidth - direction) & 4095) >= 2 * halfwidth) continue;
    // Whole units squared in 64 bits cannot overflow, and comparing squares needs no root.
    const std::int64_t dx = (p->model->x - at.x) >> 12, dy = (p->model->y - at.y) >> 12;
    const std::int64_t d = dx * dx + dy * dy;
    if (!best || d < bestd) {
      best = p;
      bestd = d;
    }
  }
  return best;
}

void PLYR_practicedefense(int remove) {
  const int kind = practicekind;
  int team = defenseteam;
  if (kind != 2 && kind != 3 && (playflags & PF_POSSCHANGED)) team = offenseteam;
  std::int32_t y = -UNITS(160);
  for (int s = 0; s < 22; s++) {
    FieldPlayer* p = PLYR_get(team, s);
    if (!p || !p->model) continue;
    DisplayObject* m = p->model;
    ObjMotion& mo = OBJ_motion(m);
    mo.vx = mo.vy = mo.vz = 0;
    m->z = 0;
    if (remove) {
      m->flags &= ~kShownBits;
      m->x = -UNITS(800);
      m->y = 0;
      // A removed carrier must not take the ball along, so it goes dead at the practice spot.
      if (ballcarrier == p) {
        BALL_setstate(BS_DEAD);
        if (ballobject) {
          ballobject->x = practicex;
          ballobject->y = practicey;
          ballobject->z = 0;
        }
      }
    } else {
      m->flags |= kShownBits;
      m->x = UNITS(400);
      m->y = y;
      // Advances for players with a model alone, so empty slots leave no gaps: the first three
      // stand at -160, -128 and -96.
      y += UNITS(32);
      PLYR_playanim(p, ANIM_CARRYSTAND, nullptr);
    }
  }
  defensehidden = remove ? 1 : 0;
}

void PLYR_showoffense(int show) { showteam(offenseteam, show, offensehidden); }
void PLYR_showdefense(int show) { showteam(defenseteam, show, defensehidden); }

void TRACK_reset() {
  PLYR_resetcarriertrack();
  offensehidden = defensehidden = 0;
  fielder = nullptr;
}
