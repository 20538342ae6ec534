/*
 * Runs a passer from the snap to the moment the ball has left his hands, as start and tick pairs
 * that QB_install registers per command. A computer passer's read scrambles by sector scores and
 * judges one receiver at a re-plan; it then leaves its loft in cpuloft and replaces itself with
 * the throw command, or inserts a pump fake. Throws and hand-offs share one pattern: the start
 * turns the passer, plays an animation and locks the model, and the tick waits for DF_MARK1 before
 * the ball moves. Progress lives in the player's scratch words, whose meaning changes with the
 * running command, so a start must set the words its tick reads.
 */
#include "sim/tracking.h"
#include "sim/qb.h"

#include <algorithm>
#include <cstdlib>

#include "audio/aud.h"
#include "core/gameclock.h"
#include "core/random.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "sim/control.h"
#include "sim/wind.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/carrier.h"
#include "sim/collision.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/pass.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/playlog.h"
#include "sim/playscript.h"
#include "sim/routes.h"
#include "sim/tackle.h"
#include "sim/running.h"
#include "sim/vocab.h"
#include "league/statstore.h"
#include "league/stattally.h"
#include "sim/lineup.h"
#include "sim/humancontrol.h"
#include "sim/presentation.h"

// QB_throwtick clamps this to 1-9, so a drawn loft of 10 flies as 9. It must be set before the
// throw command replaces the read.
std::int16_t cpuloft = 0;

namespace {

// Shares the slot byte with real slots, so it must be tested before mate(), whose 0x7F mask would
// turn 255 into slot 127.
constexpr std::uint8_t kThrowAway = 255;
constexpr std::uint8_t kSpike = 254;
constexpr int kAnimHandoff = 38;
constexpr int kAnimPitch = 43;
constexpr int kAnimStandThrow = 41;
constexpr int kAnimRunThrow = 42;
constexpr int kAnimKneel = 32;
constexpr int kAnimRest = 54;

// The scramble tables, by sector 0-7.
constexpr std::int8_t kScramble[6][8] = {
    {2, 2, 3, 1, 0, 1, 3, 2},             // the read has begun
    {0, 0, 3, 2, 1, 2, 3, 0},             // before the first read
    {4, 2, 3, -55, -60, -55, 3, 2},       // deep in his own end
    {4, 3, 2, 1, 0, 1, 2, 3},             // at or near the line
    {5, -3, -7, -10, -12, -3, 2, 6},      // near the +x sideline moving out
    {5, 6, 2, -3, -12, -10, -7, -3},      // near the -x sideline moving out
};

// The command replaces the running one (as AI_setcommand does for the
// player being updated).
void command(FieldPlayer* p, AiCommand c) {
  AI_putcommand(p, &c);
  AI_dispatch(p);
}

int startanim(FieldPlayer* p, int id, bool mirror, int second) {
  AnimRequest r;
  r.player = p;
  r.mirror = mirror ? 1 : 0;
  r.words[0] = static_cast<std::int16_t>(second);
  return PLYR_playanim(p, id, &r);
}

std::int32_t speedof(const DisplayObject* m) { return FIX_octlength(OBJ_motion(m).vx, OBJ_motion(m).vy); }

void stop(FieldPlayer* p) { OBJ_motion(p->model).vx = OBJ_motion(p->model).vy = 0; }

// The mask drops the top bit of the slot byte. The result can be null, and callers that touch the
// model test it first.
FieldPlayer* mate(const FieldPlayer* p, int slot) { return PLYR_get(p->team, slot & 0x7F); }

// The shift rounds toward minus infinity: -0.5 becomes -1, not 0.
std::int32_t wholeunits(std::int32_t v) { return v >> 16; }

// The ball's spot: in a hand, the carrier's.
void ballspot(const FieldPlayer* p, std::int32_t* x, std::int32_t* y) {
  if (ballobject) {
    *x = ballobject->x;
    *y = ballobject->y;
  } else {
    *x = p->model->x;
    *y = p->model->y;
  }
}

// A play-log entry of the passer at the ball's spot.
void postat(const FieldPlayer* p, std::uint8_t kind) {
  std::int32_t bx = 0, by = 0;
  ballspot(p, &bx, &by);
  // EVT_post takes no arguments, so the shared curlogevent has to be filled in completely before
  // the call.
  curlogevent.kind = kind;
  curlogevent.x = static_cast<std::int16_t>(wholeunits(bx));
  curlogevent.y = static_cast<std::int16_t>(wholeunits(by));
  curlogevent.player = PLYR_ref(p);
  EVT_post();
}

// Defender d bites on a fake toward receiver r with the draw r8.
void bite(FieldPlayer* d, const FieldPlayer* r) {
  // The more aware the defender, the rarer and shorter the bite. With awareness 80, a draw of 60
  // is ignored, while a draw of 200 gives (200 - 80) / 6 + 10 = 30 ticks. The upper half of
  // scratch[7] holds the receiver's slot, 0 when r is null.
  const int draw = static_cast<int>(SYS_randrange(255));
  if (draw < d->awareness) return;
  d->flags2 |= C2_BITING;
  d->scratch[7] = (static_cast<std::int32_t>(r ? r->slot : 0) << 16) + (draw - d->awareness) / 6 + 10;
}

bool facespasser(const FieldPlayer* d, const FieldPlayer* p) {
  const int h = FIX_headingto(d->model->x, d->model->y, p->model->x, p->model->y);
  return std::abs(PLYR_getfacing(d) - h) < 1023;  // the plain difference
}

template <typename F>
void eachdefender(F f) {
  // Empty slots and players without a model are skipped, so callbacks may use d->model unchecked.
  for (int slot = 0; slot < 11; slot++)
    if (FieldPlayer* d = PLYR_get(defenseteam, slot); d && d->model) f(d);
}

// The loft of the read's throw to r (before the chance overrides).
int chooseloft(const FieldPlayer* r) {
  // Heading 0 points upfield and 1024 is a quarter turn. A receiver facing within 170 of upfield
  // draws 6-8, one at 512 or more off it draws 6-9, and one turned back draws 8-10. In between,
  // the draw is 5-10 less than 160 units past the line and 5-7 deeper.
  const int f = PLYR_getfacing(r);
  const int off = std::abs(FIX_turn(0, f));
  int loft = 0;
  if (off <= 1024) {
    const int m = 1024 - off;
    if (m >= 854) loft = 6 + static_cast<int>(SYS_randrange(3));
    else if (m <= 512) loft = 6 + static_cast<int>(SYS_randrange(4));
    else if (r->model->y - scrimmagey < UNITS(160)) loft = 5 + static_cast<int>(SYS_randrange(6));
    else loft = 5 + static_cast<int>(SYS_randrange(3));
  } else {
    loft = 8 + static_cast<int>(SYS_randrange(3));
  }
  return loft;
}

// The read's judgement of the receiver's cover.
bool isopen(const FieldPlayer* p, const FieldPlayer* r, int pressure) {
  std::int32_t bx = 0, by = 0;
  ballspot(p, &bx, &by);
  const DisplayObject* rm = r->model;
  const std::int32_t d = FIX_octlength(bx - rm->x, by - rm->y);
  // The receiver is projected dw / 8 ticks ahead, and the radius q grows with distance. At 320
  // units that is 40 ticks and q = 5 + 1 = 6, meaning 96 units around the projected point.
  const std::int32_t dw = wholeunits(d);
  const std::int32_t lx = rm->x + OBJ_motion(rm).vx * dw / 8;
  const std::int32_t ly = rm->y + OBJ_motion(rm).vy * dw / 8;
  const std::int32_t q = 5 + dw / 256;
  const int facing = PLYR_getfacing(r);
  const int toball = FIX_headingto(rm->x, rm->y, bx, by);
  int tight = 0, near = 0, reach = 0;
  eachdefender([&](FieldPlayer* dd) {
    // Only defenders whose current command is man or zone cover count; a rusher beside the
    // receiver does not make him covered.
    const std::uint8_t id = dd->queue[0].id;
    if (id != CMD_MANCOVER && (id < CMD_ZONE || id > CMD_SHORTZONE)) return;
    // Distance in steps of 16 units, doubled when the defender is more than about 60 degrees off
    // the receiver's facing, and again when more than about 50 degrees off his line to the ball. A
    // defender 48 units away scores 3 (tight), 6 with one doubling (near only) and 12 with both
    // (ignored).
    std::int32_t c = wholeunits(FIX_octlength(dd->model->x - rm->x, dd->model->y - rm->y)) / 16;
    const int toward = FIX_headingto(rm->x, rm->y, dd->model->x, dd->model->y);
    if (std::abs(FIX_turn(facing, toward)) > 682) c *= 2;
    if (std::abs(FIX_turn(toball, toward)) > 568) c *= 2;
    if (c < 4) tight++;
    if (c < 7) near++;
    if (wholeunits(FIX_octlength(dd->model->x - lx, dd->model->y - ly)) / 16 < q) reach++;
  });
  // A projected point too far toward a sideline or an end counts like one more defender in reach.
  if (std::abs(static_cast<std::int64_t>(lx)) > UNITS(400)) reach++;
  if (std::abs(static_cast<std::int64_t>(ly)) > UNITS(800)) reach++;
  // The larger count is taken, not the sum, because the same defender may be in both.
  near = std::max(near, reach);
  if (tight == 0 && near <= 1) return true;
  // Under heavy pressure a moderately covered receiver still passes as open 5 times in 100.
  return tight <= 1 && near <= 2 && pressure < -40 && SYS_randrange(100) < 5;
}

}  // namespace

// The passer ends up turned 1536 (135 degrees) away from the target, on the side that needs the
// smaller turn. Facing 0 with the target at 1000, the difference is 1000, so nothing is mirrored
// and he faces (1000 - 1536) & 4095 = 3560. A lead longer than 40 units becomes a pitch, whose
// mirroring is the reverse of the hand-off's.
int AI_handoffanim(FieldPlayer* p, Vector v, int kind) {
  const int h = VEC_angle(&v);
  const bool mirrored = ((h - PLYR_getfacing(p)) & 4095) > 2046;
  const int facing = (mirrored ? h + 1536 : h - 1536) & 4095;
  const bool pitch = VEC_length(&v) > UNITS(40);
  const int id = pitch ? kAnimPitch : kAnimHandoff;
  startanim(p, id, pitch ? mirrored : !mirrored, kind == 1 ? 1 : 0);
  PLYR_setfacing(p, facing);
  return id;
}

// A player exactly on scrimmagex is on neither side, so the result is 0 for him; so it is for a
// missing player or model.
int AI_sameside(const FieldPlayer* d, const FieldPlayer* r) {
  if (!d || !r || !d->model || !r->model) return 0;
  const bool a = d->model->x < scrimmagex, b = r->model->x < scrimmagex;
  const bool c = d->model->x > scrimmagex, e = r->model->x > scrimmagex;
  return (a && b) || (c && e) ? 1 : 0;
}

// ---- 11: hand-off or pitch ------------------------------------------------------------

int QB_handoffstart(FieldPlayer* p) {
  playflags &= ~PF_SCRIPTEDRUNNER;
  if (playflags & PF_PASSPLAY) playflags &= ~PF_RUNPLAY;
  if (p != ballcarrier) return 1;
  const AiCommand c = p->queue[0];
  // arg2 is a chance out of 255, and 0 means unconditional. With 64, about a quarter of the
  // computer's attempts go ahead; a human offense skips such a hand-off unless the passer is
  // steered.
  if (!(p->flags & PL_STEERED) && c.arg2 != 0 &&
      ((playflags & PF_HUMANOFFENSE) || SYS_randrange(255) >= c.arg2))
    return 1;
  FieldPlayer* t = mate(p, c.arg1);
  if (!t || !t->model) return 1;
  const DisplayObject* tm = t->model;
  const DisplayObject* m = p->model;
  // Aims at where the runner will be in 22 ticks at his present velocity.
  const Vector v{tm->x + 22 * OBJ_motion(tm).vx - m->x, tm->y + 22 * OBJ_motion(tm).vy - m->y};
  // A runner more than 112 units away or already upfield of the passer cannot take the ball, so
  // the passer keeps it and runs himself.
  if (FIX_octlength(tm->x - m->x, tm->y - m->y) > UNITS(112) || tm->y > m->y) {
    const AiCommand run{CMD_CARRIER, 0, 0, 0};
    AI_putcommand(p, &run);
    AI_dispatch(p);
    return 0;
  }
  AI_handoffanim(p, v, 0);
  p->model->flags |= DF_LOCKED;
  stop(p);
  return 0;
}

int QB_handofftick(FieldPlayer* p) {
  if (p != ballcarrier) return 1;
  if (!(p->model->flags & DF_MARK1)) return 0;
  if (offenseteam == 0) AUD_musicjump(9);
  FieldPlayer* t = mate(p, p->queue[0].arg1);
  if (p->animid == kAnimHandoff && t) {
    // The receiver is made balltarget and the ball is moved onto him before BALL_give; the target
    // is cleared only after the transfer. A pitch leaves all of this to AI_tossball.
    BALL_setstate(BS_TOSS);
    balltarget = t;
    if (ballobject) {
      ballobject->x = t->model->x;
      ballobject->y = t->model->y;
    }
    pres::CAM_setfocuscode(5);
    BALL_give(t);
    AUD_playeffect(29, 127, 16);
    balltarget = nullptr;
    securityticks = 10;
    jarstate = BS_LOOSE;
    if (ballobject) COLL_reposition(ballobject);
  } else if (t) {
    AI_tossball(p, t);
  }
  // Reached even when the team-mate is missing, so the passer does not stay locked.
  p->model->flags &= ~DF_LOCKED;
  return 1;
}

// ---- 14: throw -------------------------------------------------------------------------------

int QB_throwstart(FieldPlayer* p) {
  DisplayObject* m = p->model;
  m->flags &= ~DF_LOCKED;
  p->scratch[0] = -1;
  p->scratch[4] = 8;
  p->scratch[2] = 0;
  const std::uint8_t target = p->queue[0].arg1;
  int b = 0;
  if (target == kThrowAway) {
    // About 45 degrees off upfield, toward the sideline on his own half of the field.
    b = m->x < 0 ? 3583 : 511;
  } else if (target != kSpike) {
    FieldPlayer* r = mate(p, target);
    if (r && r->model) b = FIX_headingto(m->x, m->y, r->model->x, r->model->y);
  }
  const ObjMotion& mo = OBJ_motion(m);
  const Vector vel{mo.vx, mo.vy};
  const int facing = PLYR_getfacing(p);
  // He throws on the run only at about 1.11 units per tick or more (73019 / 65536), with both his
  // movement and his facing within about 50 degrees of the target. He then keeps his facing;
  // otherwise he is stopped and turned to the target.
  const bool running = target != kThrowAway && target != kSpike && speedof(m) >= 73019 &&
                       std::abs(FIX_turn(VEC_angle(&vel), b)) <= 567 && std::abs(FIX_turn(facing, b)) <= 567;
  if (running) {
    b = facing;
    startanim(p, kAnimRunThrow, p->handedness != 0, 0);
  } else {
    startanim(p, kAnimStandThrow, p->handedness == 0, 1);
    stop(p);
  }
  PLYR_setfacing(p, b);
  // QB_throwtick reapplies this heading each tick until the ball is gone.
  p->scratch[1] = b;
  m->flags |= DF_LOCKED;
  return 0;
}

FieldPlayer* QB_throwtarget(const FieldPlayer* p, int* ticks) {
  if (ticks) *ticks = 0;
  // scratch[2] counts throw ticks only under CMD_THROW, so the running command is checked before
  // it is read.
  if (!p || AI_running(p) != CMD_THROW) return nullptr;
  const std::uint8_t target = p->queue[0].arg1;
  if (target == kThrowAway || target == kSpike) return nullptr;
  FieldPlayer* r = mate(p, target);
  if (!r) return nullptr;
  if (ticks) *ticks = p->scratch[2];
  return r;
}

// Has two phases, split by whether he still carries the ball: the windup up to the release, then
// the follow-through, where he can be hit. The release returns 0 so that the command lives on into
// the second phase.
int QB_throwtick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  p->scratch[2] += static_cast<std::int32_t>(frameticks);
  const std::uint8_t target = p->queue[0].arg1;
  if (p == ballcarrier) {
    PLYR_setfacing(p, p->scratch[1]);
    balltarget = nullptr;
    if (p->scratch[0] < 0) p->scratch[0] -= static_cast<std::int32_t>(frameticks);
    if (!(m->flags & DF_MARK1)) return 0;
    // With passtarget set, the length of the windup makes the loft: after 24 ticks scratch[0] is
    // -25, / 4 gives -6, and the stored value is 6 + 20 = 26. A very quick release clamps up to 1
    // and a long one down to 9. Being positive, the stored value also stops the countdown above.
    const int raw = passtarget != 0 ? p->scratch[0] / 4 : cpuloft;
    p->scratch[0] = std::clamp(std::abs(raw), 1, 9) + 20;
    if (target == kThrowAway) {
      AI_passball(p, PASS_THROWAWAY);
    } else if (target == kSpike) {
      AI_passball(p, PASS_SPIKE);
    } else {
      AI_passball(p, mate(p, target));
      // Six counters by depth and side: a pass landing 100 units past the line at x = 80 adds 3 +
      // 2 and counts in number 5.
      const bool shortpass = landingspot.y - scrimmagey < UNITS(160);
      const int side = landingspot.x < UNITS(-76) ? 0 : landingspot.x >= UNITS(76) ? 2 : 1;
      STAT_countup(p->team, (shortpass ? 3 : 0) + side);
      AUD_musicjump(12);
    }
    UCTL_hideicons();
    postat(p, EVK_PASS);
    return 0;
  }
  // The ball is away.
  if (p->impact > 24 && SYS_randrange(100) < 30) {
    AI_clearcommands(p);
    command(p, {CMD_HIT, 0, 0, 0});
    const AiCommand block{CMD_BLOCKCARRIER, 0, 0, 0};
    AI_appendcommand(p, &block);
    p->impact = static_cast<std::int16_t>(p->impact + 30);
    STAT_queueplayerstat(p->partner, 22);
    PLYR_wear(p, 30);
    UCTL_hideicons();
    return 1;
  }
  if (m->flags & DF_BUSY) return 0;
  m->flags &= ~DF_LOCKED;
  PLYR_playanim(p, kAnimRest, nullptr);
  if (!(playflags & PF_POSSCHANGED)) {
    FieldPlayer* nearest = nullptr;
    // Starting at 48 units makes this the limit as well: with no defender closer, nobody is
    // credited.
    std::int32_t best = UNITS(48);
    eachdefender([&](FieldPlayer* d) {
      const std::int32_t dist = FIX_octlength(d->model->x - m->x, d->model->y - m->y);
      if (dist < best) {
        best = dist;
        nearest = d;
      }
    });
    if (nearest) STAT_queueplayerstat(nearest, 21);
  }
  p->flags &= ~PL_STEERED;
  AI_clearcommands(p);
  command(p, {CMD_PENALTYACT, 0, 20, 0});
  UCTL_hideicons();
  return 1;
}

// ---- 19: the computer quarterback's read ---------------------------------------------------

int QB_readstart(FieldPlayer* p) {
  if (p->flags & PL_STEERED) return 0;
  if (p == ballcarrier && (playflags & PF_PASTLINE)) {
    command(p, {CMD_CARRIER, 0, 0, 0});
    return 0;
  }
  p->scratch[5] = 0;
  // Counts 2, 1, 0 over three re-plans, so the first receiver is looked at on the fourth. The -1
  // below skips that wait when the chosen defender is already across the line.
  p->scratch[3] = 2;
  p->scratch[0] = 0;
  p->scratch[4] = -1;
  if (!(p->controller & CTL_HUMAN)) {
    const int pos = SYS_randrange(100) < 30 ? 6 : 5;
    const FieldPlayer* d = PLYR_get(defenseteam, playai.yorder[static_cast<std::size_t>(pos)]);
    if (d && d->model && d->model->y < scrimmagey) {
      p->scratch[0] = -20;
      p->scratch[3] = -1;
    }
  }
  if (p == ballcarrier) pres::CAM_setfocuscode(3);
  return 0;
}

int QB_readtick(FieldPlayer* p) {
  if (p->flags & PL_STEERED) {
    if (playflags & PF_PASTLINE) command(p, {CMD_CARRIER, 0, 0, 0});
    return 0;
  }
  if (AI_afterwhistle()) {
    AI_towhistle(p);
    return 0;
  }
  if (p != ballcarrier) return 0;
  if (playflags & PF_PASTLINE) {
    command(p, {CMD_CARRIER, 0, 0, 0});
    return 0;
  }
  DisplayObject* m = p->model;
  p->scratch[5] -= static_cast<std::int32_t>(frameticks);
  if (p->scratch[5] < 0) {
    // Awareness sets the reaction time: 200 gives 3 ^ 3 = 0 and a new plan on the next tick, while
    // 0 gives 3 and a wait of four single ticks.
    p->scratch[5] = (p->awareness >> 6) ^ 3;
    AI_sectormap(p);
    p->scratch[4] = -1;
    // The lower this goes, the sooner he throws; it feeds both the forced throw and the isopen
    // gamble below.
    int pressure = 0;
    int best = -160;
    const std::int8_t* table = nullptr;
    if (scrimmagey - m->y >= UNITS(16)) {
      int sum = 0;
      for (std::int16_t s : sectorscores) sum += s;
      // Behind the line he moves only if the sector scores total -8 or less; otherwise no table is
      // chosen and he holds his ground.
      if (sum <= -8) {
        table = kScramble[p->scratch[3] < 0 ? 0 : 1];
        if (m->y < UNITS(-832)) {
          table = kScramble[2];
          pressure = -20;
        }
        if (m->y < UNITS(-928)) pressure = -100;
        const ObjMotion& mo = OBJ_motion(m);
        // Tested last so that the sideline tables win over the deep one, while the pressure set
        // for depth stays.
        if (m->x > UNITS(320) && mo.vx > 0) table = kScramble[4];
        if (m->x < UNITS(-320) && mo.vx < 0) table = kScramble[5];
      }
    } else {
      pressure = 96;
      table = kScramble[3];
    }
    if (table) {
      // Scanning down with a strict comparison gives ties to the higher sector. Each sector
      // scoring below -4 also takes 20 off the pressure.
      for (int i = 7; i >= 0; i--) {
        const int score = sectorscores[static_cast<std::size_t>(i)];
        if (score < -4) pressure -= 20;
        const int value = table[i] + score;
        if (value > best) {
          best = value;
          p->scratch[4] = i;
        }
      }
    }
    if (p->scratch[3] >= 0) {
      p->scratch[3]--;
    } else if (receiverlist.count > 0) {
      const int count = std::min<int>(receiverlist.count, 5);
      AI_setweights(count, receiverlist.priority.data());
      const int k = AI_pickweighted();
      FieldPlayer* r = mate(p, receiverlist.slot[static_cast<std::size_t>(k)]);
      const bool reachable = r && r->model && FIX_octlength(r->model->x - m->x, r->model->y - m->y) >= UNITS(128) &&
                             !(r->model->z == 0 && r->bodybottom == 0);
      if (reachable) {
        // Below 2 he throws without checking the cover. Five threatened sectors behind the line
        // give -100 + 96 = -4 and force it; near the line the base of 96 keeps the sum at 12 or
        // more even with all eight threatened.
        const int e = pressure + p->scratch[0] + 96;
        bool throwit = e < 2 || isopen(p, r, pressure);
        if (!throwit) {
          // Covered: this receiver's weight rises, the others' fall.
          for (int i = 0; i < count; i++) {
            // The weights are changed in receiverlist itself, so they carry over to later
            // re-plans. A weight of 0 stays 0, growth stops at 126, and the cuts never reach 0 (4
            // becomes 1).
            std::uint8_t& w = receiverlist.priority[static_cast<std::size_t>(i)];
            if (i == k) {
              if (w >= 1 && w <= 125) w++;
            } else if (w > 3) {
              w = static_cast<std::uint8_t>(w - 3);
            }
          }
          // QB_faketick sets C2_FAKED, which rules out another pump from the read. The fake is
          // shown to the receiver with the highest weight, the earlier one on a tie.
          if (!(p->flags2 & C2_FAKED) && SYS_randrange(10) == 0) {
            int top = 0;
            for (int i = 1; i < count; i++)
              if (receiverlist.priority[static_cast<std::size_t>(i)] > receiverlist.priority[static_cast<std::size_t>(top)]) top = i;
            if (top >= count) top = static_cast<int>(SYS_randrange(static_cast<std::uint32_t>(count)));
            const AiCommand fake{CMD_FAKE, 0, receiverlist.slot[static_cast<std::size_t>(top)], 0};
            AI_insertcommand(p, &fake);
            return 0;
          }
        } else {
          PLYR_wear(p, 20);
          int loft = chooseloft(r);
          if (SYS_randrange(6) == 0) loft = 8 + static_cast<int>(SYS_randrange(3));
          // Half the time this replaces either earlier loft with a flatter 5-7. It applies when
          // even the best sector is bad, and also when no table was chosen, since best is then
          // still -160.
          if (best <= -8 && SYS_randrange(100) < 50) loft = 5 + static_cast<int>(SYS_randrange(3));
          cpuloft = static_cast<std::int16_t>(loft);
          command(p, {CMD_THROW, r->slot, 0, 0});
          return 0;
        }
      }
    }
  }
  // Runs on every tick, not just at a re-plan, so he holds the chosen sector's heading in between;
  // sector 3 is heading 1536.
  if (p->scratch[4] >= 0) PLYR_run(p, p->scratch[4] * 512, 0);
  return 0;
}

// ---- 54: play fake ------------------------------------------------------------------------------

int QB_fakestart(FieldPlayer* p) {
  DisplayObject* m = p->model;
  m->flags &= ~DF_LOCKED;
  const AiCommand c = p->queue[0];
  FieldPlayer* r = mate(p, c.arg2);
  if (c.arg1 == 0) {
    const int h = r && r->model ? FIX_headingto(m->x, m->y, r->model->x, r->model->y) : PLYR_getfacing(p);
    PLYR_setfacing(p, h);
    p->scratch[1] = h;
    stop(p);
    startanim(p, kAnimStandThrow, p->handedness == 0, 0);
  } else if (c.arg1 == 1) {
    // Without a receiver the lead stays zero, which is short enough for the hand-off animation.
    Vector v{0, 0};
    if (r && r->model)
      v = Vector{r->model->x + 22 * OBJ_motion(r->model).vx - m->x, r->model->y + 22 * OBJ_motion(r->model).vy - m->y};
    AI_handoffanim(p, v, 1);
  } else {
    return 1;
  }
  m->flags |= DF_LOCKED;
  // Stays set, like the lock, until QB_faketick sees the animation end.
  p->flags |= PL_INACTIVE;
  return 0;
}

int QB_faketick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  const AiCommand c = p->queue[0];
  FieldPlayer* r = mate(p, c.arg2);
  if (c.arg1 == 0 && (m->flags & DF_MARK1)) {
    p->flags2 |= C2_FAKED;
    eachdefender([&](FieldPlayer* d) {
      if ((d->flags & PL_STEERED) || !facespasser(d, p)) return;
      // Above 12, the receiver's own man defender may bite, and so may a zone defender at 19, at
      // 20 or on the receiver's side. The others are not drawn out of position but may raise their
      // arms, one time in ten.
      if (d->formpos > 12) {
        const std::uint8_t id = d->queue[0].id;
        const bool man = id == CMD_MANCOVER && d->partner == r;
        const bool deep = id == CMD_ZONE && (d->formpos == 19 || d->formpos == 20 || AI_sameside(d, r));
        if (man || deep) bite(d, r);
      } else if (!(d->model->flags & DF_LOCKED) && SYS_randrange(10) == 0) {
        const AiCommand jump{CMD_ARMSUP, 0, 0, 0};
        AI_insertcommand(d, &jump);
      }
    });
  }
  if (m->flags & DF_BUSY) return 0;
  m->flags &= ~DF_LOCKED;
  p->flags &= ~PL_INACTIVE;
  // Unlike the pump, a faked hand-off works only once its animation is over, and only on positions
  // 13-16 that face the passer.
  if (c.arg1 == 1) {
    eachdefender([&](FieldPlayer* d) {
      if (d->formpos >= 13 && d->formpos <= 16 && !(d->flags & PL_STEERED) && facespasser(d, p)) bite(d, r);
    });
  }
  return 1;
}

// ---- 42: clock plays -----------------------------------------------------------------------------

int QB_clockstart(FieldPlayer* p) {
  const std::uint8_t kind = p->queue[0].arg1;
  switch (kind) {
    case 0:
      playflags &= ~PF_KICKPLAY;
      UCTL_stopwind();
      // On a human offense, control passes to the carrier unless a human already has him.
      if ((playflags & PF_HUMANOFFENSE) && ballcarrier && !(ballcarrier->controller & CTL_HUMAN))
        PLYR_takeballcarrier(ballcarrier);
      return 1;
    case 1:
      stop(p);
      PLYR_playanim(p, kAnimKneel, nullptr);
      p->flags |= PL_INACTIVE;
      return 0;
    case 2:
      command(p, {CMD_THROW, kSpike, 0, 0});
      p->flags |= PL_INACTIVE;
      return 0;
    case 3:
    case 4:
      p->flags &= ~PL_STEERED;
      p->flags |= PL_INACTIVE;
      // The goal is fixed here, 24 or 16 units behind where he stands now, so the tick only
      // compares y against it.
      p->scratch[1] = p->model->y - UNITS(kind == 3 ? 24 : 16);
      return 0;
    default:
      return 1;
  }
}

int QB_clocktick(FieldPlayer* p) {
  const std::uint8_t kind = p->queue[0].arg1;
  if (kind == 1) {
    // The kneel ends the play on its first tick, without waiting for the animation; the log entry
    // is posted before the ball is declared dead.
    postat(p, EVK_KNEEL);
    FLOW_balldead(40, 210);
    return 1;
  }
  if (kind == 3 || kind == 4) {
    if (p->scratch[1] < p->model->y) {
      if (kind == 3) PLYR_run(p, 2048, 0);
      else PLYR_runturn(p, 2048, 0, 52428);
      return 0;
    }
    // Only kind 4 becomes active again on arrival; kind 3 finishes with PL_INACTIVE still set.
    if (kind == 4) p->flags &= ~PL_INACTIVE;
    return 1;
  }
  return 1;
}

void QB_install() {
  cpuloft = 0;
  AI_setbehaviour(CMD_HANDOFF, {QB_handoffstart, QB_handofftick, AI_nothing, AI_nothing, AI_nothing});
  AI_setbehaviour(CMD_THROW, {QB_throwstart, QB_throwtick, AI_nothing, AI_done, AI_nothing});
  AI_setbehaviour(CMD_QBREAD, {QB_readstart, QB_readtick, AI_nothing, AI_done, AI_nothing});
  AI_setbehaviour(CMD_FAKE, {QB_fakestart, QB_faketick, AI_nothing, AI_done, AI_nothing});
  AI_setbehaviour(CMD_CLOCKPLAY, {QB_clockstart, QB_clocktick, AI_nothing, AI_nothing, AI_nothing});
}
