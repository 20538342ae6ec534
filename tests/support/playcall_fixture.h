// The play-call tests' fixture: both
// playbook sides installed from it, team 0 on offense, first down, one tick
// a frame, the module started; every word a test leaves is put back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "frontend/femain.h"
#include "core/hardware.h"
#include "core/input/ctrl.h"
#include "core/input/padwords.h"
#include "core/random.h"
#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "match/atline.h"
#include "match/playbook.h"
#include "match/playcall.h"
#include "match/playselect.h"
#include "sim/coach.h"
#include "sim/control.h"
#include "sim/flow.h"
#include "sim/vocab.h"
#include "tests/support/playbook_fixture.h"
#include "tests/support/playcall_book.h"
#include "match/practicestate.h"

namespace pcallfix {

constexpr std::uint32_t SELECT = 0x40000000u, BACK = 0x10000000u;

class PlayCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GMEM_init(&gmemheap0);
    SIM_resetplaystate();
    PCSEAM_reset();
    PRACST_reset();
    GAME_atlinereset();
    oldsink = DEBUG_setsink([this](std::string_view t) { diagnostics += t; });
    PBOOK_load(0, 0, PACK_NONE, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
    PBOOK_loadside0(0, 0, 0);
    PBOOK_install(twobook().bytes(), 0, 1, 1);
    PBOOK_loadside1(0, 0, 1);
    PBOOK_install(twobook().bytes(), 1, 1, 1);
    ASSERT_EQ(PBOOK_state(0), PbookState::Ready) << PBOOK_fault(0);
    ASSERT_EQ(PBOOK_state(1), PbookState::Ready) << PBOOK_fault(1);
    matchcontrollers[0] = 0xFF;
    offenseteam = 0;
    defenseteam = 1;
    down = 1;
    frameticks = 1;
    gamestyle = 0;
    practicemode = 0;
    FE_gamemode = FEMODE_PLAIN;
    playclock = 0;
    SYS_seedrandom(1234);
    PCALL_init();
  }
  void TearDown() override {
    for (int c = 0; c < CTRL_SLOTS; c++) CTRL_setbuttons(c, 0);
    PCALL_exit();
    PBOOK_free();
    PCSEAM_reset();
    PRACST_reset();
    GAME_atlinereset();
    SYS_scriptrandrange({});
    DEBUG_setsink(oldsink);
    matchcontrollers[0] = 0xFF;
    std::fill(std::begin(controllerteam), std::end(controllerteam), 0);
    frameticks = 1;
    gamestyle = 0;
    practicemode = 0;
    FE_gamemode = FEMODE_PLAIN;
    playclock = 0;
    screenwidth = 640;
    screenheight = 480;
    UCTL_resetpads();
    matchteams[0].playrecord = matchteams[1].playrecord = nullptr;
    SIM_resetplaystate();
    GMEM_shutdown();
  }
  // A person's controller 3 on the offense (side 1) or the defense (side 0).
  static void person(int side) {
    int n = 0;
    while (matchcontrollers[n] != 0xFF) n++;
    const int c = 3 + n;
    matchcontrollers[n] = static_cast<std::uint8_t>(c);
    matchcontrollers[n + 1] = 0xFF;
    controllerteam[c] = static_cast<std::uint8_t>(side == PCALL_OFFENSE ? offenseteam : defenseteam);
  }
  // A person's presses that choose the first play of the first page, by
  // frame from the first press: the offense selects its group and its set,
  // the defense its group, then Play 1.
  static std::uint32_t choosing(int side, int frame) {
    const int last = side == PCALL_OFFENSE ? 4 : 2;
    if (frame < 0 || frame > last || frame % 2) return 0;
    return frame == last ? 0x80000000u : SELECT;
  }
  // Runs frames until play calling is idle again (or `limit` frames);
  // returns the states seen, each once in turn.
  std::vector<int> walk(int limit = 2000, std::function<void(int frame)> each = nullptr) {
    std::vector<int> seen{pcallstate};
    for (int f = 1; f <= limit; f++) {
      if (each) each(f);
      PCALL_frame();
      if (pcallstate != seen.back()) seen.push_back(pcallstate);
      if (pcallstate == 0) break;
    }
    return seen;
  }
  // Frames until the state reaches `state`.
  int runto(int state, int limit = 2000) {
    for (int f = 1; f <= limit; f++) {
      PCALL_frame();
      if (pcallstate == state) return f;
    }
    return -1;
  }
  std::string diagnostics;
  DebugSink oldsink;
};

}  // namespace pcallfix
