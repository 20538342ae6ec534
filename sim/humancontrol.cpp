/*
 * Turns controller words into player movement and behaviour commands. UCTL_install gives the
 * listed behaviour rows their steer routine; such a routine typically checks that the player has a
 * slot, takes his new presses, moves him through UCTL_steer and starts the first move whose button
 * matches. The default and offensive routines hand a ball carrier to UCTL_steercarrier, which
 * hands a passer who still has his read command queued to UCTL_steerpasser. passtarget carries the
 * passer's choice on to UCTL_steerthrow, where letting go of that button ends the windup; here
 * only a pump fake or UCTL_reset clears it.
 */
#include "core/gamemode.h"
#include "sim/humancontrol.h"

#include <cstdlib>

#include "core/input/ctrl.h"
#include "core/input/ctrlconfig.h"
#include "core/input/padwords.h"
#include "core/seams/humancontrol_seam.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "net/netgame.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "render/views.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/carrier.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/playeranim.h"
#include "sim/playerupdate.h"
#include "sim/running.h"
#include "sim/switching.h"
#include "sim/vocab.h"
#include "sim/control.h"
#include "sim/overlay.h"
#include "sim/wind.h"
#include "sim/lineup.h"
#include "sim/presentation.h"

std::uint16_t humanactive = 0;
std::uint8_t onebuttontarget = 0;
std::uint32_t passtarget = 0;
std::uint8_t onebuttonpassing = 0;

namespace {

// The juke, the dodge, the pump fake and the defender's burst all write this into switchcool and
// start only when it is 0, so one of them holds back the others too.
constexpr std::int8_t kCooldown = 30;

int slotof(const FieldPlayer* p) { return p->controller & CTL_SLOTMASK; }
// The slot bits can hold up to 63, but only 0 to 15 pass here. The steer routines rely on this
// test before they index padinput.
bool hasslot(const FieldPlayer* p) { return p && (p->controller & CTL_HUMAN) && slotof(p) < 16; }
bool reversed() { return fieldview && VIEW_isreversed(fieldview); }
bool live() { return (playflags & PF_LIVE) != 0; }
bool outofplay(const FieldPlayer* p) { return (p->flags & PL_INACTIVE) != 0; }
bool offense(const FieldPlayer* p) { return (p->flags & PL_OFFENSE) != 0; }
bool practice() { return FE_inpractice(); }

// A full turn is 4096 units. The mask also brings negative sums into range: 0 - 2047 becomes 2049.
int wrap(int a) { return a & 4095; }

// Control is suspended while a punt or safety kick is kicked.
bool suspended(FieldPlayer* p) {
  if (!(playflags & PF_KICKING)) return false;
  p->flags &= ~PL_STEERED;
  return true;
}

// Whether the player stands less than 12 yards beyond the ball.
bool nearball(const FieldPlayer* p) {
  return !ballobject || static_cast<std::int64_t>(p->model->y) - ballobject->y < UNITS(192);
}

std::uint32_t button(const FieldPlayer* p, int n) { return UCTL_button(slotof(p), n); }

bool queueholds(const FieldPlayer* p, std::uint8_t id) {
  for (const AiCommand& c : p->queue) {
    // Id 0 ends the queue, so entries behind it are not looked at.
    if (c.id == 0) break;
    if (c.id == id) return true;
  }
  return false;
}

void give(FieldPlayer* p, std::uint8_t id, int a1 = 0, int a2 = 0) {
  const AiCommand c{id, static_cast<std::uint8_t>(a1), static_cast<std::uint8_t>(a2), 0};
  AI_setcommand(p, &c);
}

// The display object the camera follows for a player: his alternate-view
// copy while the local network player asks for the alternate view.
DisplayObject* focusof(FieldPlayer* p) {
  if (!p) return nullptr;
  const bool alternate = (NETG_playerflags(NETG_localplayer()) & 0x200000u) != 0;
  if (alternate && p->model2 && p->model && p->model->classid != 6) return p->model2;
  return p->model;
}

}  // namespace

void UCTL_receiverbutton2(FieldPlayer* p) {
  if (!hasslot(p)) return;
  const int slot = slotof(p);
  if (!playercamera) {
    UCTL_switchoffense(slot);
    return;
  }
  // Calling for the ball: on a pass play that has not passed the line, the carrier himself is
  // given the throw to this player. He must be in play and his model unlocked. A caller in a slot
  // above 5 gets nothing, and his press does not switch players either.
  if ((playflags & (PF_PASSPLAY | PF_PASTLINE)) == PF_PASSPLAY && ballcarrier && !outofplay(ballcarrier) &&
      ballcarrier->model && !(ballcarrier->model->flags & DF_LOCKED)) {
    if (p->slot <= 5) give(ballcarrier, CMD_THROW, p->slot);
    return;
  }
  if (down == -1 || ballstate == BS_PASS || prevballstate == BS_PASS) {
    UCTL_switchoffense(slot);
    const int first = matchcontrollers[0];
    // Read after the switch, so the camera goes to the player the first controller drives now.
    if (first < 16) pres::CAM_setbasefocus(focusof(controlledplayers[first]));
  }
}

namespace {

// The carrier's and the passer's shared moves, in the order they are tested.
void carriermoves(FieldPlayer* p, std::uint32_t presses) {
  if (presses & button(p, 1)) {
    AI_diveforward(p);
    if (practice() && practiceend) FLOW_balldead(40, 210);
  } else if ((presses & button(p, 7)) && p->switchcool == 0) {
    AI_juke(p);
    p->switchcool = kCooldown;
  } else if (presses & button(p, 4)) {
    AI_spin(p);
  } else if (presses & button(p, 3)) {
    if (!(p == ballcarrier && AI_endzonerun(p))) AI_hurdle(p);
  } else if (p == ballcarrier) {
    if ((presses & button(p, 2)) && p->switchcool == 0) {
      AI_dodge(p);
      p->switchcool = kCooldown;
    } else if (presses & button(p, 5)) {
      AI_sidestep(p, 1);
    } else if (presses & button(p, 6)) {
      AI_sidestep(p, 2);
    } else if (presses & button(p, 8)) {
      // Holding button 7 makes it a fake. Because button 7 is tested earlier as a press, it has to
      // be down already: pressed together with button 8 it gives a juke instead, unless the
      // cooldown is running.
      UCTL_pitch(p, (padinput[slotof(p)] & button(p, 7)) ? 1 : 11);
    }
  }
}

}  // namespace

int UCTL_isonebutton(const FieldPlayer* p) {
  if (!p || (p->controller & (CTL_HUMAN | CTL_NOTHUMAN)) != CTL_HUMAN) return 0;
  const std::uint8_t* option = UCTL_findcontroller(slotof(p));
  return option && *option == 1 ? 1 : 0;
}

int UCTL_checktouched(FieldPlayer* p) {
  if (!hasslot(p)) return 0;
  const int slot = slotof(p);
  const bool inputoff = CTRL_keepconfigs() != 0;
  if (inputoff || (playflags & PF_KICKING)) {
    p->flags &= ~PL_STEERED;
    // Buttons held while input is off become the previous word, so they do not count as new
    // presses when input comes back.
    if (inputoff) padprevious[slot] = padinput[slot];
    return 0;
  }
  // Any held direction, or a newly pressed button other than the menu and
  // key-entry bits.
  if (padinput[slot] & ~(padprevious[slot] & 0xFF0FFFFFu) & ~0x93FFCu) {
    // padprevious is left as it was on this path, so the press that woke the steering still
    // differs from it when the steer routine looks.
    p->flags |= PL_STEERED;
    return 1;
  }
  padprevious[slot] = padinput[slot];
  return 0;
}

int UCTL_stickheading(const FieldPlayer* p) {
  if (!hasslot(p)) return -1;
  const int slot = slotof(p);
  const int a = UCTL_padheading(padinput[slot]);
  if (a < 0) return -1;
  return wrap(a + (CTRL_isremote(slot) ? peeryaw : matchcamera.angles[2]) - (reversed() ? 2047 : 0));
}

int UCTL_steer(FieldPlayer* p) {
  if (!hasslot(p) || !p->model) return -1;
  const int slot = slotof(p);
  const std::uint32_t word = padinput[slot];
  int x = 16, y = 16;
  UCTL_readstick(slot, &x, &y);
  // 16 is the centre of an axis. An axis without a direction bit is treated as centred, so a
  // slight drift of the stick does not steer.
  if (!(word & (PAD_LEFT | PAD_RIGHT))) x = 16;
  if (!(word & (PAD_UP | PAD_DOWN))) y = 16;
  int heading, facing, a;
  std::int32_t speed = 65536;
  const bool stick = x != 16 || y != 16;
  if (stick) {
    const Vector v{(x - 16) * 65536, -(y - 16) * 65536};
    a = VEC_angle(&v);
    heading = wrap(a + matchcamera.angles[2] - (reversed() ? 2047 : 0));
    // The root is a 16.16 number, so r is the whole distance from the centre, at most 15. At r = 7
    // the speed is 39321 + 13107 = 52428, not above 0xCCCC, and a player without the ball keeps
    // his facing. At r = 8 it is 54066 and he turns to his heading. At r = 15 it is the full
    // 65536.
    const std::int32_t squares = ((x - 16) * (x - 16) + (y - 16) * (y - 16)) * 65536;
    const int r = std::min(15, FIXED_sqrt(squares) >> 16);
    speed = 0x9999 + 0x6667 * (r + 1) / 16;
    facing = (speed > 0xCCCC || p == ballcarrier) ? heading : PLYR_getfacing(p);
  } else {
    a = UCTL_padheading(word);
    if (a < 0) return -1;
    heading = wrap(a + (CTRL_isremote(slot) ? peeryaw : matchcamera.angles[2]) - (reversed() ? 2047 : 0));
    facing = heading;
  }
  int anim = -1;
  if (pres::CAM_getpreset() == 5) {
    if (p->formpos == 0 && (playflags & PF_PASSPLAY)) {
      // The quarterback drops back facing downfield: the stick is taken
      // without the camera, and he turns only half-way toward it.
      heading = a;
      anim = (a >= 1024 && a <= 3072) ? 37 : 47;
      // Half the sideways part of the stick: a = 1024 gives 512, a = 2048 gives 4095 and a = 3072
      // gives 4095 - 512 = 3583. He therefore stays within about 45 degrees of heading 0, also
      // when he runs straight back.
      facing = a < 2048 ? (1024 - std::abs(1024 - a)) / 2 : 4095 - (1024 - std::abs(3072 - a)) / 2;
      // Equal values would take the plain run below, which drops both the speed and the requested
      // animation. One unit of difference keeps him in PLYR_runturn.
      if (facing == heading) heading = wrap(heading - 1);
      // Within about 50 degrees of straight back (2048) the drop runs at 65 percent, until the
      // play has passed the line.
      if (stick && heading >= 1479 && heading <= 2616 && !(playflags & PF_PASTLINE)) speed = speed * 65 / 100;
    } else {
      const int now = PLYR_getfacing(p);
      // A turn of more than about 140 degrees (1592 of 4096) is not made: he keeps his facing and
      // backs up.
      if (std::abs(FIX_turn(now, heading)) > 1592) facing = now;
    }
  }
  if (facing == heading) {
    // The speed worked out from the stick is not used here; it counts only while facing and
    // heading differ, as for a slightly pushed stick.
    PLYR_run(p, heading, 0);
  } else {
    PLYR_runturn(p, heading, facing, speed);
    if (anim >= 0) PLYR_setanimrequest(p, anim);
  }
  return heading;
}

int UCTL_pitch(FieldPlayer* p, int kind) {
  if (!p || p != ballcarrier || !live() || !p->model) return 0;
  const FieldPlayer* best = nullptr;
  std::int32_t bestd = 0;
  const int perteam = PLYR_count() / 2;
  for (int s = 0; s < perteam; s++) {
    const FieldPlayer* q = PLYR_get(offenseteam, s);
    if (!q || q == p || !q->model || outofplay(q)) continue;
    const std::int64_t dx = static_cast<std::int64_t>(q->model->x) - p->model->x;
    const std::int64_t dy = static_cast<std::int64_t>(q->model->y) - p->model->y;
    // Passes over men 24 yards or more from the middle, men too deep (59 yards behind y = 0) and
    // men ahead of the carrier.
    if (std::abs(static_cast<std::int64_t>(q->model->x)) >= UNITS(384) || q->model->y <= UNITS(-944) || dy > 0) continue;
    const ObjMotion& m = OBJ_motion(q->model);
    // The distance is measured to where the back will be, 16 steps of his x speed and 20 of his y
    // speed ahead. It is estimated as the longer side plus half the shorter: 40 and 30 give 55,
    // near enough for a hand-off (under 64) but not for a fake (under 48).
    const std::int64_t ex = std::llabs(dx + static_cast<std::int64_t>(m.vx) * 16);
    const std::int64_t ey = std::llabs(dy + static_cast<std::int64_t>(m.vy) * 20);
    const std::int64_t d64 = ex > ey ? ex + ey / 2 : ey + ex / 2;
    const std::int32_t d = d64 > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(d64);
    if (!best || d < bestd) {
      best = q;
      bestd = d;
    }
  }
  if (!best || bestd >= UNITS(kind == 11 ? 64 : 48)) return 0;
  if (kind == 11) {
    AI_clearcommands(p);
    // The slot travels with 128 added, so slot 3 is sent as 131. The sum has to fit the command's
    // byte. The block is appended after it, so it follows the hand-off.
    give(p, CMD_HANDOFF, best->slot + 128, 0);
    const AiCommand block{CMD_BLOCKCARRIER, 0, 0, 0};
    AI_appendcommand(p, &block);
  } else {
    AI_playfake(p, 1, best->slot);
  }
  return 1;
}

// ---- The steer routines ------------------------------------------------------------------

int UCTL_steerdefault(FieldPlayer* p) { return offense(p) ? UCTL_steeroffense(p) : UCTL_steerdefense(p); }

int UCTL_steerwait(FieldPlayer* p) { return offense(p) ? 0 : UCTL_steerdefense(p); }

int UCTL_steercoverage(FieldPlayer* p) {
  if (playflags & PF_ATLINE) return UCTL_steerdefault(p);
  // Away from the line the flag is dropped, so the player is not left marked as steered while the
  // human has no say.
  p->flags &= ~PL_STEERED;
  return 0;
}

int UCTL_steeranimation(FieldPlayer* p) { return live() ? UCTL_steerdefault(p) : 0; }

int UCTL_steeronly(FieldPlayer* p) {
  if (!outofplay(p)) UCTL_steer(p);
  return 0;
}

int UCTL_steerdown(FieldPlayer* p) {
  if (!hasslot(p)) return 0;
  // Button 2 is the one-button controller's single button too.
  if (!(UCTL_takepresses(slotof(p)) & PAD_ONEBUTTON)) return 0;
  if (!offense(p)) UCTL_switchdefense(slotof(p));
  else if (p != ballcarrier) UCTL_switchoffense(slotof(p));
  return 0;
}

int UCTL_steercarrier(FieldPlayer* p) {
  if (!hasslot(p) || suspended(p)) return 0;
  // Tested before the presses are taken, because UCTL_steerpasser takes them itself.
  if ((playflags & (PF_PASSPLAY | PF_RUNPLAY)) == PF_PASSPLAY && queueholds(p, CMD_QBREAD) && p == ballcarrier)
    return UCTL_steerpasser(p);
  const std::uint32_t presses = UCTL_takepresses(slotof(p));
  if (outofplay(p)) return 0;
  if ((playflags & PF_SCRIPTEDRUNNER) && !(playflags & PF_PASTLINE) && designatedrunner >= 0) {
    p->flags &= ~PL_STEERED;
    return 0;
  }
  const int heading = UCTL_steer(p);
  // Steering has already been done at this point. A locked model or an idle controller ends here,
  // so neither refreshes humanactive, while a held direction alone does.
  if ((presses == 0 && heading < 0) || (p->model->flags & DF_LOCKED)) return 0;
  humanactive = 60;
  if (UCTL_isonebutton(p)) {
    UCTL_onebuttoncarrier(p, presses);
    return 0;
  }
  carriermoves(p, presses);
  return 0;
}

int UCTL_steerpasser(FieldPlayer* p) {
  if (!hasslot(p) || suspended(p)) return 0;
  const int slot = slotof(p);
  const std::uint32_t presses = UCTL_takepresses(slot);
  if (outofplay(p)) return 0;
  UCTL_steer(p);
  if (UCTL_isonebutton(p)) {
    UCTL_onebuttonpasser(p, presses);
    return 0;
  }
  if (!(playflags & PF_ICONS)) {
    if (presses & button(p, 2)) {
      UCTL_showicons();
      pres::CAM_setfocuscode(3);
    } else if (presses & button(p, 1)) {
      AI_diveforward(p);
    } else if (presses & button(p, 4)) {
      AI_spin(p);
    } else if (presses & button(p, 3)) {
      AI_hurdle(p);
    } else if (presses & button(p, 5)) {
      AI_sidestep(p, 1);
    } else if (presses & button(p, 6)) {
      AI_sidestep(p, 2);
    } else if ((presses & button(p, 7)) && p->switchcool == 0) {
      AI_juke(p);
      p->switchcool = kCooldown;
    } else if (presses & button(p, 8)) {
      UCTL_pitch(p, (padinput[slot] & button(p, 7)) ? 1 : 11);
    }
    // The press that brings up the icons ends here and cannot also choose a receiver.
    return 0;
  }
  // One choice per play: once a receiver bit is set, further presses neither throw nor throw away.
  if (passtarget) return 0;
  if (presses & PAD_THROWAWAY) {
    give(p, CMD_THROW, 255);
    return 1;
  }
  int target = -1;
  if (!onebuttonpassing) {
    // Several receiver buttons at once: the later receiver of the list.
    const int count = std::min<int>(receiverlist.count, 5);
    // Each pressed receiver adds his bit, but the target is overwritten. With the first and third
    // pressed, the third is thrown to, and releasing either button counts as the release in
    // UCTL_steerthrow.
    for (int i = 0; i < count; i++) {
      if (!(presses & PAD_RECEIVER[i]) || receiverlist.priority[static_cast<std::size_t>(i)] == 0) continue;
      passtarget |= PAD_RECEIVER[i];
      target = receiverlist.slot[static_cast<std::size_t>(i)];
    }
  } else if (presses & PAD_ONEBUTTON) {
    passtarget |= PAD_ONEBUTTON;
    target = onebuttontarget;
  }
  if (target < 0) return 0;
  if ((padinput[slot] & button(p, 7)) && p->switchcool == 0 && !(p->flags2 & C2_FAKED)) {
    // The pump fake: the receiver button stays free for the real throw.
    AI_playfake(p, 0, target);
    passtarget = 0;
    p->switchcool = kCooldown;
  } else {
    give(p, CMD_THROW, target);
  }
  return 0;
}

int UCTL_steerthrow(FieldPlayer* p) {
  if (!hasslot(p)) return 0;
  const int slot = slotof(p);
  // A release is a bit set in the previous word and clear in the current one. It is worked out
  // before UCTL_takepresses is given the slot.
  const std::uint32_t released = padprevious[slot] & ~padinput[slot];
  const std::uint32_t presses = UCTL_takepresses(slot);
  if (p != ballcarrier) {
    if (presses & button(p, 2)) UCTL_switchoffense(slot);
  } else if (released & passtarget) {
    // Letting go of the receiver button ends the windup: the loft stops
    // growing.
    p->scratch[0] = -p->scratch[0];
  }
  return 0;
}

int UCTL_steeroffense(FieldPlayer* p) {
  if (!hasslot(p)) return 0;
  if (p == ballcarrier) return UCTL_steercarrier(p);
  if (suspended(p) || !live()) return 0;
  const std::uint32_t presses = UCTL_takepresses(slotof(p));
  UCTL_steer(p);
  if (UCTL_isonebutton(p)) {
    UCTL_onebuttonoffense(p, presses);
    return 0;
  }
  if (presses & button(p, 2)) {
    UCTL_receiverbutton2(p);
    return 0;
  }
  if (presses & button(p, 3)) {
    if (AI_running(p) != CMD_FIELDKICK) {
      AI_catchorjump(p, 1);
      return 0;
    }
    if (ballstate == BS_KICKOFF && ballobject && ballobject->z > UNITS(64)) {
      AI_faircatch(p);
      return 0;
    }
  }
  if (presses & button(p, 4)) AI_spin(p);
  else if ((presses & button(p, 1)) && nearball(p)) AI_diveforward(p);
  return 0;
}

int UCTL_steerdefense(FieldPlayer* p) {
  if (!hasslot(p) || suspended(p)) return 0;
  if (practice() && practicemode == 1) return 0;
  const int slot = slotof(p);
  const std::uint32_t presses = UCTL_takepresses(slot);
  // The presses are already taken, so a button hit before the ball is live on such a play is
  // dropped rather than kept for later.
  if (down == -1 && !live()) return 0;
  if (UCTL_isonebutton(p)) {
    UCTL_onebuttondefense(p, presses);
    return 0;
  }
  // Tested ahead of the out-of-play check, so a human whose defender is down can still switch to
  // another.
  if (presses & button(p, 2)) {
    UCTL_switchdefense(slot);
    return 0;
  }
  if (outofplay(p)) return 0;
  const int heading = UCTL_steer(p);
  if ((presses == 0 && heading < 0) || !nearball(p)) return 0;
  if (presses & button(p, 1)) {
    AI_diveforward(p);
  } else if (presses & button(p, 3)) {
    AI_catchorjump(p, 1);
  } else if ((presses & button(p, 4)) && p->switchcool == 0) {
    AI_burstordive(p);
    p->switchcool = kCooldown;
  } else if (presses & button(p, 6)) {
    // Brings a facing of 0-4095 into the command's byte: 1024 becomes 64, 4095 becomes 255.
    const AiCommand evade{CMD_EVADE, static_cast<std::uint8_t>(PLYR_getfacing(p) / 16), 0, 0};
    AI_insertcommand(p, &evade);
  }
  return 0;
}

// ---- The table ---------------------------------------------------------------------------

void UCTL_install() {
  struct Row {
    BehaviourRoutine steer;
    std::initializer_list<int> ids;
  };
  const Row rows[] = {
      {UCTL_steerdefault, {0, 2, 10, 12, 13, 15, 16, 17, 18, 22, 25, 27, 28, 29, 36, 38, 39, 43, 44, 45, 46, 47, 48, 49, 50, 55, 59, 60}},
      {UCTL_steerwait, {1}},
      {UCTL_steercoverage, {30}},
      {UCTL_steeranimation, {4}},
      {UCTL_steerdown, {5, 6, 7, 20, 21, 23, 26, 31, 34}},
      {UCTL_steeronly, {24, 40, 57, 58}},
      {UCTL_steercarrier, {9}},
      {UCTL_steerpasser, {19}},
      {UCTL_steerthrow, {14}},
      {UCTL_steeroffense, {8}},
      {UCTL_steerkick, {32, 33, 35}},
      // The human cannot act while these run.
      {AI_nothing, {3, 11, 37, 41, 42, 51, 52, 53, 54, 56}},
  };
  // The lists above cover the ids 0 to 60 once each, so the order of the rows does not matter. An
  // id added to two rows would get the later one.
  for (const Row& r : rows)
    for (int id : r.ids) AI_behaviours[id].steer = r.steer;
}

void UCTL_reset() {
  humanactive = 0;
  onebuttontarget = 0;
  onebuttonpassing = 0;
  passtarget = 0;
  UCTL_resetpads();
  UCTL_resetswitching();
}
