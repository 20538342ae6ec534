// The lobby's chat lines and messages 24 and 25: a long text splits into
// lines each prefixed with the sender's name and carrying one length
// field; the host relays a client's line; the 31st line overwrites the
// oldest and the cursor wraps; received lines are cut to a line; hostile
// messages (length field past the bytes, no terminator, another player's
// id, a line from a client taken as the host's) change nothing.
#include "frontend/chat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debug.h"
#include "core/gmem.h"
#include "frontend/lobby.h"
#include "net/netgame.h"
#include "render/images/font.h"
#include "tests/frontend/netlobby_fixture.h"
#include "tests/support/netfake.h"
#include "tools/mkdata/formats/imagewriters.h"

namespace {

using ChatBytes = std::vector<std::uint8_t>;

// Font slots are emptied before each test and freed after it, because the split of a text depends
// on whether a font is loaded: one test loads CHAT_FONT, while another counts on 93 characters a
// line.
class Chat : public NetLobbyTest {
 protected:
  void SetUp() override {
    NetLobbyTest::SetUp();
    FONT_resetslots();
  }
  void TearDown() override {
    FONT_freeall();
    NetLobbyTest::TearDown();
  }
  // Copies the lines in slot order, starting at slot 0 and not at the cursor, so once the cursor
  // has wrapped the result is not oldest first.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (int i = 0; i < LOBBY_chatcount(); i++) out.emplace_back(LOBBY_chatline(i));
    return out;
  }
};

TEST_F(Chat, ALongTextSplitsIntoPrefixedLinesWithOneLengthField) {
  NetPlayer* me = game(true);
  std::string text;
  for (int i = 0; i < 200; i++) text += static_cast<char>('A' + i % 26);
  // A line holds 100 characters and "ALICE: " takes 7 of them, so the 200 characters split as 93,
  // 93 and 14.
  ASSERT_EQ(LOBBY_sendchat(me, text.c_str()), 3);  // 93 characters a line after "ALICE: "
  const std::vector<netfake::Sent> sent = netfake::takesends();
  ASSERT_EQ(sent.size(), 3u);
  // The length is 216 for all three messages because it is worked out from the whole text, not
  // from the line carried. The last line, only 7 + 14 = 21 characters long, still travels in a
  // message of 216 bytes.
  const std::uint32_t field = 5 + 200 + 11;
  std::string joined;
  for (const netfake::Sent& s : sent) {
    EXPECT_EQ(s.kind, netfake::BROADCAST);
    ASSERT_EQ(s.bytes.size(), field);
    EXPECT_EQ(s.bytes[0], LOBBYMSG_CHAT);
    // The length is stored low byte first.
    EXPECT_EQ(s.bytes[1] | s.bytes[2] << 8, static_cast<int>(field));
    EXPECT_EQ(s.bytes[3], me->id);
    // Reading stops at the terminator, so whatever follows a short line in its message stays out
    // of the comparison.
    const std::string line(reinterpret_cast<const char*>(s.bytes.data() + CHAT_HEADER));
    ASSERT_EQ(line.rfind("ALICE: ", 0), 0u) << line;
    EXPECT_LE(line.size(), static_cast<std::size_t>(CHAT_LINECHARS));
    // Takes off the 7 characters of the prefix, so that the joined pieces show a character lost or
    // doubled at a split.
    joined += line.substr(7);
  }
  EXPECT_EQ(joined, text);
  // Each line is taken by the receiver as it was sent.
  for (const netfake::Sent& s : sent) fromSelf(s.bytes);
  EXPECT_EQ(LOBBY_chatcursor(), 3);
  EXPECT_TRUE(LOBBY_chatnewline());
  EXPECT_EQ(std::string(LOBBY_chatline(0)).size(), 100u);
}

TEST_F(Chat, TheFormatterSplitsByTheEntryWidthLessTheName) {
  // A fixed-width font gives each character the width of "A", which lets the test work out the
  // line length in cells.
  FontStyle style;
  style.proportional = false;
  const std::vector<std::uint8_t> font = MKIMG_font(style);
  ASSERT_EQ(FONT_loaddata(font, CHAT_FONT), CHAT_FONT);
  const int cell = FONT_textwidth(CHAT_FONT, "A");
  ASSERT_GT(cell, 0);
  const int perline = (CHAT_ENTRYWIDTH - 7 * cell) / cell;
  // One character short of a full line, so that the first word and the space after it fill the
  // line exactly and the second word must go to the next. With 10 characters a line, the words
  // have 9 and the text 19. The space at the break is dropped from the output.
  const std::string word(static_cast<std::size_t>(perline) - 1, 'X');
  const std::string text = word + " " + word;  // two words: one a line
  char out[4][CHAT_LINECHARS + 1];
  ASSERT_EQ(LOBBY_chatsplit("ALICE", text.c_str(), out, 4), 2);
  EXPECT_EQ(std::string(out[0]), "ALICE: " + word);
  EXPECT_EQ(std::string(out[1]), "ALICE: " + word);
}

TEST_F(Chat, AClientSendsToTheHostWhichRelaysItsOwnLinesToEveryone) {
  NetPlayer* me = game(false);
  ASSERT_EQ(LOBBY_sendchat(me, "HELLO"), 1);
  std::vector<netfake::Sent> sent = netfake::takesends();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].kind, netfake::SENDTO);
  EXPECT_EQ(sent[0].bytes, chatmessage(LOBBYMSG_CHATUP, me->id, "BOB: HELLO", 1));
  // Ends the client's game, so that the same test can go on as the host.
  netfake::endgame();

  game(true);
  const ChatBytes up = chatmessage(LOBBYMSG_CHATUP, netfake::peer()->id, "BOB: HELLO", 1);
  fromPeer(up);
  sent = netfake::takesends();
  ASSERT_EQ(sent.size(), 1u);
  ChatBytes relayed = up;
  // Only the type byte changes in the relay; the length, the sender's id and the text go out as
  // they came in.
  relayed[0] = LOBBYMSG_CHAT;
  EXPECT_EQ(sent[0].bytes, relayed);
  EXPECT_EQ(sent[0].kind, netfake::BROADCAST);
  EXPECT_EQ(LOBBY_chatcursor(), 0) << "the line shows when the relayed copy arrives";
  fromSelf(relayed);
  EXPECT_EQ(std::string(LOBBY_chatline(0)), "BOB: HELLO");
}

TEST_F(Chat, TheThirtyFirstLineOverwritesTheOldestAndReceivedLinesAreCut) {
  game(false);
  for (int i = 0; i < CHAT_LINES + 1; i++) fromPeer(chatmessage(LOBBYMSG_CHAT, 1, "ALICE: " + std::to_string(i)));
  EXPECT_EQ(LOBBY_chatcursor(), 1);
  EXPECT_EQ(std::string(LOBBY_chatline(0)), "ALICE: 30");
  EXPECT_EQ(std::string(LOBBY_chatline(1)), "ALICE: 1");
  EXPECT_EQ(std::string(LOBBY_chatline(29)), "ALICE: 29");
  // Lands in slot 1, under the cursor. A received line that is too long is shortened to 100
  // characters, whereas the host refuses an overlong line sent up by a client, as the next test
  // shows.
  fromPeer(chatmessage(LOBBYMSG_CHAT, 1, std::string(150, 'Z')));
  EXPECT_EQ(std::string(LOBBY_chatline(1)), std::string(100, 'Z'));
  LOBBY_clearchatlines();
  EXPECT_EQ(LOBBY_chatcursor(), 0);
  EXPECT_FALSE(LOBBY_chatnewline());
  // A cleared line is a single space, not an empty string.
  for (const std::string& l : lines()) EXPECT_EQ(l, " ");
}

TEST_F(Chat, HostileMessagesChangeNothing) {
  struct Case {
    const char* what;
    bool host;
    ChatBytes m;
  };
  ChatBytes pastbytes = chatmessage(LOBBYMSG_CHAT, 1, "ALICE: HI");
  // Claims five bytes more than the message has. The sum fits in the low byte, so the high byte
  // stays as it is.
  pastbytes[1] = static_cast<std::uint8_t>(pastbytes.size() + 5);
  ChatBytes unterminated = chatmessage(LOBBYMSG_CHAT, 1, "ALICE: HI");
  // Overwrites the terminator, so the text runs to the very end of the message without a zero.
  unterminated.back() = '!';
  // The peer is player 2 when this side hosts and player 1 when this side is a client. The ids
  // below agree with that except in the case about another player's id, so each message is refused
  // for the reason it names.
  const Case cases[] = {
      {"length field past the bytes", false, pastbytes},
      {"no terminator", false, unterminated},
      {"a header only", false, ChatBytes{LOBBYMSG_CHAT, 7, 0, 1, 0, 0, 0}},
      {"a client's 25 on the host", true, chatmessage(LOBBYMSG_CHAT, 2, "BOB: HI")},
      {"another player's id", true, chatmessage(LOBBYMSG_CHATUP, 1, "ALICE: I AM THE HOST")},
      {"longer than a line", true, chatmessage(LOBBYMSG_CHATUP, 2, "BOB: " + std::string(120, 'X'))},
      {"24 on a client", false, chatmessage(LOBBYMSG_CHATUP, 1, "ALICE: HI")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game(c.host);
    LOBBY_clearchatlines();
    // Cleared after the game is set up, so the check below sees only what this one message caused:
    // a refusal has to leave a diagnostic as well as change nothing.
    diagnostics_.clear();
    fromPeer(c.m);
    EXPECT_EQ(LOBBY_chatcursor(), 0);
    EXPECT_FALSE(LOBBY_chatnewline());
    EXPECT_EQ(std::string(LOBBY_chatline(0)), " ");
    EXPECT_TRUE(netfake::takesends().empty());
    EXPECT_FALSE(diagnostics_.empty());
    netfake::endgame();
  }
}

}  // namespace
