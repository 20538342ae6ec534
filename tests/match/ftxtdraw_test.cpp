// The field text on the display, headless: boxes of the sample data's
// pix01.dat pictures, lines in the match's fonts and a portrait read from
// the portrait pack on the file device, drawn through a view onto the
// software device and compared with golden images. Also: a box is rebuilt
// only when what it shows changes, and without the bank nothing is drawn.
#include "match/ftxtdraw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "league/matchteam.h"
#include "league/statstore.h"
#include "match/banners.h"
#include "match/fieldtext.h"
#include "match/game.h"
#include "match/ftxtboxes.h"
#include "match/gamestart.h"
#include "match/penmenu.h"
#include "match/scoresummary.h"
#include "match/stadium.h"
#include "match/statcard.h"
#include "platform/device3d/device3d.h"
#include "render/d3d/d3ddriver.h"
#include "render/images/font.h"
#include "render/images/palobject.h"
#include "render/images/picture.h"
#include "render/batch.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/rend.h"
#include "render/views.h"
#include "sim/vocab.h"
#include "tests/support/files_fixture.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/tga.h"
#include "tools/mkdata/fieldtext.h"
#include "tools/mkdata/formats/imagewriters.h"

namespace {

namespace dev = plat::dev3d;

// A pack of `count` entries, the given ones filled.
Bytes packof(std::uint32_t count, const mkdata::EntryMap& filled) {
  std::vector<Bytes> entries(count);
  for (const auto& [n, s] : filled)
    if (n < count) entries[n] = s.data;
  Bytes b;
  std::uint32_t at = 12 * count;
  auto le32 = [&b](std::uint32_t v) {
    for (int i = 0; i < 4; i++) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  for (const Bytes& e : entries) {
    le32(at);
    le32(static_cast<std::uint32_t>(e.size()));
    le32(0);
    at += static_cast<std::uint32_t>(e.size());
  }
  for (const Bytes& e : entries) b.insert(b.end(), e.begin(), e.end());
  return b;
}

class FieldTextOnScreen : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    startio();
    PACK_init(32);
    put("pix01.dat", packof(282, mkdata::fieldtextentries("pix01.dat")));
    mkdata::EntryMap faces;
    faces[50] = mkdata::Section{mkdata::fieldportrait(50), false};
    faces[FTXT_DEFAULTPORTRAIT] = mkdata::Section{mkdata::fieldportrait(FTXT_DEFAULTPORTRAIT), false};
    put("portrait.dat", packof(1882, faces));
    builder = SCENE_defaultbuilder();
    builder.portraitpack = [](const char* name, std::uint32_t index) { return PACK_open(name, index); };
    SCENE_setbuilder(&builder);
    SCENE_portraits();
    ASSERT_NE(SCENE_portraitpack(), PACK_NONE);

    PIXF_initpalettes();
    screen.up();
    view = screen.view;
    layer = screen.layer;

    FONT_resetslots();
    FontStyle large;
    large.scale = 2;
    FontStyle yellow;
    yellow.ink = 0x7FE0;
    fonts = {MKIMG_font(large), MKIMG_font(FontStyle{}), MKIMG_font(yellow)};
    matchfonts[0] = static_cast<std::int16_t>(FONT_loaddata(fonts[0], 3));
    matchfonts[2] = static_cast<std::int16_t>(FONT_loaddata(fonts[1], 1));
    matchfonts[3] = static_cast<std::int16_t>(FONT_loaddata(fonts[2], 2));

    matchteams[0] = MatchTeam{};
    matchteams[1] = MatchTeam{};
    matchteams[0].ids.fill(PID_EMPTY);
    matchteams[0].ids[7] = 1234;
    PlayerRecord& r = matchteams[0].records[7];
    std::strncpy(r.name.data(), "BRANDT", r.name.size() - 1);
    r.jersey = 12;
    r.portrait = 50;
    std::memcpy(matchteams[0].info.abbreviation.data(), "HOM", 4);
    std::memcpy(matchteams[1].info.abbreviation.data(), "AWY", 4);
    savedmode = statmode;
    statmode = 0;
    saved = {period, clockseconds, down, offenseteam};
    FTXT_init(layer);
    FTXT_allocpicture();
  }
  void TearDown() override {
    FTXT_exit();
    period = saved[0];
    clockseconds = saved[1];
    down = static_cast<std::int16_t>(saved[2]);
    offenseteam = saved[3];
    statmode = savedmode;
    matchteams[0] = MatchTeam{};
    matchteams[1] = MatchTeam{};
    matchfonts = {-1, -1, -1, -1};
    FONT_freeall();
    screen.down();
    PIXF_freepalettes();
    SCENE_setbuilder(nullptr);
    SCENE_reset();
    PACK_init(0);
    FilesTest::TearDown();
  }
  tgatest::Image draw() {
    FTXT_drawsync();
    return screen.draw();
  }
  void portrait(int n) {
    FTXT_showpicture(n);
    FTXT_waitpicture();
    ASSERT_EQ(FTXT_pictureid(), n);
  }
  void clearall() {
    for (int i = 0; i < FTXT_SLOTCOUNT; i++) FTXT_cleartext(i);
    ftxtslots = FieldTextSlots{};
  }

  SceneBuilder builder{};
  screentest::Screen screen;
  View* view = nullptr;
  DisplayLayer* layer = nullptr;
  std::vector<Bytes> fonts;
  std::uint16_t savedmode = 0;
  std::array<int, 4> saved{};
};

TEST_F(FieldTextOnScreen, BoxesMatchTheirGoldenImages) {
  // A result sentence beside its player's portrait.
  const int sentence = FTXT_textbox(136, 0, {"BRANDT RUNS RIGHT FOR 7 YARDS", "TACKLED BY #54 OKAFOR"}, 0);
  ASSERT_GE(sentence, 0);
  portrait(50);
  EXPECT_EQ(tgatest::check_golden("fieldtext_result", draw()), "");
  EXPECT_GT(FTXT_drawnobjects(sentence), 3) << "body, frame, portrait and lines";
  clearall();
  FTXT_droppicture();

  // The penalty menu: its box in the deciding team's emblems and the bar on
  // DECLINE.
  const int menu = FTXT_textbox(200, 1,
                                {"HOLDING", "#72 OFFENSE", "ACCEPT", FTXT_acceptoutcome(2, 20), "DECLINE",
                                 FTXT_declineoutcome(3, 4)},
                                0);
  ASSERT_GE(menu, 0);
  ASSERT_GE(FTXT_textbox(208, 1, {}, 0), 0);
  penaltymenu.barposition = PENM_DECLINEPOS;
  EXPECT_EQ(tgatest::check_golden("fieldtext_penaltymenu", draw()), "");
  penaltymenu = PenaltyMenu{};
  clearall();

  // A stat card with the player's own portrait.
  matchteams[0].stats[7][9] = 10;
  matchteams[0].stats[7][10] = 47;
  matchteams[0].stats[7][11] = 1;
  matchteams[0].stats[7][49] = 12;
  portrait(50);
  ASSERT_GE(FTXT_statcard(9, 0, 7), 0);
  EXPECT_EQ(tgatest::check_golden("fieldtext_statcard", draw()), "");
  clearall();
  FTXT_droppicture();

  // The scoreboard's texts: the clock banner and both side markers.
  period = 2;
  clockseconds = 300;
  offenseteam = 1;
  matchteams[0].score = 14;
  matchteams[1].score = 10;
  FTXT_clockbanner();
  FTXT_sidemarker(0);
  FTXT_sidemarker(1);
  EXPECT_EQ(tgatest::check_golden("fieldtext_scoreboard", draw()), "");
  clearall();

  // The boards at the ends of the periods and of the match, with the score.
  FTXT_eventbanner(3, 0);
  EXPECT_EQ(tgatest::check_golden("fieldtext_endofquarter", draw()), "");
  clearall();
  FTXT_eventbanner(4, 0);
  EXPECT_EQ(tgatest::check_golden("fieldtext_halftime", draw()), "");
  clearall();
  ASSERT_GE(FTXT_textbox(FINALBOARD_LAYOUT, -1, {"FINAL", "HOME TEAM", "14", "AWAY TEAM", "10"}, 0), 0);
  EXPECT_EQ(tgatest::check_golden("fieldtext_final", draw()), "");
  matchteams[0].score = matchteams[1].score = 0;
}

// The boards of the match package: the intro's teams and title boards,
// centred as the intro places them, and the scoring summary in the scoring
// team's emblems with the lines the summary writes (its unused lines are
// in the line table but never drawn).
TEST_F(FieldTextOnScreen, TheBoardsMatchTheirGoldenImages) {
  const int cx = (SYS_screenwidth() - 640) / 2, cy = (SYS_screenheight() - 480) / 2;
  const int teams = FTXT_showboard(600, {"RIVERTON RAMBLERS", "HALLAM FALCONS"}, cx, cy);
  ASSERT_GE(teams, 0);
  EXPECT_EQ(tgatest::check_golden("fieldtext_teamsboard", draw()), "");
  EXPECT_EQ(FTXT_drawnobjects(teams), 1 + 4 + 2 + 1) << "body, both teams' emblems, two names and the heading";
  FTXT_dropboard(600);
  draw();
  EXPECT_EQ(FTXT_drawnobjects(teams), 0) << "a dropped board leaves the field";

  const int title = FTXT_showboard(288, {" ", "EXHIBITION GAME", "54 DEGREES", "WIND: NW 9 MPH", "COOL"}, cx, cy);
  ASSERT_GE(title, 0);
  EXPECT_EQ(tgatest::check_golden("fieldtext_titleboard", draw()), "");
  EXPECT_EQ(FTXT_drawnobjects(title), 1 + 4) << "body and four lines; the blank first line is not drawn";
  FTXT_dropboard(288);

  std::vector<std::string> lines(SUMMARY_LINES, " ");
  lines[SUMLINE_PLAYS] = "7";
  lines[SUMLINE_YARDS] = "68 YARDS";
  lines[SUMLINE_TALLIES] = "4 RUNS FOR 31 YARDS";
  lines[SUMLINE_TALLIES + 1] = "2 PASSES FOR 42 YARDS";
  lines[SUMLINE_TALLIES + 2] = "1 PENALTY FOR -5 YARDS";
  lines[SUMLINE_TIME] = "3:41";
  lines[SUMLINE_SENTENCE] = "PASS BY CORRIGAN TO BRANDT FOR";
  lines[SUMLINE_SENTENCE + 1] = "12 YARDS.";
  const int summary = FTXT_addboard(SUMMARY_BOARD, 0, lines, 7);
  ASSERT_GE(summary, 0);
  EXPECT_EQ(tgatest::check_golden("fieldtext_summaryboard", draw()), "");
  EXPECT_EQ(FTXT_drawnobjects(summary), 1 + 2 + 9 + 4) << "body, emblems, lines 4-12 and four headings";
}

TEST_F(FieldTextOnScreen, ABoxIsRebuiltOnlyWhenItChanges) {
  const int slot = FTXT_textbox(192, -1, {"FUMBLE"}, 0);
  ASSERT_GE(slot, 0);
  draw();
  const int objects = FTXT_drawnobjects(slot);
  EXPECT_EQ(objects, 2) << "body and line";
  const tgatest::Image first = draw();
  EXPECT_EQ(FTXT_drawnobjects(slot), objects);
  // A hidden layer shows nothing; shown again it is the same picture.
  FTXT_hidelayer();
  EXPECT_EQ(FTXT_drawnobjects(slot), objects) << "until the next sync";
  draw();
  EXPECT_EQ(FTXT_drawnobjects(slot), 0);
  FTXT_showlayer();
  EXPECT_EQ(tgatest::compare_images(first, draw()), "");
  FTXT_cleartext(slot);
  draw();
  EXPECT_EQ(FTXT_drawnobjects(slot), 0);
}

TEST_F(FieldTextOnScreen, WithoutTheBankTheBoxesAreNotDrawn) {
  FTXT_exit();
  PACK_init(0);
  PACK_init(32);
  put("pix01.dat", packof(10, {}));
  diagnostics.clear();
  FTXT_init(layer);
  for (int i = 0; i < FTXT_PICTURELIST; i++) EXPECT_EQ(FTXT_pictureobject(i), nullptr);
  const int slot = FTXT_textbox(192, -1, {"FUMBLE"}, 0);
  draw();
  EXPECT_EQ(FTXT_drawnobjects(slot), 1) << "the line only";
}

// The sample data's pictures agree with the designs the game draws from,
// read back through the game's own picture reader, and every portrait fits
// the banner picture's buffer.
TEST(FieldTextPictures, TheSampleDataFitsTheDesignsAndTheBuffer) {
  const mkdata::EntryMap pix = mkdata::fieldtextentries("pix01.dat");
  std::vector<std::uint8_t> scratch;
  PictureRecord r{};
  for (const FieldPicture& p : ftxtpictures) {
    if (p.entry == FTXT_TIMERPICTURE) continue;  // the front end's pictures hold it
    SCOPED_TRACE(p.entry);
    ASSERT_EQ(pix.count(p.entry), 1u);
    ASSERT_EQ(PIC_readrecord(pix.at(p.entry).data, 0, scratch, &r), 1);
    int w = FTXT_EMBLEMSIZE, h = FTXT_EMBLEMSIZE;
    if (p.object < FTXT_LAYOUTCOUNT) {
      const BoxDesign* d = FTXT_boxdesign(FTXT_FIRSTLAYOUT + 8 * p.object);
      ASSERT_NE(d, nullptr);
      w = d->w;
      h = d->h;
    } else if (p.object == FTXT_OBJFRAME) {
      w = FTXT_PORTRAITW + 4;
      h = FTXT_PORTRAITH + 4;
    } else if (p.object == FTXT_OBJMARKER) {
      w = FTXT_MARKERW;
      h = FTXT_MARKERH;
    }
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
  }
  EXPECT_EQ(FTXT_boxdesign(71), nullptr);
  EXPECT_EQ(FTXT_boxdesign(76), nullptr);
  EXPECT_EQ(FTXT_boxdesign(280), nullptr);
  for (const char* pack : {"portrait.dat", "portr_sr.dat"}) {
    const mkdata::EntryMap faces = mkdata::fieldtextentries(pack);
    EXPECT_EQ(faces.size(), 1881u) << pack;
    ASSERT_EQ(faces.count(FTXT_DEFAULTPORTRAIT), 1u) << pack;
    for (const auto& [n, s] : faces) {
      ASSERT_LE(s.data.size(), FTXT_PICTUREBYTES) << pack << " " << n;
      ASSERT_EQ(PIC_readrecord(s.data, 0, scratch, &r), 1) << pack << " " << n;
      ASSERT_EQ(r.width, FTXT_PORTRAITW);
      ASSERT_EQ(r.height, FTXT_PORTRAITH);
    }
  }
}

// Freeing the portrait buffer while its read is still queued on the file
// device (the pause menu frees it at any moment): the read is called off
// rather than left to write into the buffer, the buffer goes only after
// the device has let go of it, and the next portrait loads as usual. The
// virtual clock keeps the device from starting the read before the free.
TEST_F(FieldTextOnScreen, FreeingThePortraitCancelsItsReadAndWaitsForTheDevice) {
  struct Case {
    const char* what;
    void (*free)(DisplayLayer*);
  };
  const Case cases[] = {
      {"FTXT_freepicture", [](DisplayLayer*) { FTXT_freepicture(); }},
      {"FTXT_exit", [](DisplayLayer* layer) {
         FTXT_exit();
         FTXT_init(layer);
       }},
  };
  const std::uint16_t pack = SCENE_portraitpack();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    diagnostics.clear();
    FTXT_allocpicture();
    FTXT_showpicture(50);
    ASSERT_EQ(FTXT_pictureid(), -1) << "the read is still queued";
    c.free(layer);
    EXPECT_TRUE(said("THE READ OF ENTRY 50 OF") && said("WAS CANCELLED")) << "the read was not cancelled";
    EXPECT_FALSE(said("COULD NOT BE LOADED"));
    EXPECT_EQ(PACK_entrystate(pack, 50) & PACK_PENDING, 0u) << "the device still holds the buffer";
    EXPECT_EQ(FTXT_pictureid(), 0);
    // Nothing of the cancelled read is left behind.
    FTXT_allocpicture();
    portrait(50);
    FTXT_freepicture();
    EXPECT_FALSE(said("ALREADY LOADING"));
  }
}

}  // namespace
