// The field of the contact tests: team 0 on offense (its players flagged
// so), the game style, skill level and blocking state at known values and
// put back afterwards, and helpers that run whole frames.
#pragma once

#include "sim/seams/contact_seam.h"
#include "league/matchteam.h"
#include "render/3d/anim.h"
#include "sim/blocking.h"
#include "sim/playerupdate.h"
#include "tests/sim/sim_fixture.h"

class ContactTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    savedstyle = gamestyle;
    savedskill = skilllevel;
    gamestyle = 0;
    skilllevel = 1;
    earlyblockmode = 0;
    holenumber = 4;
    for (int slot = 0; slot < 11; slot++) P(0, slot)->flags |= PL_OFFENSE;
    AI_resetblocks();
    PLYR_resetforplay();
    SIMSEAM_takecalls();
  }
  void TearDown() override {
    gamestyle = savedstyle;
    skilllevel = savedskill;
    SimTest::TearDown();
  }
  static void give(FieldPlayer* p, AiCommand c) { AI_setcommand(p, &c); }
  static ObjMotion& m(FieldPlayer* p) { return OBJ_motion(p->model); }
  // One frame of the given players and their animations.
  void frame(std::initializer_list<FieldPlayer*> players, int ticks = 1) {
    frameticks = static_cast<std::uint32_t>(ticks);
    for (FieldPlayer* p : players) PLYR_update(p->model);
    ANIM_updatelayer(world.playerlayer, static_cast<std::uint32_t>(ticks));
  }
  std::uint16_t savedstyle = 0, savedskill = 0;
};
