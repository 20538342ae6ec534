// The play-call screen's situation bar, names, lineups, labels and
// thumbnails over a small two-sided book, with depth charts and roster
// records laid out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/buildkind.h"
#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "core/input/ctrlconfig.h"
#include "core/input/devices.h"
#include "match/seams/playcall_seam.h"
#include "frontend/femain.h"
#include "core/seams/simplay_seam.h"
#include "league/depth.h"
#include "league/matchteam.h"
#include "league/records.h"
#include "match/pcallbar.h"
#include "match/pcalllists.h"
#include "match/pcallscreen.h"
#include "match/playbook.h"
#include "match/playcall.h"
#include "match/playselect.h"
#include "render/2d/prm.h"
#include "sim/coach.h"
#include "sim/control.h"
#include "sim/flow.h"
#include "sim/lineup.h"
#include "sim/vocab.h"
#include "tests/support/playbook_fixture.h"
#include "tools/mkdata/formats/smallpictures.h"
#include "match/practicestate.h"

namespace {

// Formation art: slot k at x = 10 + 10k pixels, y / 2 = 30 (y 60); slot 10
// at y / 2 = 2, high enough for the defense's clamp.
std::vector<std::uint8_t> lineupart() {
  std::vector<std::uint8_t> art(28, 0);
  for (int k = 0; k < 11; k++) {
    art[static_cast<std::size_t>(2 * k)] = static_cast<std::uint8_t>(10 + 10 * k);
    art[static_cast<std::size_t>(2 * k + 1)] = k == 10 ? 2 : 30;
  }
  return art;
}

// The small book with a long set name and the lineup art on formation 0;
// formation 1 may not be flipped.
pbookfix::Book lineupbook() {
  pbookfix::Book k = pbookfix::smallbook();
  k.texts[1] = "A VERY LONG SET NAME INDEED";  // 27 characters
  k.formationart[0] = lineupart();
  k.formations[1][2] = FORMATION_NOFLIP;
  return k;
}

// A font in the labels' 4-bit glyph layout, byte by byte from its table:
// a u16 glyph count, one u16 offset per glyph counted from the end of the
// offsets, then each glyph's record {i8 x offset, i8 y offset, u8 width,
// u8 height, a value per pixel}. Glyphs 0-37 stand for 'A'-'Z', '0'-'9',
// '-' and '.'; the font holds the glyphs up to that of `upto`. Glyph i is
// (i % 3) + 2 pixels wide and 5 high with every value 1, standing on its
// baseline (y offset -5); glyph 1 ('B') is one row shorter and starts a
// row lower, and glyph 2 ('C') is moved one column right by its x offset.
std::vector<std::uint8_t> font(char upto = '.') {
  const auto index = [](char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= '0' && c <= '9') return 26 + c - '0';
    return c == '-' ? 36 : 37;
  };
  const int n = index(upto) + 1;
  std::vector<std::uint8_t> b;
  const auto put16 = [&b](int v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  };
  put16(n);
  std::vector<std::uint8_t> records;
  for (int i = 0; i < n; i++) {
    put16(static_cast<int>(records.size()));
    const int w = i % 3 + 2, h = i == 1 ? 4 : 5;
    records.push_back(i == 2 ? 1 : 0);                        // x offset
    records.push_back(static_cast<std::uint8_t>(i == 1 ? -4 : -5));  // y offset
    records.push_back(static_cast<std::uint8_t>(w));
    records.push_back(static_cast<std::uint8_t>(h));
    records.insert(records.end(), static_cast<std::size_t>(w * h), 1);
  }
  b.insert(b.end(), records.begin(), records.end());
  return b;
}

class PcallLists : public ::testing::Test {
 protected:
  void SetUp() override {
    GMEM_init(&gmemheap0);
    SIM_resetplaystate();
    PCSEAM_reset();
    PRACST_reset();
    oldsink = DEBUG_setsink([this](std::string_view t) { diagnostics += t; });
    PBOOK_load(0, 0, PACK_NONE, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
    PBOOK_loadside0(0, 0, 0);
    PBOOK_install(lineupbook().bytes(), 0, 1, 1);
    PBOOK_loadside1(0, 0, 1);
    PBOOK_install(lineupbook().bytes(), 1, 1, 1);
    ASSERT_EQ(PBOOK_state(0), PbookState::Ready) << PBOOK_fault(0);
    ASSERT_EQ(PBOOK_state(1), PbookState::Ready) << PBOOK_fault(1);
    offenseteam = 0;
    defenseteam = 1;
    down = 1;
    gamestyle = 0;
    practicemode = 0;
    FE_gamemode = FEMODE_PLAIN;
    playclock = 0;
    fontbytes = font();
    PCALL_setfont(fontbytes);
    PCALL_init();
    // Both windows on the scrimmage root's set (list 5: plays 0, 1, 2 of
    // formation 0).
    for (PlaySelect& ps : pcallselect) {
      ps.toplist = 1;
      ps.setlist = 5;
      ps.setcursor = 0;
      ps.playlist = 5;
      ps.pagestart = 0;
    }
  }
  void TearDown() override {
    PCALL_exit();
    PBOOK_free();
    PCSEAM_reset();
    PRACST_reset();
    DEBUG_setsink(oldsink);
    PCALL_setfont({});
    matchteams[0] = MatchTeam{};
    matchteams[1] = MatchTeam{};
    gamestyle = 0;
    practicemode = 0;
    FE_gamemode = FEMODE_PLAIN;
    playclock = 0;
    pcallpracticeset = 0;
    buildkind = BuildKind::Direct3D;
    SIM_resetplaystate();
    GMEM_shutdown();
  }
  // Formation 0's depth row of a team: slot k holds roster slot 20 + k at
  // the given position and order, and each player's record that position
  // and jersey 60 + k.
  static void depthrow(int team, int side, const std::vector<std::pair<int, int>>& slots) {
    DepthChartRow* row = DEPTH_row(team, side, 0);
    ASSERT_NE(row, nullptr);
    for (int k = 0; k < 11; k++) {
      const auto [position, order] = slots[static_cast<std::size_t>(k)];
      row->codes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(position | order << 5);
      row->slots[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(20 + k);
      PlayerRecord* p = ROSTER_playerrec(team, 20 + k);
      p->position = static_cast<std::uint8_t>(position);
      p->jersey = static_cast<std::uint8_t>(60 + k);
    }
  }
  std::vector<std::uint8_t> fontbytes;
  std::string diagnostics;
  DebugSink oldsink;
};

// ---- Situation bar ------------------------------------------------------------

TEST_F(PcallLists, SituationStrings) {
  struct Case {
    const char* what;
    int down, practice;
    std::int32_t scrimmage, togain;
    int period, clock, playclock;
    const char *downtext, *distance, *yard, *periodtext, *clocktext, *playclocktext;
  };
  const Case cases[] = {
      {"third and 7 at the own 20", 3, 0, -480, -368, 2, 125, 23, "3", "7", "20", "2", " 2:05", ":23"},
      {"fourth and goal from the 3", 4, 0, 752, 800, 4, 0, 5, "4", "GOAL", "3", "4", " 0:00", ":05"},
      {"line to gain on the ball", 1, 0, 96, 96, 1, 900, 65, "1", "1", "44", "1", "15:00", ":05"},
      {"ball on the 50", 2, 0, 0, 160, 3, 59, 0, "2", "10", "50", "3", " 0:59", ":00"},
      {"overtime", 1, 0, -320, -160, 5, 600, 40, "1", "10", "30", "OT", "10:00", ":40"},
      {"abandon reads OT too", 1, 0, -320, -160, 7, 600, 40, "1", "10", "30", "OT", "10:00", ":40"},
      {"kickoff", -1, 0, -560, -400, 1, 900, 40, "-", "-", "15", "1", "15:00", "-"},
      {"conversion try", 0, 0, 768, 800, 2, 30, 25, "-", "-", "2", "2", " 0:30", ":25"},
      {"restored clock past 99 minutes is cut", 1, 0, 0, 160, 1, 65535, 0, "1", "10", "50", "1", "1092:1", ":00"},
      {"practice", 2, 1, -480, -368, 2, 125, 23, "-", "-", "20", "-", "-", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    down = static_cast<std::int16_t>(c.down);
    FE_gamemode = c.practice ? FEMODE_PRACTICE : FEMODE_PLAIN;
    scrimmagey = c.scrimmage;
    linetogain = c.togain;
    period = static_cast<std::uint16_t>(c.period);
    clockseconds = static_cast<std::uint16_t>(c.clock);
    playclock = static_cast<std::int16_t>(c.playclock);
    PCALL_situationbar();
    EXPECT_STREQ(pcalltexts[PCT_DOWN], c.downtext);
    EXPECT_STREQ(pcalltexts[PCT_DISTANCE], c.distance);
    EXPECT_STREQ(pcalltexts[PCT_YARDLINE], c.yard);
    EXPECT_STREQ(pcalltexts[PCT_PERIOD], c.periodtext);
    EXPECT_STREQ(pcalltexts[PCT_GAMECLOCK], c.clocktext);
    EXPECT_STREQ(pcalltexts[PCT_PLAYCLOCK], c.playclocktext);
  }
  // Each call asked the situation panel to draw its items again.
  EXPECT_EQ(pcallitems[PANEL_SITUATION][PCT_GAMECLOCK].rebuilds, std::size(cases));
}

TEST_F(PcallLists, ScoresInScoreDigitsAndZeroInPractice) {
  struct Case {
    unsigned defense, offense;
    const char *deftext, *offtext;
  };
  for (const Case& c : {Case{21, 0, "@!", ")"}, Case{7, 65535, "&", "^%%#%"}, Case{1090, 38, "!)()", "#*"}}) {
    matchteams[1].score = static_cast<std::uint16_t>(c.defense);
    matchteams[0].score = static_cast<std::uint16_t>(c.offense);
    PCALL_situationbar();
    EXPECT_STREQ(pcalltexts[PCT_DEFSCORE], c.deftext);
    EXPECT_STREQ(pcalltexts[PCT_OFFSCORE], c.offtext);
  }
  FE_gamemode = FEMODE_PRACTICE;
  PCALL_situationbar();
  EXPECT_EQ(matchteams[0].score, 0);
  EXPECT_EQ(matchteams[1].score, 0);
  EXPECT_STREQ(pcalltexts[PCT_DEFSCORE], ")");
}

TEST_F(PcallLists, NamesCountdownInstructionsAndArcade) {
  pcallselect[PCALL_OFFENSE].flags = PSF_FORMATION;
  pcallcountdigit = '5';
  std::strcpy(pcallplaytext[PCALL_DEFENSE][4], "OLD NAME");
  PCALL_situationbar();
  EXPECT_STREQ(pcalltexts[PCT_DEFFORMATION], "I FORM");
  EXPECT_STREQ(pcalltexts[PCT_OFFFORMATION], "I FORM");
  EXPECT_STREQ(pcalltexts[PCT_COUNTDIGIT], "5");
  EXPECT_EQ(pcallitems[PANEL_OFFWAIT][PCT_COUNTDIGIT].rebuilds, 1);
  for (int e = 0; e < 9; e++) {
    EXPECT_STREQ(pcalltexts[PCT_DEFPLAYS + e], "-");
    EXPECT_STREQ(pcalltexts[PCT_OFFPLAYS + e], "-");
  }
  EXPECT_EQ(pcalltexts[PCT_INSTRUCTION], nullptr);

  // Out of formation mode the offense reads "set - formation", cut to the
  // 30-byte buffer.
  pcallselect[PCALL_OFFENSE].flags = 0;
  PCALL_situationbar();
  EXPECT_STREQ(pcalltexts[PCT_OFFFORMATION], "A VERY LONG SET NAME INDEED -");
  EXPECT_EQ(std::strlen(pcalltexts[PCT_OFFFORMATION]), PCALL_NAMEBYTES - 1);

  FE_gamemode = FEMODE_PRACTICE;
  for (int kind : {1, 2}) {
    practicemode = static_cast<std::uint8_t>(kind);
    PCALL_situationbar();
    EXPECT_STREQ(pcalltexts[PCT_INSTRUCTION], kind == 1 ? "SELECT A FORMATION TO USE AS THE"
                                                         : "SELECT A FORMATION AND A PLAY");
    EXPECT_STREQ(pcalltexts[PCT_INSTRUCTION + 2], kind == 1 ? "NEW PLAY." : " AGAINST.");
  }

  FE_gamemode = FEMODE_PLAIN;
  practicemode = 0;
  gamestyle = STYLE_ARCADE;
  PCALL_situationbar();
  EXPECT_STREQ(pcalltexts[PCT_DEFFORMATION], "-");
  EXPECT_STREQ(pcalltexts[PCT_OFFFORMATION], "-");
}

TEST_F(PcallLists, SlotLabelsNameTheKeysOrButtonsOfEachSide) {
  // Controller 2 is a keyboard: play 1 is bound in entry 3 (outside the
  // entries that count) and again in entries 10 and 12 (the first of them
  // counts), play 2 with other bits in entry 15; play 3 is not bound.
  // Controller 5 is a game pad.
  const ControllerSlot saved[2] = {controllerslots[2], controllerslots[5]};
  controllerslots[2].kind = INPUT_KEYBOARD;
  ControlConfig& keys = controllerslots[2].configs[0];
  for (ControlBinding& b : keys.bindings) b = ControlBinding{BIND_NONE, 0, 0};
  keys.bindings[3] = {BIND_KEY, 0x10, 0x80000000u};   // Q, too early
  keys.bindings[10] = {BIND_KEY, 0x39, 0x80000000u};  // SPACE
  keys.bindings[12] = {BIND_KEY, 0x1E, 0x80000000u};  // A, a later binding
  keys.bindings[15] = {BIND_KEY, 0x2A, 0x40000001u};  // LEFT SHFT
  controllerslots[5].kind = 3;
  char none[32] = {};
  CTRL_keyname(0, none);
  struct Case {
    std::uint16_t offense, defense;
    std::uint8_t practice;
    std::array<const char*, 3> offlabels, deflabels;
  };
  const Case cases[] = {
      {CTL_HUMAN | 2, CTL_HUMAN | 5, 0, {"SPACE", "LEFT SHFT", none}, {"BTN 1", "BTN 2", "BTN 3"}},
      {CTL_HUMAN | 5, 0, 0, {"BTN 1", "BTN 2", "BTN 3"}, {"-", "-", "-"}},
      {0, CTL_HUMAN | 2, 0, {"-", "-", "-"}, {"SPACE", "LEFT SHFT", none}},
      // In practice the defense shows the offense's labels.
      {CTL_HUMAN | 2, 0, 1, {"SPACE", "LEFT SHFT", none}, {"SPACE", "LEFT SHFT", none}},
  };
  for (const Case& c : cases) {
    coachcaptains[0] = c.offense;
    coachcaptains[1] = c.defense;
    FE_gamemode = c.practice ? FEMODE_PRACTICE : FEMODE_PLAIN;
    PCALL_slotlabels();
    for (int k = 0; k < 3; k++) {
      EXPECT_STREQ(pcalltexts[PCT_OFFSLOTLABELS + k], c.offlabels[static_cast<std::size_t>(k)]) << k;
      EXPECT_STREQ(pcalltexts[PCT_DEFSLOTLABELS + k], c.deflabels[static_cast<std::size_t>(k)]) << k;
    }
  }
  EXPECT_EQ(pcallitems[PANEL_DEFPLAY][PCT_DEFSLOTLABELS + 2].rebuilds, 4);
  EXPECT_EQ(pcallitems[PANEL_OFFPLAY][PCT_OFFSLOTLABELS].rebuilds, 4);
  // A new match starts from the placeholder labels.
  PCALL_resettexts();
  EXPECT_STREQ(pcalltexts[PCT_OFFSLOTLABELS + 1], "XXXXXXXXXXXXXXX");
  coachcaptains[0] = coachcaptains[1] = 0;
  controllerslots[2] = saved[0];
  controllerslots[5] = saved[1];
}

TEST_F(PcallLists, TimeoutMarksTeamPicturesAndArrow) {
  struct Case {
    int deftimeouts, offtimeouts;
    std::int32_t scrimmage;
    int arrowslot;
  };
  for (const Case& c : {Case{3, 0, 10, PCO_ARROW}, Case{1, 2, 0, PCO_ARROWMIRRORED},
                        Case{0, 9, -300, PCO_ARROWMIRRORED}}) {
    matchteams[1].timeouts = static_cast<std::uint16_t>(c.deftimeouts);
    matchteams[0].timeouts = static_cast<std::uint16_t>(c.offtimeouts);
    scrimmagey = c.scrimmage;
    PCALL_timeoutmarks();
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(pcallobjects[PCO_DEFTIMEOUTS + i].kind == PcallObjectKind::TimeoutMark, i < c.deftimeouts) << i;
      EXPECT_EQ(pcallobjects[PCO_OFFTIMEOUTS + i].kind == PcallObjectKind::TimeoutMark,
                i < std::min(c.offtimeouts, 3))
          << i;
    }
    const int other = c.arrowslot == PCO_ARROW ? PCO_ARROWMIRRORED : PCO_ARROW;
    EXPECT_EQ(pcallobjects[c.arrowslot].picture, PCALL_PICARROW);
    EXPECT_EQ(pcallobjects[c.arrowslot].mirrored, c.arrowslot == PCO_ARROWMIRRORED);
    EXPECT_EQ(pcallobjects[other].kind, PcallObjectKind::None);
    EXPECT_EQ(pcallobjects[PCO_DEFTEAM].picture, 1);
    EXPECT_EQ(pcallobjects[PCO_OFFTEAM].picture, 0);
    EXPECT_EQ(pcallobjects[PCO_DEFTEAM].frame, 2);
  }
  PCALL_clearmarks();
  for (int slot : {PCO_ARROW, PCO_ARROWMIRRORED, PCO_FLIP, PCO_DEFTEAM, PCO_OFFTEAM, PCO_DEFTIMEOUTS,
                   PCO_OFFTIMEOUTS + 2, PCO_OFFMARKERS, PCO_DEFMARKERS + 10})
    EXPECT_EQ(pcallobjects[slot].kind, PcallObjectKind::None) << slot;
  EXPECT_EQ(pcallteamframe[0], 2);
  EXPECT_EQ(pcallteamframe[1], 2);
}

TEST_F(PcallLists, DrawTextSkipsCharactersWithoutAGlyph) {
  ASSERT_TRUE(PCALL_hasfont());
  std::vector<std::uint8_t> a(512), b(512);
  // 'A' (2 wide) and 'B' (3 wide): the characters between them that the
  // labels do not draw ('?', lower case) draw nothing and move the pen by
  // nothing, but are counted.
  EXPECT_EQ(PCALL_drawtext({0, 4, 32, 32}, a, 32, 32, "AB"), 2);
  EXPECT_EQ(PCALL_drawtext({0, 4, 32, 32}, b, 32, 32, "A?b" "B"), 4);
  EXPECT_EQ(a, b);
  EXPECT_EQ(PCALL_textwidth("AB"), 5);
  EXPECT_EQ(PCALL_textwidth("A B'"), 2 + 2 + 3 + 2);  // a blank and an apostrophe: 2 each
  EXPECT_EQ(PCALL_textwidth("9-."), 4 + 2 + 3);
  // Centred: 32 - 5 = 27, so the text starts at x 13 (an odd column, the
  // low nibble of byte 6 of the row); rows 4 to 8 are inked, row 9 not.
  EXPECT_EQ(a[4 * 16 + 6] >> 4, 0);
  EXPECT_EQ(a[4 * 16 + 6] & 0x0F, 1);
  EXPECT_EQ(a[4 * 16 + 5], 0);
  EXPECT_EQ(a[8 * 16 + 6] & 0x0F, 1);
  EXPECT_EQ(a[9 * 16 + 6], 0);
  EXPECT_EQ(a[3 * 16 + 6], 0);
  // 'B' is a row shorter with its foot on the same baseline: its columns
  // 15-17 start at row 5 (x 14 is A's second column).
  EXPECT_EQ(a[4 * 16 + 7], 0x10);
  EXPECT_EQ(a[5 * 16 + 7], 0x11);
  EXPECT_EQ(a[8 * 16 + 8], 0x11);
  // 'C' (4 wide) is moved a column right of its pen by its x offset: pen
  // at 14, ink at 15-18.
  std::vector<std::uint8_t> moved(512);
  PCALL_drawtext({0, 4, 32, 32}, moved, 32, 32, "C");
  EXPECT_EQ(moved[4 * 16 + 7], 0x01);
  EXPECT_EQ(moved[4 * 16 + 9], 0x10);
  // Pixels past the bitmap's edges are clipped, never written.
  std::vector<std::uint8_t> edge(512 + 16, 0xEE);
  // (48 pixels wide from x 0, rows 29 to 33.)
  EXPECT_EQ(PCALL_drawtext({8, 29, 32, 32}, std::span<std::uint8_t>(edge).first(512), 32, 32, "WWWWWWWWWWWWWWWW"), 16);
  EXPECT_EQ(std::count(edge.begin() + 512, edge.end(), 0xEE), 16);

  // A font whose strip ends at 'M' has no glyphs for the later letters:
  // they are skipped, and "AZ7-B" draws what "A7-B" draws.
  fontbytes = font('M');
  PCALL_setfont(fontbytes);
  std::vector<std::uint8_t> c(512);
  EXPECT_EQ(PCALL_drawtext({0, 4, 32, 32}, c, 32, 32, "AZ7-B"), 5);
  EXPECT_EQ(PCALL_textwidth("AZ"), 2);
  std::vector<std::uint8_t> only(512);
  PCALL_drawtext({0, 4, 32, 32}, only, 32, 32, "A7-B");
  EXPECT_EQ(c, only);
  // A damaged font is refused, with a diagnostic, and nothing is drawn.
  struct Damage {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> apply;
  };
  const Damage damages[] = {
      {"a glyph count whose offsets leave the entry", [](auto& f) { f[0] = 0xFF, f[1] = 0x7F; }},
      {"a glyph's record past the end", [](auto& f) { f[2 + 2 * 5] = 0xF0, f[3 + 2 * 5] = 0x7F; }},
      {"the last glyph's pixels cut short", [](auto& f) { f.pop_back(); }},
      {"one byte", [](auto& f) { f.resize(1); }},
  };
  for (const Damage& damage : damages) {
    fontbytes = font();
    damage.apply(fontbytes);
    diagnostics.clear();
    PCALL_setfont(fontbytes);
    EXPECT_FALSE(PCALL_hasfont()) << damage.what;
    EXPECT_NE(diagnostics.find("PCALL_setfont"), std::string::npos) << damage.what;
    std::vector<std::uint8_t> d(512);
    EXPECT_EQ(PCALL_drawtext({0, 4, 32, 32}, d, 32, 32, "A"), 1) << damage.what;
    EXPECT_EQ(d, std::vector<std::uint8_t>(512)) << damage.what;
  }
  // A font of no glyphs is a font: it draws nothing.
  fontbytes = {0, 0};
  PCALL_setfont(fontbytes);
  EXPECT_TRUE(PCALL_hasfont());
  EXPECT_EQ(PCALL_textwidth("QB"), 0);
}

// The sample data's play-call font is the labels' font B: both read the
// same entry, and a position and a jersey number drawn with it land where
// the label's own routine puts the same glyphs (a row's ink, column by
// column).
TEST_F(PcallLists, TheSampleFontIsTheLabelsFontB) {
  prmInkColour = 0;
  fontbytes = MKSMALL_labelfont(false);
  PCALL_setfont(fontbytes);
  ASSERT_TRUE(PCALL_hasfont());
  EXPECT_EQ(PCALL_textwidth("QB 12"), prmTextWidth("QB 12", fontbytes, 0, 0));
  std::vector<std::uint8_t> bits(512);
  EXPECT_EQ(PCALL_drawtext({0, 14, 32, 32}, bits, 32, 32, "QB"), 2);
  // The text's top row is row 14 and its foot row 19 (six rows).
  const auto rowink = [&](int r) { return std::count_if(bits.begin() + r * 16, bits.begin() + r * 16 + 16, [](auto v) { return v != 0; }); };
  EXPECT_EQ(rowink(13), 0);
  EXPECT_GT(rowink(14), 0);
  EXPECT_GT(rowink(19), 0);
  EXPECT_EQ(rowink(20), 0);
  // The same two glyphs through the labels' blit, foot on row 19 + 1.
  std::vector<std::uint8_t> label(512);
  const int w = PCALL_textwidth("QB");
  int x = (32 - w) / 2;
  for (std::uint32_t glyph : {16u, 1u}) {
    prmBlitChar4(static_cast<std::int8_t>(x), 20, 32, 32, label, fontbytes, glyph);
    x += prmTextWidth(glyph == 16 ? "Q" : "B", fontbytes, 0, 0);
  }
  EXPECT_EQ(bits, label);
}

// ---- Panels ----------------------------------------------------------------------

TEST_F(PcallLists, PanelItemsOfEachProgramAndPracticeSet) {
  struct Case {
    int kind, setbyte;
    bool software;
    std::array<std::uint16_t, PCALL_PANELS> items;  // PANEL_* order
  };
  const Case cases[] = {
      {0, 0, false, {392, 352, 408, 360, 400, 368, 432, 440}},
      {0, 1, true, {392, 352, 424, 376, 416, 384, 432, 440}},
      {1, 1, false, {392, 472, 496, 496, 400, 368, 432, 440}},
      {2, 0, true, {392, 472, 504, 504, 416, 384, 432, 440}},
      {1, 0, false, {392, 488, 408, 360, 480, 480, 432, 440}},
      {2, 1, true, {392, 488, 424, 376, 512, 512, 432, 440}},
  };
  for (const Case& c : cases) {
    std::uint16_t out[PCALL_PANELS];
    PCALL_panelitems(c.kind, c.setbyte, c.software, out);
    EXPECT_TRUE(std::equal(std::begin(out), std::end(out), c.items.begin()))
        << c.kind << " " << c.setbyte << " " << c.software;
  }
}

TEST_F(PcallLists, CreatedPanelsShownBySetAndSetBLiftsTheOffenseFormation) {
  PCALL_createpanels();
  auto shown = [] {
    std::string s;
    for (const PcallPanel& p : pcallpanels) s += p.shown ? '1' : '0';
    return s;
  };
  EXPECT_EQ(shown(), "11101000");
  FE_gamemode = FEMODE_PRACTICE;
  PCALL_createpanels();
  EXPECT_EQ(shown(), "10101000");  // ordinary practice: no header
  practicemode = 1;
  pcallpracticeset = 0;
  buildkind = BuildKind::Software;
  PCALL_createpanels();
  EXPECT_EQ(shown(), "00101000");
  EXPECT_EQ(pcallpanelitem[PANEL_OFFFORMATION], 512);
  EXPECT_EQ(pcallpanels[PANEL_OFFFORMATION].y, PCALL_restingposition(PANEL_OFFFORMATION) - 65);
  pcallpracticeset = 1;  // set A keeps it in place
  PCALL_createpanels();
  EXPECT_EQ(pcallpanels[PANEL_OFFFORMATION].y, PCALL_restingposition(PANEL_OFFFORMATION));
}

// ---- Names ------------------------------------------------------------------------

TEST_F(PcallLists, PlayNamesGoToTheirEntriesWithTheTextModesOfTheirKind) {
  // List 5 holds plays 0 "DIVE" (run), 1 "SLANT" (pass), 2 "SWEEP" (run):
  // one page, so the previous and next pages repeat it.
  pcallselect[PCALL_DEFENSE].flags = PSF_PLAYS;
  pcallselect[PCALL_OFFENSE].flags = PSF_PLAYS;
  PCALL_refreshtexts();
  const char* names[3] = {"DIVE", "SLANT", "SWEEP"};
  for (int j = 0; j < 9; j++) {
    SCOPED_TRACE(j);
    const int entry = 3 * (j % 3) + j / 3;
    EXPECT_STREQ(pcalltexts[PCT_DEFPLAYS + entry], names[j % 3]);
    EXPECT_STREQ(pcalltexts[PCT_OFFPLAYS + entry], names[j % 3]);
    const bool current = j >= 3 && j <= 5, pass = j % 3 == 1;
    const PcallItem& off = pcallitems[PANEL_OFFPLAY][PCT_OFFPLAYS + entry];
    EXPECT_EQ(off.mode, current ? (pass ? 2 : 0) : (pass ? 5 : 4));
    EXPECT_EQ(off.rebuilds, 1);
    const PcallItem& def = pcallitems[PANEL_DEFPLAY][PCT_DEFPLAYS + entry];
    EXPECT_EQ(def.mode, current ? 0 : 4);
    EXPECT_EQ(def.rebuilds, 1);
  }
  EXPECT_EQ(pcallselect[PCALL_DEFENSE].flags & PSF_PLAYS, 0);
  EXPECT_EQ(pcallselect[PCALL_OFFENSE].flags & PSF_PLAYS, 0);
  // Served once: a second frame rebuilds nothing.
  PCALL_refreshtexts();
  EXPECT_EQ(pcallitems[PANEL_OFFPLAY][PCT_OFFPLAYS].rebuilds, 1);
}

TEST_F(PcallLists, FormationNameRequestsAndClocksEachFrame) {
  pcallselect[PCALL_OFFENSE].flags = PSF_NAME;  // play mode
  clockseconds = 61;
  playclock = 12;
  PCALL_refreshtexts();
  EXPECT_STREQ(pcalltexts[PCT_OFFFORMATION], "A VERY LONG SET NAME INDEED -");
  EXPECT_EQ(pcallitems[PANEL_OFFFORMATION][PCT_OFFFORMATION].rebuilds, 1);
  EXPECT_EQ(pcallitems[PANEL_OFFPLAY][PCT_OFFFORMATION].rebuilds, 1);
  EXPECT_EQ(pcallitems[PANEL_DEFPLAY][PCT_DEFFORMATION].rebuilds, 0);
  EXPECT_STREQ(pcalltexts[PCT_GAMECLOCK], " 1:01");
  EXPECT_STREQ(pcalltexts[PCT_PLAYCLOCK], ":12");
  // Arcade leaves the name alone.
  gamestyle = STYLE_ARCADE;
  pcallselect[PCALL_DEFENSE].flags = PSF_NAME;
  PCALL_refreshtexts();
  EXPECT_STREQ(pcalltexts[PCT_DEFFORMATION], "-");
  // Practice kinds 1 and 2 put the first two instruction lines up each frame.
  gamestyle = 0;
  FE_gamemode = FEMODE_PRACTICE;
  practicemode = 2;
  PCALL_refreshtexts();
  EXPECT_STREQ(pcalltexts[PCT_INSTRUCTION + 1], "TO PRACTICE YOUR CURRENT PLAY");
  EXPECT_EQ(pcallitems[PANEL_DEFFORMATION][PCT_INSTRUCTION].rebuilds, 1);
  EXPECT_STREQ(pcalltexts[PCT_GAMECLOCK], " 1:01");  // no clocks in practice
}

// ---- Lineup ------------------------------------------------------------------------

TEST_F(PcallLists, LineupPositionsForEachScaleRowWithFlipAndClamp) {
  // Slot 4: x 50, y 60; slot 10: x 110, y 4.
  struct Case {
    const char* what;
    int down, side;
    std::uint16_t flip;
    int x4, y4, x10, y10;
  };
  const int top = PCALL_restingposition(PANEL_DEFFORMATION) + 10;
  const Case cases[] = {
      {"kickoff, offense", -1, PCALL_OFFENSE, 0, 175 - 22, 222 - 8, 385 - 22, 14 - 8},
      {"kickoff, defense held below the panel top", -1, PCALL_DEFENSE, 0, 175 - 22, 222 - 8, 385 - 22, top},
      {"offense", 1, PCALL_OFFENSE, 0, 170 - 22, 420 - 114, 374 - 22, 28 - 114},
      {"offense flipped", 1, PCALL_OFFENSE, 0x2000, 399 - 170 - 7, 420 - 114, 399 - 374 - 7, 28 - 114},
      {"defense, slot 10 held below the panel top", 1, PCALL_DEFENSE, 0, 170 - 20, 360 - 55, 374 - 20, top},
      {"defense never flipped", 1, PCALL_DEFENSE, 0x2000, 170 - 20, 360 - 55, 374 - 20, top},
  };
  PCALL_createpanels();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    down = static_cast<std::int16_t>(c.down);
    pcallflip = c.flip;
    pcallselect[c.side].flags = PSF_LINEUP;
    PCALL_lineup();
    EXPECT_EQ(pcallselect[c.side].flags & PSF_LINEUP, 0);
    const int markers = c.side == PCALL_DEFENSE ? PCO_DEFMARKERS : PCO_OFFMARKERS;
    const int labels = c.side == PCALL_DEFENSE ? PCO_DEFLABELS : PCO_OFFLABELS;
    EXPECT_EQ(pcallobjects[markers + 4].x, c.x4);
    EXPECT_EQ(pcallobjects[markers + 4].y, c.y4);
    EXPECT_EQ(pcallobjects[markers + 10].x, c.x10);
    EXPECT_EQ(pcallobjects[markers + 10].y, c.y10);
    EXPECT_EQ(pcallobjects[labels + 10].x, c.x10);
    EXPECT_EQ(pcallobjects[labels + 10].y, c.y10);
  }
}

TEST_F(PcallLists, FlippedLabelsShowTheMirrorPlayers) {
  // Offense row: QB, HB, WR/0, WR/1, TE, LT, LG, C, RG, RT, WR/2.
  depthrow(0, DEPTH_OFFENSE, {{POS_QB, 0}, {POS_HB, 0}, {POS_WR, 0}, {POS_WR, 1}, {POS_TE, 0}, {POS_LT, 0},
                              {POS_LG, 0}, {POS_C, 0}, {POS_RG, 0}, {POS_RT, 0}, {POS_WR, 2}});
  struct Case {
    int slot;
    int plain, flipped;  // roster slot shown
  };
  const Case cases[] = {{5, 25, 29}, {9, 29, 25}, {6, 26, 28}, {8, 28, 26}, {2, 22, 23},
                        {3, 23, 22}, {10, 30, 30}, {0, 20, 20}, {4, 24, 24}, {7, 27, 27}};
  for (const Case& c : cases) {
    pcallflip = 0;
    EXPECT_EQ(PCALL_labelplayer(PCALL_OFFENSE, c.slot), c.plain) << c.slot;
    pcallflip = 0x2000;
    EXPECT_EQ(PCALL_labelplayer(PCALL_OFFENSE, c.slot), c.flipped) << c.slot;
  }
  EXPECT_EQ(PCALL_findposition(POS_RT, 0), 9);
  EXPECT_EQ(PCALL_findposition(POS_K, 0), 0);

  // Without a right tackle the left tackle's label shows slot 0's player;
  // a lone WR keeps his own.
  DEPTH_row(0, DEPTH_OFFENSE, 0)->codes[9] = POS_TE;
  DEPTH_row(0, DEPTH_OFFENSE, 0)->codes[3] = POS_TE;
  EXPECT_EQ(PCALL_labelplayer(PCALL_OFFENSE, 5), 20);
  EXPECT_EQ(PCALL_labelplayer(PCALL_OFFENSE, 2), 22);

  // A formation that may not be flipped (flag 0x40) shows its own players.
  pbookfix::Book k = lineupbook();
  k.lists[5] = {{0, 1, 0}};
  k.lists.push_back({{2, 1, 5}});  // list 6: a set of formation 1
  PBOOK_install(k.bytes(), 0, 1, 1);
  DEPTH_row(0, DEPTH_OFFENSE, 1)->codes[5] = POS_LT;
  DEPTH_row(0, DEPTH_OFFENSE, 1)->codes[9] = POS_RT;
  DEPTH_row(0, DEPTH_OFFENSE, 1)->slots[5] = 40;
  DEPTH_row(0, DEPTH_OFFENSE, 1)->slots[9] = 41;
  pcallselect[PCALL_OFFENSE].setlist = 6;
  EXPECT_EQ(PCALL_labelplayer(PCALL_OFFENSE, 5), 40);
}

TEST_F(PcallLists, LabelsDrawPositionAndJerseyAndFollowTheFlip) {
  depthrow(0, DEPTH_OFFENSE, {{POS_QB, 0}, {POS_HB, 0}, {POS_WR, 0}, {POS_WR, 1}, {POS_TE, 0}, {POS_LT, 0},
                              {POS_LG, 0}, {POS_C, 0}, {POS_RG, 0}, {POS_RT, 0}, {POS_WR, 2}});
  // A code whose low 6 bits name no position shows "-"; 0x40 + 5 reads LT.
  ROSTER_playerrec(0, 20)->position = 0x40 | 30;
  ROSTER_playerrec(0, 25)->position = 0x40 | POS_LT;
  PCALL_lineuplabels(PCALL_OFFENSE);
  const PcallObject& lt = pcallobjects[PCO_OFFLABELS + 5];
  ASSERT_EQ(lt.pixels.size(), PCALL_LABELBYTES);
  EXPECT_EQ(lt.draws, 2);  // made once, drawn once
  const std::vector<std::uint8_t> before = lt.pixels;
  EXPECT_NE(before, std::vector<std::uint8_t>(PCALL_LABELBYTES));
  // The QB's slot shows "-" and "60", which differ from LT's "LT" and "65".
  EXPECT_NE(pcallobjects[PCO_OFFLABELS].pixels, before);

  // Flipped, slot 5 shows the RT (roster slot 29, jersey 69): the label
  // slot 9 showed unflipped.
  const std::vector<std::uint8_t> rt = pcallobjects[PCO_OFFLABELS + 9].pixels;
  EXPECT_NE(rt, before);
  pcallflip = 0x2000;
  PCALL_lineuplabels(PCALL_OFFENSE);
  EXPECT_EQ(pcallobjects[PCO_OFFLABELS + 5].pixels, rt);
  EXPECT_EQ(pcallobjects[PCO_OFFLABELS + 9].pixels, before);
  pcallflip = 0;
  PCALL_lineuplabels(PCALL_OFFENSE);
  EXPECT_EQ(pcallobjects[PCO_OFFLABELS + 5].pixels, before);

  EXPECT_STREQ(PCALL_positionname(0), "QB");
  EXPECT_STREQ(PCALL_positionname(24), "PR");
  EXPECT_STREQ(PCALL_positionname(25), "-");
  EXPECT_STREQ(PCALL_positionname(63), "-");
  EXPECT_STREQ(PCALL_positionname(0x80 | POS_RCB), "RCB");
}

TEST_F(PcallLists, ArcadeHasNoMarkersLabelsOrLineup) {
  PCALL_exit();
  gamestyle = STYLE_ARCADE;
  PCALL_init();
  for (PlaySelect& ps : pcallselect) {
    ps.setlist = 5;
    ps.playlist = 5;
    ps.flags = PSF_LINEUP;
  }
  for (int k = 0; k < 11; k++) {
    EXPECT_EQ(pcallobjects[PCO_OFFMARKERS + k].kind, PcallObjectKind::None);
    EXPECT_EQ(pcallobjects[PCO_DEFLABELS + k].kind, PcallObjectKind::None);
  }
  EXPECT_EQ(pcallobjects[PCO_DEFTHUMBS].picture, PCALL_PICTHUMB);
  PCALL_lineup();
  PCALL_lineuplabels(PCALL_DEFENSE);
  EXPECT_EQ(pcallobjects[PCO_DEFLABELS].draws, 0);
  EXPECT_EQ(pcallobjects[PCO_OFFMARKERS + 4].x, 0);
}

TEST_F(PcallLists, ObjectTableAtMatchStart) {
  EXPECT_EQ(pcallobjects[PCO_FLIP].picture, PCALL_PICFLIPSHOWN);
  EXPECT_TRUE(pcallobjects[PCO_FLIP].shown);
  EXPECT_EQ(pcallflipspare.picture, PCALL_PICFLIPHIDDEN);
  EXPECT_FALSE(pcallflipspare.shown);
  EXPECT_TRUE(pcallobjects[PCO_DEFMARKERS].shown);
  EXPECT_EQ(pcallobjects[PCO_DEFMARKERS + 3].leader, PCO_DEFMARKERS);
  EXPECT_EQ(pcallobjects[PCO_OFFMARKERS].picture, PCALL_PICOFFMARKER);
  EXPECT_EQ(pcallobjects[PCO_DEFMARKERS].picture, PCALL_PICDEFMARKER);
  EXPECT_TRUE(pcallobjects[PCO_OFFLABELS + 10].palette);
  EXPECT_EQ(pcallobjects[PCO_OFFTHUMBS + 2].picture, PCALL_PICTHUMB);
  for (int slot = 1; slot <= 32; slot++)
    EXPECT_EQ(pcallobjects[slot].shown, slot == 14 || slot == 18) << slot;
  for (int slot : {36, 37, 47, 48}) EXPECT_EQ(pcallobjects[slot].kind, PcallObjectKind::StadiumPicture);
}

// ---- Thumbnails ----------------------------------------------------------------------

TEST_F(PcallLists, ThumbnailsOnRequestOffenseFirstAndNoneInCreatePractice) {
  pcallselect[PCALL_OFFENSE].flags = PSF_THUMBS;
  PCALL_thumbrequests();
  EXPECT_EQ(pcallselect[PCALL_OFFENSE].flags & PSF_THUMBS, 0);
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(pcallobjects[PCO_OFFTHUMBS + k].draws, 1);
    EXPECT_EQ(pcallobjects[PCO_OFFTHUMBS + k].pixels.size(), PCALL_THUMBBYTES);
    EXPECT_EQ(pcallobjects[PCO_DEFTHUMBS + k].draws, 0);
  }
  // A list shorter than a page repeats its last play: all three are drawn.
  PBOOK_install([] {
    pbookfix::Book k = lineupbook();
    k.lists[5] = {{0, 0, 1}};
    return k.bytes();
  }(), 1, 1, 1);
  PCALL_thumbnails(PCALL_DEFENSE);
  for (int k = 0; k < 3; k++) EXPECT_EQ(pcallobjects[PCO_DEFTHUMBS + k].draws, 1);
  EXPECT_EQ(pcallvisible[PCALL_DEFENSE][5]->child, 1);

  FE_gamemode = FEMODE_PRACTICE;
  practicemode = 1;
  PCALL_thumbnails(PCALL_OFFENSE);
  EXPECT_EQ(pcallobjects[PCO_OFFTHUMBS].draws, 1);
}

TEST_F(PcallLists, WithoutScratchBitmapsLabelsAndThumbnailsAreSkipped) {
  PCALL_exit();
  GMEM_shutdown();  // no heap: the bitmaps cannot be had
  PCALL_init();
  EXPECT_EQ(pcallthumbbits, nullptr);
  for (PlaySelect& ps : pcallselect) {
    ps.setlist = 5;
    ps.playlist = 5;
    ps.flags = PSF_LINEUP | PSF_THUMBS | PSF_PLAYS | PSF_NAME;
  }
  diagnostics.clear();
  for (int frame = 0; frame < 3; frame++) {
    PCALL_thumbrequests();
    PCALL_refreshtexts();
    PCALL_lineup();
    for (PlaySelect& ps : pcallselect) ps.flags |= PSF_LINEUP | PSF_THUMBS;
  }
  // Markers and names work on; one diagnostic for the whole match.
  EXPECT_NE(pcallobjects[PCO_OFFMARKERS + 4].x, 0);
  EXPECT_STREQ(pcalltexts[PCT_OFFPLAYS + 1], "DIVE");
  EXPECT_EQ(pcallobjects[PCO_OFFTHUMBS].draws, 0);
  EXPECT_EQ(pcallobjects[PCO_OFFLABELS].draws, 1);
  std::size_t n = 0;
  for (std::size_t at = diagnostics.find("scratch"); at != std::string::npos; at = diagnostics.find("scratch", at + 1))
    n++;
  EXPECT_EQ(n, 1u) << diagnostics;
  GMEM_init(&gmemheap0);
}

}  // namespace
