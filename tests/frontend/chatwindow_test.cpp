// The in-game CHAT window: its new-line picture follows the unread-line
// flag and effect 31 plays once per waiting line; pointing highlights the
// plate; a click opens CHAT, plays the select sound and closes the window
// at its next frame; the front end's package holds its plate and picture.
#include "frontend/chatwindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/soundtap.h"
#include "core/proc.h"
#include "frontend/chat.h"
#include "frontend/lobby.h"
#include "frontend/netscreens.h"
#include "net/netgame.h"
#include "render/2d/presenthelp.h"
#include "tests/render/2d/prm_fixture.h"
#include "tests/support/netfake.h"
#include "tools/mkdata/formats/screenwriters.h"
#include "ui/pointer.h"

namespace {

// Holds the arguments of each AUD_playeffect call. It stands at file scope because the tap in
// SetUp captures nothing and could not reach a member.
std::vector<std::vector<std::int32_t>> chatwinsounds;

// Runs the window in a pretended game in which this side is a client, so chat lines arrive from
// the host.
class ChatWindowTest : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    use(MKSCR_frontendpackage(), MKSCR_subprimpackage());
    PROC_init(16);
    PTR_init();
    PTR_pushmode(0, PTRM_MENU);
    LOBBY_reset();
    LOBBY_newchatlines(CHAT_LINES, CHAT_LINECHARS);
    me_ = netfake::pretendgame(NETP_CLIENT, true);
    ASSERT_NE(me_, nullptr);
    chatwinsounds.clear();
    // Other sound calls pass through the tap unrecorded, so the counts in the tests are of effects
    // alone. The tap that was set before is kept and put back in TearDown.
    kept_ = SOUND_settap([](const char* name, std::span<const std::int32_t> a) {
      if (std::string(name) == "AUD_playeffect") chatwinsounds.emplace_back(a.begin(), a.end());
    });
  }
  void TearDown() override {
    SOUND_settap(kept_);
    // The window is closed while the game, the chat lines, the pointer and the process list it was
    // opened with are still there.
    LOBBY_closechat();
    netfake::endgame();
    LOBBY_freechatlines();
    LOBBY_reset();
    PTR_shutdown();
    PROC_shutdown();
    PrmTest::TearDown();
  }
  // Builds a chat line as the host would send it, from player 1, and hands it to the dispatcher on
  // the peer's connection. The extra byte stays zero and ends the text; the length covers header,
  // text and terminator, low byte first.
  void line(const std::string& text) {
    std::vector<std::uint8_t> m(CHAT_HEADER + text.size() + 1, 0);
    m[0] = LOBBYMSG_CHAT;
    m[1] = static_cast<std::uint8_t>(m.size());
    m[2] = static_cast<std::uint8_t>(m.size() >> 8);
    m[3] = 1;
    std::copy(text.begin(), text.end(), m.begin() + CHAT_HEADER);
    LOBBY_dispatch(netfake::peer()->conn, m.data(), static_cast<std::uint32_t>(m.size()), 0);
  }
  NetPlayer* me_ = nullptr;
  SoundTap kept_ = nullptr;
};

TEST_F(ChatWindowTest, TheNewLinePictureFollowsTheFlagAndItsSoundPlaysOncePerLine) {
  LOBBY_openchat();
  ASSERT_TRUE(LOBBY_chatwindowopen());
  ASSERT_NE(LOBBY_chatwindowobject(), nullptr) << "the plate is in the front end's package";
  LOBBY_openchat();  // a second open changes nothing
  LOBBY_chatwindowframe();
  EXPECT_FALSE(LOBBY_chatwindownewline());
  EXPECT_TRUE(chatwinsounds.empty());
  line("ALICE: HELLO");
  // The flag stays set over all three frames, so a sound tied to the flag alone would be counted
  // three times.
  for (int f = 0; f < 3; f++) LOBBY_chatwindowframe();
  EXPECT_TRUE(LOBBY_chatwindownewline());
  ASSERT_EQ(chatwinsounds.size(), 1u) << "once, however many frames the line waits";
  EXPECT_EQ(chatwinsounds[0], (std::vector<std::int32_t>{LOBBY_NEWLINEEFFECT, LOBBY_CHATWINDOWVOLUME, 16}));
  LOBBY_clearchatnewline();  // read on the CHAT screen
  // This frame takes the picture away before the next line comes, so the picture seen after that
  // line is a new one.
  LOBBY_chatwindowframe();
  EXPECT_FALSE(LOBBY_chatwindownewline());
  line("ALICE: AGAIN");
  LOBBY_chatwindowframe();
  EXPECT_TRUE(LOBBY_chatwindownewline());
  EXPECT_EQ(chatwinsounds.size(), 2u) << "the next line sounds again";
}

TEST_F(ChatWindowTest, PointingHighlightsAndAClickOpensChatAndClosesTheWindow) {
  LOBBY_openchat();
  PrmInstance* sheet = prmInstance(LOBBY_chatwindowobject());
  ASSERT_NE(sheet, nullptr);
  HotSpotRoutines set{};
  // Fetches the routines the window registered for its zone and calls them directly, with their
  // own user value, so no pointer has to be moved.
  ASSERT_TRUE(PTR_routinesof(sheet, LOBBY_CHATZONE, &set));
  ASSERT_NE(set.enter, nullptr);
  set.enter(LOBBY_CHATZONE, 0, set.user);
  EXPECT_TRUE(LOBBY_chatwindowhighlighted());
  set.leave(LOBBY_CHATZONE, 0, set.user);
  EXPECT_FALSE(LOBBY_chatwindowhighlighted());
  // The count may carry over from earlier tests, so only its increase is compared.
  const int selects = GFX_selectsounds();
  set.press(LOBBY_CHATZONE, 0, set.user);
  EXPECT_EQ(GFX_selectsounds(), selects + 1);
  EXPECT_TRUE(LOBBY_chatwindowopen()) << "not closed inside the pointer's routine";
  set.press(LOBBY_CHATZONE, 0, set.user);
  EXPECT_EQ(GFX_selectsounds(), selects + 1) << "a second click before the close does nothing";
  // The press only asks for the close and this frame carries it out. Until then the window is
  // still open, which is why a second press has to be ignored.
  LOBBY_chatwindowframe();
  EXPECT_FALSE(LOBBY_chatwindowopen());
  EXPECT_EQ(LOBBY_chatwindowobject(), nullptr);
}

}  // namespace
