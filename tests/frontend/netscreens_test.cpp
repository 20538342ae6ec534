// The lobby's screen openers outside a screen run: the entry to CHAT after
// a connect presets the match teams (away 19, home 3) and clears a broken
// link; the openers push nothing and do not crash without a screen
// manager.
#include <gtest/gtest.h>

#include "core/gamemode.h"
#include "frontend/lobby.h"
#include "frontend/netscreens.h"
#include "ui/screen.h"

TEST(NetScreens, TheEntryAfterAConnectPresetsTheTeams) {
  const std::uint16_t kept[2] = {gameteams[0], gameteams[1]};
  gameteams[0] = gameteams[1] = 0;
  ASSERT_EQ(SCR_manager(), nullptr);
  LOBBY_chatscreen(1);
  EXPECT_EQ(gameteams[0], 19);
  EXPECT_EQ(gameteams[1], 3);
  EXPECT_FALSE(LOBBY_islinkbroken());
  gameteams[0] = kept[0];
  gameteams[1] = kept[1];
}

TEST(NetScreens, OpenersWithoutAScreenRunPushNothing) {
  ASSERT_EQ(SCR_manager(), nullptr);
  LOBBY_chatscreen(0);
  LOBBY_openbook(1);
  LOBBY_openbook(6);
  LOBBY_openserial();
  EXPECT_EQ(SCR_current(), nullptr);
}
