// The waiting menu of a network match: the run ends when no player holds
// the pause request any more, checked in 3-second steps of the virtual
// clock; PAUSE and CHAT take the menu over (0x480000) and PAUSE picks the
// controller the rules name; DISCONNECT raises the request and a yes
// leaves; a new chat line plays its sound once.
#include "frontend/waitmenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/soundtap.h"
#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "frontend/chat.h"
#include "frontend/lobby.h"
#include "frontend/netscreens.h"
#include "gamemenus/pause.h"
#include "net/netgame.h"
#include "sim/control.h"
#include "tests/frontend/netlobby_fixture.h"
#include "tests/support/netfake.h"

namespace {

class WaitMenu : public NetLobbyTest {
 protected:
  void SetUp() override {
    NetLobbyTest::SetUp();
    std::copy(std::begin(matchcontrollers), std::end(matchcontrollers), savedlist_);
    std::copy(std::begin(controllerteam), std::end(controllerteam), savedteams_);
    me_ = netfake::pretendgame(NETP_CLIENT, true);
    ASSERT_NE(me_, nullptr);
    me_->firstslot = 5;
    me_->controllers = 1;
    netfake::peer()->firstslot = 3;
    netfake::peer()->controllers = 1;
  }
  void TearDown() override {
    std::copy(std::begin(savedlist_), std::end(savedlist_), matchcontrollers);
    std::copy(std::begin(savedteams_), std::end(savedteams_), controllerteam);
    NetLobbyTest::TearDown();
  }

  NetPlayer* me_ = nullptr;
  std::uint8_t savedlist_[17] = {};
  std::uint8_t savedteams_[16] = {};
};

TEST_F(WaitMenu, TheRunEndsWhenNobodyAsksForTheMenuInThreeSecondSteps) {
  me_->flags |= IGMF_HOLDER | IGMF_PAUSE;
  netfake::peer()->flags |= IGMF_PAUSE;
  WaitMenuState s;
  WAIT_enter(s);
  EXPECT_EQ(s.result, -1);
  EXPECT_FALSE(me_->flags & IGMF_HOLDER);
  gameclock += WAIT_STEP - 1;
  WAIT_frame(s);
  EXPECT_TRUE(me_->flags & IGMF_PAUSE) << "not yet three seconds";
  gameclock += 1;
  WAIT_frame(s);
  EXPECT_FALSE(me_->flags & IGMF_PAUSE);
  EXPECT_FALSE(s.ended) << "the other player still holds the menu";
  netfake::peer()->flags &= ~IGMF_PAUSE;
  WAIT_frame(s);
  EXPECT_FALSE(s.ended) << "the next step comes three seconds later";
  gameclock += WAIT_STEP;
  WAIT_frame(s);
  EXPECT_TRUE(s.ended);
}

TEST_F(WaitMenu, PauseAndChatTakeTheMenuOverWithTheControllerTheRulesName) {
  controllerteam[5] = 1;
  controllerteam[3] = 0;
  struct Case {
    std::vector<std::uint8_t> list;
    int asking;
    int controller;
  };
  const Case cases[] = {
      {{3, 5, 0xFF}, 5, 5},  // the controller that asked plays
      {{3, 5, 0xFF}, 9, 5},  // else the first local one of the list
      {{3, 0xFF}, 9, 0},     // else 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asking);
    std::fill(std::begin(matchcontrollers), std::end(matchcontrollers), 0xFF);
    std::copy(c.list.begin(), c.list.end(), matchcontrollers);
    me_->flags &= ~WAIT_TAKEOVER;
    WaitMenuState s;
    WAIT_enter(s);
    WAIT_pause(s, c.asking);
    EXPECT_EQ(s.pushed, 1);
    EXPECT_EQ(s.menucontroller, c.controller);
    EXPECT_EQ(s.menuteam, controllerteam[c.controller]);
    EXPECT_EQ(me_->flags & WAIT_TAKEOVER, WAIT_TAKEOVER);
  }
  me_->flags &= ~WAIT_TAKEOVER;
  WaitMenuState s;
  WAIT_chat(s);
  EXPECT_EQ(s.pushed, 2);
  EXPECT_EQ(me_->flags & WAIT_TAKEOVER, WAIT_TAKEOVER);
}

// The run's result is -1 until it ends, then the team that owns the
// in-game menu as the peer's message 50 told it.
TEST_F(WaitMenu, TheResultIsTheMenusOwner) {
  WaitMenuState s;
  WAIT_enter(s);
  EXPECT_EQ(s.result, -1);
  EXPECT_EQ(WAIT_leave(s), -1) << "nobody owns the menu yet";
  std::vector<std::uint8_t> owner(LOBBY_MENUBYTES, 0);
  owner[0] = LOBBYMSG_MENU;
  owner[1] = 1;
  owner[2] = 1;
  fromPeer(owner);
  WAIT_enter(s);
  EXPECT_EQ(s.result, -1);
  EXPECT_EQ(WAIT_leave(s), 1);
  EXPECT_EQ(s.result, 1);
}

std::vector<std::vector<std::int32_t>> waitsounds;

TEST_F(WaitMenu, DisconnectAndTheNewLineSound) {
  waitsounds.clear();
  const SoundTap kept = SOUND_settap([](const char* name, std::span<const std::int32_t> a) {
    if (std::string(name) == "AUD_playeffect") waitsounds.emplace_back(a.begin(), a.end());
  });
  WaitMenuState s;
  WAIT_enter(s);
  WAIT_disconnect(s, false);
  EXPECT_TRUE(me_->flags & IGMF_PAUSE);
  fromPeer(chatmessage(LOBBYMSG_CHAT, 1, "ALICE: HI"));
  WAIT_frame(s);
  WAIT_frame(s);
  EXPECT_TRUE(s.newline);
  EXPECT_EQ(s.sounds, 1) << "once per new line";
  SOUND_settap(kept);
  ASSERT_EQ(waitsounds.size(), 1u);
  EXPECT_EQ(waitsounds[0], (std::vector<std::int32_t>{LOBBY_NEWLINEEFFECT, 100, 16}));
}

}  // namespace
