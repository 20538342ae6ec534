/*
 * Hands controller slots from one player to another and turns a press of the single button into a
 * move, a throw or a switch. The one-button functions ask pressed() first, then judge distances
 * and angles from the current positions: a carrier gets a move, a passer a throw command, and
 * players without the ball dive, catch or are swapped through UCTL_switchoffense or
 * UCTL_switchdefense, which both end in UCTL_switchclosest. Moves sent through withcooldown block
 * further presses until switchcool is back at 0. In icon mode the throw goes to onebuttontarget,
 * which UCTL_pickreceiver sets beforehand. Angles count 4096 to a full turn.
 */
#include "sim/switching.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/input/padwords.h"
#include "core/random.h"
#include "core/seams/humancontrol_seam.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "net/netgame.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/carrier.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/humancontrol.h"
#include "sim/playeranim.h"
#include "sim/vocab.h"
#include "sim/control.h"
#include "sim/lineup.h"
#include "sim/presentation.h"

// At 0 the next long-pass switch aims at the receiver, at 1 at the landing spot. A 1 left over
// from a long pass also decides the first switch on a later short one.
std::uint8_t switchtoggle = 0;

namespace {

constexpr std::int8_t kCooldown = 30;

bool humandriven(const FieldPlayer* p) { return (p->controller & (CTL_HUMAN | CTL_NOTHUMAN)) == CTL_HUMAN; }
bool active(const FieldPlayer* p) { return !(p->flags & PL_INACTIVE); }

Vector posof(const FieldPlayer* p) { return {p->model->x, p->model->y}; }
// Where the ball will be after one more tick of its present velocity. With no ball this is the
// field origin, a real point and not a marker, so callers cannot tell the two apart.
Vector ballahead() {
  if (!ballobject) return {0, 0};
  const ObjMotion& m = OBJ_motion(ballobject);
  return {FIX_wrapadd(ballobject->x, m.vx), FIX_wrapadd(ballobject->y, m.vy)};
}
Vector ballpos() { return ballobject ? Vector{ballobject->x, ballobject->y} : Vector{0, 0}; }
bool landingknown() { return landingspot.x != LANDING_NONE; }

// The subtraction wraps like the other fixed-point sums; the minus is taken in 64 bits because the
// lowest 32-bit value has no positive counterpart.
Vector diff(Vector to, Vector from) {
  return {FIX_wrapadd(to.x, -static_cast<std::int64_t>(from.x)), FIX_wrapadd(to.y, -static_cast<std::int64_t>(from.y))};
}
std::int32_t distance(Vector a, Vector b) {
  const Vector d = diff(a, b);
  return VEC_length(&d);
}
// Gives the size of an angle difference, 0 to 2048. Masking first makes negative input work: -100
// becomes 3996, which folds to 100.
int fold(int a) {
  a &= 4095;
  return a > 2048 ? 4096 - a : a;
}

int slotof(const FieldPlayer* p) { return p->controller & CTL_SLOTMASK; }

// A one-button decision needs the single button and a spent cool-down.
bool pressed(const FieldPlayer* p, std::uint32_t presses) {
  // Callers use p->model without a test of their own after this, so the null checks must stay in
  // front.
  return p && p->model && (presses & PAD_ONEBUTTON) && p->switchcool == 0;
}

// The cool-down is written after the move, so whatever the move leaves in switchcool is replaced.
// Moves called directly, such as AI_diveforward, get no cool-down from here.
void withcooldown(FieldPlayer* p, void (*move)(FieldPlayer*)) {
  move(p);
  p->switchcool = kCooldown;
}

void throwto(FieldPlayer* p, int slot) {
  const AiCommand c{CMD_THROW, static_cast<std::uint8_t>(slot), 0, 0};
  AI_setcommand(p, &c);
}

// Nobody carries the ball: dive for the pass or the loose ball, or switch to
// the team-mate nearer to it.
void withoutcarrier(FieldPlayer* p, void (*switcher)(int)) {
  const Vector me = posof(p);
  if (ballstate == BS_PASS) {
    // Nearness is judged from a point 16 units lower in y than the landing spot, and a player who
    // loses that test is switched away from before a dive is considered.
    const Vector spot{landingspot.x, landingspot.y - UNITS(16)};
    if (!UCTL_isnearest(p, spot)) {
      switcher(slotof(p));
      return;
    }
    if (flightleft > 24) {
      withcooldown(p, AI_dive);
      return;
    }
    const std::int32_t d1 = distance(me, landingspot);
    const std::int32_t d2 = distance(ballpos(), landingspot);
    const Vector tome = diff(me, landingspot), toball = diff(ballpos(), landingspot);
    // The angle at the landing spot between the player and the ball. Below 341 (about 30 degrees)
    // he stands on the ball's side, so being closer than the ball puts him in its path and he goes
    // for the catch. From 1707 (about 150 degrees) he is on the far side, where the forward dive
    // needs 64 units instead of 80. Headings of 100 and 4050 differ by -3950, which folds to 146:
    // the same side.
    const int g = fold(VEC_angle(&tome) - VEC_angle(&toball));
    if (g < 341) {
      if (d1 < d2) {
        AI_catchorjump(p, 1);
        return;
      }
      if (d1 < UNITS(80)) {
        AI_diveforward(p);
        return;
      }
    } else if (g >= 1707) {
      if (d1 < UNITS(64)) {
        AI_diveforward(p);
        return;
      }
    } else if (d1 < UNITS(80)) {
      AI_diveforward(p);
      return;
    }
    withcooldown(p, AI_dive);
    return;
  }
  const Vector ball = ballpos();
  if (distance(me, ball) <= UNITS(56)) {
    AI_diveforward(p);
  } else if (UCTL_isnearest(p, {ball.x, ball.y - UNITS(16)})) {
    withcooldown(p, AI_dive);
  } else {
    switcher(slotof(p));
  }
}

}  // namespace

int UCTL_canswitch() { return pres::CAM_getpreset() == 5 && (playflags & PF_LIVE) ? 0 : 1; }

void UCTL_switchoffense(int index) {
  if (index < 0 || index >= CTL_SLOTS || !UCTL_canswitch()) return;
  // With the camera locked on a player, the switch is refused only when neither the current nor
  // the previous ball state is a pass, so it stays open for one state after the pass ends.
  if (playercamera && pres::CAM_lockedonplayer() && down != -1 && ballstate != BS_PASS && prevballstate != BS_PASS) return;
  if (!(playflags & PF_HUMANOFFENSE)) return;
  if (const FieldPlayer* p = controlledplayers[index]) UCTL_switchclosest(index, p->team, 0);
}

void UCTL_switchdefense(int index) {
  if (index < 0 || index >= CTL_SLOTS || !UCTL_canswitch()) return;
  if (!(playflags & PF_HUMANDEFENSE)) return;
  if (const FieldPlayer* p = controlledplayers[index]) UCTL_switchclosest(index, p->team, UNITS(16));
}

void UCTL_switchclosest(int index, int team, std::int32_t offset) {
  if (index < 0 || index >= CTL_SLOTS) return;
  Vector target;
  if (ballcarrier && ballcarrier->model) target = posof(ballcarrier);
  else if (landingknown()) target = landingspot;
  else target = ballahead();
  // Overrides the target chosen above while a pass has a known landing spot. If a controller
  // already has the receiver, the offense keeps the earlier target and goes on to the search
  // below.
  if (ballstate == BS_PASS && landingknown()) {
    FieldPlayer* r = passreceiver;
    if (playflags & PF_TIPPED) {
      target = ballahead();
    } else if (team != defenseteam) {
      // The intended receiver is the offense's natural choice.
      if (r && !(r->controller & (CTL_HUMAN | CTL_NOTHUMAN))) {
        PLYR_givecontrol(r, index);
        return;
      }
    } else if (r && r->model) {
      // A long pass: alternate between the receiver and the spot, so that
      // switching again gives the other defender.
      if (landingspot.y > scrimmagey + UNITS(400)) {
        // Flipped before use: starting from 0, the first switch goes to the receiver and the
        // second to the landing spot.
        switchtoggle ^= 1;
        target = switchtoggle ? posof(r) : landingspot;
      } else if (switchtoggle) {
        switchtoggle = 0;
        target = posof(r);
      } else {
        target = landingspot;
      }
    }
  }
  target.y = FIX_wrapadd(target.y, offset);
  FieldPlayer* best = nullptr;
  std::uint32_t bestd = 0;
  const int perteam = PLYR_count() / 2;
  for (int s = 0; s < perteam; s++) {
    FieldPlayer* q = PLYR_get(team, s);
    if (!q || !q->model || !active(q) || humandriven(q)) continue;
    const Vector d = diff(posof(q), target);
    const std::int64_t x = d.x >> 4, y = d.y >> 4;
    // Only the order of the squared distances matters, so no root is taken; the shifts bring the
    // 64-bit squares down to 32 bits. A raw gap of 4194304 becomes 262144, and its square shifted
    // by 16 is 1048576. On a tie the lower slot stays.
    const std::uint32_t sq = static_cast<std::uint32_t>((x * x) >> 16) + static_cast<std::uint32_t>((y * y) >> 16);
    if (!best || sq < bestd) {
      best = q;
      bestd = sq;
    }
  }
  // With nobody free the controller keeps its present player.
  if (best) PLYR_givecontrol(best, index);
}

// A team-mate at exactly the same distance does not spoil the result. Inactive and human-driven
// team-mates count here, though UCTL_switchclosest would skip them.
int UCTL_isnearest(const FieldPlayer* p, Vector point) {
  if (!p || !p->model) return 0;
  const std::int32_t d = distance(point, posof(p));
  for (int s = 0; s <= 10; s++) {
    const FieldPlayer* q = PLYR_get(p->team, s);
    if (!q || q == p || !q->model) continue;
    if (distance(point, posof(q)) < d) return 0;
  }
  return 1;
}

void UCTL_cycleplayer(int team, int forward) {
  for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++) {
    const int index = matchcontrollers[i];
    if (index >= CTL_SLOTS || controllerteam[index] != team) continue;
    FieldPlayer* p = controlledplayers[index];
    if (!p) continue;
    const int next = forward ? (p->slot >= 10 ? 0 : p->slot + 1) : (p->slot == 0 ? 10 : p->slot - 1);
    FieldPlayer* q = PLYR_get(controllerteam[index], next);
    if (!q) continue;
    // The old player is released only once a successor has been found, so an empty slot leaves the
    // controller where it was.
    PLYR_releasecontrol(p);
    // Taken over whoever drives him: the viewer shows every player in turn.
    q->controller = static_cast<std::uint8_t>(index + CTL_HUMAN);
    q->recharge = 0;
    q->controllatch = 0;
    q->flags &= ~PL_STEERED;
    controlledplayers[index] = q;
    const bool alternate = (NETG_playerflags(NETG_localplayer()) & 0x200000u) != 0;
    pres::CAM_setbasefocus(alternate && q->model2 && q->model && q->model->classid != 6 ? q->model2 : q->model);
  }
}

void UCTL_takenextplayer(FieldPlayer* p, int index) {
  if (!p || p->team > 1) return;
  UCTL_takenextplayerfrom(p, index, UCTL_currentformation(p->team));
}

void UCTL_takenextplayerfrom(FieldPlayer* p, int index, std::span<const std::uint8_t> formation) {
  if (!p || p->team > 1) return;
  const bool order = formation.size() >= static_cast<std::size_t>(UCTL_FORMATIONBYTES);
  // Maps a place in the order to a slot. When the record is too short, place and slot are the same
  // number.
  auto slotat = [&](int position) { return order ? UCTL_findformationslot(position, formation) : position; };
  int at = p->slot;
  for (int i = 0; i <= 10; i++)
    if (slotat(i) == p->slot) {
      at = i;
      break;
    }
  // Starts after his own place and wraps: from place 9 it tries 10, then 0. Step 11 lands on his
  // own place, so he comes up last and is taken only if no human drives him.
  for (int k = 1; k <= 11; k++) {
    FieldPlayer* q = PLYR_get(p->team, slotat((at + k) % 11));
    if (q && !humandriven(q)) {
      PLYR_givecontrol(q, index);
      return;
    }
  }
}

void UCTL_onebuttoncarrier(FieldPlayer* p, std::uint32_t presses) {
  if (!pressed(p, presses)) return;
  const Vector me = posof(p);
  const int facing = PLYR_getfacing(p);
  struct Group {
    const FieldPlayer* who = nullptr;
    std::int32_t d = 0;
    int a = 0;
  } front1, front2, side;
  for (int s = 0; s <= 10; s++) {
    const FieldPlayer* q = PLYR_get(defenseteam, s);
    if (!q || !q->model) continue;
    const std::int32_t d = distance(posof(q), me);
    if (d > UNITS(72)) continue;
    const Vector to = diff(posof(q), me);
    // Bearing of the defender relative to the carrier's facing. Facing 3900 with a defender at 100
    // gives -3800, masked to 296, which is front1. The two front groups cover an eighth of a turn
    // on either side of the facing; the side group reaches further round but only to 40 units.
    // Each group keeps its nearest man.
    const int a = (VEC_angle(&to) - facing) & 4095;
    Group* g = a < 512 ? &front1 : a > 3584 ? &front2 : (d <= UNITS(40) && (a > 2844 || a < 1251)) ? &side : nullptr;
    if (g && (!g->who || d < g->d)) *g = {q, d, a};
  }
  if (!front1.who && !front2.who) {
    if (side.who) AI_sidestep(p, side.a < 2048 ? 2 : 1);
    else withcooldown(p, AI_dodge);
    return;
  }
  // An empty group counts as far, so one defender in front beyond 44 units is enough for the juke.
  const auto far = [](const Group& g) { return !g.who || g.d > UNITS(44); };
  if (far(front1) && far(front2)) {
    withcooldown(p, AI_juke);
    return;
  }
  std::uint32_t threshold = 25;
  if (!front1.who || !front2.who) {
    const Group& g = front1.who ? front1 : front2;
    // Reached with exactly one front group filled, so g.who is set.
    if (g.d < UNITS(24) && g.who->bodytop <= 8) {
      AI_hurdle(p);
      return;
    }
    threshold = 75;
  }
  // With draws of 0 to 99, a threshold of 25 spins on 26 to 99, 74 times in 100; with only one
  // front group filled, 75 leaves 24 in 100.
  if (SYS_randrange(100) > threshold) AI_spin(p);
  else withcooldown(p, AI_dodge);
}

void UCTL_onebuttonpasser(FieldPlayer* p, std::uint32_t presses) {
  if (!pressed(p, presses)) return;
  if ((playflags & PF_ICONS) && onebuttonpassing) {
    passtarget |= PAD_ONEBUTTON;
    throwto(p, onebuttontarget);
    return;
  }
  // The cap matches the size of order[].
  const int count = std::min<int>(receiverlist.count, 5);
  if (count == 0) return;
  int order[5];
  for (int i = 0; i < count; i++) order[i] = i;
  // Highest priority first; equal priorities keep their list order.
  for (int pass = 0; pass < count - 1; pass++)
    for (int i = 0; i + 1 < count - pass; i++)
      if (receiverlist.priority[static_cast<std::size_t>(order[i + 1])] > receiverlist.priority[static_cast<std::size_t>(order[i])])
        std::swap(order[i], order[i + 1]);
  const Vector me = posof(p);
  int chosen = -1;
  for (int k = 0; k < count; k++) {
    const int i = order[k];
    const std::uint8_t prio = receiverlist.priority[static_cast<std::size_t>(i)];
    FieldPlayer* r = PLYR_get(offenseteam, receiverlist.slot[static_cast<std::size_t>(i)]);
    if (!r || !r->model || !active(r) || prio == 0) continue;
    if (distance(posof(r), me) <= UNITS(128)) continue;
    // A receiver must be further upfield than the passer, unless the passer has dropped more than
    // 80 units behind the line of scrimmage.
    if (!(r->model->y > me.y || me.y < scrimmagey - UNITS(80))) continue;
    // Has to run for this receiver right before sectorscores is read; the score looked up is that
    // of the eighth of the turn he is moving in.
    AI_sectormap(r);
    const ObjMotion& m = OBJ_motion(r->model);
    const Vector v{m.vx, m.vy};
    if (sectorscores[static_cast<std::size_t>(VEC_octant(&v) & 7)] < -2) continue;
    // Each further candidate replaces the chosen one with odds of his priority against the two
    // together: 2 against a chosen 6 wins 2 draws in 8. Zero priorities were skipped, so the range
    // is never 0.
    if (chosen < 0) chosen = i;
    else if (SYS_randrange(receiverlist.priority[static_cast<std::size_t>(chosen)] + prio) < prio) chosen = i;
  }
  // If every receiver fails the tests, the highest priority gets the ball anyway, so a press with
  // a filled list still throws.
  if (chosen < 0) chosen = order[0];
  passtarget = PAD_ONEBUTTON;
  throwto(p, receiverlist.slot[static_cast<std::size_t>(chosen)]);
}

void UCTL_onebuttonoffense(FieldPlayer* p, std::uint32_t presses) {
  if (!pressed(p, presses)) return;
  if (ballcarrier) {
    UCTL_receiverbutton2(p);
    return;
  }
  withoutcarrier(p, UCTL_switchoffense);
}

void UCTL_onebuttondefense(FieldPlayer* p, std::uint32_t presses) {
  if (!p || !p->model || (p->flags & PL_INACTIVE)) return;
  // Steering comes before the button test, so it also runs on calls without a press.
  UCTL_steer(p);
  if (!pressed(p, presses)) return;
  FieldPlayer* r = ballcarrier;
  if (!r || !r->model) {
    withoutcarrier(p, UCTL_switchdefense);
    return;
  }
  const Vector me = posof(p), at = posof(r);
  const std::int32_t d = distance(me, at);
  const Vector fromr = diff(me, at);
  const int a = fold(VEC_angle(&fromr));
  const bool nearest = UCTL_isnearest(p, {at.x, at.y + UNITS(16)}) != 0;
  const int index = slotof(p);
  if (r->impact != 0 && !nearest) {
    UCTL_switchdefense(index);
    return;
  }
  // The heading from the carrier to the defender sets how far away he may be and still keep
  // control: 112 units up to 796 (about 70 degrees), 56 beyond. At 80 units he is switched at 900
  // but kept at 500.
  if (!nearest && (a > 796 ? d > UNITS(56) : d > UNITS(112))) {
    UCTL_switchdefense(index);
    return;
  }
  if (d > UNITS(64)) {
    if (p->blockers) {
      // Dividing by 16 fits the 0 to 4095 facing into the command's byte: 3071 becomes 191.
      const AiCommand evade{CMD_EVADE, static_cast<std::uint8_t>(PLYR_getfacing(p) / 16), 0, 0};
      AI_insertcommand(p, &evade);
    } else {
      withcooldown(p, AI_dive);
    }
    return;
  }
  const int facing = PLYR_getfacing(p);
  const Vector tor = diff(at, me);
  // The forward dive needs the carrier within 48 units and about 30 degrees of the defender's
  // facing, and that facing more than a quarter turn from heading 0.
  if (d < UNITS(48) && fold(VEC_angle(&tor) - facing) <= 341 && facing >= 1025 && facing <= 3071) AI_diveforward(p);
  else if (me.y > at.y) withcooldown(p, AI_burstordive);
  else withcooldown(p, AI_dive);
}

void UCTL_pickreceiver(FieldPlayer* passer) {
  if (!passer || !passer->model) return;
  struct Entry {
    std::uint8_t slot;
    std::int32_t x;
  };
  std::vector<Entry> list;
  const int count = std::min<int>(receiverlist.count, 5);
  for (int i = 0; i < count; i++) {
    if (receiverlist.priority[static_cast<std::size_t>(i)] == 0) continue;
    const std::uint8_t slot = receiverlist.slot[static_cast<std::size_t>(i)];
    const FieldPlayer* r = PLYR_get(offenseteam, slot);
    if (!r || !r->model) continue;
    list.push_back({slot, FIX_wrapadd(r->model->x, -static_cast<std::int64_t>(passer->model->x))});
  }
  const int n = static_cast<int>(list.size());
  if (n == 0) return;
  for (int pass = 0; pass < n - 1; pass++)
    for (int i = 0; i + 1 < n - pass; i++)
      if (list[static_cast<std::size_t>(i + 1)].x < list[static_cast<std::size_t>(i)].x)
        std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(i + 1)]);
  const int h = std::max(0, UCTL_stickheading(passer));
  // Rounds the heading to an eighth of a turn and folds it to a step of 0 to 4, where 2 means stay
  // in the middle. Heading 0 gives 2, 1024 gives 4 and 3072 gives 0; 2048 gives 6, folded back to
  // 2. A negative stick heading was raised to 0 and so also picks the middle.
  int s = (((h + 256) >> 9) + 2) & 7;
  if (s > 4) s = 8 - s;
  // Limits the middle to entries from which two steps reach as far as possible: five receivers
  // leave only entry 2, four leave 1 and 2, three or fewer leave all. The one closest to the
  // passer in x becomes the centre.
  const int m = n > 3 ? 6 - n : n;
  const int start = n / 2 - m / 2;
  int centre = start;
  for (int j = start; j < start + m; j++)
    if (std::llabs(list[static_cast<std::size_t>(j)].x) < std::llabs(list[static_cast<std::size_t>(centre)].x)) centre = j;
  // Steps past either end stop at the outermost receiver.
  const int k = std::clamp(centre + s - 2, 0, n - 1);
  onebuttontarget = list[static_cast<std::size_t>(k)].slot;
  UCTL_setcursorreceiver(onebuttontarget);
}

void UCTL_resetswitching() { switchtoggle = 0; }
