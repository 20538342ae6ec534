/*
 * Keeps the defense's picture of a live play in one shared record, playai, and answers questions
 * from it. AI_sortreceivers sets the receiver order and restarts the two re-sort timers;
 * AI_resetplaystate then clears roles, draws the bias and runs a first AI_playtick, which does
 * nothing unless PF_LIVE is already set. Later ticks refresh zones, depth order and roles on
 * separate countdowns. Role assignment sorts the defenders first, because it picks men by their
 * place in those orders. AI_defensesituation reads the stored roles and orders, so its answer can
 * be as old as the last role pass.
 */
#include "sim/playai.h"

#include <algorithm>
#include <cstdlib>

#include "core/fixed.h"
#include "core/gameclock.h"
#include "core/random.h"
#include "core/safediv.h"
#include "sim/seams/defense_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/playeranim.h"
#include "sim/vocab.h"

PlayAiState playai;
CoverageZone coveragezones[ZONE_COUNT];

namespace {

int ft() { return static_cast<int>(frameticks); }

FieldPlayer* defender(int slot) { return PLYR_get(defenseteam, slot); }
FieldPlayer* attacker(int slot) { return PLYR_get(offenseteam, slot); }

// Position of an offense or defense slot; a slot nobody fills sorts as 0.
std::int32_t xof(FieldPlayer* p) { return p && p->model ? p->model->x : 0; }
std::int32_t yof(FieldPlayer* p) { return p && p->model ? p->model->y : 0; }

// A bubble sort (stable), greatest key first.
template <std::size_t N, typename Key>
void sortdesc(std::uint8_t (&order)[N], std::size_t first, std::size_t end, Key key) {
  std::stable_sort(order + first, order + end, [&](std::uint8_t a, std::uint8_t b) { return key(a) > key(b); });
}

void identity(std::uint8_t* order, int n) {
  for (int i = 0; i < n; i++) order[i] = static_cast<std::uint8_t>(i);
}

void setzone(int i, std::int32_t fary, std::int32_t neary, std::int32_t left, std::int32_t right) {
  coveragezones[i] = {UNITS(fary), UNITS(neary), UNITS(left), UNITS(right)};
}

bool back(int slot) { return AI_slotclass(slot) == 2 && defender(slot); }

// The two contain backs: the first class-2 defender from each end of the
// x order (none when the defense has no back on the field).
void containroles() {
  // Searches the x order from both ends. With a single back on the field both searches find him,
  // and the second assignment below decides his role: 5 when side is 0, 4 when it is 10.
  int a = -1, b = -1;
  for (int i = 0; i < 11 && a < 0; i++)
    if (back(playai.xorder[i])) a = playai.xorder[i];
  for (int i = 10; i >= 0 && b < 0; i--)
    if (back(playai.xorder[i])) b = playai.xorder[i];
  if (a < 0 || b < 0) return;
  playai.roles[a] = playai.side == 0 ? 4 : 5;
  playai.roles[b] = playai.side == 0 ? 5 : 4;
}

void clearroles() { std::fill(std::begin(playai.roles), std::end(playai.roles), 0); }

// Every defender more than 20 yards beyond y gets kick coverage.
void kickcoverbeyond(std::int32_t y) {
  for (int s = 0; s < 11; s++)
    if (static_cast<std::int64_t>(yof(defender(s))) > static_cast<std::int64_t>(y) + UNITS(320)) playai.roles[s] = 8;
}

// The reference point for kick coverage is the carrier if there is one. Without a carrier, down -1
// sends all eleven, and other downs measure from the landing spot, where x 0x7FFFFFFF means none
// is known and nobody gets a role.
void assignkickroles() {
  AI_sortdefenders();
  clearroles();
  playai.side = AI_ballx() < 0 ? 10 : 0;
  const FieldPlayer* c = ballcarrier;
  if (down == -1 || c) {
    if (c && c->model)
      kickcoverbeyond(c->model->y);
    else if (down == -1)
      std::fill(std::begin(playai.roles), std::end(playai.roles), 8);
  } else if (landingspot.x != 0x7FFFFFFF) {
    kickcoverbeyond(landingspot.y);
  }
  FieldPlayer* k = playai.kicker;
  // The kicker is raised to 9 only if the steps above gave him 8, so a kicker who is not far
  // enough beyond the carrier keeps role 0.
  if (down == -1 && k && k->team == defenseteam && k->slot < 11 && playai.roles[k->slot] == 8) playai.roles[k->slot] = 9;
}

void assignroles() {
  AI_sortdefenders();
  FieldPlayer* c = ballcarrier;
  if (!c || !c->model) {
    const std::int32_t vx = ballobject ? OBJ_motion(ballobject).vx : 0;
    playai.side = vx < 0 ? 10 : 0;
    clearroles();
    containroles();
    // Without a carrier only the contain backs and the linebackers get roles; linemen and the
    // remaining backs stay at 0.
    for (int s = 0; s < 11; s++)
      if (AI_slotclass(s) == 1 && playai.roles[s] == 0) playai.roles[s] = 6;
    return;
  }
  // yorder[2] is the third deepest defender, so this holds once the carrier is level with or past
  // everyone but the two deepest.
  if (yof(defender(playai.yorder[2])) <= c->model->y) {
    // The carrier is past the deep men: all but the two deepest hurry.
    playai.roletimer = 30;
    clearroles();
    for (int i = 2; i < 11; i++) playai.roles[playai.yorder[i]] = 9;
    // The order of these writes matters, since later ones win. The two deepest are cleared last,
    // so a deep man who is also third nearest ends with 0, not 7.
    playai.roles[playai.distorder[0]] = 0;
    playai.roles[playai.distorder[1]] = 0;
    playai.roles[playai.distorder[2]] = 7;
    playai.roles[playai.yorder[0]] = 0;
    playai.roles[playai.yorder[1]] = 0;
    return;
  }
  // Side changes only when the carrier is more than 3 yards (48 units) from the ball spot; inside
  // that band the earlier side stays, so small cuts do not swap the contain roles.
  const std::int64_t off = static_cast<std::int64_t>(c->model->x) - scrimmagex;
  if (off > UNITS(48)) playai.side = 0;
  if (off < -UNITS(48)) playai.side = 10;
  clearroles();
  containroles();
  // Hands out 1-3 by distance, skipping contain backs, who already have a role. The first
  // linebacker raises the threshold, so further linebackers are passed over. With contain on 4 and
  // 7 and the distance order 8, 0, 2, 5, 6, slot 0 gets 1, slot 5 gets 2 and slot 6 gets 3; slot 2
  // falls to role 6 below.
  int threshold = 0;
  int next = 1;
  for (int i = 0; i < 11 && next <= 3; i++) {
    const int s = playai.distorder[i];
    const int cls = AI_slotclass(s);
    if (cls <= threshold || playai.roles[s] != 0) continue;
    playai.roles[s] = static_cast<std::uint8_t>(next++);
    if (cls == 1) threshold = 1;
  }
  for (int s = 0; s < 11; s++)
    if (AI_slotclass(s) > 0 && playai.roles[s] == 0) playai.roles[s] = 6;
  for (int i = 10; i >= 0; i--)
    if (AI_slotclass(playai.distorder[i]) == 0) playai.roles[playai.distorder[i]] = 4;
}

// Command 25 among a defender's queued commands: the first one whose
// flags name a receiver.
const AiCommand* namedcoverage(const FieldPlayer* p) {
  for (const AiCommand& c : p->queue) {
    if (c.id == 0) break;
    if (c.id == CMD_MANCOVER && (c.arg2 & 0x08)) return &c;
  }
  return nullptr;
}

// Divides before scaling by 256, so the result is a whole number of steps and a length shorter
// than one step gives 0. A length of 10485760 (10 yards) at speed 113397 and scale 50 gives d =
// 22147, then 473, then 121088. A speed below 256 returns 0, which callers cannot tell from having
// arrived.
std::int32_t octdiv(std::int32_t length, std::int32_t speed, int scale) {
  if (speed / 256 == 0) return 0;
  const std::int32_t d = static_cast<std::int32_t>((static_cast<std::int64_t>(speed) * scale) / 256);
  if (d == 0) return length;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(length / d) * 256, INT32_MIN, INT32_MAX));
}

}  // namespace

int AI_slotclass(int slot) {
  switch (slot) {
    case 1: case 8: case 9: case 10: return 0;
    case 0: case 2: case 3: return 1;
    default: return 2;
  }
}

FieldPlayer* AI_receiver(int k) {
  if (k < 1 || k > 5) return nullptr;
  return attacker(playai.receivers[k - 1]);
}

std::int32_t AI_ballx() {
  if (ballcarrier && ballcarrier->model) return ballcarrier->model->x;
  return ballobject ? ballobject->x : scrimmagex;
}

std::int32_t AI_bally() {
  if (ballcarrier && ballcarrier->model) return ballcarrier->model->y;
  return ballobject ? ballobject->y : scrimmagey;
}

void AI_setzones() {
  const std::int32_t line = scrimmagey >> 16;
  // The zones shift by a third of the ball's x, and inner edges overlap by 32 units on each side.
  // With the ball at x 90, c is 30 and the halves run from -400 to 62 and from -2 to 400.
  const std::int32_t c = (AI_ballx() >> 16) / 3;
  int z = 0;
  for (int n = 2; n <= 4; n++) {
    const std::int32_t w = 800 / n;
    for (int k = 0; k < n; k++) {
      const std::int32_t left = k == 0 ? -400 : c - 400 + k * w - 32;
      const std::int32_t right = k == n - 1 ? 400 : c - 400 + (k + 1) * w + 32;
      setzone(z++, 960, line + 112, left, right);
    }
  }
  const bool goalline = line > 719;
  setzone(9, goalline ? 896 : line + 128, goalline ? line - 64 : line - 48, -400, c - 128);
  setzone(10, goalline ? 896 : line + 128, goalline ? line - 64 : line - 48, c + 128, 400);
  const bool deep = line > 671;
  setzone(11, deep ? 912 : line + 192, line - 112, -400, c - 128);
  setzone(12, deep ? 912 : line + 192, line - 112, c + 128, 400);
  playai.zonetimer = 12;
}

// Each sort starts again from slot order, so ties go to the lower slot whatever the previous order
// was. An empty slot counts as 0 in the x and y orders and can land in the middle, but goes last
// by distance.
void AI_sortdefenders() {
  identity(playai.xorder, 11);
  identity(playai.yorder, 11);
  identity(playai.distorder, 11);
  sortdesc(playai.xorder, 0, 11, [](int s) { return xof(defender(s)); });
  sortdesc(playai.yorder, 0, 11, [](int s) { return yof(defender(s)); });
  const std::int32_t bx = AI_ballx(), by = AI_bally();
  std::stable_sort(playai.distorder, playai.distorder + 11, [&](std::uint8_t a, std::uint8_t b) {
    auto d = [&](int s) {
      FieldPlayer* p = defender(s);
      return p && p->model ? FIX_octlength(p->model->x - bx, p->model->y - by) : INT32_MAX;
    };
    return d(a) < d(b);
  });
}

void AI_sortreceivers() {
  playai.resorttimer = 0;
  playai.lateresort = 0;
  // Without fivereceivers, positions 0 and 4 are not written here and keep what they held before;
  // only slots 3, 4 and 5 are ordered between them.
  if (playai.fivereceivers) {
    for (int i = 0; i < 5; i++) playai.receivers[i] = static_cast<std::uint8_t>(i + 1);
    sortdesc(playai.receivers, 0, 5, [](int s) { return xof(attacker(s)); });
  } else {
    playai.receivers[1] = 3;
    playai.receivers[2] = 4;
    playai.receivers[3] = 5;
    sortdesc(playai.receivers, 1, 4, [](int s) { return xof(attacker(s)); });
  }
  std::copy(std::begin(playai.receivers), std::end(playai.receivers), playai.receivercopy);
}

void AI_resortreceivers() {
  std::uint8_t before[5];
  std::copy(std::begin(playai.receivers), std::end(playai.receivers), before);
  // Sorts positions 1 to 3, but a defender assigned by name to receiver 2 or 4 freezes that
  // position, so his man keeps his number. Named coverage of receiver 2 leaves only positions 2
  // and 3 to be sorted.
  std::size_t first = 1, end = 4;
  for (int s = 0; s < 11; s++) {
    const FieldPlayer* d = defender(s);
    const AiCommand* c = d ? namedcoverage(d) : nullptr;
    if (!c) continue;
    if (c->arg1 == 2) first = 2;
    if (c->arg1 == 4) end = 3;
  }
  if (first < end) sortdesc(playai.receivers, first, end, [](int s) { return xof(attacker(s)); });
  for (int pos = 1; pos <= 3; pos++) {
    if (playai.receivers[pos] == before[pos]) continue;
    for (int s = 0; s < 11; s++) {
      FieldPlayer* d = defender(s);
      // Only a man coverage at the front of the queue is retargeted. The defender stays with the
      // receiver number, not the man: if receivers 2 and 3 cross, the two defenders swap men.
      if (d && d->queue[0].id == CMD_MANCOVER && d->queue[0].arg1 == pos + 1)
        d->scratch[4] = PLYR_ref(attacker(playai.receivers[pos]));
    }
  }
}

void AI_playtick() {
  if (!(playflags & PF_LIVE)) return;
  // The timer stops counting once it reaches 40, so the re-sort runs once per play; the test is >=
  // because a frame can add several ticks. The 150-tick timer works the same way.
  if (playai.resorttimer < 40) {
    playai.resorttimer = static_cast<std::int16_t>(playai.resorttimer + ft());
    if (playai.resorttimer >= 40) AI_resortreceivers();
  }
  if (playai.lateresort < 150) {
    playai.lateresort = static_cast<std::int16_t>(playai.lateresort + ft());
    if (playai.lateresort >= 150) sortdesc(playai.receivercopy, 0, 4, [](int s) { return xof(attacker(s)); });
  }
  playai.zonetimer = static_cast<std::int16_t>(playai.zonetimer - ft());
  if (playai.zonetimer < 0) AI_setzones();
  for (int i = 0; i < 5; i++) playai.depthorder[i] = static_cast<std::uint8_t>(i + 1);
  sortdesc(playai.depthorder, 0, 5, [](int s) { return yof(attacker(s)); });
  playai.roletimer = static_cast<std::int16_t>(playai.roletimer - ft());
  if (playai.roletimer >= 0) return;
  // Set before the assignment, because assignroles may replace it with 30.
  playai.roletimer = 10;
  if (playai.kickplay)
    assignkickroles();
  else
    assignroles();
}

void AI_resetplaystate() {
  identity(playai.xorder, 11);
  identity(playai.yorder, 11);
  identity(playai.distorder, 11);
  clearroles();
  playai.kickplay = (playflags & PF_KICKPLAY) ? 1 : 0;
  playai.side = scrimmagex <= 0 ? 10 : 0;
  playai.roletimer = 0;
  playai.bias = static_cast<std::uint8_t>((playflags & PF_HUMANOFFENSE) ? SYS_randrange(6) : 4 + SYS_randrange(10));
  AI_playtick();
}

int AI_defensesituation(const FieldPlayer* p) {
  const FieldPlayer* c = ballcarrier;
  if (!c || !c->model) {
    switch (ballstate) {
      case BS_PASS: return 5;
      case BS_TOSS: return (playflags & PF_PASTLINE) ? 7 : (playflags & PF_PASSPLAY) ? 2 : 0;
      case BS_KICKOFF: case BS_SNAP: return 0;
      default: return 7;
    }
  }
  if (playflags & PF_PASTLINE) return 7;
  // For slot 0 on offense the depth behind the line decides. At 3 yards or more back, he counts as
  // rolled out beyond 48 units from x 0. Closer to the line, code 3 needs a facing less than a
  // quarter turn from upfield: 500 gives 1523 and passes, 2048 gives 3071 and does not.
  if (c->slot == 0 && (c->flags & PL_OFFENSE)) {
    if (!(playflags & PF_PASSPLAY) && possessionticks > 10) return 7;
    if (static_cast<std::int64_t>(c->model->y) <= static_cast<std::int64_t>(scrimmagey) - UNITS(48))
      return std::abs(static_cast<std::int64_t>(c->model->x)) > UNITS(48) ? 1 : 0;
    return ((PLYR_getfacing(c) + 1023) & 4095) < 2047 ? 3 : 0;
  }
  if (playflags & PF_PASSPLAY) return 2;
  const int skill = ROSTER_teamskill(offenseteam);
  // Ticks of possession before this defender reacts to the run. The additions stack: offense skill
  // 1, bias 3 and role 5 give 43, so code 6 starts at tick 44, and 30 ticks later still if he is
  // one of the two deepest.
  int t = (skill == 0 ? 20 : skill == 2 ? 0 : 10) + playai.bias;
  if (p && p->slot < 11) {
    const int role = playai.roles[p->slot];
    if (p->slot == playai.yorder[0] || p->slot == playai.yorder[1]) t += 30;
    if (role == 5) t += 30;
    if (role == 6) t += 5;
    if (role == 4) t += 6;
  }
  return possessionticks > t ? 6 : 0;
}

std::int32_t AI_timetoreach(const FieldPlayer* p, const Vector* v) {
  const std::int32_t length = FIX_octlength(v->x, v->y);
  const std::int32_t s = p->speed * 128 + 113397;
  return octdiv(length, s, 50);
}

std::int32_t AI_balltimetotarget() {
  // Without a landing spot the answer is 4096, or 16 ticks. A ball with almost no horizontal speed
  // gives 0 instead, through octdiv.
  if (landingspot.x == 0x7FFFFFFF || !ballobject) return 4096;
  const std::int32_t l = FIX_octlength(landingspot.x - ballobject->x, landingspot.y - ballobject->y);
  const ObjMotion& m = OBJ_motion(ballobject);
  return octdiv(l, FIX_octlength(m.vx, m.vy), 60);
}

FieldPlayer* AI_playkicker() { return playai.kicker; }

FieldPlayer* AI_deepestreceiver() { return PLYR_get(offenseteam, playai.depthorder[0]); }

FieldPlayer* AI_pursuer() {
  if (!(playflags & PF_LIVE)) return nullptr;
  return defender(playai.distorder[0]);
}

int AI_whistlecheck(FieldPlayer* p) {
  if (playover == 0) return 0;
  AI_givecommand(p, CMD_AFTERWHISTLE, 0);
  return 1;
}

void AI_givecommand(FieldPlayer* p, int id, int arg1) {
  // Both values are cut to 8 bits, so ids and arguments must stay within 0-255.
  const AiCommand c{static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(arg1), 0, 0};
  AI_setcommand(p, &c);
}

void AI_resetplayai() {
  playai = PlayAiState{};
  for (CoverageZone& z : coveragezones) z = {};
}
