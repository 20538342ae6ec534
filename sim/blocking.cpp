/*
 * Matches free blockers of the offense to rushers of the defense and plays out the contact between
 * them. Roughly every six ticks of live play the assignment pass scores the rushers as threats and
 * writes a target into a blocker's `blocking`. The behaviours move him toward that target and
 * engage once a dice test passes, which sets `blocktimer`, the number of ticks the contact lasts.
 * While it runs, the per-frame step slows, drives, turns or fells the pair. AI_resetblocks has to
 * clear the links and timers before a play, and BLOCK_install connects the three behaviours to
 * their commands.
 */
#include "sim/blocking.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/gameclock.h"
#include "core/random.h"
#include "core/safediv.h"
#include "sim/seams/contact_seam.h"
#include "sim/seams/defense_seam.h"
#include "core/seams/simplay_seam.h"
#include "sim/coach.h"
#include "league/matchteam.h"
#include "render/objmotion.h"
#include "sim/ball.h"
#include "sim/collision.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/playerupdate.h"
#include "sim/running.h"
#include "sim/tackle.h"
#include "sim/vocab.h"
#include "sim/lineup.h"

// Live ticks since AI_resetblocks; singlestep() applies `earlyblockmode` while this is 15 or less.
std::int16_t blockticks = 0;
// Ticks to the next assignment pass, which runs when this drops below zero.
std::int16_t assigncountdown = 0;
// 1 favours the blockers in the first ticks of a play that is not a pass, 2 hinders them, and 0
// gives a small positioning bonus.
std::int16_t earlyblockmode = 0;
// Hole 4 lies at the scrimmage x; smaller numbers lie toward negative x.
std::uint8_t holenumber = 4;

namespace {

// The smaller box a rusher wears while at least one blocker holds him; the standard box returns
// when his `blockers` count reaches 0.
const CollisionBox kEngaged{0, 0, 0, 14, 8};
constexpr std::int32_t kNone = INT32_MAX;  // a set depth or heading not given

int ticks() { return static_cast<int>(frameticks); }
bool live() { return (playflags & PF_LIVE) != 0; }
bool passplay() { return (playflags & PF_PASSPLAY) != 0; }
bool kickplay() { return (playflags & PF_KICKPLAY) != 0; }
bool pastline() { return (playflags & PF_PASTLINE) != 0; }
bool kickoff() { return down == -1; }
bool offense(const FieldPlayer* p) { return (p->flags & PL_OFFENSE) != 0; }
bool humanplayer(const FieldPlayer* p) { return (p->controller & (CTL_HUMAN | CTL_NOTHUMAN)) == CTL_HUMAN; }
bool lineman(const FieldPlayer* p) {
  const int c = p->position & 0x3F;
  return c >= 5 && c <= 9;
}
// A body box whose bottom is at 0 counts as lying down; such a player is neither driven nor
// knocked down again.
bool onfeet(const FieldPlayer* p) { return p->bodybottom != 0; }
std::int32_t x(const FieldPlayer* p) { return p->model->x; }
std::int32_t y(const FieldPlayer* p) { return p->model->y; }

std::int32_t octdist(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by) {
  // Widening before the negation matters: negating INT32_MIN in 32 bits would overflow.
  return FIX_octlength(FIX_wrapadd(bx, -static_cast<std::int64_t>(ax)), FIX_wrapadd(by, -static_cast<std::int64_t>(ay)));
}
std::int32_t truedist(const FieldPlayer* a, const FieldPlayer* b) {
  const Vector v{FIX_wrapadd(x(b), -static_cast<std::int64_t>(x(a))), FIX_wrapadd(y(b), -static_cast<std::int64_t>(y(a)))};
  return VEC_length(&v);
}
int headingto(const FieldPlayer* a, const FieldPlayer* b) { return FIX_headingto(x(a), y(a), x(b), y(b)); }
// |a - b| folded into 0..2048.
int fold(int a, int b) { return std::abs(FIX_turn(b, a)); }
// A standing player has no direction, so lane() and the assignment pass test moving() before they
// use this.
int velheading(const FieldPlayer* p) {
  const ObjMotion& m = OBJ_motion(p->model);
  const Vector v{m.vx, m.vy};
  return VEC_angle(&v);
}
bool moving(const FieldPlayer* p) {
  const ObjMotion& m = OBJ_motion(p->model);
  return m.vx != 0 || m.vy != 0;
}
int blockrating(const FieldPlayer* b) { return passplay() || kickplay() ? b->passblock : b->runblock; }
int rand(int n) { return static_cast<int>(SYS_randrange(static_cast<std::uint32_t>(n))); }

// Always yields a point: the ball object, else the carrier, else the scrimmage spot.
void ballspot(std::int32_t* bx, std::int32_t* by) {
  if (ballobject) {
    *bx = ballobject->x;
    *by = ballobject->y;
  } else if (ballcarrier && ballcarrier->model) {
    *bx = x(ballcarrier);
    *by = y(ballcarrier);
  } else {
    *bx = scrimmagex;
    *by = scrimmagey;
  }
}

// Holes are 28 units apart here, so hole 6 lies 56 units to the positive side of the scrimmage x.
std::int32_t holex() { return scrimmagex + UNITS((holenumber - 4) * 28); }

void moveby(FieldPlayer* p, const Vector& v) {
  p->model->x = FIX_wrapadd(p->model->x, v.x);
  p->model->y = FIX_wrapadd(p->model->y, v.y);
}

// Moves a fraction k (16.16) of the way toward a point.
void movetoward(FieldPlayer* p, std::int32_t tx, std::int32_t ty, std::int32_t k) {
  const Vector v{FIX_mul(FIX_wrapadd(tx, -static_cast<std::int64_t>(x(p))), k),
                 FIX_mul(FIX_wrapadd(ty, -static_cast<std::int64_t>(y(p))), k)};
  moveby(p, v);
}

// `f` is a 16.16 factor: 0xC000 keeps three quarters of the speed.
void scalevelocity(FieldPlayer* p, std::int32_t f) {
  ObjMotion& m = OBJ_motion(p->model);
  m.vx = FIX_mul(m.vx, f);
  m.vy = FIX_mul(m.vy, f);
}

int wanted(FieldPlayer* r) {
  // A negative value means no heading is held yet. The first call latches the current facing, so
  // turning the rusher during the block does not change where he wants to go.
  if (r->heldheading < 0) r->heldheading = static_cast<std::int16_t>(PLYR_getfacing(r));
  return r->heldheading & 4095;
}

// The direction the pair is driven when the blocker wins: the rusher's
// facing measured from the blocker, 0 when he faces him squarely.
int squareheading(const FieldPlayer* b, const FieldPlayer* r) { return std::abs(headingto(r, b) - PLYR_getfacing(r)) & 4095; }

// The loser of a block falls: the hit check serves it.
void knock(FieldPlayer* loser, FieldPlayer* winner) {
  // The loser gets the larger impact and contact time, and he alone gets `hitflag`. Both partner
  // links are set, so a second knock() with the same winner leaves him linked to the later loser.
  loser->impact = 40;
  loser->hitflag = 1;
  loser->tickcontacts = 40;
  loser->partner = winner;
  winner->tickcontacts = 10;
  winner->partner = loser;
  winner->impact = 10;
}

// A count of `limit` or less always knocks down; a larger one with a chance
// of limit / count.
bool knockroll(int count, int limit) { return count <= limit || rand(count) < limit; }

// The pair turns by `step` toward the rusher's wanted heading, about their
// midpoint.
void turnpair(FieldPlayer* b, FieldPlayer* r, int step) {
  if (step == 0) return;
  int v = headingto(b, r);
  const int w = wanted(r);
  // Picks the shorter way round. With v 1000 and w 500 the masked value is 1548, below 2048, so v
  // falls toward 500.
  v = ((w - v - 2048) & 4095) < 2048 ? v - step : v + step;
  // The midpoint is summed in 64 bits, and both players are put back at half their true distance
  // from it, so the turn keeps their spacing.
  const std::int64_t mx = (static_cast<std::int64_t>(x(b)) + x(r)) / 2, my = (static_cast<std::int64_t>(y(b)) + y(r)) / 2;
  Vector half;
  VEC_fromangle(v & 4095, &half, truedist(b, r) / 2);
  r->model->x = static_cast<std::int32_t>(mx + half.x);
  r->model->y = static_cast<std::int32_t>(my + half.y);
  b->model->x = static_cast<std::int32_t>(mx - half.x);
  b->model->y = static_cast<std::int32_t>(my - half.y);
}

void face(FieldPlayer* b, const FieldPlayer* r) {
  const int h = headingto(b, r);
  PLYR_setfacing(b, h);
  // Storing the heading also replaces whatever wanted() latched earlier for this player.
  b->heldheading = static_cast<std::int16_t>(h);
}

// The blocker steps between the rusher and a point: the fraction k of the
// way to the spot at his distance from the rusher in the point's direction.
void shield(FieldPlayer* b, const FieldPlayer* r, int direction, std::int32_t dist, std::int32_t k) {
  Vector v;
  VEC_fromangle(direction, &v, dist);
  movetoward(b, FIX_wrapadd(x(r), v.x), FIX_wrapadd(y(r), v.y), k);
}

void endtimer(FieldPlayer* b, FieldPlayer* r) {
  b->blocktimer = static_cast<std::int16_t>(b->blocktimer - ticks());
  // The contact ends when the timer runs out, or at once when the rusher runs CMD_PAIRLEAD.
  if (b->blocktimer > 0 && AI_running(r) != CMD_PAIRLEAD) return;
  b->blocktimer = 0;
  // Undoes AI_engage on the rusher's side but leaves the blocker's own `blocking`, so he can test
  // for a new contact with the same man. The count may still hold other blockers, hence the box is
  // restored only at 0.
  r->blockers = static_cast<std::int16_t>(std::max(0, r->blockers - 1));
  if (r->blockers == 0) COLL_setbox(r->model, PLYR_standardbox());
  r->blocking = nullptr;
}

// One frame of a one-on-one block, decided by three contests of ratings plus dice: u against t
// holds or drives the rusher, o against a wins position, and v against w decides knock-downs. The
// step is still played in the frame in which the timer ends.
void singlestep(FieldPlayer* b, FieldPlayer* r) {
  endtimer(b, r);
  const bool pass = passplay() || kickplay();
  if (pass) {
    // Blocking wears the rating itself down, by the frame's ticks, with a chance of 10 in 100 on
    // passes and kicks and 20 in 100 otherwise. A rating of 10 or less is left alone.
    if (rand(100) < 10 && b->passblock > 10) b->passblock = static_cast<std::uint8_t>(std::max(0, b->passblock - ticks()));
  } else if (rand(100) < 20 && b->runblock > 10) {
    b->runblock = static_cast<std::uint8_t>(std::max(0, b->runblock - ticks()));
  }
  const int blk = blockrating(b);
  int u = (b->weight + blk) / 3 + rand(200);
  int t = (r->weight + r->tackling) / 3 + rand(200);
  int o = (b->agility / 2 + blk + b->awareness) / 4 + rand(300);
  int a = (r->tackling + r->agility / 2 + r->awareness) / 4 + rand(300);
  int v = (b->weight + blk + b->agility / 2 + b->awareness) / 3 + rand(200);
  int w = (r->weight + r->tackling + r->agility / 2 + r->awareness) / 3 + rand(200);
  const bool changed = (playflags & PF_POSSCHANGED) != 0;
  if (passplay()) {
    o += 30;
    w += 30;
    const std::uint8_t rc = AI_running(r);
    if (rc == CMD_LEG || rc == CMD_PURSUE) t += 20;
  } else {
    if (!changed) {
      if (lineman(b)) {
        u += 60;
        v += 10;
      }
      if (!pastline()) {
        o += 30;
        v += 60;
        // Runs through the outermost holes add a further positioning bonus until the line is
        // passed.
        if (holenumber < 2 || holenumber > 7) o += 80;
      }
      if (kickplay()) u += 40;
      // Point of attack: a blocker within 24 units of the hole's x gets stronger on a run play.
      if ((playflags & PF_RUNPLAY) && std::abs(static_cast<std::int64_t>(x(b)) - holex()) <= UNITS(24)) {
        o += 40;
        u += 80;
        v += 30;
      }
    }
    if (!(playflags & PF_HUMANOFFENSE)) {
      if (changed) {
        o += 30;
      } else {
        o += 80;
        u += 40;
        v += 60;
      }
    }
    if (blockticks <= 15) {
      if (earlyblockmode == 1) {
        u += 50;
        o += 100;
      } else if (earlyblockmode == 2) {
        u -= 40;
        o -= 20;
      } else {
        o += 30;
      }
    }
  }
  // The skill setting is that of the offense: 0 weakens the rushers, 2 strengthens them, and other
  // values change nothing.
  const int skill = ROSTER_teamskill(offenseteam & 1);
  if (skill == 0) {
    t -= 50;
    a -= 75;
    w -= 50;
  } else if (skill == 2) {
    t += 50;
    a += 50;
    w += 40;
  }
  if (humanplayer(r)) {
    t += 40;
    a += 65;
    w += 50;
  }
  // The knock-down scores v and w stay unhalved, so their margins weigh fully in the counts below.
  u /= 2;
  o /= 2;
  t /= 2;
  a /= 2;

  // Hold.
  const int d = (u - t) * ticks();
  // The margin without the tick factor sets the strength of slowing and pushing; `d`, with the
  // factor, decides who is winning.
  const int e = std::abs(u - t);
  std::int32_t h, g;
  if (e >= 300) {
    h = 10922;
    g = 65536;
  } else {
    // Even scores keep full speed (0x320000 / 50 is 65536), while a margin of 100 keeps a third
    // (21845). The push factor `g` grows the other way: a margin of 150 gives a half.
    h = 0x320000 / (e + 50);
    g = e * 65536 / 300;
  }
  // At two ticks a frame the factor is squared, so a third becomes a ninth, as two single steps
  // would give.
  for (int i = 1; i < ticks(); i++) h = FIX_mul(h, h);
  g *= ticks();
  // A clearly winning rusher keeps three quarters of his speed whatever the margin; in closer or
  // lost contests the factor above applies.
  scalevelocity(r, d <= -50 ? 0xC000 : h);
  if (playflags & PF_KICKMADE) OBJ_motion(r->model).vx = OBJ_motion(r->model).vy = 0;

  const int square = squareheading(b, r);
  // With either man down there is no drive and no new knock-down, but the positioning below still
  // runs.
  if (onfeet(b) && onfeet(r)) {
    // Drive.
    std::int32_t k = 37449 * ticks();
    int heading;
    // A winning rusher drives the pair his way at a third of the base pace. A winning blocker gets
    // three quarters of it, and half as much push again when the play is not a pass.
    if (d < 0) {
      k /= 3;
      heading = wanted(r);
    } else {
      k -= k / 4;
      if (!passplay()) g += g / 2;
      heading = square;
    }
    // Pass blocks are not pushed along; there the rusher is only slowed, turned or shielded off.
    if (!passplay()) {
      Vector push;
      VEC_fromangle(heading, &push, FIX_mul(k, g));
      moveby(b, push);
      moveby(r, push);
    }
    // Knock-downs.
    if (w > v) {
      // The wider the loss and the lighter the loser, the smaller the count. A margin of 120,
      // blocker ratings summing to 400, a rusher of 250 and a roll of 50 give 80, a chance of 4 in
      // 80. A count may be negative; knockroll() accepts it before it reaches rand(), whose
      // argument is unsigned.
      const int n = (v - w) + b->agility / 2 + b->awareness + b->weight - r->weight + rand(100);
      if (knockroll(n, 4)) knock(b, r);
    } else if (w < v) {
      const int n = (w - v) + r->agility / 2 + r->awareness + r->weight - b->weight + rand(100);
      if (knockroll(n, 4)) knock(r, b);
    }
  }

  // Position.
  int s = (o - a) * ticks();
  if (!passplay()) s += 30;
  if (kickplay() && !kickoff()) s += 30;
  std::int32_t tx, ty;
  // On a run that has not passed the line the blocker guards the hole, at a point 96 units behind
  // himself; otherwise he guards the ball.
  if ((playflags & PF_RUNPLAY) && !pastline()) {
    tx = holex();
    ty = y(b) - UNITS(96);
  } else {
    ballspot(&tx, &ty);
  }
  const int target = FIX_headingto(x(r), y(r), tx, ty);
  const int off = fold(target, square + 2047);
  // The blocker steps across only when he wins position, is not being driven back, and the guarded
  // point lies within about 100 degrees of the direction opposite to the drive.
  if (s > 0 && d > -25 && off < 1137) {
    // The share of the way covered per tick rises with the margin: s 100 divides by 37 and gives
    // 1771, about 3 percent, and s 299 divides by 12 and gives 5461, the same as the cap. The
    // divisor cannot fall below 12 in this branch.
    std::int32_t k = s >= 300 ? 5461 : SAFE_div(65536, (400 - s) >> 3);
    k *= ticks();
    if (!passplay()) k += k / 4;
    shield(b, r, target, truedist(b, r), k);
  } else if (s < 0) {
    // A blocker who loses position lets the rusher wheel the pair toward his wanted heading.
    turnpair(b, r, 2 * ticks());
  }
  face(b, r);
}

// One frame of two blockers against one rusher. It follows singlestep() with both men's ratings
// added and cut to three quarters, uses the pass-block rating on every kind of play, and applies
// the push on passes too.
void doublestep(FieldPlayer* b, FieldPlayer* r, FieldPlayer* helper) {
  endtimer(b, r);
  const int l = b->awareness + helper->awareness;
  const int m = b->weight + helper->weight;
  const int ag = b->agility + helper->agility;
  const int pb = b->passblock + helper->passblock;
  // Only the first blocker's rating wears here, though the test looks at the sum of both.
  if (rand(100) < 90 && pb > 10) b->passblock = static_cast<std::uint8_t>(std::max(0, b->passblock - ticks()));
  const int u = l * 3 / 4, v = m * 3 / 4, w = ag * 3 / 4, p = pb * 3 / 4;
  int e = p + v / 2 + rand(200);
  int a = p + v / 2 + w + u + rand(200);
  int g = r->tackling + r->weight / 2 + rand(200);
  int f = r->tackling + r->weight / 2 + r->agility + r->awareness + rand(200);
  if (passplay()) {
    f += 30;
    const std::uint8_t rc = AI_running(r);
    g += rc == CMD_LEG || rc == CMD_PURSUE ? 40 : 20;
  } else {
    if (lineman(b)) {
      a += 10;
      e += 20;
    }
    e += kickplay() ? 40 : -20;
  }
  const int skill = ROSTER_teamskill(offenseteam & 1);
  if (skill == 0) {
    g -= 50;
    f -= 50;
  } else if (skill == 2) {
    g += 80;
    f += 50;
  }
  if (humanplayer(r)) {
    g += 50;
    f += 50;
  }
  const int k = (e / 2 - g / 2) * ticks();
  const int ak = std::abs(k);
  // Larger margins slow the rusher more, from two thirds of his speed kept down to a sixth, and
  // push the pair harder, from half the base step to twice it.
  const std::int32_t slow = ak < 40 ? 43690 : ak < 80 ? 32768 : ak < 150 ? 16384 : 10922;
  const std::int32_t pushf = ak < 40 ? 32768 : ak < 80 ? 43690 : ak < 150 ? 65536 : 131072;
  if (k > -50) scalevelocity(r, slow);
  if (playflags & PF_KICKMADE) OBJ_motion(r->model).vx = OBJ_motion(r->model).vy = 0;
  const int square = squareheading(b, r);
  if (onfeet(b) && onfeet(r)) {
    Vector push;
    VEC_fromangle(k < 0 ? wanted(r) : square, &push, FIX_mul(37449, pushf));
    // The push moves the first blocker and the rusher; the helper follows through his own shield()
    // step.
    moveby(b, push);
    moveby(r, push);
    if (a < f) {
      const int n = a + u + w + v + rand(100) - f - r->weight;
      // Two separate rolls on the same count, so one blocker may fall while the other stays up.
      if (knockroll(n, 4)) knock(b, r);
      if (knockroll(n, 4)) knock(helper, r);
    } else if (a > f) {
      const int n = f + r->awareness + r->agility + r->weight + rand(100) - a - v;
      if (knockroll(n, 5)) knock(r, b);
    }
  }
  // Kicks from scrimmage add 100 more than other plays, so the pair turns there only after a heavy
  // loss.
  const int mm = k + (kickplay() && !kickoff() ? 115 : 15);
  std::int32_t bx, by;
  ballspot(&bx, &by);
  const int toball = FIX_headingto(x(r), y(r), bx, by);
  if (mm > 0 && k > -25 && fold(toball, square + 2048) < 1024) {
    const std::int32_t rate = (mm < 40 ? 1310 : mm < 70 ? 1820 : mm < 100 ? 2730 : 4096) * ticks();
    shield(b, r, toball, truedist(b, r), rate);
    shield(helper, r, toball, truedist(helper, r), rate);
  } else {
    // The turn grows with the loss, up to 17 angle steps; 0 makes turnpair() return without moving
    // anyone.
    turnpair(b, r, mm < -100 ? 17 : mm < -70 ? 14 : mm < -40 ? 11 : mm < 0 ? 8 : 0);
  }
  face(b, r);
  face(helper, r);
  // The help lasts one step; the helper links again while he can.
  r->blockedby = nullptr;
  helper->blockedby = nullptr;
}

// ---- The assignment pass --------------------------------------------------------

struct Threat {
  FieldPlayer* p;
  // Distance and heading are measured from the protected point to the rusher.
  std::int32_t dist;
  int angle;
  // -1 marks a rusher who is no threat or has already been given a blocker.
  int score;
  // True when he moves away from the protected point, within 70 degrees of the line out to him.
  bool away;
};

// Accepts null players and models and answers 0: under 28 units apart, with the rusher facing the
// blocker within about 78 degrees.
int closeandfacing(const FieldPlayer* b, const FieldPlayer* r) {
  if (!b || !r || !b->model || !r->model) return 0;
  return truedist(b, r) < UNITS(28) && fold(headingto(r, b), PLYR_getfacing(r)) < 887 ? 1 : 0;
}

bool isreceiver(const FieldPlayer* q) { return q->formpos == 3; }

// How well a blocker suits a threat: 0 rules him out and higher is better. Distance gives the base
// value, then his place in the formation and the angles cut it or reject him.
int fitness(const FieldPlayer* q, bool protector, const Threat& t, std::int32_t px, std::int32_t py) {
  const FieldPlayer* r = t.p;
  if ((!pastline() || kickoff()) && protector && t.away && y(r) < y(q) - UNITS(16)) return 0;
  // A blocker just out of contact stays with the same rusher, at the highest score, and takes
  // nobody else; this stops targets from flickering between passes.
  if (q->freeticks <= 9) return q->blocking == r ? 100 : 0;
  if (closeandfacing(q, r)) return 98;
  const int d = headingto(r, q);
  const std::int64_t dx = std::abs(static_cast<std::int64_t>(x(q)) - x(r));
  if (passplay() || kickplay()) {
    const int wide = r->formpos == 10 || r->formpos == 11 ? 96 : 48;
    if (!pastline() && dx >= UNITS(wide)) return 0;
    if (kickplay() && !kickoff() && dx > UNITS(32)) return 0;
  }
  // Half the distance in whole units, capped at 88. A rusher 40 units off gives h 20 and a base
  // value of 68.
  int h = truedist(q, r) / UNITS(1) / 2;
  if (kickoff() && dx > UNITS(4)) h /= 2;
  h = std::min(h, 88);
  int l = 88 - h;
  if (passplay()) {
    if (q->formpos <= 4 || q->formpos >= 10) l /= 3;
    else if (q->formpos == 7) l /= 2;
  } else if (!pastline()) {
    l = (lineman(q) ? 80 : 72) - h;
  }
  if (isreceiver(q)) {
    if (dx > UNITS(64)) return 0;
    // Only the angle limit below reads this: it gives a receiver the widest angle, while his value
    // keeps the real distance.
    h = 88;
  }
  const int m = FIX_turn(t.angle, d);
  // 0 when the blocker stands straight between the rusher and the protected point, growing to
  // about 2048 when he is on the far side of the rusher.
  const int o = m + 2048 >= 2048 ? 2047 - m : m + 2048;
  const std::int32_t rp = octdist(x(r), y(r), px, py);
  if (passplay()) {
    if (rp > UNITS(48) && o > 682) {
      if (o >= 1024) return 0;
      l /= 2;
    }
  } else if (rp <= UNITS(48) ? o > 910 : o > std::min(h * 16384 / 1080, 910)) {
    return 0;
  }
  // A blocker more than 9/8 as far from the rusher as the rusher is from the point would come too
  // late; a receiver is merely halved.
  if (octdist(x(q), y(q), x(r), y(r)) > static_cast<std::int32_t>(static_cast<std::int64_t>(rp) * 9 / 8)) {
    if (!isreceiver(q)) return 0;
    l /= 2;
  }
  // Small when the blocker is on the backfield side of the rusher. Blockers well upfield of him
  // are refused, and those roughly beside him or a little beyond keep a quarter.
  const int back = fold(d, 2048);
  if (back >= 1423) return 0;
  if (back > 910) l /= 4;
  const int qa = FIX_headingto(px, py, x(q), y(q));
  // A blocker on the far side of the point from the rusher counts half.
  return fold(qa, t.angle + 2048) >= 910 ? l : l / 2;
}

// Chooses what the assignment guards, in this order: the hole on a run before the line is passed,
// the carrier, the landing spot of a ball in flight, and the ball itself.
void protectedpoint(std::int32_t* px, std::int32_t* py) {
  if ((playflags & PF_RUNPLAY) && !pastline()) {
    *px = scrimmagex + UNITS(4 + (holenumber - 5) * 8);
    *py = scrimmagey - UNITS(80);
  } else if (ballcarrier && ballcarrier->model) {
    *px = x(ballcarrier);
    *py = y(ballcarrier);
    // Except behind the line on a pass play, the point leads the carrier by 30 ticks of his
    // present velocity.
    if (!(passplay() && !pastline())) {
      const ObjMotion& m = OBJ_motion(ballcarrier->model);
      *px = FIX_wrapadd(*px, static_cast<std::int64_t>(m.vx) * 30);
      *py = FIX_wrapadd(*py, static_cast<std::int64_t>(m.vy) * 30);
    }
  } else if (landingspot.x != 0x7FFFFFFF) {
    *px = landingspot.x;
    *py = landingspot.y;
  } else {
    ballspot(px, py);
  }
}

// ---- Behaviours 17, 27, 47 ---------------------------------------------------------

void switchto(FieldPlayer* p, std::uint8_t id, std::uint8_t a1 = 0, std::uint8_t a2 = 0) {
  const AiCommand c{id, a1, a2, 0};
  AI_setcommand(p, &c);
}

bool carrierswitch(FieldPlayer* p) {
  if (p != ballcarrier) return false;
  // The rusher must be let go before the command changes, since a carrier no longer runs the block
  // code that would free him.
  AI_release(p);
  // Dividing by 32 makes a facing of 0 to 4095 fit the byte argument, as 0 to 127.
  switchto(p, CMD_CARRIER, 0, static_cast<std::uint8_t>(PLYR_getfacing(p) / 32));
  return true;
}

int period5kickoff() { return kickoff() && period == 5; }
bool afterwhistle() { return playover != 0 && whistle < 20 && !period5kickoff(); }

// The heading that meets the rusher: the way to him split in proportion to
// the two speeds.
int interception(const FieldPlayer* b, const FieldPlayer* r) {
  // `l` is the blocker's share of the distance and `mm` the rusher's, so equal speeds meet
  // halfway. The rusher's share times the tangent of his angle off the direct line gives the
  // sideways lead.
  const std::int64_t c = truedist(b, r);
  std::int64_t s = static_cast<std::int64_t>(b->speed) * 8 + 6799;
  if (kickoff()) s += s / 16;
  if (passplay()) s += s / 4;
  const ObjMotion& m = OBJ_motion(r->model);
  const Vector rv{m.vx, m.vy};
  const std::int64_t g = VEC_length(&rv);
  // The floor of 1 keeps the divisions below defined.
  const std::int64_t sum = std::max<std::int64_t>(s + g, 1);
  const std::int64_t l = c * s / sum, mm = c * g / sum;
  const int t = (velheading(r) - headingto(r, b)) & 4095;
  std::int32_t cosine = FIXED_cos(t);
  // A rusher running across or away has a cosine near or below zero; the floor avoids a division
  // by zero and bounds the lead.
  if (cosine < 256) cosine = 256;
  const std::int64_t tangent = static_cast<std::int64_t>(FIXED_sin(t)) * 65536 / cosine;
  const std::int64_t side = std::clamp<std::int64_t>((mm * tangent) >> 16, INT32_MIN, INT32_MAX);
  const int at = FIXED_atan2(static_cast<std::int32_t>(std::min<std::int64_t>(l, INT32_MAX)), static_cast<std::int32_t>(side));
  return (headingto(r, b) - at - 2047) & 4095;
}

// Better ratings re-plan sooner: with shift 5 an average of 200 gives 3 ticks and an average of 0
// gives 9.
int retimer(const FieldPlayer* p, int rating, int shift) { return ((255 - (p->awareness + rating) / 2) >> shift) + 2; }

// A guard or centre looks for an engaged rusher beside him to help against.
FieldPlayer* helpsearch(FieldPlayer* b) {
  if (b->formpos < 6 || b->formpos > 8 || kickplay()) return nullptr;
  FieldPlayer* best = nullptr;
  // A rusher must score above 170 to draw help.
  int bestscore = 170;
  for (int slot = 0; slot < 11; slot++) {
    FieldPlayer* r = PLYR_get(defenseteam & 1, slot);
    // Wants a standing rusher held by somebody else and without a helper yet, so a double team
    // never grows to three through this search.
    if (!r || !r->model || !onfeet(r) || !r->blocking || r->blocking == b || r->blockers == 0 || r->blockedby) continue;
    const std::int64_t dy = static_cast<std::int64_t>(y(r)) - y(b);
    if (dy < -UNITS(8) || dy > UNITS(32) || std::abs(static_cast<std::int64_t>(x(r)) - x(b)) > UNITS(32)) continue;
    const FieldPlayer* own = r->blocking;
    // Favours a helper who comes from another side than the first blocker, and a rusher who
    // outrates that blocker: an angle of 400, tackling 150 and pass-block 180 score 370.
    int score = fold(headingto(r, own), headingto(r, b)) + r->tackling - own->passblock;
    if (humanplayer(r)) score += 136;
    if (score > bestscore) {
      bestscore = score;
      best = r;
    }
  }
  return best;
}

// Slots used by this behaviour: 0 back-pedal pace, 1 set depth (a y), 2 is 1 while he holds his
// set position, 3 re-plan timer, 5 planned heading or -1, 6 the shuffle counter, whose sign is the
// side.
int passprostart(FieldPlayer* p) {
  if (p->flags & PL_STEERED) return 0;
  p->scratch[3] = 0;
  p->scratch[2] = 0;
  p->scratch[5] = -1;
  p->scratch[6] = x(p) >= 0 ? 20 : -20;
  if (p->formpos == 7) p->scratch[6] = rand(10) > 4 ? -20 : 20;
  p->scratch[0] = p->formpos >= 6 && p->formpos <= 8 ? 26214 : 39321;
  p->scratch[2] = 1;
  p->scratch[1] = kNone;
  if (std::abs(static_cast<std::int64_t>(y(p)) - scrimmagey) <= UNITS(48)) {
    // Wider blockers drop deeper, which bends the line into a pocket: 40 units out gives 40 / 4 +
    // 8, a drop of 18 units. The larger divisors on kicks keep the line flatter.
    std::int64_t e = std::abs(static_cast<std::int64_t>(scrimmagex) - x(p));
    if (kickplay()) e /= ROSTER_teamhascommand(offenseteam & 1, CMD_PLACEKICK) ? 8 : 5;
    else e /= 4;
    p->scratch[1] = static_cast<std::int32_t>(y(p) - e - UNITS(8));
  }
  PLYR_setanimrequest(p, 54);
  return 0;
}

// Counts the re-plan timer down; true when it runs out (and restarts).
bool replan(FieldPlayer* p, int period) {
  // The start routines leave the timer at 0, so the first call plans at once.
  p->scratch[3] -= ticks();
  if (p->scratch[3] > 0) return false;
  p->scratch[3] = period;
  return true;
}

// Checks for a change of role first, then tries to engage or help, and moves the player only while
// he is not in contact.
int passprotick(FieldPlayer* p) {
  if (carrierswitch(p)) return 0;
  if (p->flags & PL_STEERED) return 0;
  if (afterwhistle()) {
    AI_clearcommands(p);
    switchto(p, CMD_AFTERWHISTLE);
    return 0;
  }
  if (!offense(p)) {
    switchto(p, CMD_PURSUE);
    return 0;
  }
  if (pastline()) {
    switchto(p, CMD_BLOCKCARRIER);
    return 0;
  }
  if (PLYR_knockback(p)) {
    AI_release(p);
    return 0;
  }
  if (p->blocktimer == 0) {
    if (p->blocking) {
      // The test returns the length of the contact in ticks, and 0 means no contact this frame.
      if (const int n = AI_engagetest(p)) AI_engage(p, n);
    } else if (FieldPlayer* r = helpsearch(p); r && closeandfacing(p, r)) {
      // Both links are needed: AI_updateblocks finds the helper through the rusher and turns the
      // contact into a double team.
      r->blockedby = p;
      p->blockedby = r;
    }
  }
  // During contact the block steps place the player, so a run request here would work against
  // them.
  if (p->blocktimer != 0) return 0;
  const int period = retimer(p, p->passblock, 5);
  if (p->scratch[2] == 1) {
    std::int32_t bx, by;
    ballspot(&bx, &by);
    // Once the ball is more than 64 units to the side he gives up the set position, and does not
    // take it again until the behaviour restarts.
    if (std::abs(static_cast<std::int64_t>(bx) - scrimmagex) > UNITS(64)) p->scratch[2] = 0;
  }
  if (p->scratch[2] == 1) {
    const std::int32_t px = scrimmagex, py = scrimmagey - UNITS(144);
    if (p->scratch[1] != kNone && p->scratch[1] < y(p)) {
      // Back-pedals toward the point, facing away from it (the line).
      const int toward = FIX_headingto(x(p), y(p), px, py);
      PLYR_runturn(p, toward, toward + 2048, p->scratch[0]);
      return 0;
    }
    // Clearing the depth ends the drop for good, even if he later moves forward again.
    p->scratch[1] = kNone;
    // The timer is counted first, so it keeps running while he has no target.
    if (replan(p, period) && p->blocking) p->scratch[5] = interception(p, p->blocking);
    if (p->blocking) {
      if (p->scratch[5] >= 0) {
        const std::int32_t fy = scrimmagey - UNITS(128);
        // In front of a point 128 units behind the line he keeps his back to that point while
        // moving; deeper than that he faces the way he runs.
        const int facing = y(p) > fy ? FIX_headingto(scrimmagex, fy, x(p), y(p)) : p->scratch[5];
        PLYR_runturn(p, p->scratch[5], facing, 52428);
      }
      return 0;
    }
    if (kickoff() && !(playflags & PF_POSSCHANGED)) {
      switchto(p, CMD_PURSUE);
      return 0;
    }
    // Shuffles sideways, facing forward, in 20-tick swings.
    if (p->scratch[6] > 0) {
      PLYR_runturn(p, 1080, 0, 26214);
      p->scratch[6] -= ticks();
      if (p->scratch[6] <= 0) p->scratch[6] = -20;
    } else {
      PLYR_runturn(p, 4096 - 1080, 0, 26214);
      p->scratch[6] += ticks();
      if (p->scratch[6] >= 0) p->scratch[6] = 20;
    }
    return 0;
  }
  if (replan(p, period)) {
    if (p->blocking) {
      p->scratch[5] = interception(p, p->blocking);
    } else {
      std::int32_t bx, by;
      ballspot(&bx, &by);
      // With nobody to block he heads for the ball's x, kept within 304 units of the middle.
      std::int32_t lx = std::clamp(bx, -UNITS(304), UNITS(304));
      std::int32_t ly = scrimmagey;
      if (p->formpos >= 5 && p->formpos <= 9) {
        ly -= UNITS(48);
        // Spreads the linemen 24 units apart: place 5 aims 96 units to the positive side of the
        // ball, place 9 straight at its x.
        lx += UNITS(216 - 24 * p->formpos);
      }
      p->scratch[5] = FIX_headingto(x(p), y(p), lx, ly);
    }
  }
  if (p->scratch[5] >= 0) PLYR_run(p, p->scratch[5], 0);
  return 0;
}

// The run-block lane: a heading (and pace) for a blocker with no rusher.
void lane(FieldPlayer* p) {
  // A heading of -1 means stand still; a pace of -1 means a plain run instead of a run at a set
  // pace.
  p->scratch[5] = -1;
  p->scratch[4] = -1;
  const FieldPlayer* c = ballcarrier;
  if (c && c->model) {
    // He keeps to the side of the carrier he is already on, aiming 48 units beside him.
    const int side = x(p) >= x(c) ? 1 : -1;
    const std::int32_t lx = std::clamp<std::int32_t>(x(c) + side * UNITS(48), -UNITS(368), UNITS(368));
    const FieldPlayer* deep = AI_deepestreceiver();
    std::int32_t ly;
    // Aims 32 units behind the carrier if that receiver is behind him; otherwise 80 ahead, and 48
    // more when the carrier is running upfield.
    if (deep && deep->model && y(deep) < y(c)) {
      ly = y(c) - UNITS(32);
    } else {
      ly = y(c) + UNITS(80);
      if (moving(c) && fold(velheading(c), 0) < 512) ly += UNITS(48);
    }
    if (y(p) >= y(c) && std::abs(static_cast<std::int64_t>(x(p)) - x(c)) < UNITS(128)) return;  // he stops
    int h = FIX_headingto(x(p), y(p), lx, ly);
    // Halves the angle from straight upfield on either side: 1000 becomes 500 and 3096 becomes
    // 3596.
    h = h < 2048 ? h / 2 : 4095 - (4095 - h) / 2;
    p->scratch[5] = h;
    p->scratch[4] = 39321;
    return;
  }
  // Without a carrier a lane exists only under a kick-off with a known landing spot; otherwise the
  // heading stays -1.
  if (ballstate == BS_KICKOFF && landingspot.x != 0x7FFFFFFF) {
    const std::int32_t ly = landingspot.y + ((playflags & PF_POSSCHANGED) ? UNITS(64) : 0);
    p->scratch[5] = FIX_headingto(x(p), y(p), landingspot.x, ly);
  }
}

// Shared by the two run-block behaviours: engage if the test allows, else steer at the target or
// down the lane, with `shift` setting how often he re-plans.
void engageorrun(FieldPlayer* p, int shift) {
  if (p->blocktimer == 0 && p->blocking) {
    if (const int n = AI_engagetest(p)) {
      AI_engage(p, n);
      return;
    }
  }
  if (p->blocktimer != 0) return;
  if (replan(p, retimer(p, p->runblock, shift))) {
    if (p->blocking) {
      p->scratch[5] = interception(p, p->blocking);
      p->scratch[4] = -1;
    } else {
      lane(p);
    }
  }
  if (p->scratch[5] < 0) return;
  if (p->scratch[4] < 0) PLYR_run(p, p->scratch[5], 0);
  else PLYR_runturn(p, p->scratch[5], PLYR_getfacing(p), p->scratch[4]);
}

int blockstart(FieldPlayer* p) {
  p->scratch[4] = p->scratch[5] = -1;
  p->scratch[3] = 0;
  return 0;
}

int downfieldstart(FieldPlayer* p) {
  blockstart(p);
  PLYR_setanimrequest(p, 54);
  return 0;
}

int downfieldtick(FieldPlayer* p) {
  if (carrierswitch(p)) return 0;
  if (!offense(p)) {
    switchto(p, CMD_PURSUE);
    return 0;
  }
  if (afterwhistle()) {
    switchto(p, CMD_AFTERWHISTLE);
    return 0;
  }
  if (PLYR_knockback(p)) {
    AI_release(p);
    return 0;
  }
  engageorrun(p, 5);
  return 0;
}

int blockcarriertick(FieldPlayer* p) {
  if (carrierswitch(p)) return 0;
  if (!offense(p)) {
    // Until a kick-off has passed the line these players run straight ahead instead of chasing.
    if (ballstate != BS_KICKOFF || pastline()) switchto(p, CMD_PURSUE);
    else PLYR_run(p, 0, 0);
    return 0;
  }
  // Counterpart of the switch in passprotick(): a pass play uses pass protection up to the line
  // and carrier blocking beyond it.
  if (passplay() && !pastline()) {
    AI_release(p);
    switchto(p, CMD_PASSPRO);
    return 0;
  }
  if (PLYR_knockback(p)) {
    AI_release(p);
    return 0;
  }
  // While a pass is in the air he neither engages nor plans a run.
  if (ballstate != BS_PASS) engageorrun(p, 6);
  return 0;
}

}  // namespace

const CollisionBox& BLOCK_engagedbox() { return kEngaged; }

void AI_resetblocks() {
  for (int team = 0; team < 2; team++)
    for (int slot = 0; slot < 11; slot++)
      if (FieldPlayer* p = PLYR_get(team, slot)) {
        p->blocking = p->blockedby = nullptr;
        p->blocktimer = 0;
        p->blockers = 0;
        p->hitflag = 0;
        // Well above the limit of 9 in fitness(), so nobody starts the play tied to an old target.
        p->freeticks = 0x7000;
      }
  blockticks = 0;
  assigncountdown = 0;
}

// Reads the called play, the play flags and the down, so those must be set first.
void AI_setupblocking() {
  earlyblockmode = 0;
  const bool handoff = ROSTER_teamhascommand(offenseteam & 1, CMD_HANDOFF) != 0;
  const int kind = COACH_calledplaykind();
  if (handoff && kind != 1 && kind != 2) {
    const bool human = (playflags & PF_HUMANOFFENSE) != 0;
    const bool late = scrimmagey > UNITS(640) || down == 4;
    // The chance of the strong start is 65 in 100 for a computer offense and 40 for a human one,
    // falling to 45 and 25 far upfield or on fourth down.
    const int c = late ? (human ? 25 : 45) : (human ? 40 : 65);
    if (rand(100) < c) earlyblockmode = 1;
  } else if (!handoff && !(playflags & (PF_PASSPLAY | PF_KICKPLAY))) {
    earlyblockmode = 2;
  }
}

// Decides whether contact starts and for how long. Being out of reach or at a bad angle gives 0,
// but a lost roll still gives a short contact of 2 ticks.
int AI_engagetest(FieldPlayer* b) {
  FieldPlayer* r = b ? b->blocking : nullptr;
  if (!r || !b->model || !r->model) return 0;
  if (truedist(b, r) >= UNITS(22)) return 0;
  const int d = fold(headingto(r, b), r->heading & 4095);
  if (d >= 887) return 0;
  int u = r->awareness + r->tackling + r->weight / 2 + rand(200);
  // From a slanting angle, over about 50 degrees, half the tries fail; the rest meet a rusher
  // whose roll is cut by an eighth.
  if (d > 568) {
    if (rand(100) < 50) return 0;
    u -= u / 8;
  }
  if (humanplayer(r)) u += 50;
  if (AI_running(r) == CMD_EVADE && r->freeticks > 30) u += r->awareness / 8 + 80;
  int v = b->awareness + blockrating(b) + b->weight / 2 + rand(200) - u;
  if (passplay() || kickplay()) v += 30;
  if (v <= 0) return 2;
  // Winning margins of 1 to 200 last 3 to 5 ticks: 150 / 70 + 3 gives 5.
  if (v <= 200) return v / 70 + 3;
  return 6;
}

int AI_closeandfacing(FieldPlayer* b) { return b ? closeandfacing(b, b->blocking) : 0; }

// Call it only for a blocker whose timer is 0, or he would be counted twice in the rusher's
// `blockers`. `n` must be above 0 for the contact to be seen as one.
void AI_engage(FieldPlayer* b, int n) {
  FieldPlayer* r = b ? b->blocking : nullptr;
  if (!r) return;
  b->blocktimer = static_cast<std::int16_t>(n);
  r->blockers = static_cast<std::int16_t>(r->blockers + 1);
  b->freeticks = r->freeticks = 0;
  // With several blockers on one rusher this names the latest.
  r->blocking = b;
  COLL_setbox(r->model, kEngaged);
}

void AI_release(FieldPlayer* b) {
  // Without a contact there is nothing to undo, so the behaviours may call this in any state.
  if (!b || b->blocktimer == 0) return;
  b->blocktimer = 0;
  if (FieldPlayer* r = b->blocking) {
    r->blockers = static_cast<std::int16_t>(std::max(0, r->blockers - 1));
    if (r->blockers == 0) COLL_setbox(r->model, PLYR_standardbox());
    r->blocking = nullptr;
  }
}

void AI_assignblocks() {
  if (!live()) return;
  blockticks = static_cast<std::int16_t>(blockticks + ticks());
  assigncountdown = static_cast<std::int16_t>(assigncountdown - ticks());
  if (assigncountdown >= 0) return;
  // At one tick a frame the pass runs in every sixth frame; after AI_resetblocks, which leaves 0,
  // it runs as soon as a live tick has passed.
  assigncountdown = 5;
  std::int32_t px, py, bx, by;
  protectedpoint(&px, &py);
  ballspot(&bx, &by);

  struct Candidate {
    FieldPlayer* p;
    bool protector;
  };
  Candidate cands[11];
  int nc = 0;
  for (int slot = 0; slot < 11; slot++) {
    FieldPlayer* q = PLYR_get(offenseteam & 1, slot);
    // Blockers in contact keep their rusher and take no part in the matching.
    if (!q || !q->model || q->blocktimer != 0) continue;
    const std::uint8_t c = AI_running(q);
    if (c != CMD_BLOCKCARRIER && c != CMD_PASSPRO && c != CMD_DOWNFIELD) continue;
    cands[nc++] = Candidate{q, c == CMD_PASSPRO && !pastline()};
  }
  // Nearest to the ball sideways comes first, and the stable sort keeps slot order on ties. The
  // order counts below, where the earlier of two equally fit blockers wins.
  std::stable_sort(cands, cands + nc, [&](const Candidate& a, const Candidate& b) {
    return std::abs(static_cast<std::int64_t>(x(a.p)) - bx) < std::abs(static_cast<std::int64_t>(x(b.p)) - bx);
  });

  Threat threats[11];
  int nt = 0;
  for (int slot = 0; slot < 11; slot++) {
    FieldPlayer* r = PLYR_get(defenseteam & 1, slot);
    if (!r || !r->model) continue;
    Threat t{r, octdist(px, py, x(r), y(r)), FIX_headingto(px, py, x(r), y(r)), -1, false};
    // Only unblocked rushers count, and none more than 240 units behind the ball.
    bool threat = r->blockers == 0 && static_cast<std::int64_t>(y(r)) - by >= -UNITS(240);
    if (passplay() && !pastline())
      threat = threat && y(r) <= scrimmagey + UNITS(16) && std::abs(static_cast<std::int64_t>(x(r)) - scrimmagex) <= UNITS(192);
    if (kickplay() && !kickoff()) threat = threat && y(r) <= scrimmagey + UNITS(32);
    if (threat) {
      const int part = t.dist / UNITS(1) / ((playflags & PF_KICKMADE) ? 32 : 8);
      // Nearer is more urgent: 160 units off gives part 20 and a score of 60. From part 50 on the
      // score is 5, which the matching skips unless the width bonus of a pass lifts it.
      int s = part >= 50 ? 5 : 80 - part;
      if (passplay()) {
        s += static_cast<int>(std::abs(static_cast<std::int64_t>(x(r)) - scrimmagex) / UNITS(64));
      } else {
        // Outside pass plays, rushers well to the side of or behind the protected point lose most
        // of their score.
        const int off = fold(t.angle, 0);
        if (off > 1137) s /= 12;
        else if (off > 796) s /= 6;
      }
      if (moving(r) && fold(velheading(r), t.angle) < 796) {
        s = s * 5 / 6;
        t.away = true;
      }
      const std::uint8_t c = AI_running(r);
      // Players on the ground or being hit matter a third as much.
      if (c == CMD_LIEDOWN || c == CMD_HIT) s /= 3;
      t.score = s;
    }
    threats[nt++] = t;
  }
  std::stable_sort(threats, threats + nt, [](const Threat& a, const Threat& b) { return a.score > b.score; });

  // Greedy matching: the worst threat picks the fittest blocker first. Since `bestfit` starts at
  // 1, a fitness of 2 is the least that is accepted.
  for (int i = 0; i < nt && nc > 0; i++) {
    Threat& t = threats[i];
    if (t.score <= 5) continue;
    int best = -1, bestfit = 1;
    for (int j = 0; j < nc; j++) {
      const int f = fitness(cands[j].p, cands[j].protector, t, px, py);
      if (f > bestfit) {
        bestfit = f;
        best = j;
      }
    }
    if (best < 0) continue;
    cands[best].p->blocking = t.p;
    t.score = -1;
    // Closing the gap by shifting keeps the remaining candidates in sorted order.
    for (int j = best; j + 1 < nc; j++) cands[j] = cands[j + 1];
    nc--;
  }
  for (int j = 0; j < nc; j++) {
    FieldPlayer* q = cands[j].p;
    // Unmatched blockers drop their old target. Beyond the line they get a looser second try,
    // which skips fitness() and takes a free threat within 96 units and farther from the protected
    // point than they are.
    q->blocking = nullptr;
    if (!pastline() || !ballcarrier || !ballcarrier->model) continue;
    if (y(q) >= y(ballcarrier) + UNITS(48)) continue;
    const std::int32_t own = octdist(px, py, x(q), y(q));
    for (int i = 0; i < nt; i++) {
      Threat& t = threats[i];
      if (t.score < 0 || t.dist <= own || octdist(x(q), y(q), x(t.p), y(t.p)) > UNITS(96)) continue;
      q->blocking = t.p;
      t.score = -1;
      break;
    }
  }
}

void AI_updateblocks() {
  if (!live()) return;
  for (int slot = 0; slot < 11; slot++) {
    FieldPlayer* b = PLYR_get(offenseteam & 1, slot);
    if (!b || !b->model || !b->blocking || b->blocktimer == 0) continue;
    FieldPlayer* r = b->blocking;
    if (!r->model) continue;
    if (FieldPlayer* h = r->blockedby; h && h->model) {
      // A helper counts only while he has no target of his own; once he has one, both links are
      // cut and the block goes on one against one.
      if (!h->blocking) {
        doublestep(b, r, h);
        continue;
      }
      r->blockedby = nullptr;
      h->blockedby = nullptr;
    }
    singlestep(b, r);
  }
}

void AI_blockframe() {
  // The steps run first, so a blocker whose timer ends in this frame can be matched again in the
  // same frame.
  AI_updateblocks();
  AI_assignblocks();
}

void BLOCK_install() {
  AI_setroutines(CMD_BLOCKCARRIER, blockstart, blockcarriertick);
  AI_setroutines(CMD_PASSPRO, passprostart, passprotick);
  AI_setroutines(CMD_DOWNFIELD, downfieldstart, downfieldtick);
}
