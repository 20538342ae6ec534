// The audibles screen on the play-call tests' book: moving through groups,
// sets and pages, assigning (flipped or not) to the three scrimmage
// audibles, leaving with the team's table sent, and message 74 with the
// hostile messages that must change nothing.
//
// Also the screen on the display, on the sample data's match and second
// packages: its objects follow the screen's record (texts, boxes, the
// thumbnails' pictures), the pointer drags page plays onto the audible
// slots, clicks the slots and the flip, and moves the two sliders; and the
// whole screen drawn headless against a golden image, its thumbnails from
// a picture bank holding the sample thumbnail picture.
#include "match/audibles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/pack.h"
#include "core/input/ctrl.h"
#include "core/input/ctrlconfig.h"
#include "match/igmroutines.h"
#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "match/atline.h"
#include "match/audiblesdraw.h"
#include "match/playart.h"
#include "match/playbook.h"
#include "render/2d/presenthelp.h"
#include "net/netgame.h"
#include "platform/device3d/device3d.h"
#include "platform/present.h"
#include "render/images/palobject.h"
#include "sim/vocab.h"
#include "tests/render/2d/prm_fixture.h"
#include "tests/support/files_fixture.h"
#include "tests/support/netfake.h"
#include "tests/support/playart_block.h"
#include "tests/support/playcall_book.h"
#include "tests/support/playcall_fixture.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/tga.h"
#include "render/images/picobject.h"
#include "tools/mkdata/formats/imagewriters.h"
#include "tools/mkdata/formats/pcallscreens.h"
#include "tools/mkdata/formats/screenwriters.h"
#include "tools/mkdata/playart.h"
#include "match/practicestate.h"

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

namespace {

// The small book on both sides, with art the thumbnails can show:
// formation players spread over the left half and a play whose carrier
// runs, so that a mirrored drawing differs from the plain one.
void installaudiblebook(bool withart) {
  auto k = pcallfix::twobook();
  if (withart) {
    std::vector<std::uint8_t> formationart(28, 0);
    for (int n = 0; n < 11; n++) {
      formationart[static_cast<std::size_t>(2 * n)] = static_cast<std::uint8_t>(8 + 4 * n);
      formationart[static_cast<std::size_t>(2 * n + 1)] = static_cast<std::uint8_t>(10 + 3 * n);
    }
    std::vector<std::uint8_t> playart(28, 0xFF);
    playart[11] = 0x80;
    for (auto& a : k.formationart) a = formationart;
    for (auto& p : k.plays)
      if (!p.art.empty()) p.art = playart;
  }
  PBOOK_load(0, 0, PACK_NONE, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
  PBOOK_loadside0(0, 0, 0);
  PBOOK_install(k.bytes(), 0, 1, 1);
  PBOOK_loadside1(0, 0, 1);
  PBOOK_install(k.bytes(), 1, 1, 1);
}

void resetaudiblematch() {
  AUDS_reset();
  PBOOK_free();
  PCSEAM_reset();
  PRACST_reset();
  GAME_atlinereset();
  matchteams[0].matcharea.fill(0);
  matchteams[1].matcharea.fill(0);
  gamestyle = 0;
  igmfrontend = 0;
  offenseteam = 0;
  defenseteam = 1;
}

std::uint16_t audibleword(int team, int at) {
  return static_cast<std::uint16_t>(matchteams[team].matcharea[at] | matchteams[team].matcharea[at + 1] << 8);
}

class AudiblesDrawn : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    use(MKSCR_matchpackage(), MKSCR_subprimpackage());
    resetaudiblematch();
    installaudiblebook(false);
    ASSERT_EQ(PBOOK_state(0), PbookState::Ready) << PBOOK_fault(0);
    PTR_init();
    PTR_setflags(PTRS_VISIBLE, 0);
    AUDS_drawon(layer_);
  }
  void TearDown() override {
    resetaudiblematch();
    PrmTest::TearDown();
  }
  static void openside(int side) {
    audscreen.side = static_cast<std::uint8_t>(side);
    AUDS_enter(&audscreen);
  }
  static void events(const std::vector<EventCode>& codes) {
    for (EventCode c : codes) AUDS_process(&audscreen, nullptr, c);
  }
  static PrmInstance* panel() { return prmInstance(AUDS_drawobject(0)); }
  static std::string shown(int k) {
    PrmInstance* p = panel();
    if (!p || !p->localtext || !p->localtext[k + 1]) return "";
    return reinterpret_cast<const char*>(p->localtext[k + 1]);
  }
  static bool visible(int which) {
    DisplayObject* o = AUDS_drawobject(which);
    return o && (o->flags & OBJF_VISIBLE);
  }
  // The middle of the panel's sub-prim `ref` on the screen.
  static std::pair<std::int16_t, std::int16_t> middle(int ref) {
    PrmInstance* s = panel();
    PrmRecord* r = s ? prmSubPrimFind(s, ref) : nullptr;
    MarkerEntry m{};
    if (!r || r == &s->rec || !r->markercount || !prmMarkerOf(r->markers[0], &m)) {
      ADD_FAILURE() << "no sub-prim " << ref;
      return {-100, -100};
    }
    return {static_cast<std::int16_t>(s->offsetx + s->object->x + r->x + (m.left + m.right) / 2),
            static_cast<std::int16_t>(s->offsety + s->object->y + r->y + (m.top + m.bottom) / 2)};
  }
  static void pointerat(std::pair<std::int16_t, std::int16_t> at, std::uint8_t buttons) {
    PTR_setposition(at.first, at.second);
    PTR_current->buttons = buttons;
    PTR_testhotspots();
  }
  static void clickon(int ref) {
    pointerat({-100, -100}, 0);
    pointerat(middle(ref), PTRB_1 | PTRB_1CHANGED);
    pointerat({-100, -100}, 0);
  }
  // A page play picked up, carried and let go over an audible slot.
  static void dragonto(int pageplay, int slot) {
    pointerat({-100, -100}, 0);
    pointerat(middle(7 + pageplay), PTRB_1 | PTRB_1CHANGED);
    pointerat(middle(4 + slot), PTRB_1);
    pointerat(middle(4 + slot), PTRB_1CHANGED);
    pointerat({-100, -100}, 0);
  }
};

TEST_F(AudiblesDrawn, TheObjectsFollowTheScreen) {
  AUDS_drawsync();
  EXPECT_EQ(AUDS_drawobject(0), nullptr) << "nothing while the screen is closed";
  openside(1);
  ASSERT_NE(panel(), nullptr);
  EXPECT_EQ(panel()->rec.item, AUDS_PANELITEM);
  EXPECT_EQ(shown(10), "OFFENSIVE AUDIBLES");
  EXPECT_EQ(shown(0), AUDS_formationcaption());
  EXPECT_EQ(shown(1), "BTN 1");
  EXPECT_EQ(shown(3), "BTN 3");
  EXPECT_EQ(shown(7), AUDS_pagename(0));
  EXPECT_EQ(shown(11), "NORMAL");
  for (int t = 0; t < AUDS_THUMBS; t++) EXPECT_NE(AUDS_drawobject(4 + t), nullptr) << t;
  struct Step {
    const char* what;
    std::vector<EventCode> codes;
    bool selection, slotbox, pagebox;
    int pagex, slotx;
  };
  const Step steps[] = {
      {"choosing a group", {}, true, false, false, 182, 182},
      {"choosing a set", {EV_SELECT}, true, false, false, 182, 182},
      {"on the page", {EV_SELECT}, false, false, true, 182, 182},
      {"the page cursor moved", {EV_RIGHT}, false, false, true, 320, 182},
      {"choosing a slot", {EV_SELECT, EV_LEFT}, false, true, true, 320, 458},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    events(s.codes);
    EXPECT_EQ(visible(1), s.selection);
    EXPECT_EQ(visible(2), s.slotbox);
    EXPECT_EQ(visible(3), s.pagebox);
    if (s.pagebox) {
      EXPECT_EQ(AUDS_drawobject(3)->x, s.pagex);
    }
    if (s.slotbox) {
      EXPECT_EQ(AUDS_drawobject(2)->x, s.slotx);
    }
  }
  // Assigning renames the slot.
  events({EV_SELECT});
  EXPECT_EQ(shown(6), AUDS_slotname(2));
  EXPECT_EQ(shown(6), AUDS_pagename(1));
  // Back out of the screen: every object goes.
  events({EV_BACK, EV_BACK, EV_BACK});
  EXPECT_EQ(audscreen.open, 0);
  EXPECT_EQ(AUDS_drawobject(0), nullptr);
  EXPECT_EQ(AUDS_drawobject(4), nullptr);
  EXPECT_EQ(prmStackDepth(), 0);
  EXPECT_EQ(PTR_hotspots(), nullptr);
}

TEST_F(AudiblesDrawn, TheDefenseScreenHasNoFlipAndKeysNameTheirBoundKeys) {
  // The play-calling controller's first audible button on a key.
  audcontroller = 2;
  ControlConfig keyed{};
  for (ControlBinding& b : keyed.bindings) b = {BIND_NONE, 0, 0};
  keyed.bindings[0] = {BIND_KEY, 0x1E, 0x80000000u};  // a letter key
  keyed.bindings[1] = {BIND_BUTTON, 3, 0x40000000u};
  ControlConfig saved = *CTRL_config(2, 0);
  ASSERT_EQ(CTRL_setconfig(2, &keyed, 0), 1);
  char name[32] = {};
  CTRL_keyname(0x1E, name);
  openside(0);
  EXPECT_EQ(shown(10), "DEFENSIVE AUDIBLES");
  EXPECT_EQ(shown(1), name);
  EXPECT_NE(shown(1), "BTN 1");
  EXPECT_EQ(shown(2), "BTN 2") << "a pad button has no key name";
  EXPECT_EQ(shown(11), "");
  clickon(10);
  EXPECT_EQ(audscreen.flip, 0);
  CTRL_setconfig(2, &saved, 0);
}

TEST_F(AudiblesDrawn, APagePlayDraggedOntoASlotIsAssigned) {
  openside(1);
  events({EV_SELECT, EV_DOWN, EV_SELECT});  // the second set: formation 0, may flip
  ASSERT_EQ(audscreen.mode, AUDS_PAGE);
  clickon(10);
  EXPECT_EQ(audscreen.flip, 1) << "the flip button";
  EXPECT_EQ(shown(11), "FLIPPED");
  dragonto(1, 2);
  EXPECT_EQ(audibleword(0, 5 * 4 + 2), 0x2001) << "pair 5, offense half, flipped";
  EXPECT_EQ(shown(6), AUDS_pagename(1));
  EXPECT_EQ(audthumbs[2].flipped, 1);
  // A play let go away from the slots assigns nothing.
  const auto before = matchteams[0].matcharea;
  pointerat({-100, -100}, 0);
  pointerat(middle(9), PTRB_1 | PTRB_1CHANGED);
  pointerat({600, 20}, PTRB_1);
  pointerat({600, 20}, PTRB_1CHANGED);
  EXPECT_EQ(matchteams[0].matcharea, before);
  // SLANT is a pass play of the small book: its slot's name takes row 2;
  // made a run, row 0.
  EXPECT_EQ(AUDS_slotkind(2), 2);
  EXPECT_EQ(AUDS_slotkind(0), 0) << "DIVE";
  auto k = pcallfix::twobook();
  ASSERT_GE(k.plays[1].script.size(), 4u);
  k.plays[1].script[3] = static_cast<std::uint8_t>(k.plays[1].script[3] & ~0x60);
  PBOOK_loadside0(0, 0, 0);
  PBOOK_install(k.bytes(), 0, 1, 1);
  ASSERT_EQ(PBOOK_state(0), PbookState::Ready) << PBOOK_fault(0);
  EXPECT_EQ(AUDS_slotkind(2), 0);
  // A click on a slot moves the slot cursor only.
  clickon(5);
  EXPECT_EQ(audscreen.slotcursor, 1);
  EXPECT_EQ(matchteams[0].matcharea, before);
}

TEST_F(AudiblesDrawn, SlidersMoveTheListAndThePageWithinTheirRanges) {
  openside(1);
  // Mode 0: the list slider is over the two offered groups.
  EXPECT_EQ(AUDS_slidermax(0), 1);
  // A press near the track's lower end (its last end) jumps to the last
  // group, and the page follows the group's first set.
  const auto track = middle(40);
  pointerat({-100, -100}, 0);
  pointerat({track.first, static_cast<std::int16_t>(track.second + 38)}, PTRB_1 | PTRB_1CHANGED);
  pointerat({-100, -100}, 0);
  EXPECT_EQ(audscreen.groupcursor, 1);
  EXPECT_EQ(shown(0), AUDS_formationcaption());
  AUDS_slidermoved(0, 99);
  EXPECT_EQ(audscreen.groupcursor, 1) << "clamped to the last group";
  AUDS_slidermoved(0, -5);
  EXPECT_EQ(audscreen.groupcursor, 0);
  // The set level: the slider runs over the set list.
  events({EV_SELECT});
  EXPECT_EQ(AUDS_slidermax(0), 2);
  AUDS_slidermoved(0, 1);
  EXPECT_EQ(audscreen.setcursor, 1);
  EXPECT_EQ(audscreen.groupcursor, 0);
  AUDS_slidermoved(0, 0);
  // The first set's play list of seven: pages 0, 3 and 6.
  events({EV_SELECT});
  EXPECT_EQ(AUDS_slidermax(1), 2);
  AUDS_slidermoved(1, 7);
  EXPECT_EQ(audscreen.pagestart, 6);
  EXPECT_EQ(shown(7), AUDS_pagename(0));
  // Arcade style has no list level: its list slider takes no value.
  resetaudiblematch();
  installaudiblebook(false);
  AUDS_drawon(layer_);
  gamestyle = 1;
  openside(1);
  EXPECT_FALSE(AUDS_sliderenabled(0));
  const auto group = audscreen.groupcursor;
  AUDS_slidermoved(0, 1);
  EXPECT_EQ(audscreen.groupcursor, group);
}

TEST_F(AudiblesDrawn, MarkersStandOnTheFormationAndMirrorWithTheFlip) {
  resetaudiblematch();
  installaudiblebook(true);  // player k at across 8 + 4 k, depth 2 * (10 + 3 k)
  AUDS_drawon(layer_);
  struct Case {
    const char* what;
    int side;
    std::vector<EventCode> codes;
    bool flip;
    int x0, y0;  // marker 0
  };
  const int down0 = 20 * AUDS_MARKERDEPTH / 128;
  const Case cases[] = {
      {"offense", 1, {EV_SELECT, EV_DOWN}, false, AUDS_MARKERX + 8 * AUDS_MARKERWIDTH / 128, AUDS_MARKERY + down0},
      {"offense flipped", 1, {EV_SELECT, EV_DOWN, EV_SELECT, EV_PAIRNEXT}, true,
       AUDS_MARKERX + 119 * AUDS_MARKERWIDTH / 128, AUDS_MARKERY + down0},
      {"defense, depth upwards", 0, {}, false, AUDS_MARKERX + 8 * AUDS_MARKERWIDTH / 128,
       AUDS_MARKERY + AUDS_MARKERDEPTH - down0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openside(c.side);
    events(c.codes);
    ASSERT_EQ(audscreen.flip != 0, c.flip);
    int x = 0, y = 0;
    ASSERT_TRUE(AUDS_markerspot(0, &x, &y));
    EXPECT_EQ(x, c.x0);
    EXPECT_EQ(y, c.y0);
    for (int k = 0; k < 11; k++) EXPECT_NE(AUDS_drawobject(10 + k), nullptr) << k;
  }
  int x = 0, y = 0;
  EXPECT_FALSE(AUDS_markerspot(11, &x, &y));
  gamestyle = 1;
  openside(1);
  EXPECT_FALSE(AUDS_markerspot(0, &x, &y)) << "Arcade style shows no formation";
}

// ---- The golden image ----------------------------------------------------------

namespace dev = plat::dev3d;

// The team pictures' pack with two 48 x 32 logos at the entries of match
// team 0's two logo words: the first a blue badge, the second a red one,
// each with a white rim and a band.
Bytes audlogopack() {
  std::vector<Bytes> entries(50100 / 12);
  for (int k = 0; k < 2; k++) {
    PictureImage im;
    im.width = 48;
    im.height = 32;
    im.depth = 4;
    im.palette.assign(16, 0);
    im.palette[1] = k == 0 ? 0x8000 | 4 << 10 | 8 << 5 | 28 : 0x8000 | 28 << 10 | 4 << 5 | 4;
    im.palette[2] = 0xFFFF;
    im.pixels.assign(24 * 32, 0);
    for (int y = 0; y < 32; y++)
      for (int x = 0; x < 48; x++) {
        const bool rim = x < 2 || x >= 46 || y < 2 || y >= 30;
        const bool band = y >= 13 && y < 19 && x >= 8 && x < 40;
        const std::uint8_t c = rim || band ? 2 : 1;
        std::uint8_t& b = im.pixels[static_cast<std::size_t>(24 * y + x / 2)];
        b = static_cast<std::uint8_t>(x % 2 ? (b | c) : (c << 4));
      }
    entries.at(static_cast<std::size_t>(ROSTER_teamlogoentry(0, k))) = MKIMG_picture(im);
  }
  return packimage(entries);
}

class AudiblesOnScreen : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    startio();
    PACK_init(32);
    std::vector<Bytes> entries(71);
    const auto art = mkdata::playartentries("ig.dat");
    for (const auto& [n, s] : art)
      if (n < entries.size()) entries[n] = s.data;
    for (auto& [n, picture] : MKSCR_playcallpictures()) entries[n] = picture;
    put("ig.dat", packimage(entries));
    put("igt.dat", audlogopack());
    savedbank = PIC_getbank();
    bank = PACK_open("ig.dat", static_cast<std::uint32_t>(12 * entries.size()));
    ASSERT_NE(bank, PACK_NONE);
    PIC_setbank(bank);

    frameticks = 1;
    ASSERT_NO_FATAL_FAILURE(screentest::screenup(&config, &view, &layer));
    FONT_resetslots();
    font = MKIMG_font(FontStyle{});
    for (int i = 16; i < 32; i++) {  // colour row 1 in yellow
      font[224 + 2 * i] = 0xFF;
      font[225 + 2 * i] = 0x03;
    }
    const auto slot = static_cast<std::int16_t>(FONT_loaddata(font, 3));
    prmSetFonts(slot, slot, slot, slot);
    second = MKSCR_subprimpackage();
    general = MKSCR_matchpackage();
    ASSERT_EQ(prmUsePackage(true, second), 1);
    ASSERT_EQ(prmUsePackage(false, general), 1);

    resetaudiblematch();
    ASSERT_TRUE(PART_setglyphs(partfix::kBlock));
    installaudiblebook(true);
    ASSERT_EQ(PBOOK_state(0), PbookState::Ready) << PBOOK_fault(0);
    AUDS_drawon(layer);
  }
  void TearDown() override {
    resetaudiblematch();
    PART_reset();
    screentest::screendown();
    PIC_setbank(savedbank);
    if (bank != PACK_NONE) PACK_close(bank);
    PACK_init(0);
    appstatus = APP_STARTING;
    FilesTest::TearDown();
  }
  static tgatest::Image frame() {
    for (int i = 0; i < 3; i++) VIEW_renderframe();
    plat::Frame f;
    EXPECT_TRUE(plat::last_frame(&f));
    return tgatest::from_r5g6b5(f.pixels.data(), f.width, f.height, f.width);
  }

  std::uint16_t bank = PACK_NONE, savedbank = 0;
  View* view = nullptr;
  DisplayConfig config{};
  DisplayLayer* layer = nullptr;
  std::vector<std::uint8_t> font, second, general;
};

// Entering makes the set-up team's two logos from the team pictures, as
// this screen's own pictures; leaving frees them. The pack is closed again
// unless it was open before.
TEST_F(AudiblesOnScreen, TheTeamsTwoLogosComeAndGoWithTheScreen) {
  struct Case {
    const char* what;
    int team;
    bool heldopen;
  };
  const Case cases[] = {
      {"home team", 0, false},
      {"away team", 1, false},
      {"the team pictures already open", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    audteam = static_cast<std::uint8_t>(c.team);
    const std::uint16_t held = c.heldopen ? PACK_open("igt.dat", 50100) : PACK_NONE;
    audscreen.side = 1;
    AUDS_enter(&audscreen);
    for (int k = 0; k < 2; k++) {
      DisplayObject* o = AUDS_drawobject(21 + k);
      ASSERT_NE(o, nullptr) << k;
      const PictureObject* pic = PIC_instance(o);
      ASSERT_NE(pic, nullptr);
      EXPECT_EQ(static_cast<int>(pic->entry), ROSTER_teamlogoentry(c.team, k));
      EXPECT_EQ(pic->width, 48) << "the picture was read from the team pictures";
      EXPECT_TRUE(o->flags & OBJF_VISIBLE);
    }
    EXPECT_EQ(PIC_getbank(), bank) << "the match's bank is current again";
    EXPECT_EQ(PACK_find("igt.dat"), held);
    AUDS_exit(&audscreen);
    EXPECT_EQ(AUDS_drawobject(21), nullptr);
    EXPECT_EQ(AUDS_drawobject(22), nullptr);
    if (held != PACK_NONE) PACK_close(held);
  }
  audteam = 0;
}

// The offense screen choosing a slot: a flipped play already on the first
// audible (drawn mirrored), the page of formation 0's plays with the flip
// switch on, the page box on the second play and the slot box on the third
// audible.
TEST_F(AudiblesOnScreen, TheOffenseScreenMatchesItsGoldenImage) {
  audscreen.side = 1;
  AUDS_enter(&audscreen);
  for (EventCode c : {EV_SELECT, EV_DOWN, EV_SELECT}) AUDS_process(&audscreen, nullptr, c);
  AUDS_flip();
  AUDS_drop(0, 0);
  for (EventCode c : {EV_RIGHT, EV_SELECT, EV_LEFT}) AUDS_process(&audscreen, nullptr, c);
  ASSERT_EQ(audscreen.mode, AUDS_SLOT);
  ASSERT_EQ(audthumbs[0].flipped, 1);
  EXPECT_EQ(tgatest::check_golden("audibles_offense", frame()), "");
}

}  // namespace
