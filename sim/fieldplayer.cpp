/*
 * Creates, looks up and frees the player records of a match, and passes players between human
 * controllers and the computer. PLYR_createall builds each record in pool memory, links it into
 * the list, files it by team and slot, and gives it a model whose owner points back at the record.
 * PLYR_freeall takes the same structures down and also runs at the start of a creation and on its
 * failure paths. A controlled player is recorded twice, in his own controller byte and in
 * controlledplayers, and giving or releasing control updates both.
 */
#include "sim/fieldplayer.h"

#include <new>

#include "core/debug.h"
#include "core/gmem.h"
#include "render/3d/playermodel.h"
#include "net/netgame.h"
#include "core/seams/simplay_seam.h"
#include "sim/switching.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/collision.h"
#include "sim/lookat.h"
#include "sim/paircontact.h"
#include "sim/playerupdate.h"

FieldPlayer* playerlist = nullptr;
FieldPlayer* fieldplayers[2][22] = {};
FieldPlayer* extraplayers[8] = {};
FieldPlayer* controlledplayers[CTL_SLOTS] = {};
FieldPlayer* updatingplayer = nullptr;
FieldPlayer* ballcarrier = nullptr;

namespace {

MemPool* playerpool = nullptr;
int playercount = 0;

constexpr std::uint32_t kModelFlags = DF_COLLIDES | DF_FRICTION | DF_GRAVITY | 0x4 | DF_SHOWN;  // 0x235
// Drops just the collision bit, so a player with two models collides through the first one alone.
constexpr std::uint32_t kModel2Flags = kModelFlags & ~DF_COLLIDES;                           // 0x35
constexpr std::int32_t kGravity = 0x2000;
constexpr std::int32_t kStopSpeed = 0x1800;
constexpr std::uint32_t kAlternateView = 0x200000;  // the local network player's option

const CollisionBox kPlayerBox{0, 0, -26, 34, 8};

// Walks to the tail so that the list keeps creation order: team 0 by slot, then team 1.
void append(FieldPlayer* p) {
  p->next = p->prev = nullptr;
  if (!playerlist) {
    playerlist = p;
    return;
  }
  FieldPlayer* last = playerlist;
  while (last->next) last = last->next;
  last->next = p;
  p->prev = last;
}

// Overwrites the model's flags and its whole motion record, so any extra flag has to be set after
// this call.
void motionsettings(DisplayObject* m, FieldPlayer* p, std::uint32_t flags) {
  m->flags = flags;
  m->x = m->y = m->z = 0;
  ObjMotion& mo = OBJ_motion(m);
  mo = ObjMotion{};
  mo.mass = MASS_CREATED;
  mo.gravity = kGravity;
  mo.stopspeed = kStopSpeed;
  m->owner = p;
}

bool alternateview() {
  NetPlayer* local = NETG_localplayer();
  return local && (NETG_playerflags(local) & kAlternateView);
}

}  // namespace

const CollisionBox& PLYR_standardbox() { return kPlayerBox; }

int PLYR_createall(int count, DisplayLayer* layer) {
  // Runs before the checks, so a refused count also leaves no players behind.
  PLYR_freeall();
  if (count < 0 || count > PLYR_MAXCOUNT || (count & 1)) {
    errorf("PLYR_createall - cannot make %d players\n", count);
    return 0;
  }
  if (!layer) {
    errorf("PLYR_createall - no layer for the players\n");
    return 0;
  }
  // A count of 0 still gets a one-record pool: the loops add nobody and the call succeeds.
  playerpool = GMEM_createpool(0, count ? count : 1, sizeof(FieldPlayer));
  if (!playerpool) {
    errorf("PLYR_createall - no memory for %d players\n", count);
    return 0;
  }
  playercount = count;
  for (FieldPlayer*& c : controlledplayers) c = nullptr;
  const bool second = alternateview();
  for (int team = 0; team < 2; team++) {
    // Half the count goes to each team: 22 fills slots 0-10, and 44 fills all 22 table entries.
    for (int slot = 0; slot < count / 2; slot++) {
      void* item = GMEM_poolalloc(playerpool);
      if (!item) {
        PLYR_freeall();
        return 0;
      }
      auto* p = new (item) FieldPlayer{};
      // Linked before the model is made, so that PLYR_freeall reaches this record if the model
      // fails.
      append(p);
      fieldplayers[team][slot] = p;
      p->crossx = CROSS_NONE;
      p->team = static_cast<std::uint8_t>(team);
      p->slot = static_cast<std::uint8_t>(slot);
      // The animated model of the match's model display; its team gives
      // the colours.
      AnimModelCreate args{0, 0, 0, nullptr, static_cast<std::uint8_t>(team)};
      p->model = OBJ_create(layer, 7, &args);
      if (!p->model) {
        errorf("PLYR_createall - no model for player %d/%d\n", team, slot);
        PLYR_freeall();
        return 0;
      }
      if (second) {
        AnimModelCreate args2{0, 0, 0, p->model, static_cast<std::uint8_t>(team)};
        // Failure is tolerated here: model2 stays null and the player goes on with one model.
        p->model2 = OBJ_create(layer, 7, &args2);
      }
      motionsettings(p->model, p, kModelFlags);
      p->model->routine = PLYR_update;
      COLL_addobject(p->model, SHAPE_PLAYER);
      COLL_setbox(p->model, kPlayerBox);
      if (p->model2) {
        motionsettings(p->model2, p, kModel2Flags);
        p->model->flags |= DF_HASMODEL2;
      }
      p->prevx = p->model->x;
      p->prevy = p->model->y;
      OBJFX_clear(p);
    }
  }
  AI_clearall(playerlist);
  GFX_animinit();
  return 1;
}

void PLYR_freeall() {
  if (playerpool) GFX_animexit();
  for (FieldPlayer* p = playerlist; p;) {
    // Read first, because the record is destroyed before the loop steps on.
    FieldPlayer* next = p->next;
    p->~FieldPlayer();
    p = next;
  }
  playerlist = nullptr;
  // The records live inside the pool, so it goes only after their destructors have run.
  GMEM_destroypool(playerpool);
  playerpool = nullptr;
  playercount = 0;
  for (auto& team : fieldplayers)
    for (FieldPlayer*& p : team) p = nullptr;
  for (FieldPlayer*& c : controlledplayers) c = nullptr;
  updatingplayer = nullptr;
  ballcarrier = nullptr;
  surrenderticks = -1;
  PLYR_setanimrequest(nullptr, 47);
}

int PLYR_count() { return playercount; }

FieldPlayer* PLYR_get(int team, int slot) {
  if (slot < 0) return nullptr;
  if (team == 2) return slot < 8 ? extraplayers[slot] : nullptr;
  if (team != 0 && team != 1) return nullptr;
  return slot < 22 ? fieldplayers[team][slot] : nullptr;
}

std::int16_t PLYR_ref(const FieldPlayer* p) {
  return p ? static_cast<std::int16_t>(p->team * 256 + p->slot) : static_cast<std::int16_t>(-1);
}

// Reference 261 splits into team 1 and slot 5; PLYR_get rejects teams and slots out of range.
FieldPlayer* PLYR_fromref(std::int32_t ref) { return ref < 0 ? nullptr : PLYR_get(ref >> 8, ref & 255); }

void PLYR_givecontrol(FieldPlayer* p, int controller) {
  if (!p) return;
  if (controller < 0 || controller >= CTL_SLOTS) {
    errorf("PLYR_givecontrol - no controller %d\n", controller);
    return;
  }
  if (!UCTL_canswitch()) return;
  // If p already holds this controller, he is released here and bound again below.
  PLYR_releasecontrol(controlledplayers[controller]);
  // A player is driven by one controller at a time.
  if (p->controller & CTL_HUMAN) {
    const int old = p->controller & CTL_SLOTMASK;
    // The entry is cleared only while it still names p, so another player's binding survives.
    if (old < CTL_SLOTS && controlledplayers[old] == p) controlledplayers[old] = nullptr;
  }
  p->controllatch = 0;
  p->controller = static_cast<std::uint8_t>(controller + CTL_HUMAN);
  p->recharge = 0;
  p->switchcool = 0;
  controlledplayers[controller] = p;
  p->flags &= ~PL_STEERED;
}

void PLYR_releasecontrol(FieldPlayer* p) {
  if (!p) return;
  if (p->controller & CTL_HUMAN) {
    const int c = p->controller & CTL_SLOTMASK;
    if (c < CTL_SLOTS && controlledplayers[c] == p) controlledplayers[c] = nullptr;
  }
  // Zeroed before the restart below, so that routine already finds him under the computer.
  p->controller = 0;
  if (p->flags & PL_STEERED) {
    // The computer takes his command up where it stands.
    p->flags &= ~PL_STEERED;
    if (p->slots.restart) p->slots.restart(p);
  }
}
