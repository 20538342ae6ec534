/*
 * Runs the command queue of each player. Dispatching copies the head command's table row into the
 * player and calls its start; after that AI_step calls the steer and tick routines once per step
 * through the copy. A routine that returns 1 ends its command, which is popped so that the next
 * one can be dispatched. The queue operations differ in where they place a command and in whether
 * they dispatch it. The table is filled during static initialisation and can be rebuilt with
 * AI_resettable.
 */
#include "sim/ai.h"

#include <numbers>

#include "core/debug.h"
#include "core/input/ctrl.h"
#include "core/input/ffb.h"
#include "core/seams/simplay_seam.h"
#include "render/objects.h"
#include "render/views.h"
#include "sim/blocking.h"
#include "sim/fieldplayer.h"
#include "sim/hits.h"
#include "sim/paircontact.h"
#include "sim/playeranim.h"
#include "sim/acts.h"
#include "sim/afterwhistle.h"
#include "sim/carrier.h"
#include "sim/getopen.h"
#include "sim/kickers.h"
#include "sim/humancontrol.h"
#include "sim/officials.h"
#include "sim/qb.h"
#include "sim/routes.h"
#include "sim/align.h"
#include "sim/coverage.h"
#include "sim/pursuit.h"
#include "sim/spots.h"
#include "ui/pointer.h"

BehaviourSlots AI_behaviours[CMD_COUNT];

std::uint8_t AI_argcounts[CMD_COUNT + 1] = {
    0, 1, 3, 3, 3, 1, 0, 0, 0, 0,  // 0-9
    3, 2, 0, 0, 1, 0, 2, 0, 0, 0,  // 10-19
    3, 0, 2, 0, 1, 3, 0, 0, 0, 1,  // 20-29
    1, 1, 0, 0, 0, 1, 3, 1, 2, 0,  // 30-39
    2, 0, 1, 3, 3, 3, 3, 3, 0, 0,  // 40-49
    1, 2, 2, 2, 2, 0, 3, 0, 0, 0,  // 50-59
    2, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 60-69
    1,                             // the assignment mode
};

const PadEffect AI_padeffects[CMD_COUNT] = {
    {0, 0}, {6, 0}, {1, 0}, {1, 0}, {6, 0}, {3, 2}, {0, 0}, {6, 0}, {1, 0}, {1, 0},  // 0-9
    {1, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 0}, {1, 0}, {1, 0},  // 10-19
    {1, 4}, {3, 2}, {1, 7}, {3, 2}, {1, 7}, {2, 0}, {4, 0}, {2, 0}, {2, 0}, {2, 0},  // 20-29
    {2, 0}, {2, 7}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}, {0, 0}, {2, 0}, {1, 7},  // 30-39
    {1, 0}, {1, 0}, {6, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}, {1, 7}, {1, 0},  // 40-49
    {1, 0}, {0, 0}, {2, 0}, {1, 0}, {6, 0}, {6, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0},  // 50-59
    {2, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0},  // 60-69
};

namespace {

// Whether another command may replace a row's running one: y (AI_done),
// n (AI_nothing: it finishes first), c (AI_allowcollide), o (the row's own
// test, kept by the paired contacts: not replaceable until they exist).
// A row whose restart runs its start again gets its start routine there
// when the behaviour is installed; until then both are AI_nothing.
constexpr char kReplace[CMD_COUNT + 1] =
    "yyccnnnnyy"   // 0-9
    "ynyynyyyyy"   // 10-19
    "nnynnynyyy"   // 20-29
    "ynnnnnynnn"   // 30-39
    "nnnyyyyyyy"   // 40-49
    "ynooyyynny"   // 50-59
    "yyyyyyyyyy";  // 60-69

// An empty slot counts as 0, not complete, so a row may leave out routines it has no use for.
int call(BehaviourRoutine r, FieldPlayer* p) { return r ? r(p) : 0; }

// How deep AI_dispatch is nested; it calls itself for each command whose start completes at once.
int dispatchdepth = 0;

// The pad effect of the running command for a human's controller.
void padeffect(FieldPlayer* p) {
  if (!(p->controller & CTL_HUMAN)) return;
  const std::uint8_t id = p->queue[0].id;
  if (id >= CMD_COUNT) return;
  const PadEffect& e = AI_padeffects[id];
  const int pad = PLYR_paddevice(p->controller & CTL_SLOTMASK);
  // The condition set is selected even when the command has no effect to play.
  if (e.set != 6) FFB_select(pad, static_cast<int>(e.set));
  if (e.kind == 0) return;
  std::uint16_t angles[3] = {0, 0, 0};
  if (fieldview) VIEW_getangles(fieldview, angles);
  // Turns the player's facing into a direction relative to the view. With a view angle of 0,
  // facing 1024 gives 0 and facing 0 gives 1024, a quarter turn or pi/2. Without a view the angles
  // stay 0.
  const std::int32_t a = (1024 - (PLYR_getfacing(p) - static_cast<std::int32_t>(angles[1]))) & 4095;
  FFB_play(pad, static_cast<float>(a) * 2.0f * std::numbers::pi_v<float> / 4096.0f, 1.0f, static_cast<int>(e.kind));
}

// The first id 0 ends the queue, so this count is also the index of the first free entry.
int used(const FieldPlayer* p) {
  int n = 0;
  while (n < AI_QUEUELENGTH && p->queue[n].id != 0) n++;
  return n;
}

bool refusefull(const FieldPlayer* p, const char* who, const AiCommand* cmd) {
  if (used(p) < AI_QUEUELENGTH) return false;
  errorf("%s - queue of player %d/%d is full, command %d refused\n", who, p->team, p->slot, cmd->id);
  return true;
}

}  // namespace

int AI_nothing(FieldPlayer*) { return 0; }
int AI_done(FieldPlayer*) { return 1; }

// Turns collisions back on before the command is replaced, since the behaviour that switched them
// off will not run again to do it.
int AI_allowcollide(FieldPlayer* p) {
  if (p && p->model) p->model->flags |= DF_COLLIDES;
  return 1;
}

void AI_setbehaviour(int id, const BehaviourSlots& slots) {
  if (id >= 0 && id < CMD_COUNT) AI_behaviours[id] = slots;
}

// Leaves the other three routines alone, so the defaults from AI_resettable must already be in the
// row.
void AI_setroutines(int id, BehaviourRoutine start, BehaviourRoutine tick) {
  if (id < 0 || id >= CMD_COUNT) return;
  AI_behaviours[id].start = start;
  AI_behaviours[id].tick = tick;
}

// The defaults go in first and the modules install over them; the other way round, the defaults
// would wipe out the installed rows.
void AI_resettable() {
  for (int id = 0; id < CMD_COUNT; id++) {
    BehaviourSlots& r = AI_behaviours[id];
    r = BehaviourSlots{AI_nothing, AI_nothing, AI_nothing, AI_nothing, AI_nothing};
    const char replace = kReplace[id];
    // Both n and o end up as AI_nothing here; a row with its own test gets it from its module's
    // install.
    r.interruptible = replace == 'y' ? AI_done : replace == 'c' ? AI_allowcollide : AI_nothing;
  }
  SPOT_install();
  ROUTE_install();
  QB_install();
  GETOPEN_install();
  PURSUIT_install();
  ALIGN_install();
  COVER_install();
  HIT_install();
  BLOCK_install();
  PAIR_install();
  AFTER_install();
  OFF_install();
  CARRIER_install();
  ACTS_install();
  KICKERS_install();
  AI_setbehaviour(CMD_NOTHING, {AI_nothing, AI_nothing, AI_nothing, AI_done, AI_nothing});
  // Its start already reports completion, so AI_dispatch pops it and goes on to the next command
  // in the same call.
  AI_setbehaviour(CMD_DONE, {AI_done, AI_done, AI_nothing, AI_done, AI_nothing});
  // Last: the rows above leave their steer slot empty.
  UCTL_install();
  AI_assignmode() = 1;
}

std::uint8_t AI_running(const FieldPlayer* p) { return p ? p->queue[0].id : 0; }

// Must follow each change of the head command, as the player otherwise keeps running the old row's
// routines. An empty queue has id 0 at its head and so runs the idle row.
void AI_dispatch(FieldPlayer* p) {
  if (!p) return;
  // Stops a chain in which each start completes and brings up another command. The return comes
  // before the count is raised, so the count stays balanced.
  if (dispatchdepth > 4 * AI_QUEUELENGTH) {
    errorf("AI_dispatch - commands of player %d/%d complete without end\n", p->team, p->slot);
    return;
  }
  dispatchdepth++;
  p->flags |= PL_DISPATCHED;
  const std::uint8_t id = p->queue[0].id < CMD_COUNT ? p->queue[0].id : CMD_IDLE;
  // A copy, so a later change to the table reaches this player only at his next dispatch.
  p->slots = AI_behaviours[id];
  // There is no check here for a dispatch made by the start itself. A start that puts another
  // command at the head must therefore return 0, or that new command is popped.
  if (call(p->slots.start, p) == 1) {
    AI_popcommand(p);
    AI_dispatch(p);
  }
  padeffect(p);
  dispatchdepth--;
}

void AI_step(FieldPlayer* p) {
  if (!p) return;
  // Cleared so that a dispatch during this step can be noticed. If a routine changes the head
  // command and then returns 1, the 1 belongs to the old command and must not pop the new one.
  p->flags &= ~PL_DISPATCHED;
  p->heldheading = -1;
  if ((p->controller & (CTL_HUMAN | CTL_NOTHUMAN)) == CTL_HUMAN) {
    if (!(p->flags & PL_STEERED)) UCTL_checktouched(p);
    if (p->flags & PL_STEERED) {
      // The pointer's slot and a peer's announced slot steer only while
      // their second button bit is held.
      const int slot = p->controller & CTL_SLOTMASK;
      const bool pointer = slot == PTR_slot();
      const bool announced = slot < CTRL_SLOTS && controllerslots[slot].kind == SLOT_PEERANNOUNCED;
      // Done before the tick, so that behaviours which stand back for a steered player take over
      // again in this same step.
      if ((pointer || announced) && !(CTRL_buttons(slot) & 0x2)) p->flags &= ~PL_STEERED;
      if ((p->flags & PL_STEERED) && call(p->slots.steer, p) == 1 && !(p->flags & PL_DISPATCHED)) {
        AI_popcommand(p);
        AI_dispatch(p);
      }
    }
  }
  // If the steer routine has just completed a command, this already ticks the next one, but its
  // result is ignored until the following step.
  if (call(p->slots.tick, p) == 1 && !(p->flags & PL_DISPATCHED)) {
    AI_popcommand(p);
    AI_dispatch(p);
  }
}

// Replaces the head and does not dispatch; that is left to the caller. Putting X into A, B gives
// X, B. If the queue was empty or the new id is 0, the ids behind are cleared to keep the rule
// that nothing follows the end.
void AI_putcommand(FieldPlayer* p, const AiCommand* cmd) {
  if (!p || !cmd) return;
  const bool wasempty = p->queue[0].id == 0;
  p->queue[0] = *cmd;
  if (wasempty || cmd->id == 0)
    for (int i = 1; i < AI_QUEUELENGTH; i++) p->queue[i].id = 0;
}

void AI_setcommand(FieldPlayer* p, const AiCommand* cmd) {
  if (!p || !cmd) return;
  // A player in his own update may always replace his command. The interruptible routine is then
  // not called, so its side effects, such as turning collisions on, do not happen either.
  if (p == updatingplayer || call(p->slots.interruptible, p) == 1) {
    AI_putcommand(p, cmd);
    AI_dispatch(p);
  } else {
    AI_pushcommand(p, cmd);
  }
}

void AI_appendcommand(FieldPlayer* p, const AiCommand* cmd) {
  if (!p || !cmd || refusefull(p, "AI_appendcommand", cmd)) return;
  const int i = used(p);
  // The end marker is set before the entry is filled; a tenth command needs none.
  if (i < AI_QUEUELENGTH - 1) p->queue[i + 1].id = 0;
  if (i > 0) {
    p->queue[i] = *cmd;
    return;
  }
  // The queue is empty and nothing has to finish, so the answer is ignored; the call is made for
  // its side effects.
  if (p != updatingplayer) call(p->slots.interruptible, p);
  p->queue[0] = *cmd;
  p->queue[1].id = 0;
  AI_dispatch(p);
}

void AI_pushcommand(FieldPlayer* p, const AiCommand* cmd) {
  if (!p || !cmd || refusefull(p, "AI_pushcommand", cmd)) return;
  const int n = used(p);
  if (n == 0) {
    p->queue[0] = *cmd;
    p->queue[1].id = 0;
    AI_dispatch(p);
    return;
  }
  // Copies from the back so that no entry is overwritten before it has moved. Pushing X into A, B,
  // C gives A, X, B, C, and A runs on undisturbed.
  for (int i = n - 1; i >= 1; i--) p->queue[i + 1] = p->queue[i];
  p->queue[1] = *cmd;
}

// Puts the command in front without asking whether the running one may be interrupted. Inserting X
// into A, B gives X, A, B; when X is popped and the queue dispatched, A goes through its start
// again.
void AI_insertcommand(FieldPlayer* p, const AiCommand* cmd) {
  if (!p || !cmd || refusefull(p, "AI_insertcommand", cmd)) return;
  const int n = used(p);
  if (n > 0) {
    for (int i = n - 1; i >= 0; i--) p->queue[i + 1] = p->queue[i];
    p->queue[0] = *cmd;
  } else {
    p->queue[0] = *cmd;
    p->queue[1].id = 0;
  }
  AI_dispatch(p);
}

// Only shifts the queue; the caller must dispatch the new head.
void AI_popcommand(FieldPlayer* p) {
  if (!p) return;
  for (int i = 1; i < AI_QUEUELENGTH; i++) {
    if (p->queue[i - 1].id == 0) break;
    p->queue[i - 1] = p->queue[i];
  }
  p->queue[AI_QUEUELENGTH - 1].id = 0;
}

void AI_clearcommands(FieldPlayer* p) {
  if (!p) return;
  for (AiCommand& c : p->queue) {
    // The head is emptied first, so the dispatch already runs the idle row and none of the
    // commands still behind it is started.
    c.id = 0;
    AI_dispatch(p);
  }
}

// Copies match number n, counted from 0, but returns the index of the last match, or -1 if there
// is no match n. For ids 5, 7, 5, asking for 5 with n 0 copies the first and returns 1, so a
// caller can use the result as the upper end of a loop.
std::int16_t AI_findcommand(int team, int slot, int id, int n, AiCommand* out) {
  const FieldPlayer* p = PLYR_get(team, slot);
  if (!p) return -1;
  int matched = 0;
  for (const AiCommand& c : p->queue) {
    if (c.id == id) {
      if (matched == n && out) *out = c;
      matched++;
    }
    if (c.id == 0) break;
  }
  return static_cast<std::int16_t>(matched < n + 1 ? -1 : matched - 1);
}

// Neither player is dispatched here, so an in-play player goes on with his old row until the
// caller dispatches him.
void AI_swapqueues(FieldPlayer* a, FieldPlayer* b) {
  if (!a || !b || a == b) return;
  const int fa = (a->flags & PL_INACTIVE) ? 1 : 0;
  const int fb = (b->flags & PL_INACTIVE) ? 1 : 0;
  // An out-of-play player keeps his running command; between an
  // out-of-play and an in-play player the common 9 entries change places
  // and the in-play player's tenth is left empty.
  const int count = AI_QUEUELENGTH - std::max(fa, fb);
  for (int i = 0; i < count; i++) std::swap(a->queue[fa + i], b->queue[fb + i]);
  if (fa != fb) {
    FieldPlayer* inplay = fa ? b : a;
    inplay->queue[AI_QUEUELENGTH - 1].id = 0;
  }
}

void AI_restartall(FieldPlayer* list) {
  for (FieldPlayer* p = list; p; p = p->next) {
    // Inactive players are passed over, so a celebration under way is not restarted.
    if (p->flags & PL_INACTIVE) continue;
    if (call(p->slots.restart, p) == 1 && !(p->flags & PL_DISPATCHED)) {
      AI_popcommand(p);
      AI_dispatch(p);
    }
  }
}

void AI_clearall(FieldPlayer* list) {
  for (FieldPlayer* p = list; p; p = p->next) {
    AI_clearcommands(p);
    AI_dispatch(p);
  }
}

namespace {
// The table is ready before the first match.
const bool tableready = (AI_resettable(), true);
}  // namespace
