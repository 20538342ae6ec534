/*
 * Moves players along scripted paths: straight legs during the play and a waypoint walk before the
 * snap. ROUTE_install registers the functions by command; a start function turns the command at
 * queue[0] into state in p->scratch, and the tick function steers from that state and returns 1 to
 * end the command. The scratch words change meaning with the command, so the start must run before
 * the tick. AI_addmotion counts a walk into motionpending, ROUTE_motionstart counts it off, and
 * ROUTE_motiontick launches the man in motionslot only at zero.
 */
#include "sim/routes.h"

#include <algorithm>
#include <cstdlib>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/random.h"
#include "core/gamemode.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/carrier.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/lineup.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/playerupdate.h"
#include "sim/playscript.h"
#include "sim/running.h"
#include "sim/vocab.h"
#include "sim/presentation.h"

std::int16_t motionslot = -1;
std::uint8_t motionpending = 0;
std::uint8_t motionfirststep = 0;

namespace {

// Waypoints fill scratch[1] to scratch[3]; a fourth would overwrite scratch[4], the waypoint
// reached.
constexpr int kMaxWaypoints = 3;
constexpr std::int32_t kPace08 = 52428;

bool kickoff() { return down == -1; }
// ROUTE_legrestart compares this to see whether the field turned during a leg. Kick-offs give a
// constant 1, so a change of possession there leaves the target alone.
std::int32_t mirrorbit() { return kickoff() ? 1 : static_cast<std::int32_t>(playflags & PF_POSSCHANGED); }

// Whole units, rounded to the nearest.
std::int32_t whole(std::int32_t v) { return static_cast<std::int32_t>((static_cast<std::int64_t>(v) + 0x8000) >> 16); }
// x = -3 and y = 5 units pack to 0x0005FFFD; the int16_t casts in unpackx and unpacky bring the
// sign back.
std::int32_t pack(std::int32_t x, std::int32_t y) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(whole(x))) |
                                   static_cast<std::uint32_t>(static_cast<std::uint16_t>(whole(y))) << 16);
}
std::int32_t unpackx(std::int32_t w) { return UNITS(static_cast<std::int16_t>(w & 0xFFFF)); }
std::int32_t unpacky(std::int32_t w) { return UNITS(static_cast<std::int16_t>(static_cast<std::uint32_t>(w) >> 16)); }

// The start shared by 10 and 16.
int legstart(FieldPlayer* p) {
  const AiCommand c = p->queue[0];
  for (int i = 0; i < AI_QUEUELENGTH && p->queue[i].id != 0; i++) {
    if (p->queue[i].id == CMD_WAIT) break;
    if (p->queue[i].id == CMD_GETOPEN) {
      // A receiver who will look for open grass goes to a point instead.
      const AiCommand point{CMD_GOTOPOINT, c.arg1, c.arg2, 0};
      AI_putcommand(p, &point);
      AI_dispatch(p);
      return 0;
    }
  }
  p->scratch[2] = mirrorbit();
  // Headings run 4096 to a turn, 0 along +y and 1024 along +x. arg2 = 32 gives 1024, or 3072 once
  // possession has changed outside a kick-off.
  p->scratch[4] = (c.arg2 * 32 + ((playflags & PF_POSSCHANGED) && !kickoff() ? 2048 : 0)) & 4095;
  Vector leg{};
  VEC_fromangle(p->scratch[4], &leg, UNITS(c.arg1 * 4));
  const DisplayObject* m = p->model;
  std::int32_t x = m->x + leg.x;
  // Past a sideline, a third of the sideways travel is taken off: from x = 380 with leg.x = 60,
  // 440 becomes 420.
  if (x < UNITS(-400) || x > UNITS(400)) x = m->x + leg.x - leg.x / 3;
  p->scratch[0] = x;
  p->scratch[1] = std::clamp(m->y + leg.y, UNITS(-936), UNITS(912));
  if (p->flags & PL_STEERED) return 0;
  if (AI_afterwhistle()) {
    AI_towhistle(p);
    return 0;
  }
  // Starting at zero makes AI_laneoption look at the lane on the first tick that takes time off.
  p->scratch[5] = 0;
  return 0;
}

bool defenderclose(const FieldPlayer* p) {
  const DisplayObject* m = p->model;
  const int facing = PLYR_getfacing(p);
  for (int slot = 0; slot < 11; slot++) {
    const FieldPlayer* d = PLYR_get(defenseteam, slot);
    if (!d || !d->model) continue;
    if (FIX_octlength(d->model->x - m->x, d->model->y - m->y) >= UNITS(40)) continue;
    if (std::abs(FIX_turn(facing, FIX_headingto(m->x, m->y, d->model->x, d->model->y))) < 1023) return true;
  }
  return false;
}

}  // namespace

bool AI_afterwhistle() { return playover != 0 && whistle < 20 && !(kickoff() && period == 5); }

void AI_towhistle(FieldPlayer* p) {
  AI_clearcommands(p);
  const AiCommand c{CMD_AFTERWHISTLE, 0, 0, 0};
  AI_setcommand(p, &c);
}

// ---- 10: route leg ------------------------------------------------------------

int ROUTE_legstart(FieldPlayer* p) { return legstart(p); }

int ROUTE_legtick(FieldPlayer* p) {
  if (p == ballcarrier && p->impact != 0) AI_carrierhit(p);
  if (p->flags & PL_STEERED) return 0;
  if (p == ballcarrier) {
    AiCommand out{};
    AI_laneoption(p, &out);
    if (out.id != 0) return 1;
  }
  const DisplayObject* m = p->model;
  const int h = FIX_headingto(m->x, m->y, p->scratch[0], p->scratch[1]);
  // Short of the target its bearing stays near the leg heading; beyond it the bearing swings
  // towards half a turn away. Testing for a quarter turn ends the leg even if he passes the point
  // wide.
  if (std::abs(FIX_turn(p->scratch[4], h)) > 1024) return 1;  // passed the target
  PLYR_run(p, h, 0);
  return 0;
}

int ROUTE_legrestart(FieldPlayer* p) {
  const std::int32_t bit = mirrorbit();
  if (bit != p->scratch[2]) {
    p->scratch[2] = bit;
    p->scratch[0] = -p->scratch[0];
    p->scratch[1] = -p->scratch[1];
    p->scratch[4] = (p->scratch[4] + 2048) & 4095;
  }
  return 0;
}

void AI_laneoption(FieldPlayer* p, AiCommand* out) {
  if (out) *out = AiCommand{};
  if (!p || p->slot == 0) return;
  // The lane is looked at only when this countdown falls below zero. Awareness shortens the wait:
  // 95 reloads 10 ticks, 255 reloads 0.
  p->scratch[5] -= static_cast<std::int32_t>(frameticks);
  if (p->scratch[5] >= 0) return;
  p->scratch[5] = (255 - p->awareness) >> 4;
  if (playflags & PF_HUMANOFFENSE) return;
  for (int i = 1; i < AI_QUEUELENGTH && p->queue[i].id != 0; i++)
    if (p->queue[i].id == CMD_HANDOFF) return;
  const AiCommand& leg = p->queue[0];
  const AiCommand option = leg.arg3 != 0 ? AiCommand{CMD_HANDOFF, leg.arg3, 0, 0} : AiCommand{CMD_CARRIER, 0, leg.arg2, 0};
  AI_sectormap(p);
  // The eight sectors form a ring and & 7 wraps the neighbours, so sector 0 is judged together
  // with 1 and 7.
  const int f = PLYR_getsector(p);
  if (sectorscores[static_cast<std::size_t>(f)] >= -4 && sectorscores[static_cast<std::size_t>((f + 1) & 7)] >= -5 &&
      sectorscores[static_cast<std::size_t>((f + 7) & 7)] >= -5)
    return;  // the lane is open
  AI_setcommand(p, &option);
  if (out) *out = option;
}

// ---- 16: leg that may turn into a block ------------------------------------------------

int ROUTE_blockstart(FieldPlayer* p) {
  PLYR_setanimrequest(p, 54);
  return legstart(p);
}

int ROUTE_blocktick(FieldPlayer* p) {
  // FLOW_liveballcheck clears PF_PASSPLAY when the ball crosses the line, so even a called pass
  // lets him turn to blocking from then on.
  if (!(playflags & PF_PASSPLAY)) {
    const int pos = p->position & 0x3F;
    if (p->impact != 0 || ((pos == 1 || pos == 2) && defenderclose(p))) {
      const AiCommand block{CMD_BLOCKCARRIER, 0, 0, 0};
      AI_setcommand(p, &block);
      return 0;
    }
  }
  return ROUTE_legtick(p);
}

// ---- 29: go to a point ----------------------------------------------------------------------

int ROUTE_pointstart(FieldPlayer* p) {
  const AiCommand& c = p->queue[0];
  // The leg ends by distance from this start, not at a target: arg1 = 10 gives 56 units. A restart
  // measures afresh from where he stands.
  p->scratch[0] = p->model->x;
  p->scratch[1] = p->model->y;
  p->scratch[3] = UNITS(c.arg1 * 4 + 16);
  p->scratch[4] = (c.arg2 * 32) & 4095;
  return 0;
}

int ROUTE_pointtick(FieldPlayer* p) {
  if (AI_afterwhistle()) {
    AI_towhistle(p);
    return 0;
  }
  if (p->flags & PL_STEERED) return 0;
  DisplayObject* m = p->model;
  ObjMotion& mo = OBJ_motion(m);
  const std::int32_t h = p->scratch[4];
  if ((h < 2048 && m->x > UNITS(368)) || (h > 2048 && m->x < UNITS(-368))) {
    mo.vx /= 2;
    return 1;
  }
  // The bit picks headings that lead towards +y: 512 - 1024 = -512 has it set, 2048 - 1024 = 1024
  // does not.
  if (((h - 1024) & 2048) && m->y > UNITS(928)) {
    mo.vy /= 2;
    return 1;
  }
  // Braking into the turn.
  if (std::abs(FIX_turn(PLYR_getfacing(p), h)) > 170) {
    // Share of speed kept per tick, applied tick by tick so braking does not depend on frame
    // length. Agility 100 keeps 62688 / 65536, about 0.96.
    const std::int32_t keep = 65536 - (2048 + 8 * p->agility);
    for (std::uint32_t t = 0; t < frameticks; t++) {
      mo.vx = FIX_mul(mo.vx, keep);
      mo.vy = FIX_mul(mo.vy, keep);
    }
  }
  PLYR_run(p, h, 0);
  return FIX_octlength(m->x - p->scratch[0], m->y - p->scratch[1]) > p->scratch[3] ? 1 : 0;
}

// ---- 56: pre-snap motion ------------------------------------------------------------------------

void AI_addmotion(FieldPlayer* p) {
  if (!p || p->team > 1) return;
  std::uint8_t first[4] = {};
  if (AI_getplaycommand(p->team, p->slot, CMD_MOTION, 0, first) < 0) return;
  // arg1 = 0 tells ROUTE_motionstart the waypoints are still to be built; arg2 = 1, set below,
  // makes ROUTE_motiontick launch the walk unprompted.
  AiCommand c{CMD_MOTION, 0, 0, p->slot};
  if (!(FE_inpractice() && practiceoption == 1) && (first[3] & 0x1)) {
    playai.motion = 1;
    motionslot = p->slot;
    if (first[3] & 0x2) c.arg2 = 1;
    else if (!(playflags & PF_HUMANOFFENSE) && quicksnap == 0 && SYS_randrange(100) < 30) c.arg2 = 1;
  }
  // Counted before the append: on an empty queue the motion starts at once.
  motionpending++;
  AI_appendcommand(p, &c);
}

int ROUTE_motionstart(FieldPlayer* p) {
  if (playflags & PF_LIVE) return 1;
  AiCommand& c = p->queue[0];
  const bool mirrored = playai.flipped && ROSTER_formationplain(0, lineup.row[0]);
  if (c.arg1 != 0) return 0;  // the waypoints stand
  const DisplayObject* m = p->model;
  p->scratch[6] = p->animid;
  p->scratch[0] = pack(m->x, m->y);
  std::int32_t x = m->x, y = m->y;
  std::uint8_t dst[4] = {};
  for (int n = 0; AI_getplaycommand(p->team, p->slot, CMD_MOTION, n, dst) >= 0; n++) {
    if (n >= kMaxWaypoints) {
      errorf("AI_addmotion - motion command %d of slot %d/%d left out: three waypoints at most\n", n + 1, p->team, p->slot);
      continue;
    }
    c.arg1 = static_cast<std::uint8_t>(n + 1);
    const std::int32_t heading = mirrored ? 4095 - dst[2] * 32 : dst[2] * 32;
    Vector step{};
    VEC_fromangle(heading & 4095, &step, UNITS(dst[1] * 4));
    // The running sum keeps its fractions and only the packed copy is rounded, so rounding errors
    // do not build up between waypoints.
    x += step.x;
    y += step.y;
    p->scratch[n + 1] = pack(x, y);
    if (dst[3] & 0x8) p->scratch[6] = 46;
  }
  p->scratch[4] = p->scratch[5] = 0;
  if (p->slot == motionslot && c.arg1 != 0) {
    const std::int16_t startx = static_cast<std::int16_t>(p->scratch[0] & 0xFFFF);
    const std::int16_t lastx = static_cast<std::int16_t>(p->scratch[c.arg1] & 0xFFFF);
    // AI_addmotion set playai.motion; the direction of the walk may clear it. From 100 to 60 it
    // stays set in a plain formation and is cleared in a mirrored one.
    if (mirrored ? lastx < startx : lastx >= startx) playai.motion = 0;
  }
  // AI_appendcommand may get here at once. Were the count raised only after it, this would find
  // zero and the late increment would block the launch in ROUTE_motiontick.
  if (motionpending > 0) motionpending--;
  return 0;
}

int ROUTE_motiontick(FieldPlayer* p) {
  if (playflags & PF_LIVE) return 1;
  AiCommand& c = p->queue[0];
  if (motionpending == 0 && c.arg2 == 1 && pres::GAME_busycount() == 0 && p->slot == motionslot && c.arg1 != 0) {
    c.arg2 = 0;
    const std::int16_t startx = static_cast<std::int16_t>(p->scratch[0] & 0xFFFF);
    const std::int16_t lastx = static_cast<std::int16_t>(p->scratch[c.arg1] & 0xFFFF);
    if (lastx < startx) AI_motionback(p);
    else AI_motionforward(p);
  }
  const std::int32_t reached = p->scratch[4], aimed = p->scratch[5];
  // Equal words mean he is standing; he walks only while they differ.
  if (aimed == reached || aimed < 0 || aimed > kMaxWaypoints) return 0;
  DisplayObject* m = p->model;
  const std::int32_t tx = unpackx(p->scratch[aimed]), ty = unpacky(p->scratch[aimed]);
  if (FIX_octlength(tx - m->x, ty - m->y) > UNITS(16)) {
    const int b = FIX_headingto(m->x, m->y, tx, ty);
    PLYR_runturn(p, b, std::abs(FIX_turn(0, b)) <= 1365 ? b : 0, kPace08);
    m->flags &= ~DF_COLLIDES;
    return 0;
  }
  std::int32_t next = aimed;
  if (reached < aimed) {
    // With two waypoints, reached and aimed go 0 and 1, 1 and 2, then 2 and 2, which stops him.
    if (aimed < c.arg1) next = aimed + 1;
  } else if (aimed > 0) {
    // Stepping back: a waypoint whose command has bit 2 holds him.
    std::uint8_t dst[4] = {};
    // Waypoint k was built from command k - 1. The start point, 0, has no command and ends the way
    // back.
    const bool hold = AI_getplaycommand(p->team, p->slot, CMD_MOTION, aimed - 1, dst) >= 0 && (dst[3] & 0x4);
    if (!hold) next = aimed - 1;
  }
  p->scratch[4] = aimed;
  p->scratch[5] = next;
  if (next == aimed) {
    OBJ_motion(m).vx = OBJ_motion(m).vy = 0;
    PLYR_setfacing(p, 0);
    PLYR_playanim(p, p->scratch[6], nullptr);
    m->flags |= DF_COLLIDES;
  }
  return 0;
}

void ROUTE_install() {
  AI_setbehaviour(CMD_ROUTE, {ROUTE_legstart, ROUTE_legtick, AI_nothing, AI_done, ROUTE_legrestart});
  // Restarting here works out a new target from where he stands, whereas CMD_ROUTE keeps its
  // target and turns it if needed.
  AI_setbehaviour(CMD_ROUTEBLOCK, {ROUTE_blockstart, ROUTE_blocktick, AI_nothing, AI_done, ROUTE_blockstart});
  AI_setbehaviour(CMD_GOTOPOINT, {ROUTE_pointstart, ROUTE_pointtick, AI_nothing, AI_done, ROUTE_pointstart});
  AI_setbehaviour(CMD_MOTION, {ROUTE_motionstart, ROUTE_motiontick, AI_nothing, AI_done, ROUTE_motionstart});
}

// A count left in motionpending would keep ROUTE_motiontick from launching the next walk.
void ROUTE_reset() {
  motionslot = -1;
  motionpending = 0;
  motionfirststep = 0;
}
