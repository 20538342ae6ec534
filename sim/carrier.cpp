/*
 * Steers a ball carrier who is not PL_STEERED through the defense and carries out the moves spin,
 * hurdle, stiff arm, side-step, juke and dash. AI_sectormap scores the eight directions around a
 * player into the shared sectorscores and blockedsectors; the carrier's tick bends those scores,
 * turns them into a heading and may pick a move, so the map has to be built for the same player
 * just before it is read. A builder asks for a move by inserting a command. The routines
 * registered by CARRIER_install then run it: the start fills the player's scratch words, and the
 * tick counts them down and returns 1 when done.
 */
#include "sim/humancontrol.h"
#include "sim/carrier.h"


#include <algorithm>
#include <cstdlib>

#include "audio/aud.h"
#include "core/fixed.h"
#include "core/gameclock.h"
#include "core/random.h"
#include "sim/seams/defense_seam.h"
#include "core/seams/moves_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "render/3d/anim.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/blocking.h"
#include "sim/collision.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/kickers.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/playerupdate.h"
#include "sim/playscript.h"
#include "sim/routes.h"
#include "sim/running.h"
#include "sim/tracking.h"
#include "sim/vocab.h"
#include "sim/presentation.h"

// One score for each 512 of the 4096 heading units: sector 0 points to +y, 1 and 2 to the +x side,
// 6 and 7 to the -x side. Scores are zero or negative, and the lower the score, the more crowded
// the direction.
std::array<std::int16_t, 8> sectorscores{};
// Bit n stands for sector n. Only opponents can set bits here, because a teammate's distance is
// raised to 7 or more before the test for less than 3.
std::uint16_t blockedsectors = 0;
std::uint8_t jukecount = 0;

// Indexed by table, row and sector; AI_planheading adds the sector scores and takes the highest
// total. The carrier's tick uses row 0 by default, 1 near the +x sideline, 2 near the -x sideline,
// 3 once PF_PASTLINE is set and 4 after losing ground. With empty scores row 1 peaks at 8 in
// sector 7, which leads back infield.
const std::int8_t AI_sectorweights[3][5][8] = {
    {{3, 2, -18, -30, -40, -30, -18, 2},
     {4, -15, -20, -25, -30, -25, 4, 8},
     {4, 8, 4, -25, -30, -25, -20, -15},
     {5, 4, -44, -55, -70, -55, -44, 4},
     {5, 4, -10, -30, -40, -30, -10, 4}},
    {{3, 2, -18, -30, -40, -30, -18, 2},
     {4, -15, -20, -25, -30, -25, 4, 8},
     {4, 8, 4, -25, -30, -25, -20, -15},
     {5, 4, -44, -55, -70, -55, -44, 4},
     {5, 4, -10, -30, -40, -30, -10, 4}},
    {{3, 2, -18, -30, -40, -30, -18, 2},
     {4, -25, -30, -35, -40, -35, 4, 8},
     {4, 8, 4, -35, -40, -35, -30, -25},
     {5, 4, -44, -55, -70, -55, -44, 4},
     {8, 4, -8, -20, -30, -20, -8, 4}},
};

namespace {

constexpr std::uint32_t kCoachBit = 0x0020;  // the offense's coach decision
const CollisionBox kHurdleBox{0, 0, 5, 37, 8};

int ticks() { return static_cast<int>(frameticks); }
bool arcade() { return gamestyle == STYLE_ARCADE; }
std::int32_t whole(std::int32_t v) { return v >> 16; }
std::size_t sec(int n) { return static_cast<std::size_t>(n & 7); }
void lock(FieldPlayer* p) { p->model->flags |= DF_LOCKED; }
void unlock(FieldPlayer* p) { p->model->flags &= ~DF_LOCKED; }
bool ready(const FieldPlayer* p) { return p && p->model; }

int velheading(const FieldPlayer* p) {
  const ObjMotion& m = OBJ_motion(p->model);
  const Vector v{m.vx, m.vy};
  return VEC_angle(&v);
}

std::int32_t speedof(const FieldPlayer* p) {
  const ObjMotion& m = OBJ_motion(p->model);
  const Vector v{m.vx, m.vy};
  return VEC_length(&v);
}

void setvelocity(FieldPlayer* p, int heading, std::int32_t speed) {
  Vector v;
  VEC_fromangle(heading & 4095, &v, speed);
  ObjMotion& m = OBJ_motion(p->model);
  m.vx = v.x;
  m.vy = v.y;
}

// Packs a heading into a command's one-byte argument; the ticks multiply it by 16 again, so up to
// 15 units are lost. 1000 becomes 62 and comes back as 992.
std::uint8_t by16(int heading) { return static_cast<std::uint8_t>((heading & 4095) / 16); }

void insert(FieldPlayer* p, std::uint8_t id, int a1 = 0, int a2 = 0, int a3 = 0) {
  const AiCommand c{id, static_cast<std::uint8_t>(a1), static_cast<std::uint8_t>(a2), static_cast<std::uint8_t>(a3)};
  AI_insertcommand(p, &c);
}

int play(FieldPlayer* p, int id, int mirror = -1) {
  AnimRequest r;
  r.player = p;
  r.mirror = static_cast<std::int16_t>(mirror);
  return PLYR_playanim(p, id, &r);
}

// `SPD` lowered, kept at -140 or above as a signed value.
void lowerspeed(FieldPlayer* p, int by) { p->speed = static_cast<std::int16_t>(std::max(p->speed - by, -140)); }

// Agility above 178 passes without a random draw. Below that the chance grows with agility: 80 / 8
// + 15 means a draw under 25 passes.
bool agile(const FieldPlayer* p) {
  return p->agility > 178 || static_cast<int>(SYS_randrange(100)) < p->agility / 8 + 15;
}

// The cone is given as a full width and handed on halved, so 796 searches with 398. Callers must
// handle null, which means nobody was found.
FieldPlayer* nearestopponent(const FieldPlayer* p, int heading, int cone) {
  const Vector at{p->model->x, p->model->y};
  return PLYR_nearestincone(at, p->team ^ 1, 0, 11, heading & 4095, cone / 2);
}

// The heading from the player to the point in front of the opponent: his
// position moved along his facing by half their distance (taken as at most
// 5 yards).
int infrontof(const FieldPlayer* p, const FieldPlayer* o) {
  const DisplayObject* m = p->model;
  const DisplayObject* d = o->model;
  const Vector rel{FIX_wrapadd(d->x, -static_cast<std::int64_t>(m->x)), FIX_wrapadd(d->y, -static_cast<std::int64_t>(m->y))};
  // Capping the distance keeps the aimed point within 40 units of the opponent: at 100 units apart
  // it lies 40 ahead of him, at 30 apart only 15.
  const std::int32_t dist = std::min(VEC_length(&rel), UNITS(80));
  Vector ahead;
  VEC_fromangle(PLYR_getfacing(o), &ahead, dist / 2);
  return FIX_headingto(m->x, m->y, d->x + ahead.x, d->y + ahead.y);
}

// ---- The juke's packed words ------------------------------------------------------
int jukefake(const FieldPlayer* p) { return static_cast<std::int16_t>(static_cast<std::uint32_t>(p->scratch[1]) >> 16); }
int jukerun(const FieldPlayer* p) { return static_cast<std::int16_t>(p->scratch[1] & 0xFFFF); }
int jukereal(const FieldPlayer* p) { return static_cast<std::int16_t>(p->scratch[2] & 0xFFFF); }
int jukephaseword(const FieldPlayer* p) { return (p->scratch[2] >> 16) & 0xFF; }
int jukecountdown(const FieldPlayer* p) { return static_cast<std::int8_t>(static_cast<std::uint32_t>(p->scratch[2]) >> 24); }
// Bits 0-15 hold the real heading, 16-23 the phase and 24-31 the countdown. Heading 400, phase 1
// and countdown 30 pack to 0x1E010190. The countdown is read back as a signed byte, so it must
// stay at 127 or below.
void setjuke2(FieldPlayer* p, int real, int phase, int countdown) {
  p->scratch[2] = static_cast<std::int32_t>((static_cast<std::uint32_t>(real) & 0xFFFF) |
                                            ((static_cast<std::uint32_t>(phase) & 0xFF) << 16) |
                                            ((static_cast<std::uint32_t>(countdown) & 0xFF) << 24));
}

}  // namespace

// ---- The open-field map -----------------------------------------------------------------

void AI_sectormap(FieldPlayer* p) {
  // Clearing comes before the ready check, so a player without a model leaves an empty map and not
  // the previous player's.
  sectorscores.fill(0);
  blockedsectors = 0;
  if (!ready(p)) return;
  const DisplayObject* m = p->model;
  // A one-point lean that breaks ties toward the nearer sideline: at x below 0 the sector toward
  // +x loses a point. It also means that the scores of a ready player never add up to 0.
  sectorscores[m->x < 0 ? 1 : 7] -= 1;
  for (int team = 0; team < 2; team++) {
    for (int slot = 0; slot < 22; slot++) {
      const FieldPlayer* q = PLYR_get(team, slot);
      if (!q || !q->model) continue;
      const std::int32_t dx = whole(q->model->x) - whole(m->x);
      const std::int32_t dy = whole(q->model->y) - whole(m->y);
      // Distances become cells of 16 units, one yard. The window reaches 176 units ahead but only
      // 112 behind; anything outside becomes 100, which pushes n past the cut-off of 10.
      const std::int32_t e = (dx >= 128 || dx < -112) ? 100 : dx / 16;
      const std::int32_t g = (dy >= 176 || dy < -112) ? 100 : dy / 16;
      std::int32_t n = FIX_octlength(e, g);
      const Vector rel{dx, dy};
      const int o = VEC_octant(&rel) & 7;
      if (q == p) {
        n = 11;
      } else if (q->team != p->team) {
        // An opponent level or behind counts as four times as far: 2 cells behind gives 8 and
        // still scores, 3 gives 12 and is dropped. One ahead by more than 4 cells with freeticks
        // below 7 is moved 2 cells farther away.
        if (dy <= 0) n *= 4;
        else if (n > 4 && q->freeticks < 7) n += 2;
      } else {
        // A teammate matters only within 3 cells. He becomes 7 to 9, which costs his own sector 3
        // to 1 points and never spills into the neighbours.
        n = n < 3 ? n + 7 : 11;
      }
      if (n >= 10) continue;
      if (q->bodybottom != 0) {
        // An opponent counted at 3 cells takes 7 from his sector and 4 from each neighbour; from 7
        // cells on the neighbours are untouched. The + 7 is a step back by one, since sec wraps to
        // 0-7.
        sectorscores[sec(o)] = static_cast<std::int16_t>(sectorscores[sec(o)] + n - 10);
        if (n - 7 < 0) {
          sectorscores[sec(o + 1)] = static_cast<std::int16_t>(sectorscores[sec(o + 1)] + n - 7);
          sectorscores[sec(o + 7)] = static_cast<std::int16_t>(sectorscores[sec(o + 7)] + n - 7);
        }
      } else if (n < 3) {
        blockedsectors |= static_cast<std::uint16_t>((1u << o) | (1u << ((o + 1) & 7)) | (1u << ((o + 7) & 7)));
      }
    }
  }
}

// Rebuilds the shared map for this player, so scores held for another player are lost. The result
// is 0 for a player who is not ready, otherwise -1 or lower, falling as pressure grows.
int AI_pressuresum(FieldPlayer* p) {
  AI_sectormap(p);
  int sum = 0;
  for (const std::int16_t s : sectorscores) sum += s;
  return sum;
}

// ---- The command builders -----------------------------------------------------------------

void AI_spin(FieldPlayer* p) {
  if (!ready(p)) return;
  int side;
  // A heading with bit 2048 set lies on the -x side. Side 1 makes spintick drive toward facing +
  // 1024, which is +x for a player facing 0, so the spin leads away from the opponent. With nobody
  // in the cone the player's own facing decides.
  if (const FieldPlayer* d = nearestopponent(p, velheading(p), 796)) side = (infrontof(p, d) & 2048) ? 1 : 0;
  else side = PLYR_getfacing(p) >= 2048 ? 1 : 0;
  insert(p, CMD_SPIN, side);
}

void AI_diveforward(FieldPlayer* p) {
  if (ready(p)) insert(p, CMD_DIVE, by16(PLYR_getfacing(p)));
}

void AI_hurdle(FieldPlayer* p) {
  if (ready(p)) insert(p, CMD_HURDLE);
}

void AI_dodge(FieldPlayer* p) {
  if (!ready(p)) return;
  const FieldPlayer* d = nearestopponent(p, velheading(p), 910);
  bool near = false;
  if (d) {
    const Vector rel{FIX_wrapadd(d->model->x, -static_cast<std::int64_t>(p->model->x)),
                     FIX_wrapadd(d->model->y, -static_cast<std::int64_t>(p->model->y))};
    // Within 48 units, 3 yards, the stiff arm is chosen; farther away, or with nobody in the cone,
    // the dash.
    near = VEC_length(&rel) < UNITS(48);
  }
  insert(p, near ? CMD_STIFFARM : CMD_DASH, by16(PLYR_getfacing(p)));
}

// Despite the name, the command given is the dash. It keeps the facing of this moment as its
// heading until it ends.
void AI_dive(FieldPlayer* p) {
  if (ready(p)) insert(p, CMD_DASH, by16(PLYR_getfacing(p)));
}

int AI_endzonerun(FieldPlayer* p) {
  if (!ready(p)) return 0;
  DisplayObject* m = p->model;
  const int f = PLYR_getsector(p);
  // Applies only in the last 8 yards before y 800 and beyond the line of scrimmage. The checks
  // below also want a roughly upfield sector and no opponent within 112 units, 7 yards.
  if (m->y <= UNITS(672) || m->y >= UNITS(800) || m->y <= scrimmagey) return 0;
  if (f != 7 && f != 0 && f != 1) return 0;
  if (!(playflags & PF_PASTLINE)) return 0;
  for (int s = 0; s < 22; s++) {
    const FieldPlayer* o = PLYR_get(p->team ^ 1, s);
    if (o && o->model && FIX_octlength(o->model->x - m->x, o->model->y - m->y) < UNITS(112)) return 0;
  }
  // A steered player skips these checks. Any other needs impactblock above 180, sector 0 exactly
  // and a one-in-two draw, and is straightened before the command goes in.
  if (!(p->flags & PL_STEERED)) {
    if (p->impactblock <= 180 || f != 0 || SYS_randrange(2) != 0) return 0;
    ObjMotion& mo = OBJ_motion(m);
    // vy has to take its quarter of the sideways speed before vx is halved. With vx 8 and vy 20
    // the result is vx 4 and vy 22; the other order would add only 1.
    mo.vy += std::abs(mo.vx) / 4;
    mo.vx /= 2;
    PLYR_setfacing(p, velheading(p));
  }
  insert(p, CMD_CELEBRUN);
  return 1;
}

// A value of 0 leaves the choice of side to sidestart, which picks it from the sector map; 1 or 2
// fixes it.
void AI_sidestep(FieldPlayer* p, int value) {
  if (ready(p)) insert(p, CMD_SIDESTEP, value);
}

void AI_jump(FieldPlayer* p) {
  if (ready(p)) insert(p, CMD_ARMSUP);
}

void AI_playfake(FieldPlayer* p, int kind, int slot) {
  if (ready(p)) insert(p, CMD_FAKE, kind, slot);
}

void AI_catchorjump(FieldPlayer* p, int hold) {
  if (!ready(p)) return;
  if (ballstate != BS_PASS || !ballobject) {
    insert(p, CMD_ARMSUP);
    return;
  }
  DisplayObject* m = p->model;
  const ObjMotion& pm = OBJ_motion(m);
  const ObjMotion& bm = OBJ_motion(ballobject);
  const std::int32_t s = FIX_octlength(pm.vx, pm.vy);
  const Vector bv{bm.vx, bm.vy};
  // The floor of 256 keeps the division for t from dividing by zero when the ball has no ground
  // speed.
  const std::int64_t f = std::max<std::int64_t>(VEC_length(&bv), 256);
  const bool running = s >= 51112;
  std::int64_t rx = static_cast<std::int64_t>(m->x) - ballobject->x;
  std::int64_t ry = static_cast<std::int64_t>(m->y) - ballobject->y;
  const Vector rel0{static_cast<std::int32_t>(rx), static_cast<std::int32_t>(ry)};
  const std::int64_t dist = VEC_length(&rel0);
  // 16.16 ticks; a ball all but still in the air, far off, would make t so
  // large that t * t below overflows: held to 32767 ticks, which the fall
  // already puts far below anyone's reach.
  const std::int64_t t = std::min<std::int64_t>((dist << 16) / f, INT32_MAX);
  // The offset runs from the ball to the player. A running player is moved ahead by his own
  // velocity over t ticks; a standing one is taken to stay where he is.
  if (running) {
    rx += (static_cast<std::int64_t>(pm.vx) * t) >> 16;
    ry += (static_cast<std::int64_t>(pm.vy) * t) >> 16;
  }
  // Ball height after t ticks: its height now, plus the climb, less a fall of t * t / 2 times
  // 3328/65536. After 20 ticks the fall is 200 * 3328 / 65536, about 10 units.
  std::int64_t h = ((static_cast<std::int64_t>(bm.vz) * t) >> 16) + ballobject->z - ((((t * t) >> 16) / 2 * 3328) >> 16);
  // For a steered player with more than 24 ticks of flight left, a low result is replaced by 56
  // units. With hold set that selects the jump; when running without hold it selects height 3.
  if ((p->flags & PL_STEERED) && h < UNITS(40) && flightleft > 24) h = UNITS(56);
  const Vector rel{static_cast<std::int32_t>(rx), static_cast<std::int32_t>(ry)};
  const int relheading = VEC_angle(&rel);
  const int facing = PLYR_getfacing(p);
  static constexpr int kDirections[8] = {7, 6, 5, 4, 3, 2, 1, 0};
  // The 256 centres each of the eight slices on a multiple of 512. A ball straight ahead gives a
  // difference of 2048, since the offset points from ball to player: (2048 + 256) / 512 is 4,
  // direction 3. A ball from directly behind gives direction 7.
  const int direction = kDirections[((relheading - facing + 256) & 4095) / 512];
  const int flight = VEC_angle(&bv);
  // True when the ball is flying roughly at the player: within 60 degrees of its path, or 120 when
  // he runs, and no more than 64 units, 4 yards, from him.
  const bool inline_ = std::abs(FIX_turn(relheading, flight)) <= (running ? 1365 : 682) && VEC_length(&rel) <= UNITS(64);
  const bool offense = (p->flags & PL_OFFENSE) != 0;
  int height = 0, reach = running ? 2 : 1;
  bool jump = false;
  if (running) {
    if (h < UNITS(8)) {
      height = 1;
    } else if (h < UNITS(28)) {
      height = 0;
      // Close to a sideline and facing out over it, a runner in the ball's path gets reach 0 in
      // place of the running reach 2.
      if (inline_ && ((m->x < -UNITS(376) && facing > 2048) || (m->x > UNITS(376) && facing < 2048))) reach = 0;
    } else if (h >= UNITS(40) && hold) {
      jump = true;
    } else {
      height = 3;
      if (inline_) reach = 0;
    }
  } else if (h < UNITS(16)) {
    height = 1;
  } else if (h >= UNITS(36) && hold) {
    jump = true;
  } else if (offense && m->y < scrimmagey) {
    return;  // an offense player behind the line is given nothing
  } else {
    height = 0;
  }
  AnimRequest r;
  r.player = p;
  if (jump) {
    // A defender out of the ball's path still gets the arms-up command below, but no jump
    // animation. The lock is taken only when PLYR_playanim returns 0.
    if (offense || inline_) {
      r.words[0] = 2;
      r.words[1] = static_cast<std::int16_t>(reach);
      r.words[2] = static_cast<std::int16_t>(direction);
      if (PLYR_playanim(p, 4, &r) == 0) lock(p);
    }
    insert(p, CMD_ARMSUP);
    return;
  }
  r.words[0] = static_cast<std::int16_t>(height);
  r.words[1] = static_cast<std::int16_t>(reach);
  r.words[2] = static_cast<std::int16_t>(direction);
  PLYR_playanim(p, 4, &r);
  insert(p, CMD_CATCHSTANCE, height, reach);
}

void AI_juke(FieldPlayer* p) {
  if (!ready(p)) return;
  int arg;
  if (const FieldPlayer* d = nearestopponent(p, velheading(p), 585)) {
    arg = infrontof(p, d) / 16;
  } else {
    // With nobody in the cone a made-up heading a quarter turn away sets the side. Heading 0 gives
    // 64, then -64, stored as 192 or 3072 units, which makes jukestart cut to the higher headings.
    arg = velheading(p) / 16 + 64;
    if (arg <= 128) arg -= 128;
  }
  insert(p, CMD_JUKE, arg & 0xFF);
}

void AI_burstordive(FieldPlayer* p) {
  if (!ready(p)) return;
  bool near = false;
  if (ballcarrier && ballcarrier->model)
    near = FIX_octlength(ballcarrier->model->x - p->model->x, ballcarrier->model->y - p->model->y) < UNITS(24);
  // Only a player within 24 units of the ball carrier gets the burst; with no carrier the distance
  // is never measured and the dash is given.
  insert(p, near ? CMD_BURST : CMD_DASH, by16(PLYR_getfacing(p)));
}

void AI_faircatch(FieldPlayer* p) {
  if (!ready(p)) return;
  playflags |= PF_FAIRCATCH;
  p->flags &= ~PL_STEERED;
  ObjMotion& m = OBJ_motion(p->model);
  m.vx = m.vy = 0;
  PLYR_playanim(p, 13, nullptr);
  pres::FTXT_eventbanner(11, FTXT_BANNERTICKS);
}

// ---- The man in motion ------------------------------------------------------------------

namespace {

bool towardminusx(const FieldPlayer* p) {
  const int last = std::clamp<int>(p->queue[0].arg1, 0, 7);
  // The low 16 bits of a scratch word are a signed x along the motion path. Comparing the last
  // point with the first tells which way the whole path runs.
  return static_cast<std::int16_t>(p->scratch[last] & 0xFFFF) < static_cast<std::int16_t>(p->scratch[0] & 0xFFFF);
}

// The motion command numbered n (from 0) of his slot's script exists and
// may be stepped back to (its flags lack bit 2).
bool mayreturn(const FieldPlayer* p, int n) {
  if (n < 0) return false;
  std::uint8_t c[4] = {};
  if (AI_getplaycommand(offenseteam, p->slot, CMD_MOTION, n, c) < 0) return false;
  return !(c[3] & 0x04);
}

void motionstep(FieldPlayer* p, bool back) {
  if (!ready(p) || AI_running(p) != CMD_MOTION) return;
  flowflags2 |= 0x04;
  // A wish to go back means toward -x, so it follows the path only when the path itself runs
  // toward -x. All later choices use this flag and not the raw stick direction.
  const bool along = back == towardminusx(p);
  std::int32_t& reached = p->scratch[4];
  std::int32_t& aimed = p->scratch[5];
  // Equal words mean the man stands at a path point, and only the aimed point moves, by one.
  // Otherwise he is between two points and turns round by swapping them: reached 1 and aimed 2
  // become reached 2 and aimed 1.
  if (aimed == reached) {
    if (along) {
      // The first step off the starting point also moves every other offense player running the
      // motion command on by one point, except motionslot. Clearing motionfirststep makes this
      // happen once.
      if (reached == 0 && motionfirststep == 1) {
        motionfirststep = 0;
        for (int s = 0; s < 11; s++) {
          FieldPlayer* o = PLYR_get(offenseteam, s);
          if (!o || o == p || s == motionslot || AI_running(o) != CMD_MOTION) continue;
          o->scratch[5] += 1;
        }
        FieldPlayer* qb = PLYR_get(offenseteam, 0);
        if (qb && qb->animid == 45) PLYR_playanim(qb, 39, nullptr);
      }
      if (reached != p->queue[0].arg1) aimed += 1;
    } else if (reached != 0 && mayreturn(p, aimed - 1)) {
      aimed -= 1;
    }
  } else if (along) {
    if (reached > aimed) std::swap(reached, aimed);
  } else if (reached < aimed && mayreturn(p, aimed - 1)) {
    std::swap(reached, aimed);
  }
}

}  // namespace

void AI_reacttoreceiver(FieldPlayer* p, int slot) {
  if (!ready(p)) return;
  if ((p->controller & (CTL_HUMAN | CTL_NOTHUMAN)) == CTL_HUMAN) return;
  const int heading = UCTL_stickheading(PLYR_get(offenseteam, slot));
  if (heading < 0) return;
  // Sector 6 covers stick headings 2817 to 3328, toward -x, and sector 2 covers 769 to 1280,
  // toward +x. Other directions are ignored.
  const int sector = ((heading + 255) / 512) & 7;
  if (sector == 6) AI_motionback(p);
  else if (sector == 2) AI_motionforward(p);
}

void AI_motionback(FieldPlayer* p) { motionstep(p, true); }
void AI_motionforward(FieldPlayer* p) { motionstep(p, false); }

// ---- The hit reaction -------------------------------------------------------------------

void AI_carrierhit(FieldPlayer* p) {
  if (!ready(p)) return;
  // A hit reaction still playing is left alone, so repeated impacts do not restart it.
  if (p->animid == 57 && (p->model->flags & DF_BUSY)) return;
  const FieldPlayer* second = PLYR_get(defenseteam, playai.distorder[1]);
  bool far = true;
  if (second && second->model)
    far = FIX_octlength(second->model->x - p->model->x, second->model->y - p->model->y) > UNITS(48);
  // The locking reaction needs a hard hit, the second entry of distorder more than 48 units away
  // or absent, and an even draw. In the other cases animation 57 is only requested, with parameter
  // 1.
  if (p->impact > 30 && far && SYS_randrange(100) < 50) {
    if (play(p, 57) == 0) lock(p);
  } else if (AnimRequest* r = PLYR_setanimrequest(p, 57)) {
    r->parameter = 1;
  }
}

// ---- What the defense reads -----------------------------------------------------------

int AI_jukephase(const FieldPlayer* c) { return c && AI_running(c) == CMD_JUKE ? jukephaseword(c) : -1; }
// 0 is also a valid heading, so a caller has to check AI_jukephase for -1 to know whether a juke
// is running.
int AI_jukeheading(const FieldPlayer* c) { return c && AI_running(c) == CMD_JUKE ? jukefake(c) & 4095 : 0; }
// The running command must be checked first, because scratch[0] holds something else under other
// commands. During a spin the value is 0, 1 or 2.
int AI_spinphase(const FieldPlayer* c) { return c && AI_running(c) == CMD_SPIN ? c->scratch[0] : -1; }

// ---- 9: the ball carrier ----------------------------------------------------------------

namespace {

int carrierstart(FieldPlayer* p) {
  if (p->flags & PL_STEERED) return 0;
  // The argument counts steps of 32 units here, unlike the moves, which use 16. A planning
  // countdown of 0 makes the first tick that passes time plan at once, so this heading is soon
  // replaced.
  p->scratch[4] = (p->queue[0].arg1 * 32) & 4095;
  p->scratch[5] = 0;
  // Wait before special moves are tried: a breaktackle of 160 gives 20 - 10 = 10 ticks.
  // carriertick takes it down only on frames that plan, and does not refill it.
  p->scratch[3] = 20 - p->breaktackle / 16;
  p->scratch[0] = scrimmagey;
  return 0;
}

// Steps 9 and 10: the run play's bend toward the hole, the kick return.
void adjustscores(const FieldPlayer* p) {
  const DisplayObject* m = p->model;
  if ((playflags & PF_RUNPLAY) && !(playflags & PF_PASTLINE)) {
    // Taking points from straight ahead and from one side makes the other side win. Hole 0 pulls
    // toward -x until the carrier is 128 units past the ball spot, and hole 9 does the same toward
    // +x.
    if (holenumber == 0) {
      if (m->x > scrimmagex - UNITS(128)) {
        sectorscores[0] -= 2;
        sectorscores[1] -= 2;
      }
    } else if (holenumber == 9) {
      if (m->x < scrimmagex + UNITS(128)) {
        sectorscores[0] -= 2;
        sectorscores[7] -= 2;
      }
    } else {
      // Inside holes lie 28 units apart, with hole 4 at the ball spot; hole 6 is 56 units to the
      // +x side. Within 16 units of the hole the bend stops and the carrier is free to go
      // straight.
      const std::int64_t g = static_cast<std::int64_t>(scrimmagex) + UNITS(28) * (holenumber - 4) - m->x;
      if (std::abs(g) > UNITS(16)) {
        sectorscores[0] -= 2;
        sectorscores[g > 0 ? 7 : 1] -= 2;
      }
    }
  }
  if (down == -1) {
    const FieldPlayer* first = PLYR_get(defenseteam, playai.yorder[10]);
    if (first && first->model && first->model->y - m->y > UNITS(240)) {
      if ((KICK_playword(p->team) & 0x6000) == 0x6000) {
        // The return the receivers' play designed, or its mirror once the
        // kick went the other way.
        sectorscores[0] -= 3;
        if (playai.kickstate == 1) {
          if (m->x > UNITS(-208)) sectorscores[1] -= 2;
        } else if (m->x < UNITS(208)) {
          sectorscores[7] -= 2;
        }
      } else if (std::abs(m->x) > UNITS(48)) {
        // Without a designed return a runner more than 3 yards off the middle is bent back toward
        // it, by lowering the sector on his own side.
        sectorscores[0] -= 3;
        sectorscores[m->x < 0 ? 7 : 1] -= 2;
      }
    }
  }
}

}  // namespace

// Reads sectorscores as they stand, so AI_sectormap must have run for this player first. A missing
// model or a row outside 0-4 gives heading 0.
int AI_planheading(const FieldPlayer* p, int row) {
  if (!p || !p->model || row < 0 || row > 4) return 0;
  const int table = (playflags & kCoachBit) ? 2 : p->speed > 128 ? 0 : 1;
  int best = -60, bestsector = 0;
  // Counting down with >= lets the lower sector win a tie, so straight ahead beats sector 7 at
  // equal totals. If no total reaches -60, sector 0 stays chosen.
  for (int s = 7; s >= 0; s--) {
    const int value = AI_sectorweights[table][row][s] + sectorscores[sec(s)];
    if (value >= best) {
      best = value;
      bestsector = s;
    }
  }
  int heading = bestsector * 512;
  if (heading == 0 && (row == 0 || row == 3)) {
    // Straight ahead is tilted about 22 degrees toward the less crowded side. In an open field at
    // x below 0 the lean from AI_sectormap gives r -1 and l 0, so the heading becomes 3845.
    const int r = sectorscores[1] + sectorscores[2], l = sectorscores[6] + sectorscores[7];
    if (r > l) heading = 250;
    else if (r < l) heading = 3845;
  }
  const std::int32_t x = p->model->x;
  // Near the sidelines position overrides the scores: beyond 368 units the carrier runs straight
  // upfield, and beyond 384 he turns 250 units back infield.
  if (x < -UNITS(368)) heading = x < -UNITS(384) ? 250 : 0;
  if (x > UNITS(368)) heading = x > UNITS(384) ? 3845 : 0;
  return heading;
}

namespace {

// Step 14: a special move; true when a command was given (the tick ends).
bool specialmove(FieldPlayer* p) {
  DisplayObject* m = p->model;
  const int f = PLYR_getsector(p);
  // Tested before the other moves: an opponent marked in blockedsectors in the carrier's own
  // sector is hurdled without any random draw.
  if (blockedsectors & (1u << f)) {
    insert(p, CMD_HURDLE);
    return true;
  }
  const ObjMotion& mo = OBJ_motion(m);
  const bool moving = std::abs(mo.vx) > UNITS(3) / 2 || mo.vy > UNITS(3) / 2;
  // The spin wants contact, pressure in his own sector, real speed and a crowded sector at a right
  // angle to him. agile may draw a random number, so moving these tests changes the random
  // sequence.
  if (p->impact > 15 && sectorscores[sec(f)] != 0 && agile(p) && moving &&
      (sectorscores[sec(f + 2)] < -5 || sectorscores[sec(f + 6)] < -5)) {
    AI_spin(p);
    return true;
  }
  int sum = 0;
  for (std::int16_t s : sectorscores) sum += s;
  const int facing = PLYR_getfacing(p);
  if (sum == 0) {
    if (std::abs(FIX_turn(0, facing)) <= 682 && std::abs(m->x) < UNITS(336) && SYS_randrange(100) < 10) {
      insert(p, CMD_DASH, by16(facing));
      return true;
    }
  } else if (f == 7 || f == 0 || f == 1) {
    // A dive in the last 2 yards before y 800. One opponent counted 3 cells ahead gives -7 - 4 - 4
    // - 1 = -16, not enough; at 2 cells the sum is -19 and the carrier dives.
    if (mo.vy > UNITS(1) && !(playflags & kCoachBit) && m->y > UNITS(768) && sum < -16) {
      insert(p, CMD_DIVE, by16(facing));
      return true;
    }
    if (SYS_randrange(100) < 25 && std::abs(m->x) < UNITS(352)) {
      static constexpr int kScan[5] = {6, 7, 0, 1, 2};
      for (int s : kScan) {
        // The first crowded sector in scan order decides. If it lies at a right angle to him he
        // side-steps, otherwise he stiff-arms along the heading just planned.
        if (sectorscores[sec(s)] > -4) continue;
        const int side = ((s - f) & 7);
        if (side == 2 || side == 6) insert(p, CMD_SIDESTEP, 0);
        else insert(p, CMD_STIFFARM, by16(p->scratch[4]));
        return true;
      }
      if (sectorscores[0] == 0) {
        insert(p, CMD_DASH, by16(facing));
        return true;
      }
    }
    if (const FieldPlayer* d = nearestopponent(p, velheading(p), 585)) {
      if (agile(p) && FIX_octlength(d->model->x - m->x, d->model->y - m->y) < UNITS(44) && SYS_randrange(100) < 60) {
        // Facing and sideways speed are cleared first because AI_juke and jukestart work from the
        // direction of movement; this makes the juke start from straight upfield.
        PLYR_setfacing(p, 0);
        OBJ_motion(m).vx = 0;
        AI_juke(p);
        return true;
      }
    }
  }
  return AI_endzonerun(p) == 1;
}

int carriertick(FieldPlayer* p) {
  if (!ready(p)) return 1;
  if (p->impact != 0) {
    AI_carrierhit(p);
    if (offenseteam == 1) AUD_musicjump(9);
  }
  if (AI_afterwhistle()) {
    AI_towhistle(p);
    return 0;
  }
  // A player who no longer has the ball has this command replaced by the carrier-blocking one,
  // which is dispatched at once so that the frame is not lost.
  if (p != ballcarrier) {
    const AiCommand c{CMD_BLOCKCARRIER, 0, 0, 0};
    AI_putcommand(p, &c);
    AI_dispatch(p);
    return 0;
  }
  if (p->flags & PL_STEERED) return 0;
  DisplayObject* m = p->model;
  // More than a yard behind y -800. If a defender has come below y -320 the carrier stops and the
  // command ends with endzoneflag 50; otherwise the flag becomes 60 and he plays on, tested again
  // on later ticks.
  if (endzoneflag >= 0 && m->y <= -UNITS(816)) {
    bool close = false;
    for (int s = 0; s < 11; s++) {
      const FieldPlayer* d = PLYR_get(defenseteam, s);
      if (d && d->model && d->model->y < -UNITS(320)) close = true;
    }
    if (close) {
      endzoneflag = 50;
      OBJ_motion(m).vy = 0;
      return 1;
    }
    endzoneflag = 60;
  }
  p->scratch[5] -= ticks();
  if (p->scratch[5] < 0) {
    // Higher awareness plans more often. Awareness 0 gives 7 - 4 = 3 ticks until the next plan;
    // 224 gives 0 - 4 = -4, so the next tick plans again.
    p->scratch[5] = ((p->awareness >> 5) ^ 7) - 4;
    if (m->y > UNITS(800)) return 1;
    AI_sectormap(p);
    int row = (playflags & PF_PASTLINE) ? 3 : 0;
    if (m->x < -UNITS(336)) row = 2;
    else if (m->x > UNITS(336)) row = 1;
    // scratch[0] keeps the farthest y reached, starting at the line of scrimmage. Falling more
    // than 16 units behind it selects row 4, which overrides the sideline rows.
    p->scratch[0] = std::max(p->scratch[0], m->y);
    if (m->y < p->scratch[0] - UNITS(16)) row = 4;
    adjustscores(p);
    p->scratch[4] = AI_planheading(p, row);
    p->scratch[3] -= ticks();
    // A locked model is in the middle of a move, so no new one is started. When a command was
    // given the run below is skipped for this frame.
    if (p->scratch[3] < 0 && !(m->flags & DF_LOCKED) && specialmove(p)) return 0;
  }
  PLYR_run(p, p->scratch[4], 0);
  return 0;
}

// ---- 20: spin ---------------------------------------------------------------------------

int spinside(const FieldPlayer* p) { return p->queue[0].arg1 != 0 ? 1 : -1; }

int spinstart(FieldPlayer* p) {
  unlock(p);
  play(p, 53, p->queue[0].arg1 == 0 ? 1 : 0);
  ANIM_scaleduration(p->model, (arcade() ? 45875 : 32768) + p->agility * 128);
  lock(p);
  p->flags |= PL_INACTIVE;
  p->scratch[0] = 0;
  // The floor of 73018, about 1.1 units a tick, lets even a standing player move through the spin.
  // scratch[1] keeps this entry speed, and both later speeds are fractions of it.
  p->scratch[1] = std::max(speedof(p), 73018);
  p->scratch[2] = p->scratch[1];
  p->scratch[3] = PLYR_getfacing(p);
  return 0;
}

int spintick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  const int side = spinside(p);
  const int facing = PLYR_getfacing(p);
  const int b = (facing + side * 1024) & 4095;
  const std::int64_t entry = p->scratch[1];
  switch (p->scratch[0]) {
    case 0:
      if (m->flags & DF_MARK1) {
        // Sideways speed is 0.3 of the entry speed plus up to 0.45 by agility: agility 128 gives
        // about 0.52. The way out below uses 0.7 plus up to 0.3, so the same player leaves with
        // 0.85.
        p->scratch[2] = static_cast<std::int32_t>(entry * (19661 + 29491LL * p->agility / 256) >> 16);
        setvelocity(p, b, p->scratch[2]);
        p->scratch[0] = 1;
      }
      return 0;
    case 1:
      if (m->flags & DF_MARK2) {
        // The way out lies 341 units, 30 degrees, to the spin's side of the facing at the second
        // animation mark. It is stored because the facing then turns toward it.
        p->scratch[3] = (facing + side * 341) & 4095;
        p->scratch[2] = static_cast<std::int32_t>(entry * (45875 + 19661LL * p->agility / 256) >> 16);
        setvelocity(p, p->scratch[3], p->scratch[2]);
        p->scratch[0] = 2;
      } else {
        setvelocity(p, b, p->scratch[2]);
      }
      return 0;
    default:
      if (m->flags & DF_BUSY) {
        const int turn = FIX_turn(facing, p->scratch[3]);
        const int stepturn = 34 * ticks();
        // Turns at most 34 units a tick and only in the spin's direction, so it never overshoots.
        // The 341 units take 11 ticks if the animation lasts that long.
        if (turn * side > 0) PLYR_setfacing(p, (facing + side * std::min(std::abs(turn), stepturn)) & 4095);
        setvelocity(p, p->scratch[3], p->scratch[2]);
        return 0;
      }
      p->flags &= ~PL_INACTIVE;
      unlock(p);
      return 1;
  }
}

// ---- 21: hurdle -------------------------------------------------------------------------

int hurdlestart(FieldPlayer* p) {
  play(p, 26);
  lock(p);
  p->flags |= PL_INACTIVE;
  PLYR_run(p, PLYR_getfacing(p), 10922);
  PLYR_jump(p, arcade() ? -14982 : -34953);
  COLL_setbox(p->model, kHurdleBox);
  // Each hurdle costs 16 speed, and hurdletick does not give it back.
  lowerspeed(p, 16);
  return 0;
}

int hurdletick(FieldPlayer* p) {
  p->impact = static_cast<std::int16_t>(std::max(p->impact - ticks(), 0));
  // Landing ends the move. The inactive flag, the lock and the special collision box were all set
  // by hurdlestart and must all be undone here.
  if (p->model->z != 0) return 0;
  p->flags &= ~PL_INACTIVE;
  unlock(p);
  PLYR_playanim(p, 47, nullptr);
  COLL_setbox(p->model, PLYR_standardbox());
  return 1;
}

// ---- 24: stiff arm ----------------------------------------------------------------------

int stiffstart(FieldPlayer* p) {
  play(p, 33);
  lock(p);
  // Length in ticks: breaktackle 160 and strength 160 give 320 / 32 + 20 = 30.
  p->scratch[0] = ((p->breaktackle + p->strength) >> 5) + 20;
  return 0;
}

int stifftick(FieldPlayer* p) {
  PLYR_run(p, (p->queue[0].arg1 * 16) & 4095, 0);
  p->scratch[0] -= ticks();
  if (p->scratch[0] >= 0) return 0;
  unlock(p);
  PLYR_playanim(p, 47, nullptr);
  return 1;
}

// ---- 50: side-step ----------------------------------------------------------------------

int sidestart(FieldPlayer* p) {
  int side = p->queue[0].arg1;
  if (side == 0) {
    AI_sectormap(p);
    const int f = PLYR_getsector(p);
    const int right = sectorscores[sec(f + 1)] + sectorscores[sec(f + 2)] + sectorscores[sec(f + 3)];
    const int left = sectorscores[sec(f + 7)] + sectorscores[sec(f + 6)] + sectorscores[sec(f + 5)];
    // Lower means more crowded, so right -15 against left 0 gives side 2, and a tie gives 1. The
    // choice is written back into the command so that it lasts beyond the start.
    side = right < left ? 2 : 1;
    p->queue[0].arg1 = static_cast<std::uint8_t>(side);
  }
  play(p, 56, side == 1 ? 1 : 0);
  lock(p);
  p->flags |= PL_INACTIVE;
  p->scratch[0] = p->breaktackle / 16 + 20;
  return 0;
}

int sidetick(FieldPlayer* p) {
  PLYR_run(p, PLYR_getfacing(p), 0);
  p->scratch[0] -= ticks();
  if (p->scratch[0] >= 0) return 0;
  p->flags &= ~PL_INACTIVE;
  unlock(p);
  PLYR_playanim(p, 47, nullptr);
  return 1;
}

// ---- 57: juke ---------------------------------------------------------------------------

int jukestart(FieldPlayer* p) {
  if (p != ballcarrier) return 1;
  DisplayObject* m = p->model;
  auto backward = [](int h) { return h > 1024 && h < 3072; };
  int a = velheading(p);
  // An unsteered carrier moving backward jukes from his facing instead, and from 3072, straight
  // toward -x, if that points backward too.
  if (!(p->flags & PL_STEERED) && backward(a)) {
    a = PLYR_getfacing(p);
    if (backward(a)) a = 3072;
  }
  const std::int32_t v = speedof(p);
  int fake, real;
  bool mirrored;
  // The fake goes toward the opponent's side and the cut away from it. From heading 0 with him on
  // the +x side the fake is 273 and the real heading 3687. Beyond 360 units from the middle the
  // sideline decides instead, so the cut leads infield.
  if ((((p->queue[0].arg1 * 16 - a) & 4095) <= 2048 && m->x >= -UNITS(360)) || m->x >= UNITS(360)) {
    fake = (a + 273) & 4095;
    real = (fake - 682) & 4095;
    mirrored = false;
  } else {
    fake = (a - 273) & 4095;
    real = (fake + 682) & 4095;
    mirrored = true;
  }
  play(p, 29, mirrored ? 1 : 0);
  setvelocity(p, a, v);
  PLYR_setfacing(p, a);
  p->scratch[1] = static_cast<std::int32_t>((static_cast<std::uint32_t>(a) & 0xFFFF) | (static_cast<std::uint32_t>(fake) << 16));
  setjuke2(p, real, 0, 7);
  // Below agility 153 the cut is made with two thirds of the entry speed.
  p->scratch[0] = p->agility < 153 ? v * 2 / 3 : v;
  lock(p);
  jukecount++;
  return 0;
}

int juketick(FieldPlayer* p) {
  // The ball can be lost during the juke; the lock taken by jukestart has to be released on this
  // way out too.
  if (p != ballcarrier) {
    unlock(p);
    return 1;
  }
  const int a = jukerun(p) & 4095;
  const int phase = jukephaseword(p);
  const int left = jukecountdown(p) - ticks();
  if (phase == 0) {
    if (left >= 0) {
      setjuke2(p, jukereal(p), 0, left);
      // During the fake he moves along the fake heading but keeps facing the way he came in.
      // PLYR_setfacing follows PLYR_run so that the old facing is what remains.
      PLYR_run(p, jukefake(p) & 4095, 0);
      PLYR_setfacing(p, a);
      return 0;
    }
    setvelocity(p, jukereal(p), p->scratch[0]);
    PLYR_setfacing(p, a);
    setjuke2(p, jukereal(p), 1, 30);
    return 0;
  }
  if (left >= 0) {
    setjuke2(p, jukereal(p), 1, left);
    PLYR_run(p, jukereal(p) & 4095, 0);
    PLYR_setfacing(p, a);
    return 0;
  }
  // The body turns to the real heading only at the end, after up to 30 ticks of running along it
  // with the old facing.
  PLYR_setfacing(p, jukereal(p) & 4095);
  unlock(p);
  return 1;
}

// ---- 58: dash ---------------------------------------------------------------------------

int dashstart(FieldPlayer* p) {
  play(p, 52);
  lock(p);
  // Worked out before the boost is added, so the boost does not lengthen the dash: speed 160 and
  // acceleration 128 give 288 / 16 + 15 = 33 ticks.
  p->scratch[0] = ((p->speed + p->acceleration) >> 4) + 15;
  p->scratch[1] = arcade() ? 144 : 80;
  p->speed = static_cast<std::int16_t>(p->speed + p->scratch[1]);
  return 0;
}

int dashtick(FieldPlayer* p) {
  PLYR_run(p, (p->queue[0].arg1 * 16) & 4095, 0);
  p->scratch[0] -= ticks();
  if (p->scratch[0] >= 0) return 0;
  // Takes off the amount stored at the start, not a fresh look at the game style, so the boost is
  // removed exactly unless the floor of -140 steps in.
  lowerspeed(p, p->scratch[1]);
  unlock(p);
  PLYR_playanim(p, 47, nullptr);
  return 1;
}

}  // namespace

// Start and tick belong together as pairs: each tick reads scratch words and undoes locks and
// flags that its own start has set.
void CARRIER_install() {
  AI_setroutines(CMD_CARRIER, carrierstart, carriertick);
  AI_setroutines(CMD_SPIN, spinstart, spintick);
  AI_setroutines(CMD_HURDLE, hurdlestart, hurdletick);
  AI_setroutines(CMD_STIFFARM, stiffstart, stifftick);
  AI_setroutines(CMD_SIDESTEP, sidestart, sidetick);
  AI_setroutines(CMD_JUKE, jukestart, juketick);
  AI_setroutines(CMD_DASH, dashstart, dashtick);
}

void CARRIER_reset() {
  sectorscores.fill(0);
  blockedsectors = 0;
  // The map is rebuilt whenever the carrier plans, but the juke count only grows in jukestart, so
  // this is where it goes back to 0.
  jukecount = 0;
}
