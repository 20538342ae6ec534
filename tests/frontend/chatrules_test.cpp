// The CHAT screen's rules with a pretended network game: EJECT PLYR and
// START only with exactly two named players after message 75, hidden again
// at three; the acknowledgement every 3 seconds of the virtual clock; the
// client hides EJECT and START and tells the host it shows CHAT; CONTINUE
// from a match; the chat grid from the cursor; the eject question and the
// disconnect.
#include "frontend/chatrules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "frontend/chat.h"
#include "frontend/lobby.h"
#include "net/netgame.h"
#include "tests/frontend/netlobby_fixture.h"
#include "tests/support/netfake.h"

namespace {

class ChatRules : public NetLobbyTest {
 protected:
  // Acknowledgements sent since the last call.
  static int acks(ChatScreenState& s) {
    const int n = s.acks;
    s.acks = 0;
    return n;
  }
};

TEST_F(ChatRules, EjectAndStartShowOnlyWithTwoNamedPlayersAfterMessage75) {
  game(true);
  ChatScreenState s;
  CHATS_enter(s, false);
  EXPECT_STREQ(CHATS_thirdlabel(s), "START");
  EXPECT_TRUE(s.polling);
  CHATS_frame(s);
  EXPECT_FALSE(s.showeject) << "the client has not shown CHAT yet";
  EXPECT_FALSE(s.showstart);
  fromPeer({LOBBYMSG_INCHAT});
  CHATS_frame(s);
  EXPECT_TRUE(s.showeject);
  EXPECT_TRUE(s.showstart);
  NETG_addplayer(NETG_ANYSESSION, 3, NETP_CLIENT, "CARL", 1);
  CHATS_frame(s);
  EXPECT_FALSE(s.showeject) << "three players";
  EXPECT_FALSE(s.showstart);
  EXPECT_EQ(CHATS_playerrow(0), "ALICE");
  EXPECT_EQ(CHATS_playerrow(2), "CARL");
  EXPECT_EQ(CHATS_playerrow(7), "");
}

TEST_F(ChatRules, TheHostAcknowledgesEveryThreeSecondsAndOnAChange) {
  game(true);
  ChatScreenState s;
  CHATS_enter(s, false);
  acks(s);
  CHATS_frame(s);
  EXPECT_GT(acks(s), 0) << "at once on entry";
  gameclock += CHATS_ACKPERIOD - 1;
  CHATS_frame(s);
  EXPECT_EQ(acks(s), 0);
  gameclock += 1;
  CHATS_frame(s);
  EXPECT_GT(acks(s), 0);
  fromPeer({LOBBYMSG_INCHAT});
  CHATS_frame(s);
  EXPECT_GT(acks(s), 0) << "the items changed";
}

TEST_F(ChatRules, AClientHidesEjectAndStartAndTellsTheHost) {
  game(false);
  ChatScreenState s;
  CHATS_enter(s, false);
  netfake::takesends();
  CHATS_shown(s);
  const std::vector<netfake::Sent> sent = netfake::takesends();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bytes, netfake::Bytes{LOBBYMSG_INCHAT});
  CHATS_frame(s);
  EXPECT_FALSE(s.showeject);
  EXPECT_FALSE(s.showstart);
  EXPECT_FALSE(s.polling);
  // The players the host's lists bring show within 3 seconds.
  s.redrawplayers = false;
  gameclock += CHATS_ACKPERIOD - 1;
  CHATS_frame(s);
  EXPECT_FALSE(s.redrawplayers);
  gameclock += 1;
  CHATS_frame(s);
  EXPECT_TRUE(s.redrawplayers);
  EXPECT_EQ(s.acks, 0) << "a client's acknowledgements are the message layer's own";
}

TEST_F(ChatRules, FromAMatchTheThirdItemIsContinue) {
  game(true);
  ChatScreenState s;
  CHATS_enter(s, true);
  EXPECT_STREQ(CHATS_thirdlabel(s), "CONTINUE");
  EXPECT_TRUE(s.showstart);
  EXPECT_FALSE(s.showeject);
  EXPECT_FALSE(s.polling);
  netfake::takesends();
  CHATS_shown(s);
  EXPECT_TRUE(netfake::takesends().empty());
}

TEST_F(ChatRules, TheChatGridStartsAtTheCursorAndNewLinesRedrawIt) {
  game(false);
  ChatScreenState s;
  CHATS_enter(s, false);
  s.redrawchat = false;
  for (int i = 0; i < 3; i++) {
    const std::string text = "ALICE: " + std::to_string(i);
    fromPeer(chatmessage(LOBBYMSG_CHAT, 1, text));
  }
  CHATS_frame(s);
  EXPECT_TRUE(s.redrawchat);
  EXPECT_FALSE(LOBBY_chatnewline());
  EXPECT_STREQ(CHATS_chatrow(0), " ") << "the cursor's line is the oldest";
  EXPECT_STREQ(CHATS_chatrow(CHAT_LINES - 3), "ALICE: 0");
  EXPECT_STREQ(CHATS_chatrow(CHAT_LINES - 1), "ALICE: 2");
}

TEST_F(ChatRules, EjectAsksForTheClientAndDropsIt) {
  game(true);
  ChatScreenState s;
  CHATS_enter(s, false);
  fromPeer({LOBBYMSG_INCHAT});
  CHATS_frame(s);
  EXPECT_EQ(CHATS_ejectquestion(), "REALLY KICK BOB?");
  CHATS_eject(s);
  EXPECT_FALSE(s.showeject);
  EXPECT_FALSE(s.showstart);
  NETG_freedropped();
  EXPECT_EQ(NETG_countplayers(), 1);
  CHATS_frame(s);
  EXPECT_FALSE(s.showstart);
  CHATS_disconnect(s);
  EXPECT_FALSE(s.polling);
}

}  // namespace
