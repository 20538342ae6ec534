// The audibles screen on the play-call tests' book: moving through groups,
// sets and pages, assigning (flipped or not) to the three scrimmage
// audibles, leaving with the team's table sent, and message 74 with the
// hostile messages that must change nothing.
#include "match/audibles.h"

#include <gtest/gtest.h>

#include <vector>

#include "match/playart.h"
#include "match/presenthelp.h"
#include "net/netgame.h"
#include "tests/support/netfake.h"
#include "tests/support/playart_block.h"
#include "tests/support/playcall_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class Audibles : public pcallfix::PlayCallTest {
 protected:
  void SetUp() override {
    pcallfix::PlayCallTest::SetUp();
    AUDS_reset();
    matchteams[0].matcharea.fill(0);
    matchteams[1].matcharea.fill(0);
  }
  void TearDown() override {
    netfake::endgame();
    AUDS_reset();
    matchteams[0].matcharea.fill(0);
    matchteams[1].matcharea.fill(0);
    pcallfix::PlayCallTest::TearDown();
  }
  // Opens the screen for a side of team 0 (1 offense, 0 defense); the
  // book stays the one the fixture installed.
  static void open(int side) {
    audscreen.side = static_cast<std::uint8_t>(side);
    AUDS_enter(&audscreen);
  }
  static void press(std::initializer_list<EventCode> codes) {
    for (EventCode c : codes) AUDS_process(&audscreen, nullptr, c);
  }
  static std::uint16_t word(int team, int at) {
    return static_cast<std::uint16_t>(matchteams[team].matcharea[at] | matchteams[team].matcharea[at + 1] << 8);
  }
};

TEST_F(Audibles, GroupsWrapPastSpecialTeamsAndCustom) {
  // The fixture's top list counts three groups (the last one special
  // teams) with CUSTOM hidden past them; a book that shows CUSTOM counts it.
  for (bool showcustom : {false, true}) {
    SCOPED_TRACE(showcustom);
    if (showcustom) {
      auto k = pcallfix::twobook();
      k.lists[1].insert(k.lists[1].end() - 1, pbookfix::Entry{3, 4, 6});  // a counted CUSTOM group
      PBOOK_loadside0(0, 0, 0);
      PBOOK_install(k.bytes(), 0, 1, 1);
      ASSERT_EQ(PBOOK_state(0), PbookState::Ready) << PBOOK_fault(0);
    }
    open(1);
    EXPECT_EQ(AUDS_groups(), (std::vector<int>{0, 1}));
    const int sounds = GFX_movesounds();
    press({EV_UP});
    EXPECT_EQ(audscreen.groupcursor, 1);
    press({EV_DOWN});
    EXPECT_EQ(audscreen.groupcursor, 0);
    press({EV_DOWN, EV_DOWN});
    EXPECT_EQ(audscreen.groupcursor, 0);
    EXPECT_EQ(GFX_movesounds() - sounds, 4);
  }
}

TEST_F(Audibles, ModesOfTheOffenseAndTheDefenseScreens) {
  struct Case {
    const char* what;
    int side;
    std::uint16_t style;
    std::vector<EventCode> presses;
    std::uint8_t mode;
    bool open;
  };
  const Case cases[] = {
      {"offense: group, set, page, slot", 1, 0, {EV_SELECT, EV_SELECT, EV_SELECT}, AUDS_SLOT, true},
      {"offense: back from the page to the set", 1, 0, {EV_SELECT, EV_SELECT, EV_BACK}, AUDS_SET, true},
      {"offense: assigning returns to the page", 1, 0, {EV_SELECT, EV_SELECT, EV_SELECT, EV_SELECT}, AUDS_PAGE, true},
      {"defense: a group goes to its plays", 0, 0, {EV_SELECT}, AUDS_PAGE, true},
      {"defense: back from the page to the group", 0, 0, {EV_SELECT, EV_BACK}, AUDS_GROUP, true},
      {"back on the group leaves", 1, 0, {EV_BACK}, AUDS_GROUP, false},
      {"arcade starts on the page", 1, 1, {}, AUDS_PAGE, true},
      {"arcade: back on the page leaves", 0, 1, {EV_BACK}, AUDS_PAGE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gamestyle = c.style;
    open(c.side);
    for (EventCode e : c.presses) press({e});
    EXPECT_EQ(audscreen.mode, c.mode);
    EXPECT_EQ(audscreen.open != 0, c.open);
  }
}

TEST_F(Audibles, PagesAndCursorsWrap) {
  struct Case {
    const char* what;
    std::uint16_t style;
    std::uint8_t frontend;
    std::uint16_t lastpage;
  };
  // Group 0, set 0: list 9 of seven plays.
  const Case cases[] = {{"traditional", 0, 0, 6}, {"arcade in a match", 1, 0, 0}, {"arcade in the front end", 1, 1, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gamestyle = c.style;
    igmfrontend = c.frontend;
    open(1);
    if (c.style == 0) press({EV_SELECT, EV_SELECT});
    ASSERT_EQ(audscreen.mode, AUDS_PAGE);
    press({EV_UP});
    EXPECT_EQ(audscreen.pagestart, c.lastpage);
    press({EV_DOWN});
    EXPECT_EQ(audscreen.pagestart, 0);
  }
  igmfrontend = 0;
  press({EV_LEFT});
  EXPECT_EQ(audscreen.pagecursor, 2);
  EXPECT_EQ(audscreen.boxx, 182 + 276);
  press({EV_RIGHT});
  EXPECT_EQ(audscreen.pagecursor, 0);
}

// Formation art with the players on the left half, and a play art whose
// carrier is slot 0: a mirrored thumbnail differs from the plain one.
TEST_F(Audibles, ThumbnailsOfFlippedPlaysAreDrawnMirrored) {
  ASSERT_TRUE(PART_setglyphs(partfix::kBlock));
  std::vector<std::uint8_t> formationart(28, 0);
  for (int k = 0; k < 11; k++) {
    formationart[static_cast<std::size_t>(2 * k)] = static_cast<std::uint8_t>(8 + 4 * k);
    formationart[static_cast<std::size_t>(2 * k + 1)] = static_cast<std::uint8_t>(10 + k);
  }
  std::vector<std::uint8_t> playart(28, 0xFF);
  playart[11] = 0x80;
  auto k = pcallfix::twobook();
  for (auto& a : k.formationart) a = formationart;
  for (auto& p : k.plays)
    if (!p.art.empty()) p.art = playart;
  PBOOK_loadside0(0, 0, 0);
  PBOOK_install(k.bytes(), 0, 1, 1);
  ASSERT_EQ(PBOOK_state(0), PbookState::Ready) << PBOOK_fault(0);

  auto drawn = [&](bool flipped) {
    std::vector<std::uint8_t> px(PART_THUMBWIDTH / 2 * PART_THUMBHEIGHT, 0);
    (flipped ? PART_drawflipped : PART_draw)({px, PART_THUMBWIDTH, PART_THUMBHEIGHT}, formationart, playart, 0);
    return px;
  };
  ASSERT_NE(drawn(true), drawn(false));

  open(1);
  press({EV_SELECT, EV_DOWN, EV_SELECT});  // formation 0's plays
  EXPECT_EQ(audthumbs[3].pixels, drawn(false)) << "page play 0, plain";
  AUDS_flip();
  EXPECT_EQ(audthumbs[3].pixels, drawn(true)) << "page play 0 with the flip switch on";
  press({EV_SELECT, EV_SELECT});  // onto the first audible, flipped
  EXPECT_EQ(word(0, 3 * 4 + 2) & AUDS_FLIP, AUDS_FLIP);
  EXPECT_EQ(audthumbs[0].flipped, 1);
  EXPECT_EQ(audthumbs[0].pixels, drawn(true));
  AUDS_flip();
  press({EV_SELECT, EV_RIGHT, EV_SELECT});  // onto the second, plain
  EXPECT_EQ(audthumbs[1].flipped, 0);
  EXPECT_EQ(audthumbs[1].pixels, drawn(false));
  EXPECT_EQ(audthumbs[0].pixels, drawn(true)) << "the first keeps its mirrored drawing";
  PART_reset();
}

TEST_F(Audibles, AssigningStoresThePlayTheFormationAndTheFlip) {
  // Group 0, set 1 (formation 0, plays 0-2 of list 5 would be formation 0's
  // set in the small book): the set list of group 0 is {formation 1, 0, 0}.
  open(1);
  press({EV_SELECT, EV_DOWN, EV_SELECT});  // the second set: formation 0, list 5
  ASSERT_EQ(audscreen.mode, AUDS_PAGE);
  press({EV_RIGHT});                       // page play 1 (SLANT)
  press({EV_PAIRNEXT});                    // the flip button
  EXPECT_EQ(audscreen.flip, 1);
  press({EV_SELECT, EV_RIGHT, EV_RIGHT, EV_SELECT});  // onto the third audible
  EXPECT_EQ(word(0, 5 * 4 + 2), 0x2001);      // pair 5, offense half
  EXPECT_EQ(word(0, 40 + 5 * 4 + 2), 0);      // its formation
  EXPECT_EQ(word(0, 5 * 4), 0);               // the defense half untouched
  EXPECT_EQ(AUDS_slotname(2), "SLANT");
  EXPECT_EQ(AUDS_pagename(1), "SLANT");
  EXPECT_EQ(AUDS_formationcaption(), "I FORM - NORMAL");
  // Formation 1 (the first set) may not be flipped; the defense never flips.
  open(1);
  press({EV_SELECT, EV_SELECT});
  AUDS_flip();
  EXPECT_EQ(audscreen.flip, 0);
  open(0);
  press({EV_SELECT});
  AUDS_flip();
  EXPECT_EQ(audscreen.flip, 0);
  // A page play dragged onto a slot assigns as select does.
  AUDS_drop(0, 0);
  EXPECT_EQ(word(0, 3 * 4), audscreen.page[3]->child);
}

TEST_F(Audibles, LeavingSendsTheTableInANetworkMatch) {
  struct Case {
    std::uint32_t flags;
    std::uint8_t frontend;
    int kind;  // -1 nothing
  };
  const Case cases[] = {{NETP_HOST, 0, netfake::BROADCAST}, {NETP_CLIENT, 0, netfake::SENDTO}, {NETP_HOST, 1, -1}};
  for (const Case& c : cases) {
    netfake::pretendgame(c.flags, true);
    netfake::takesends();
    igmfrontend = c.frontend;
    audteam = 1;
    matchteams[1].matcharea[7] = 0x55;
    open(0);
    press({EV_BACK});
    const auto sends = netfake::takesends();
    if (c.kind < 0) {
      EXPECT_TRUE(sends.empty());
    } else {
      ASSERT_EQ(sends.size(), 1u);
      EXPECT_EQ(sends[0].kind, c.kind);
      EXPECT_EQ(sends[0].bytes, PBOOK_audiblebytes(1));
      EXPECT_EQ(sends[0].bytes.size(), AUDS_MESSAGEBYTES);
      EXPECT_EQ(sends[0].bytes[1], 1);
      EXPECT_EQ(sends[0].bytes[2 + 7], 0x55);
    }
    netfake::endgame();
  }
}

TEST_F(Audibles, Message74OverwritesOnlyTheNamedTeam) {
  netfake::pretendgame(NETP_HOST, true);
  NetPlayer* peer = netfake::peer();
  peer->firstslot = 4;
  peer->controllers = 1;
  controllerteam[4] = 1;
  Bytes good(AUDS_MESSAGEBYTES, 0);
  good[0] = 74;
  good[1] = 1;
  good[2 + 3 * 4 + 2] = 0x01;  // pair 3 offense: play 1, flipped
  good[2 + 3 * 4 + 3] = 0x20;
  matchteams[0].matcharea.fill(0x11);
  auto bad = [&](auto change) {
    Bytes m = good;
    change(m);
    return m;
  };
  struct Case {
    const char* what;
    Bytes m;
  };
  const Case hostile[] = {
      {"short", Bytes(good.begin(), good.end() - 1)},
      {"team 2", bad([](Bytes& m) { m[1] = 2; })},
      {"a team the sender does not hold", bad([](Bytes& m) { m[1] = 0; })},
      {"a flipped defensive play", bad([](Bytes& m) { m[2 + 3 * 4 + 1] = 0x20; })},
      {"bits 14-15", bad([](Bytes& m) { m[42 + 1] = 0x80; })},
  };
  for (const Case& c : hostile) {
    SCOPED_TRACE(c.what);
    diagnostics.clear();
    EXPECT_EQ(PBOOK_netaudibles(peer->conn, c.m), 0);
    EXPECT_FALSE(diagnostics.empty());
    for (std::uint8_t b : matchteams[1].matcharea) ASSERT_EQ(b, 0);
  }
  EXPECT_EQ(PBOOK_netaudibles(NETG_localplayer()->conn, good), 0);  // never its own
  ASSERT_EQ(PBOOK_netaudibles(peer->conn, good), 1);
  EXPECT_EQ(word(1, 3 * 4 + 2), 0x2001);
  for (std::uint8_t b : matchteams[0].matcharea) ASSERT_EQ(b, 0x11);
  controllerteam[4] = 0;
}

}  // namespace
