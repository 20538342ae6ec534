// The field of a match for tests and test programs: game memory, the
// in-game display objects with the animated models of the animation
// stand-in, a layer for the players, the collision shapes, attachments,
// and 22 field players; every simulation module and stand-in at its start.
// stop() takes it all down again, so the next start finds nothing left.
#pragma once

#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/random.h"
#include "core/seams/anim_seam.h"
#include "core/seams/simplay_seam.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/collision.h"
#include "sim/fatigue.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/motion.h"
#include "sim/spots.h"
#include "sim/vocab.h"

struct SimWorld {
  DisplayConfig config{};
  DisplayLayer* fieldlayer = nullptr;  // holds the group that is the player layer
  DisplayLayer* playerlayer = nullptr;
  bool ownheap = false;
  bool running = false;

  // With startheap false the caller has started game memory.
  bool start(bool startheap = true, int players = 22) {
    stop();
    if (startheap) {
      GMEM_init(&gmemheap0);
      ownheap = true;
    }
    resetmodules();
    config = ingameconfig;
    ANIMSEAM_installclass(&config);
    running = true;
    if (!OBJ_init(&config)) return false;
    fieldlayer = OBJ_createlayer(0, 0, nullptr);
    // The players live in a group of the field layer, so that running the
    // field layer's routines runs theirs.
    DisplayObject* group = fieldlayer ? OBJ_create(fieldlayer, OBJ_GROUPCLASS, nullptr) : nullptr;
    playerlayer = group ? static_cast<DisplayLayer*>(group->instance) : nullptr;
    if (!playerlayer || !COLL_init(COLL_MATCHSHAPES)) return false;
    ATT_init(8);
    if (PLYR_createall(players, playerlayer) != 1) return false;
    spread();
    return true;
  }

  void stop() {
    if (!running) return;
    PLYR_freeall();
    COLL_shutdown();
    OBJ_shutdown();
    ATT_shutdown();
    resetmodules();
    if (ownheap) GMEM_shutdown();
    ownheap = false;
    running = false;
    fieldlayer = playerlayer = nullptr;
  }

  ~SimWorld() { stop(); }

  static void resetmodules() {
    SIM_resetplaystate();
    SIMSEAM_reset();
    ANIMSEAM_reset();
    AI_resettable();
    AI_cleartargetspots();
    MOTION_reset();
    fatigueon = 1;
    fatiguearmed = 0;
    frameticks = 1;
  }

  // Every player 40 units from the next along the far end of the field, so
  // that nobody touches anybody until a test puts him somewhere.
  static void spread() {
    for (int team = 0; team < 2; team++)
      for (int slot = 0; slot < 22; slot++)
        if (FieldPlayer* p = PLYR_get(team, slot)) place(p, -480 + 40 * slot, 1000 - 60 * team);
  }

  // Puts a player's model at a spot (whole units), still.
  static void place(FieldPlayer* p, std::int32_t x, std::int32_t y) {
    p->model->x = x * 65536;
    p->model->y = y * 65536;
    p->model->z = 0;
    ObjMotion& m = OBJ_motion(p->model);
    m.vx = m.vy = m.vz = 0;
    p->prevx = p->model->x;
    p->prevy = p->model->y;
  }
};
