/*
 * Steers defenders who cover receivers: man coverage, four kinds of zone, mirroring the ball
 * carrier and the jam at the line. COVER_install ties the commands to start functions, which fill
 * the player's scratch slots, and to tick functions, which return 1 when the command is finished
 * or has handed over to another. Man and zone ticks think on a countdown in scratch[5]: they first
 * look for a reason to play the ball or pursue, else they store a heading and speed that the
 * movement step applies until the next thought. The scratch slots change meaning with the command:
 * scratch[4] is the receiver's reference in man coverage but the speed in a zone.
 */
#include "sim/coverage.h"

#include <algorithm>
#include <cstdlib>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/random.h"
#include "sim/seams/defense_seam.h"
#include "core/seams/simplay_seam.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/playscript.h"
#include "sim/playerupdate.h"
#include "sim/pursuit.h"
#include "sim/running.h"
#include "sim/tackle.h"
#include "sim/vocab.h"
#include "sim/lineup.h"

namespace {

// Positions are 16.16 with 16 units to the yard, so UNITS(40) below is 2.5 yards. The four speeds
// are 16.16 fractions of full speed.
constexpr std::int32_t kYard = UNITS(16);
constexpr std::int32_t kSlow = 26214;   // 0.4
constexpr std::int32_t kJog = 39321;    // 0.6
constexpr std::int32_t kFast = 52428;   // 0.8
constexpr std::int32_t kFull = 65536;   // 1.0

int ft() { return static_cast<int>(frameticks); }
// Coordinate sums and products are done in 64 bits, because 32-bit 16.16 values can overflow once
// they are added or scaled. clamp32 brings the result back before it goes to the FIX_ and VEC_
// functions.
std::int64_t wide(std::int32_t v) { return v; }
std::int32_t clamp32(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }
std::int32_t px(const FieldPlayer* p) { return p->model->x; }
std::int32_t py(const FieldPlayer* p) { return p->model->y; }
const ObjMotion& vel(const FieldPlayer* p) { return OBJ_motion(p->model); }

bool whistled(FieldPlayer* p) { return AI_whistlecheck(p) != 0; }
void give(FieldPlayer* p, std::uint8_t id, int arg1) { AI_givecommand(p, id, arg1); }

// Turns a player without a model into null. px, py and vel read the model unchecked, so a player
// has to pass this, or a check of his model, first.
FieldPlayer* live(FieldPlayer* p) { return p && p->model ? p : nullptr; }

// The receiver at a receiver-copy position.
FieldPlayer* copyreceiver(int pos) {
  // Callers pass the command's arg1 minus 1, so an arg1 of 0 means no watched receiver and ends
  // here as null.
  if (pos < 0 || pos > 4) return nullptr;
  return live(PLYR_get(offenseteam, playai.receivercopy[pos]));
}

int ratingsum(const FieldPlayer* p) { return p->strength + p->speed + p->acceleration; }

// Exactly two defenders have a command 43 in their scripts.
bool twozones() {
  int n = 0;
  std::uint8_t buf[4];
  for (int s = 0; s < 11; s++)
    if (AI_getplaycommand(defenseteam, s, CMD_ZONE, 0, buf) >= 0) n++;
  return n == 2;
}

// Runs mostly upfield faster than half a unit a tick.
bool upfield(const FieldPlayer* r) {
  const ObjMotion& v = vel(r);
  return std::abs(wide(v.vx)) < v.vy && v.vy > 0 && FIX_octlength(v.vx, v.vy) > 32768;
}

// Angles have 4096 steps to the turn: 0 points upfield, 1024 toward larger x, 3072 toward smaller
// x. An offset of 512 is therefore 45 degrees.
int facingoff(const FieldPlayer* r, int heading) { return std::abs(FIX_turn(heading, PLYR_getfacing(r))); }

// The sideways part of a point this far ahead of the receiver: close to zero when he faces
// straight upfield, the whole length when he faces a sideline.
std::int32_t aheadx(const FieldPlayer* r, std::int32_t length) {
  Vector v;
  VEC_fromangle(PLYR_getfacing(r), &v, length);
  return v.x;
}

bool inside(const CoverageZone& z, const FieldPlayer* r) {
  return r && r->model && px(r) > z.leftx && px(r) < z.rightx && py(r) > z.neary && py(r) < z.fary;
}

// The side is read from the rectangle itself: a left edge at -400 gives -1, a right edge at 400
// gives 1, anything else is a middle zone. Changed edges in the zone table would change the side
// rules below.
int zoneside(const CoverageZone& z) {
  if (z.leftx == UNITS(-400)) return -1;
  if (z.rightx == UNITS(400)) return 1;
  return 0;
}

// Orders the receivers inside: deepest first, and the outermost first.
void bydepth(FieldPlayer** r, int n) {
  // The sort is stable, so receivers at equal depth keep their order from the eligible list.
  std::stable_sort(r, r + n, [](const FieldPlayer* a, const FieldPlayer* b) { return py(a) > py(b); });
}
FieldPlayer* outermost(const CoverageZone& z, FieldPlayer** r, int n) {
  if (n == 0) return nullptr;
  FieldPlayer* best = r[0];
  for (int i = 1; i < n; i++)
    if (z.leftx == UNITS(-400) ? px(r[i]) < px(best) : px(r[i]) > px(best)) best = r[i];
  return best;
}

// Writes the zone layout of the scratch slots. Man coverage must not use it, since the speed would
// overwrite the receiver's reference in scratch[4].
void aim(FieldPlayer* p, std::int64_t tx, std::int64_t ty, std::int32_t speed) {
  p->scratch[3] = FIX_headingto(px(p), py(p), clamp32(tx), clamp32(ty));
  p->scratch[4] = speed;
}

// ---- man coverage ---------------------------------------------------------------

FieldPlayer* covered(const FieldPlayer* p) { return p->scratch[4] < 0 ? nullptr : live(PLYR_fromref(p->scratch[4])); }

// Keeps the defender in front of his receiver while there is room, moving at slow speed or
// standing when the heading is -1. A return of 0 ends the technique, and MAN_tick goes over to
// shadow.
int trail(FieldPlayer* p, const FieldPlayer* r) {
  const std::int64_t front = wide(py(p)) - py(r);
  if (front < UNITS(40)) return 0;
  const std::int64_t across = wide(px(r)) - px(p);
  const int rf = PLYR_getfacing(r);
  const bool within = std::abs(across) <= 2 * wide(kYard);
  int heading;
  if (across < -2 * wide(kYard))
    heading = 3328;
  else if (across > 2 * wide(kYard))
    heading = 767;
  else if (facingoff(r, 0) <= 170)
    heading = front < 6 * wide(kYard) ? 0 : -1;
  else
    heading = rf < 2048 ? 767 : 3328;
  // Ticks since the start of coverage that the technique may last: 30 by default, 60 near the line
  // when the receiver is straight ahead or faces back toward the defender. Farther downfield there
  // is no time limit while the receiver stays within 2 yards across and 45 degrees of upfield;
  // then the 2.5-yard cushion or his turn ends it.
  int limit = 30;
  if (wide(py(p)) < wide(scrimmagey) + 8 * wide(kYard)) {
    if (within) {
      limit = 60;
    } else if ((across > 0 && rf >= 2048) || (across < 0 && rf <= 2048)) {
      heading = -1;  // he waits for the receiver's break
      limit = 60;
    }
  } else if (within && facingoff(r, 0) <= 512) {
    limit = INT32_MAX;
  }
  if (p->scratch[0] >= limit) return 0;
  p->scratch[3] = heading;
  p->scratch[6] = kSlow;
  return 1;
}

// Runs the technique numbered in scratch[2] and returns 1 while it still applies. Number 5 has no
// case, so it returns 0 at once, which is how a defender goes straight to shadowing.
int technique(FieldPlayer* p, int index) {
  const FieldPlayer* r = covered(p);
  if (!r) return 0;
  const std::int64_t front = wide(py(p)) - py(r);
  const std::int64_t across = wide(px(r)) - px(p);
  switch (index) {
    case 0: case 1: case 2:
      return trail(p, r);
    case 3:
      if (facingoff(r, 0) > 511 || std::abs(across) > 3 * wide(kYard) || front < 2 * wide(kYard) || front > 7 * wide(kYard)) return 0;
      p->scratch[3] = 0;
      p->scratch[6] = kJog;
      return 1;
    case 4:
      if (std::abs(across) > 4 * wide(kYard) || front < 3 * wide(kYard) || p->scratch[0] >= 60) return 0;
      p->scratch[3] = across < 0 ? 3840 : 255;
      p->scratch[6] = kSlow;
      return 1;
    default:
      return 0;
  }
}

// Defenders in man coverage of a receiver; *near one within 2 yards of him.
int coveredby(const FieldPlayer* self, const FieldPlayer* r, bool* near) {
  int n = 0;
  *near = false;
  for (int s = 0; s < 11; s++) {
    const FieldPlayer* d = live(PLYR_get(defenseteam, s));
    // scratch[4] holds a receiver's reference only under man coverage, so the command is tested
    // before the slot is compared.
    if (!d || d == self || d->queue[0].id != CMD_MANCOVER || d->scratch[4] != PLYR_ref(r)) continue;
    n++;
    if (FIX_octlength(px(d) - px(r), py(d) - py(r)) <= 2 * kYard) *near = true;
  }
  return n;
}

// For a man defender without a receiver: he heads for a spot 20 yards past the line and 4 yards to
// his own side of the scrimmage spot, and may take over a receiver on the way.
void help(FieldPlayer* p) {
  const std::int32_t side = px(p) > 0 ? 4 * kYard : -4 * kYard;
  const std::int64_t x = wide(scrimmagex) + side, y = wide(scrimmagey) + 20 * wide(kYard);
  // Past y 928 (58 yards) he moves only sideways, so that he doesn't drift still deeper.
  if (wide(py(p)) > UNITS(928))
    p->scratch[3] = x < px(p) ? 3072 : 1024;
  else if (y < py(p))
    p->scratch[3] = 0;
  else
    p->scratch[3] = FIX_headingto(px(p), py(p), clamp32(x), clamp32(y));
  const FieldPlayer* deepest = live(PLYR_get(offenseteam, playai.depthorder[0]));
  p->scratch[6] = deepest && wide(py(p)) - py(deepest) < 5 * wide(kYard) ? kFull : kJog;
  // Turns the technique step back on. Without a receiver it fails in the same thought and zeroes
  // the timer, so he looks again on the next tick.
  p->scratch[1] = 1;
  // No receiver is taken over until the deepest one is more than 7 yards past the line.
  if (!deepest || wide(py(deepest)) <= wide(scrimmagey) + 7 * wide(kYard)) return;
  int best = -1;
  FieldPlayer* pick = nullptr;
  for (int k : {1, 2, 5}) {
    FieldPlayer* r = live(AI_receiver(k));
    if (!r) continue;
    bool near = false;
    const int n = coveredby(p, r, &near);
    // 200 minus the distance in whole yards: a receiver 160 units away scores 190. Two other
    // defenders on him, one within 2 yards of him, or a facing more than 45 degrees off upfield
    // gives -1, which can't beat the starting best of -1.
    int score = 200 - (FIX_octlength(px(r) - px(p), py(r) - py(p)) >> 16) / 16;
    if (n >= 2 || near || facingoff(r, 0) > 512) score = -1;
    if (score > best) {
      best = score;
      pick = r;
    }
  }
  if (pick && best >= 0) p->scratch[4] = PLYR_ref(pick);
}

// Aims at where the receiver will be, shifted in depth and to one side by the command's arg2, and
// stores only the heading; the caller has already set full speed.
void shadow(FieldPlayer* p) {
  const FieldPlayer* r = covered(p);
  if (!r) return;
  const AiCommand& c = p->queue[0];
  std::int64_t dx = wide(px(r)) - px(p), dy = wide(py(r)) - py(p);
  const Vector off{clamp32(dx), clamp32(dy)};
  const std::int64_t t = AI_timetoreach(p, &off) + 16384;
  const ObjMotion& dv = vel(p);
  const Vector dvv{dv.vx, dv.vy};
  const int dheading = dv.vx == 0 && dv.vy == 0 ? PLYR_getfacing(p) : VEC_angle(&dvv);
  const int rf = PLYR_getfacing(r);
  const bool agree = std::abs(FIX_turn(dheading, rf)) <= 341;
  const int a = agree ? 0 : std::abs(FIX_turn(PLYR_getfacing(p), rf));
  // The lead grows with the time needed to reach him and with the turn still to make. With t at
  // 65536 and no turn, m is 12 + 8 = 20, so the target moves by 20 ticks of the receiver's
  // velocity; a full about-face adds 32 to m.
  const std::int64_t m = a / 64 + 12 + t / 8192;
  const ObjMotion& rv = vel(r);
  dx += (wide(rv.vx) * m * t) >> 16;
  dy += (wide(rv.vy) * m * t) >> 16;
  const bool rdown = facingoff(r, 0) <= 682;
  const std::int64_t front = wide(py(p)) - py(r);
  // While the two aren't moving within 30 degrees of each other, he aims 1.5 yards deeper than the
  // predicted spot. Once they agree, bit 1 of arg2 chooses between staying over the receiver and
  // playing slightly underneath him.
  if (!agree) {
    dy += UNITS(24);
  } else if (!(c.arg2 & 0x02)) {
    if (front > UNITS(16))
      dy = rdown ? dy / 2 : dy + UNITS(16);
    else
      dy += UNITS(8);
  } else if (rdown) {
    if (py(r) > py(p) || std::abs(FIX_turn(0, PLYR_getfacing(p))) <= 682) dy -= UNITS(4);
  } else {
    dy += UNITS(12);
    if (front >= UNITS(32)) dy /= 2;
  }
  // Bit 0 set shades away from the ball, clear toward it. For a receiver left of the ball a set
  // bit flips to 0 and shifts the aim toward smaller x; right of the ball it stays 1 and shifts
  // toward larger x.
  int s = c.arg2 & 1;
  if (px(r) < AI_ballx()) s ^= 1;
  const std::int32_t shift = agree ? UNITS(16) : UNITS(4);
  dx += s ? shift : -shift;
  // Two yards or more behind the line he isn't sent any farther into the backfield.
  if (wide(py(p)) <= wide(scrimmagey) - UNITS(32) && dy < 0) dy = 0;
  const Vector to{clamp32(dx), clamp32(dy)};
  p->scratch[3] = VEC_angle(&to);
}

void mancovermove(FieldPlayer* p) {
  const int h = p->scratch[3];
  ObjMotion& v = OBJ_motion(p->model);
  // Runs on the ticks between thoughts too, with the stored heading. A negative heading means
  // stand, so the velocity is zeroed.
  if (h < 0) {
    v.vx = v.vy = 0;
    return;
  }
  // Below full speed he moves while facing back toward the line (2047); at full speed he turns and
  // runs.
  if (p->scratch[6] < kFull) {
    PLYR_runturn(p, h, 2047, p->scratch[6]);
    return;
  }
  // A turn of more than about 40 degrees bleeds off speed on each call: 2048/65536, about 3%, at
  // agility 0 and about 6% at 255, so agile players shed their old direction sooner.
  if (std::abs(FIX_turn(PLYR_getfacing(p), h)) > 455) {
    const std::int64_t k = p->agility * 8 + 2048;
    v.vx = clamp32(v.vx - ((wide(v.vx) * k) >> 16));
    v.vy = clamp32(v.vy - ((wide(v.vy) * k) >> 16));
  }
  PLYR_run(p, h, 0);
}

// ---- zones -------------------------------------------------------------------------

CoverageZone personalzone(const FieldPlayer* p) {
  CoverageZone z{};
  const std::int64_t drop = p->scratch[1];
  std::int64_t left = drop - 7 * wide(kYard), right = drop + 7 * wide(kYard);
  // The neighbours among the hook defenders split the ground between them.
  const FieldPlayer* lefty = nullptr;
  const FieldPlayer* righty = nullptr;
  for (int s = 0; s < 11; s++) {
    const FieldPlayer* d = live(PLYR_get(p->team, s));
    if (!d || d == p || d->queue[0].id != CMD_HOOKZONE) continue;
    // Players at the same x are ordered by slot. Without the tie rule both could take each other
    // for the same neighbour and trim the same side.
    if (px(d) < px(p) || (px(d) == px(p) && s < p->slot)) {
      if (!lefty || px(d) > px(lefty)) lefty = d;
    } else if (!righty || px(d) < px(righty)) {
      righty = d;
    }
  }
  // Overlapping zones meet halfway between the two drops, widened by a yard each way. With drops
  // at 0 and 10 yards, the left defender's zone ends at 6 and the right one's begins at 4, leaving
  // a shared strip of 2 yards.
  if (lefty && wide(lefty->scratch[1]) + 7 * wide(kYard) > left) left = (wide(lefty->scratch[1]) + drop) / 2 - kYard;
  if (righty && wide(righty->scratch[1]) - 7 * wide(kYard) < right) right = (wide(righty->scratch[1]) + drop) / 2 + kYard;
  z.leftx = clamp32(left);
  z.rightx = clamp32(right);
  z.neary = clamp32(wide(scrimmagey) - 3 * wide(kYard));
  z.fary = clamp32(wide(scrimmagey) + 18 * wide(kYard));
  return z;
}

std::int32_t zonemiddle(const FieldPlayer* p, int zone, const CoverageZone& z) {
  // A personal zone aims at the drop itself, not the middle of the rectangle, because trimming by
  // the neighbours can leave it off centre.
  return zone >= 0 && zone < ZONE_COUNT ? clamp32((wide(z.leftx) + z.rightx) / 2) : p->scratch[1];
}

int zonenumber(const FieldPlayer* p) {
  const AiCommand& c = p->queue[0];
  return c.id == CMD_HOOKZONE ? ZONE_PERSONAL : c.arg2;
}

void zone43(FieldPlayer* p) {
  const int zn = zonenumber(p);
  const CoverageZone z = AI_zonerect(p, zn);
  FieldPlayer* in[5];
  const int n = AI_receiversinzone(z, in);
  // With the line past y 560 and the defender past 800, the depth target is fixed at 928 instead
  // of growing with the receivers.
  const bool goal = wide(py(p)) > UNITS(800) && wide(scrimmagey) > UNITS(560);
  std::int64_t tx = zonemiddle(p, zn, z), ty;
  std::int32_t speed;
  if (n == 0) {
    if (goal) {
      ty = UNITS(928);
      speed = kJog;
    } else if (playai.lateresort < 150) {
      ty = wide(scrimmagey) + 20 * wide(kYard);
      speed = kJog;
    } else {
      ty = wide(scrimmagey) + 15 * wide(kYard);
      speed = kSlow;
    }
    aim(p, tx, ty, speed);
    return;
  }
  bydepth(in, n);
  if (n == 1) {
    const FieldPlayer* r = in[0];
    // He leans to the receiver's x only when within 25 yards of the ball across the field;
    // otherwise he keeps to the middle of the zone.
    if (std::abs(wide(AI_ballx()) - px(p)) < 25 * wide(kYard)) {
      const int side = zoneside(z);
      int l;
      if (side == 0) {
        l = px(p) > px(r) ? 1 : -1;
      } else {
        l = side;
        // In a side zone he normally plays 2 yards outside the receiver. If the receiver is
        // already outside him and he is less than 5 yards deeper, he plays inside instead: in a
        // left zone, a receiver at x -300 running straight upfield gives -268 rather than -332.
        const bool outer = side < 0 ? px(r) < px(p) : px(r) > px(p);
        if (outer && !(wide(py(p)) - py(r) >= 5 * wide(kYard))) l = -l;
      }
      tx = wide(px(r)) + aheadx(r, 4 * kYard) + l * wide(2 * kYard);
    }
    if (goal) {
      aim(p, tx, UNITS(928), kJog);
      return;
    }
    // Stays 4 yards deeper plus half the sideways gap, so a receiver 8 yards across is met 8 yards
    // deeper. The speed then follows from the cushion he has left.
    ty = wide(py(r)) + std::abs(wide(px(r)) - px(p)) / 2 + 4 * wide(kYard);
    const std::int64_t front = wide(py(p)) - py(r);
    speed = front < 3 * wide(kYard) ? kFull : front < 7 * wide(kYard) ? kJog : kSlow;
    if (speed == kSlow && playai.lateresort >= 150 && !upfield(r)) speed = kJog;
    aim(p, tx, ty, speed);
    return;
  }
  std::int64_t sum = 0;
  // With several receivers he splits them: the average x, but the depth of the deepest, who is
  // first after the sort.
  for (int i = 0; i < n; i++) sum += px(in[i]);
  tx = sum / n;
  if (goal) {
    aim(p, tx, UNITS(928), kJog);
    return;
  }
  const FieldPlayer* f = in[0];
  ty = wide(py(f)) + std::abs(wide(px(f)) - px(p)) / 2 + 4 * wide(kYard);
  if (ty > wide(py(p)) + kYard)
    speed = kFull;
  else if (ty <= wide(py(p)) - 2 * wide(kYard))
    speed = kSlow;
  else
    speed = upfield(f) ? kJog : kSlow;
  aim(p, tx, ty, speed);
}

// A sideways yard: toward the ball's side of w when the target is far in
// front of the defender, else back toward him.
std::int64_t hookslide(const FieldPlayer* p, const FieldPlayer* w, std::int64_t tx, bool far) {
  if (far) return tx + (AI_ballx() >= px(w) ? kYard : -kYard);
  return tx + (tx >= px(p) ? -kYard : kYard);
}

// Works in two modes held in scratch[2]: -1 plays the ground around the drop, a reference follows
// that receiver upfield until he stops running that way.
void zone44(FieldPlayer* p) {
  const AiCommand& c = p->queue[0];
  FieldPlayer* w = copyreceiver(c.arg1 - 1);
  const CoverageZone z = AI_zonerect(p, ZONE_PERSONAL);
  const bool deep = wide(py(p)) > UNITS(720) && wide(scrimmagey) > UNITS(640);
  const std::int64_t line = scrimmagey;
  // The follow mode starts only when the defense has exactly two deep zones and the watched
  // receiver runs upfield through this one.
  if (p->scratch[2] < 0 && !deep && w && twozones() && inside(z, w) && upfield(w)) p->scratch[2] = PLYR_ref(w);
  if (p->scratch[2] < 0) {
    FieldPlayer* in[5];
    const int n = AI_receiversinzone(z, in);
    bydepth(in, n);
    const bool threat = w && !(wide(py(w)) <= line && facingoff(w, 0) >= 568) && AI_running(w) != CMD_PASSPRO;
    if (!threat) {
      aim(p, px(p), line + 10 * wide(kYard), kSlow);
      return;
    }
    if (inside(z, w)) {
      std::int64_t ty = wide(py(w)) - 2 * wide(kYard);
      // scratch[6] is the defender's own y when the zone began, so he isn't drawn shallower than
      // where he lined up. The cap comes second and wins if the two conflict.
      ty = std::max<std::int64_t>(ty, p->scratch[6]);
      ty = std::min<std::int64_t>(ty, deep ? UNITS(864) : line + 15 * wide(kYard));
      const std::int64_t tx = hookslide(p, w, px(w), wide(py(p)) - ty > 5 * wide(kYard));
      const std::int64_t d = ty - py(p);
      aim(p, tx, ty, d < -3 * wide(kYard) ? kSlow : d < kYard ? kJog : kFast);
      return;
    }
    std::int64_t tx = p->scratch[1], ty = line + 10 * wide(kYard);
    std::int32_t speed = kSlow;
    if (n > 0 && py(in[0]) >= py(p)) {
      const std::int64_t lead = wide(px(in[0])) + aheadx(in[0], 5 * kYard);
      // Goes two thirds of the way from the drop to the receiver's projected x: with a drop at 0
      // and a projection at 90 he aims at 60, still guarding his own ground.
      tx = p->scratch[1] + 2 * (lead - p->scratch[1]) / 3;
      ty = wide(py(in[0])) - 2 * wide(kYard);
      speed = kJog;
    }
    aim(p, tx, std::min<std::int64_t>(ty, UNITS(864)), speed);
    return;
  }
  FieldPlayer* f = live(PLYR_fromref(p->scratch[2]));
  // Back to zone mode once the receiver is gone, stops running upfield or the play is deep. The
  // step upfield only fills the time until the next thought.
  if (!f || !upfield(f) || deep) {
    p->scratch[2] = -1;
    aim(p, px(p), wide(py(p)) + kYard, kSlow);
    return;
  }
  const std::int64_t tx = hookslide(p, f, px(f), wide(py(p)) - py(f) > 5 * wide(kYard));
  // Negative while the receiver is still shallower. The speed rises as he closes in: slow beyond 6
  // yards, jog beyond 4, fast beyond a quarter yard, then full.
  const std::int64_t d = wide(py(f)) - py(p);
  if (d < -6 * wide(kYard))
    aim(p, tx, wide(py(p)) + kYard, kSlow);
  else if (d < -4 * wide(kYard))
    aim(p, tx, wide(py(p)) + kYard, kJog);
  else if (d < -UNITS(4))
    aim(p, tx, wide(py(p)) + kYard, kFast);
  else if (d < UNITS(8))
    aim(p, tx, wide(py(p)) + 4 * wide(kYard), kFull);
  else
    aim(p, tx, wide(py(f)) - kYard, kFull);
}

void zone45(FieldPlayer* p) {
  const AiCommand& c = p->queue[0];
  FieldPlayer* w = copyreceiver(c.arg1 - 1);
  const CoverageZone z = AI_zonerect(p, c.arg2);
  // s points outward. A zone that doesn't touch the left edge counts as a right one, in the same
  // way as in outermost.
  const int s = zoneside(z) < 0 ? -1 : 1;
  const std::int64_t line = scrimmagey;
  std::int64_t tx, ty;
  std::int32_t speed;
  // While the watched receiver is near the line and not pass blocking, the defender keeps his own
  // depth and follows him sideways, half a yard outside.
  if (w && wide(py(w)) < line + kYard && AI_running(w) != CMD_PASSPRO) {
    tx = wide(px(w)) + aheadx(w, 4 * kYard) + s * wide(UNITS(8));
    ty = py(p);
    speed = kJog;
  } else {
    FieldPlayer* in[5];
    const int n = AI_receiversinzone(z, in);
    FieldPlayer* f = outermost(z, in, n);
    if (f && f == w) {
      tx = wide(px(w)) + s * wide(kYard);
      ty = std::max<std::int64_t>(std::min<std::int64_t>(py(w), line + 8 * wide(kYard)), py(p));
      speed = kFast;
    } else if (f) {
      // scratch[2] starts at 1 and means the receiver is still being awaited. Once it is 0, the
      // defender runs with him a yard inside, and it isn't set again during this command.
      if (p->scratch[2] == 1 && py(f) < py(p)) {
        tx = px(f);
        ty = wide(py(f)) + UNITS(4);
        speed = kJog;
        const std::int64_t dx = std::abs(wide(px(f)) - px(p));
        const std::int64_t e = wide(py(f)) - py(p) + UNITS(4);
        std::int64_t ratio = 0;  // 16.16
        // Compares the depth gap with the sideways gap. With e -96 and dx 32 the ratio is 2.0 and
        // he keeps waiting; with e -32 and dx 96 it is -2.0, below the bar of about 0.25 for equal
        // speeds, and he starts to run. The test before it also prevents a division by zero.
        if (std::abs(e + dx) > UNITS(2)) ratio = (e - dx) * 65536 / (e + dx);
        const std::int64_t bar = ((wide(f->speed) - p->speed + 255) / 2) * 128;
        if (ratio < bar) p->scratch[2] = 0;
      } else if (p->scratch[2] == 1) {
        tx = wide(px(f)) - s * wide(kYard);
        ty = wide(py(f)) + kYard;
        speed = kFast;
        p->scratch[2] = 0;
      } else {
        tx = wide(px(f)) - s * wide(kYard);
        ty = py(f);
        speed = kFast;
      }
    } else {
      tx = c.arg2 == 9 ? wide(z.rightx) - 4 * wide(kYard) : wide(coveragezones[10].leftx) + 4 * wide(kYard);
      ty = line + 6 * wide(kYard);
      speed = kSlow;
    }
  }
  aim(p, tx, std::min<std::int64_t>(ty, UNITS(800)), speed);
}

void zone46(FieldPlayer* p) {
  const AiCommand& c = p->queue[0];
  FieldPlayer* w = copyreceiver(c.arg1 - 1);
  const CoverageZone z = AI_zonerect(p, c.arg2);
  const int s = zoneside(z) < 0 ? -1 : 1;
  const std::int64_t line = scrimmagey;
  // For the first 60 ticks he reads the watched receiver's velocity; after that he reacts to
  // whoever is in the zone.
  if (p->scratch[0] < 60) {
    const std::int32_t vx = w ? vel(w).vx : 0, vy = w ? vel(w).vy : 0;
    const bool inward = s < 0 ? vx >= 0 : vx < 0;
    if (inward) {
      aim(p, px(p), wide(py(p)) + 5 * wide(kYard), kSlow);
    } else if (vy <= 0) {
      aim(p, wide(px(p)) + 4 * wide(kYard), wide(py(p)) + 5 * wide(kYard), kSlow);
    } else {
      const Vector v{vx, vy};
      const int h = VEC_angle(&v);
      // For a receiver breaking outward and upfield. On the left a heading of 3584 (45 degrees
      // left) gives 170, about 15 degrees to the other side; on the right 512 gives 342, two
      // thirds of the receiver's own angle.
      p->scratch[3] = s < 0 ? (4095 - h) / 3 : h - h / 3;
      p->scratch[4] = kSlow;
      return;
    }
    return;
  }
  FieldPlayer* in[5];
  const int n = AI_receiversinzone(z, in);
  FieldPlayer* f = outermost(z, in, n);
  std::int64_t tx, ty;
  std::int32_t speed = kSlow;
  if (!f) {
    tx = c.arg2 == 11 ? wide(z.rightx) - 4 * wide(kYard) : wide(z.leftx) + 4 * wide(kYard);
    ty = line + 5 * wide(kYard);
  } else {
    if (n == 1) {
      tx = wide(px(f)) + aheadx(f, UNITS(24)) - s * wide(UNITS(40));
      ty = wide(py(f)) < line + 5 * wide(kYard) ? line + 5 * wide(kYard) : wide(py(f)) - kYard;
      ty = std::min<std::int64_t>(ty, line + 10 * wide(kYard));
    } else {
      bydepth(in, n);
      // Stands 2 yards inside the outermost receiver, midway in depth between him and the deepest,
      // held to 4-7 yards past the line: depths of 2 and 16 yards give 9, cut to 7.
      tx = wide(px(f)) - s * 2 * wide(kYard);
      ty = std::clamp<std::int64_t>((wide(py(f)) + py(in[0])) / 2, line + 4 * wide(kYard), line + 7 * wide(kYard));
    }
    // One below kFull is deliberate in effect: zonemove turns him around only at exactly kFull, so
    // he keeps facing the line at practically top speed.
    speed = FIX_octlength(clamp32(tx - px(p)), clamp32(ty - py(p))) <= 3 * kYard ? kFast : kFull - 1;
  }
  aim(p, tx, std::min<std::int64_t>(ty, UNITS(864)), speed);
}

void zonerule(FieldPlayer* p) {
  switch (p->queue[0].id) {
    case CMD_ZONE: zone43(p); break;
    case CMD_HOOKZONE: zone44(p); break;
    case CMD_SHORTZONE: zone45(p); break;
    default: zone46(p); break;
  }
}

// Whether a zone defender goes for the ball in the air, and with what.
bool playsball(FieldPlayer* p, int id, int* arg1) {
  // Runs from 8 at awareness 0 to 15 at 255, and the rolls below are measured against it. A
  // refusal isn't final: the test is made again at the next thought.
  const int bonus = p->awareness / 32 + 8;
  const bool falling = ballobject && OBJ_motion(ballobject).vz < 0;
  const FieldPlayer* target = live(passreceiver);
  if (id == CMD_ZONE) {
    // An x of 0x7FFFFFFF marks that there is no landing spot, so it is tested before y is used.
    const bool deeper = landingspot.x != 0x7FFFFFFF && landingspot.y > py(p);
    if (!(static_cast<int>(SYS_randrange(12)) <= bonus || deeper)) return false;
    const std::int64_t a = wide(px(p)) - landingspot.x, b = wide(AI_ballx()) - landingspot.x;
    *arg1 = (a < 0) == (b < 0) ? 4 : (SYS_randrange(100) < 50 ? 4 : 2);
    return true;
  }
  if (id == CMD_HOOKZONE) {
    bool go = !target;
    if (target) {
      // Near the target he goes on a roll; farther off he waits until the ball is falling.
      if (std::abs(wide(px(target)) - px(p)) <= 8 * wide(kYard) && std::abs(wide(py(target)) - py(p)) <= 6 * wide(kYard))
        go = static_cast<int>(SYS_randrange(18)) <= bonus;
      else
        go = falling;
    }
    if (!go) return false;
    *arg1 = SYS_randrange(100) < 50 ? 1 : 0;
    return true;
  }
  // Without a target he goes at once; with one 12 yards or more away across the field he stays. In
  // between, a ball landing more than 8 yards to the side of the scrimmage spot gets the much
  // better roll.
  bool go = !target;
  if (target && std::abs(wide(px(target)) - px(p)) < 12 * wide(kYard)) {
    if (landingspot.x != 0x7FFFFFFF && std::abs(wide(landingspot.x) - scrimmagex) > 8 * wide(kYard))
      go = static_cast<int>(SYS_randrange(16)) <= bonus;
    else
      go = static_cast<int>(SYS_randrange(100)) <= bonus || falling;
  }
  if (!go) return false;
  *arg1 = SYS_randrange(100) < 70 ? 1 : 0;
  return true;
}

void zonemove(FieldPlayer* p) {
  const int h = p->scratch[3];
  // ZONE_start leaves -1 here, so he isn't moved until the first thought has chosen a heading.
  if (h < 0) return;
  const std::int32_t speed = p->scratch[4];
  PLYR_runturn(p, h, speed == kFull ? h : 2047, speed);
}

}  // namespace

int AI_jamcheck(FieldPlayer* d, int slot, int chance, int side) {
  if (playai.resorttimer != 0) return 0;
  if (static_cast<int>(SYS_randrange(100)) >= chance) return 0;
  const FieldPlayer* r = PLYR_get(offenseteam, slot);
  if (!r) return 0;
  const int b = ratingsum(r) - ratingsum(d);
  // A receiver with much better ratings may be left alone. An edge of 240 gives 15 and rules the
  // jam out; an edge of 160 gives 10, so the awareness roll has to add 5, which more aware
  // defenders reach more often.
  if (b > 0 && std::min(b, 255) / 16 + static_cast<int>(SYS_randrange(d->awareness / 18)) >= 15) return 0;
  const AiCommand jam{CMD_JAM, static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(side), 0};
  // Callers must return without their own set-up after a 1, because the jam uses the same scratch
  // slots.
  AI_insertcommand(d, &jam);
  return 1;
}

CoverageZone AI_zonerect(const FieldPlayer* p, int zone) {
  // A number outside the table falls back to the personal zone, which is built from scratch[1];
  // that slot must hold the drop x before this is called.
  if (zone >= 0 && zone < ZONE_COUNT) return coveragezones[zone];
  if (zone != ZONE_PERSONAL) errorf("AI_zonerect - zone %d of player %d/%d taken as his own zone\n", zone, p->team, p->slot);
  return personalzone(p);
}

int AI_receiversinzone(const CoverageZone& z, FieldPlayer** out) {
  int n = 0;
  const int count = std::min<int>(eligiblereceivers.count, 5);
  // The flags are shared by all defenders and rewritten on each call, so they describe the last
  // zone asked about. They follow the eligible list's order, not slots; out needs room for 5.
  for (int i = 0; i < 5; i++) playai.inzone[i] = 0;
  for (int i = 0; i < count; i++) {
    FieldPlayer* r = live(PLYR_get(offenseteam, eligiblereceivers.slots[i]));
    if (!inside(z, r)) continue;
    playai.inzone[i] = 1;
    out[n++] = r;
  }
  return n;
}

// ---- 25: man coverage --------------------------------------------------------------

FieldPlayer* AI_matcheddefender(const FieldPlayer* r) {
  if (!r || !r->model || r->team > 1) return nullptr;
  FieldPlayer* best = nullptr;
  std::int32_t bestd = 0;
  bool bestman = false;
  for (int slot = 0; slot < 11; slot++) {
    FieldPlayer* d = live(PLYR_get(r->team ^ 1, slot));
    if (!d || d->bodybottom == 0) continue;
    const std::int32_t dist = FIX_octlength(px(d) - px(r), py(d) - py(r));
    if (dist > UNITS(48)) continue;
    const bool man = AI_running(d) == CMD_MANCOVER && covered(d) == r;
    // A defender in man coverage of this receiver beats a nearer one who isn't: 2 yards away in
    // man wins over 1 yard away in a zone. Distance decides among equals.
    if (!best || (man && !bestman) || (man == bestman && dist < bestd)) {
      best = d;
      bestd = dist;
      bestman = man;
    }
  }
  return best;
}

int MAN_start(FieldPlayer* p) {
  if (whistled(p)) return 0;
  if (p->flags & PL_STEERED) return 0;
  const AiCommand& c = p->queue[0];
  const FieldPlayer* r = c.arg1 ? live(AI_receiver(c.arg1)) : nullptr;
  const int pos = p->position & 63;
  if (c.arg1 >= 1 && c.arg1 <= 5) {
    const int slot = playai.receivercopy[c.arg1 - 1];
    const FieldPlayer* jr = live(PLYR_get(offenseteam, slot));
    if (jr && (pos == 17 || pos == 18) && (jr->position & 63) == 3) {
      if (AI_jamcheck(p, slot, twozones() ? 80 : 60, 1)) return 0;
    } else if (jr && pos >= 13 && pos <= 16 && (jr->position & 63) == 4) {
      // The chance of 100 below passes the percentage roll, leaving the ratings and the resort
      // timer to prevent the jam. The side is 1 for a receiver right of the ball, and bit 0 of
      // arg2 swaps it.
      int side = px(jr) >= AI_ballx() ? 1 : 0;
      if (c.arg2 & 1) side ^= 1;
      if (AI_jamcheck(p, slot, 100, side)) return 0;
    }
  }
  // Slots for man coverage: 0 ticks since the start, 1 technique running, 2 its number, 3 heading,
  // 4 receiver reference or -1, 5 thinking countdown, 6 speed. The zero countdown makes him think
  // on the first tick that passes time.
  p->scratch[1] = 1;
  p->scratch[3] = -1;
  p->scratch[6] = 0;
  p->scratch[5] = 0;
  p->scratch[0] = 0;
  p->scratch[2] = c.arg3;
  if (c.arg3 > 5) {
    errorf("MAN_start - technique %d of player %d/%d runs as 5\n", c.arg3, p->team, p->slot);
    p->scratch[2] = 5;
  }
  p->scratch[4] = r ? PLYR_ref(r) : -1;
  return 0;
}

int MAN_tick(FieldPlayer* p) {
  if (!p->model || (p->flags & PL_STEERED)) return 0;
  if (whistled(p)) return 1;
  if (p->flags2 & C2_BITING) {
    AI_bite(p);
    return 0;
  }
  const AiCommand c = p->queue[0];
  p->scratch[0] += ft();
  p->scratch[5] -= ft();
  if (p->scratch[5] < 0) {
    // Aware players think more often: at awareness 128 the wait is 3 ticks plus a roll out of 7.
    p->scratch[5] = (7 - p->awareness / 32) + static_cast<int>(SYS_randrange(15 - p->awareness / 16));
    if (ballstate == BS_KICKOFF && (p->flags & PL_OFFENSE) && p != ballcarrier) {
      give(p, CMD_BLOCKCARRIER, 0);
      return 1;
    }
    int code = AI_defensesituation(p);
    if (ballstate == BS_PASS && (!covered(p) || (p->position & 63) == 19)) code = 5;
    if (code == 5) {
      // He goes for the ball without a roll if the pass is to his own man. Otherwise the chance
      // per thought is small, 5 to 12 in 140 depending on awareness.
      if ((passreceiver && covered(p) == passreceiver) || static_cast<int>(SYS_randrange(140)) < p->awareness / 32 + 5) {
        int arg1;
        if (p->slot == playai.yorder[0])
          arg1 = SYS_randrange(100) < 30 ? 2 : 0;
        else
          arg1 = SYS_randrange(100) < 70 ? 4 : 1;
        give(p, CMD_PLAYBALL, arg1);
        return 1;
      }
    } else if (code == 4 || code == 6 || code == 7) {
      // Once the play is past the line he pursues at once; before that only about one thought in
      // six does, which spreads out the defenders' reactions.
      if ((playflags & PF_PASTLINE) || SYS_randrange(64) < 11) {
        give(p, CMD_PURSUE, 0);
        return 1;
      }
    }
    if (!covered(p)) {
      help(p);
    } else if ((playflags & PF_PASSPLAY) && p->scratch[0] < 45 && (c.arg1 == 3 || c.arg1 == 4)) {
      const int job = AI_running(covered(p));
      if (job == CMD_ROUTEBLOCK || job == CMD_BLOCKCARRIER || job == CMD_PASSPRO) {
        const int pos = p->position & 63;
        if (pos == 13 || pos == 16) {
          give(p, CMD_PURSUE, 0);
          return 1;
        }
        if (pos == 19 || pos == 20) {
          // Lets go of a receiver who stayed to block. Technique 5 ends in this same thought, so
          // the next tick finds no receiver and calls help.
          p->scratch[1] = 1;
          p->scratch[2] = 5;
          p->scratch[4] = -1;
        }
      }
    }
    if (p->scratch[1] == 1) {
      p->scratch[1] = technique(p, p->scratch[2]);
      // A finished technique clears the countdown, so shadowing begins on the next tick. Until
      // then mancovermove uses the last stored heading.
      if (p->scratch[1] == 0) p->scratch[5] = 0;
    } else {
      p->scratch[6] = kFull;
      shadow(p);
    }
  }
  mancovermove(p);
  return 0;
}

// ---- 28: mirror the carrier ---------------------------------------------------------------

int MIRROR_tick(FieldPlayer* p) {
  if (!p->model || (p->flags & PL_STEERED)) return 0;
  if (whistled(p)) return 1;
  if (p->flags2 & C2_BITING) {
    AI_bite(p);
    return 0;
  }
  const FieldPlayer* c = live(ballcarrier);
  if (!c) return 0;
  const std::int32_t vx = vel(c).vx;
  // Runs sideways only when the carrier is moving away on the side he is already on. A carrier
  // coming toward the defender brings no new run order.
  if (vx < 0 && px(c) < px(p))
    PLYR_run(p, 3072, 0);
  else if (vx > 0 && px(c) >= px(p))
    PLYR_run(p, 1024, 0);
  return 0;
}

// ---- 43-46: zones ------------------------------------------------------------------------------

int ZONE_start(FieldPlayer* p) {
  if (p->flags & PL_STEERED) return 0;
  const AiCommand& c = p->queue[0];
  if (c.id == CMD_SHORTZONE && ((p->position & 63) == 17 || (p->position & 63) == 18) && c.arg1 >= 1 && c.arg1 <= 5) {
    if (AI_jamcheck(p, playai.receivercopy[c.arg1 - 1], 80, 0)) return 0;
  }
  p->scratch[0] = p->scratch[4] = p->scratch[5] = 0;
  p->scratch[3] = -1;
  // A deep zone given the personal zone centres it on his own spot.
  p->scratch[1] = p->model ? px(p) : 0;
  if (c.id == CMD_SHORTZONE) p->scratch[2] = 1;
  if (c.id == CMD_HOOKZONE && p->model) {
    Vector v;
    // arg2 is the drop direction in steps of 32: a value of 32 makes 1024, a drop 5 yards toward
    // larger x. That x becomes the centre of the personal zone.
    VEC_fromangle(c.arg2 * 32, &v, 5 * kYard);
    p->scratch[1] = FIX_wrapadd(px(p), v.x);
    p->scratch[2] = -1;
    p->scratch[6] = py(p);
  }
  return 0;
}

int ZONE_tick(FieldPlayer* p) {
  if (!p->model || (p->flags & PL_STEERED)) return 0;
  if (whistled(p)) return 1;
  if (p->flags2 & C2_BITING) {
    AI_bite(p);
    return 0;
  }
  const int id = p->queue[0].id;
  p->scratch[0] += ft();
  // Deep zones move before thinking and the others after it, so a deep defender follows a new
  // heading one tick later.
  if (id == CMD_ZONE) zonemove(p);
  p->scratch[5] -= ft();
  if (p->scratch[5] < 0) {
    // At awareness 95 this gives 10 ticks for a deep zone and 5 for the others; at 255 he thinks
    // on each tick that passes time.
    p->scratch[5] = (255 - p->awareness) / (id == CMD_ZONE ? 16 : 32);
    int code;
    if (id == CMD_ZONE) {
      code = AI_defensesituation(p);
      if (ballstate == BS_PASS && landingspot.x != 0x7FFFFFFF && landingspot.y > py(p)) code = 5;
    } else if ((id == CMD_SHORTZONE || id == CMD_FLATZONE) && ballstate == BS_PASS) {
      code = 5;
    } else {
      code = AI_defensesituation(p);
    }
    int arg1 = 0;
    if (code == 5 && playsball(p, id, &arg1)) {
      give(p, CMD_PLAYBALL, arg1);
      return 1;
    }
    if ((code == 4 || code == 6 || code == 7) &&
        ((playflags & PF_PASTLINE) || SYS_randrange(id == CMD_ZONE ? 64 : 36) < 11)) {
      give(p, CMD_PURSUE, 0);
      return 1;
    }
    zonerule(p);
  }
  if (id != CMD_ZONE) zonemove(p);
  return 0;
}

// ---- 60: jam at the line ------------------------------------------------------------------------

int JAM_start(FieldPlayer* p) {
  // Here slot 0 counts down the ticks of contact, 1 tells that contact was won and 2 adds up the
  // ticks of failed attempts.
  p->scratch[0] = p->scratch[1] = p->scratch[2] = 0;
  return 0;
}

int JAM_tick(FieldPlayer* p) {
  if (!p->model) return 0;
  if (whistled(p)) return 1;
  const AiCommand& c = p->queue[0];
  FieldPlayer* r = live(PLYR_get(offenseteam, c.arg1));
  if (!r) return 1;
  ObjMotion& rv = OBJ_motion(r->model);
  const int h = FIX_headingto(px(p), py(p), px(r), py(r));
  const bool jamming = p->scratch[1] != 0;
  // The jam is over once the receiver is a quarter yard past the defender, 4.5 yards past the line
  // or 4 yards off to the side. If he was being held, he leaves with a sixteenth of his velocity.
  if (wide(py(r)) > wide(py(p)) + UNITS(4) || wide(py(r)) > wide(scrimmagey) + UNITS(72) ||
      std::abs(wide(px(r)) - px(p)) > UNITS(64)) {
    if (jamming) {
      rv.vx /= 16;
      rv.vy /= 16;
    }
    return 1;
  }
  if (!jamming) {
    const Vector off{px(r) - px(p), py(r) - py(p)};
    const std::int32_t dist = VEC_length(&off);
    if (dist >= UNITS(20)) {
      // Ticks to lead the receiver by, in 16.16: at 40 units apart, half the distance over 285
      // times 256 comes to about 18 ticks of his velocity.
      const std::int64_t t = (wide(dist / 2) / 285) * 256;
      std::int64_t ax = wide(px(r)) + ((wide(rv.vx) * t) >> 16), ay = wide(py(r)) + ((wide(rv.vy) * t) >> 16);
      if (c.arg2 <= 1) {
        int dir = scrimmagex > px(p) ? -1 : 1;
        if (c.arg2 == 1) dir = -dir;
        ax += dir * wide(UNITS(4));
      }
      PLYR_runturn(p, FIX_headingto(px(p), py(p), clamp32(ax), clamp32(ay)), h, kFast);
      return 0;
    }
    const int d = std::clamp(ratingsum(r) - ratingsum(p), -255, 255);
    const int roll = static_cast<int>(SYS_randrange(100));
    // Even ratings win below 51, the strongest receiver brings it down to 25 and the weakest lifts
    // it to 76. A win holds him for 18 to 36 ticks, longer for a higher winning roll.
    if (roll < 76 - (d + 255) / 10) {
      p->scratch[1] = 1;
      rv.vx /= 8;
      rv.vy /= 8;
      p->scratch[0] = 18 + roll / 4;
    } else {
      // A lost roll is tried again on later ticks, until more than 10 ticks have been spent.
      p->scratch[2] += ft();
      if (p->scratch[2] > 10) return 1;
      PLYR_setanimrequest(p, 9);
      return 0;
    }
  } else {
    p->scratch[0] -= ft();
    if (p->scratch[0] <= 0) {
      rv.vx /= 16;
      rv.vy /= 16;
      return 1;
    }
    const Vector rvv{rv.vx, rv.vy};
    const std::int32_t speed = VEC_length(&rvv);
    // The direction from the receiver back to the defender. His velocity is turned to it, or 60
    // degrees to one side of it, at unchanged speed; for side 2 the turn with more sideways
    // movement is taken.
    const int b = (h + 2048) & 4095;
    const bool spotleft = scrimmagex <= px(p);
    int turn;
    switch (c.arg2) {
      case 0: turn = spotleft ? b - 682 : b + 682; break;
      case 1: turn = spotleft ? b + 682 : b - 682; break;
      case 2: turn = std::abs(FIXED_sin(b - 682)) > std::abs(FIXED_sin(b + 682)) ? b - 682 : b + 682; break;
      default: turn = b; break;
    }
    Vector nv;
    VEC_fromangle(turn & 4095, &nv, speed);
    rv.vx = nv.x;
    rv.vy = nv.y;
    if ((r->position & 63) != 4) {
      // Rolls once per elapsed tick, so the chance of a knockdown doesn't depend on how many ticks
      // a frame covers.
      for (int t = 0; t < ft(); t++) {
        if (SYS_randrange(200) != 0) continue;
        VEC_fromangle(h, &nv, 146037);
        rv.vx = nv.x;
        rv.vy = nv.y;
        PLYR_knockdown(r);
        break;
      }
    }
  }
  PLYR_setanimrequest(p, 9);
  PLYR_setfacing(p, h);
  return 0;
}

// The four zone commands share one pair of functions that branch on queue[0].id. Another id
// registered with them would run the zone46 rule, the default in zonerule.
void COVER_install() {
  AI_setbehaviour(CMD_MANCOVER, {MAN_start, MAN_tick, AI_nothing, AI_done, AI_nothing});
  AI_setbehaviour(CMD_MIRROR, {AI_nothing, MIRROR_tick, AI_nothing, AI_done, AI_nothing});
  for (int id : {CMD_ZONE, CMD_HOOKZONE, CMD_SHORTZONE, CMD_FLATZONE})
    AI_setbehaviour(id, {ZONE_start, ZONE_tick, AI_nothing, AI_done, AI_nothing});
  AI_setbehaviour(CMD_JAM, {JAM_start, JAM_tick, AI_nothing, AI_done, AI_nothing});
}
