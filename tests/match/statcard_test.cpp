// Stat cards: the templates' strings, the item formats (percent with no
// attempts, averages below one) and the season card's fallback.
#include "match/statcard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/files/pack.h"
#include "league/matchteam.h"
#include "league/statstore.h"
#include "match/fieldtext.h"
#include "match/stadium.h"
#include "tests/support/files_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Checks the wording of the player cards in three stages: lines built straight from a team's
// figures, cards placed in field-text slots, and a recap card that also needs a portrait read from
// a pack. The fixtures seat a player in roster slot 7 of the global team 0; the tests write his
// figures by number and the card functions read them from there. StatCardShown adds a second team
// and the text layer, while RecapCard builds its own pack and scene. Tear-down clears or restores
// that shared state, so every change in a set-up needs its counterpart.
class StatCard : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink captures this fixture, so TearDown has to remove it; a later diagnostic would
    // otherwise be appended to a destroyed vector.
    DEBUG_setsink([this](std::string_view t) { diagnostics.emplace_back(t); });
    matchteams[0] = MatchTeam{};
    matchteams[0].ids[7] = 1234;
    PlayerRecord& r = matchteams[0].records[7];
    std::strncpy(r.name.data(), "BRANDT", r.name.size() - 1);
    r.jersey = 12;
    savedmode = statmode;
    statmode = 0;  // the match's own figures
  }
  void TearDown() override {
    statmode = savedmode;
    matchteams[0] = MatchTeam{};
    DEBUG_setsink(nullptr);
  }
  // Overwrites one figure of slot 7 on team 0 without adding to it. The id indexes the table
  // directly and the value is narrowed to 16 bits, so both must be in range.
  static void stat(int id, int v) { matchteams[0].stats[7][static_cast<std::size_t>(id)] = static_cast<std::int16_t>(v); }
  std::vector<std::string> diagnostics;
  std::uint16_t savedmode = 0;
};

// One set of figures serves all the rows. Figures 3 and 4 are attempts and completions, so 13 of
// 20 gives 65%; figures 9 and 10 give -4 yards on 10 carries, an average of -0.4. The defense,
// kicking and punting rows read figures never set and must show zeros.
TEST_F(StatCard, GameCardsFollowTheirTemplates) {
  stat(3, 20);
  stat(4, 13);
  stat(5, 180);
  stat(6, 2);
  stat(7, 1);
  stat(9, 10);
  stat(10, -4);
  stat(49, 12);
  struct Case {
    int templ;
    Lines want;
    int layout;
  };
  // A card is jersey, name, a label and value for each item, then the title. The rows with four
  // items expect layout 160 and those with three expect 168.
  const Case cases[] = {
      {0, {"12", "BRANDT", "ATT", "20", "COMP", "13", "PCT", "65%", "TDS", "2", "PASSING"}, 160},
      {4, {"12", "BRANDT", "COMP", "13", "ATT", "20", "PCT", "65%", "YARDS", "180", "PASSING"}, 160},
      {7, {"12", "BRANDT", "COMP", "13", "ATT", "20", "TDS", "2", "INT", "1", "PASSING"}, 160},
      {49, {"12", "BRANDT", "ATT", "10", "YARDS", "-4", "AVG", "-0.4", "LONG", "12", "RUSHING"}, 160},
      {21, {"12", "BRANDT", "SACKS", "0", "HURRY", "0", "K DNS", "0", "DEFENSE"}, 168},
      {47, {"12", "BRANDT", "MADE", "0", "ATT", "0", "LONG", "0", "FIELD GOAL"}, 168},
      {31, {"12", "BRANDT", "MADE", "0", "ATT", "0", "BLOCKED", "0", "LONG", "0", "FIELD GOAL"}, 160},
      {53, {"12", "BRANDT", "ATT", "0", "YARDS", "0", "AVG", "0.0", "LONG", "0", "PUNT"}, 160},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FTXT_statcardlines(c.templ, 0, 7), c.want) << c.templ;
    // The assertion stops the test here if there is no template, since the next line dereferences
    // the pointer.
    ASSERT_NE(FTXT_gametemplate(c.templ), nullptr);
    EXPECT_EQ(FTXT_gametemplate(c.templ)->layout, c.layout) << c.templ;
  }
}

TEST_F(StatCard, ItemFormats) {
  struct Case {
    StatItem item;
    int a, b;
    const char* want;
  };
  // The negative averages guard the sign: -4 / 10 is 0 in whole numbers, so the minus must be
  // written separately, and -14 / 10 must not repeat it before the decimal. An average over 0
  // attempts is 0.0, not a division.
  const Case cases[] = {
      {{SI_VALUE, 0, 0, "X"}, 7, 0, "7"},
      {{SI_PERCENT, 0, 0, "X"}, 13, 20, "65%"},
      {{SI_PERCENT, 0, 0, "X"}, 5, 0, nullptr},  // as the store's percent says
      {{SI_AVERAGE, 0, 0, "X"}, -4, 10, "-0.4"},
      {{SI_AVERAGE, 0, 0, "X"}, -14, 10, "-1.4"},
      {{SI_AVERAGE, 0, 0, "X"}, 47, 10, "4.7"},
      {{SI_AVERAGE, 0, 0, "X"}, 3, 0, "0.0"},
  };
  for (const Case& c : cases) {
    // A null text means the expected string is made from STAT_percent itself, which keeps the card
    // and the statistics store in agreement when there are no attempts.
    const std::string want = c.want ? c.want : std::to_string(STAT_percent(c.a, c.b)) + "%";
    EXPECT_EQ(FTXT_itemvalue(c.item, c.a, c.b), want) << c.a << "/" << c.b;
  }
}

// Valid templates run from 0 to 53, so -1 and 54 are the nearest numbers outside. The lookup gives
// null and both line builders give an empty list.
TEST_F(StatCard, TemplatesOutsideTheTableShowNothing) {
  for (int t : {-1, 54, 200}) {
    EXPECT_EQ(FTXT_gametemplate(t), nullptr);
    EXPECT_TRUE(FTXT_statcardlines(t, 0, 7).empty());
    EXPECT_TRUE(FTXT_seasoncardlines(t, 0, 7).empty());
  }
  EXPECT_FALSE(diagnostics.empty());
}

TEST_F(StatCard, SeasonCardsByTemplateAndTheirFallback) {
  struct Case {
    int templ, kind, layout;
    const char* first;
  };
  // The rows sit on the edges of the ranges: templates 0 to 8 are kind 0, 9 to 12 kind 1, 13 to 15
  // kind 2 and 16 to 53 kind 3.
  for (const Case& c : {Case{0, 0, 160, "QB RTG"}, Case{8, 0, 160, "QB RTG"}, Case{9, 1, 168, "AVG"},
                        Case{12, 1, 168, "AVG"}, Case{13, 2, 168, "RECEPT"}, Case{15, 2, 168, "RECEPT"},
                        Case{16, 3, 168, "TACKLE"}, Case{53, 3, 168, "TACKLE"}}) {
    EXPECT_EQ(FTXT_seasonkind(c.templ), c.kind) << c.templ;
    EXPECT_EQ(FTXT_seasontemplate(c.kind).layout, c.layout);
    EXPECT_STREQ(FTXT_seasontemplate(c.kind).items[0].label, c.first);
    EXPECT_STREQ(FTXT_seasontemplate(c.kind).title, "SEASON");
  }
  // No season store: a passer without season yards gets the game card.
  stat(5, 180);
  EXPECT_FALSE(FTXT_seasoncardfilled(0, 0, 7));
  // An empty roster slot has nothing to show either.
  EXPECT_FALSE(FTXT_seasoncardfilled(0, 0, 8));
}

// ---- The cards on the field --------------------------------------------------------

// A field-text layer over two teams whose roster slots are all empty but
// for the players a test seats.
class StatCardShown : public StatCard {
 protected:
  // The base set-up comes first because it resets team 0. Filling the ids with PID_EMPTY then
  // wipes the id it gave slot 7, so the player has to be seated again afterwards.
  void SetUp() override {
    StatCard::SetUp();
    matchteams[1] = MatchTeam{};
    for (int t = 0; t < 2; t++) matchteams[t].ids.fill(PID_EMPTY);
    seat(0, 7, "BRANDT", 12, POS_QB);
    FTXT_init(nullptr);
  }
  void TearDown() override {
    FTXT_exit();
    matchteams[1] = MatchTeam{};
    StatCard::TearDown();
  }
  // Fills a slot's id and a fresh record but leaves its figures alone, so a test may set figures
  // first and seat the player again later. Ids are 100 * team + slot: slot 5 of team 1 becomes
  // 105.
  static void seat(int team, int slot, const char* name, int jersey, int position) {
    MatchTeam& m = matchteams[team];
    m.ids[static_cast<std::size_t>(slot)] = static_cast<PlayerId>(100 * team + slot);
    PlayerRecord& r = m.records[static_cast<std::size_t>(slot)];
    r = PlayerRecord{};
    std::strncpy(r.name.data(), name, r.name.size() - 1);
    r.jersey = static_cast<std::uint8_t>(jersey);
    r.position = static_cast<std::uint8_t>(position);
  }
  // Falls back to an empty slot when there is no text object, so a missing card fails an
  // expectation instead of dereferencing null.
  static const TextSlot& box(int slot) {
    static const TextSlot none;
    const TextSlot* t = FTXT_gettextobj(slot);
    return t ? *t : none;
  }
};

TEST_F(StatCardShown, GameAndSeasonCardsTakeASlot) {
  stat(9, 10);
  stat(10, 47);
  const int slot = FTXT_statcard(9, 0, 7);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(box(slot).layout, 160);
  EXPECT_EQ(box(slot).team, 0);
  EXPECT_EQ(box(slot).picture, 0) << "no portrait in the buffer";
  EXPECT_EQ(box(slot).lines, (Lines{"12", "BRANDT", "ATT", "10", "YARDS", "47", "AVG", "4.7", "TDS", "0", "RUSHING"}));
  // No season figures: the season card falls back to the game card.
  const int season = FTXT_statcard_season(9, 0, 7);
  ASSERT_GE(season, 0);
  // Both cards are still up in slots of their own, so their lines can be compared directly.
  EXPECT_EQ(box(season).lines, box(slot).lines);
  EXPECT_EQ(FTXT_statcard(54, 0, 7), -1);
  EXPECT_EQ(FTXT_statcard_season(54, 0, 7), -1);
  // A full layer shows nothing.
  while (FTXT_freeslots() > 0) FTXT_addtext(0, "X", 0);
  EXPECT_EQ(FTXT_statcard(9, 0, 7), -1);
}

TEST_F(StatCardShown, MatchUpPicksTheFirstOfThePositionOnEachSide) {
  struct Case {
    const char* what;
    int cardslot;            // the card player's slot on team 0
    std::vector<int> own;    // other quarterbacks of team 0
    std::vector<int> other;  // quarterbacks of team 1
    int want0, want1;        // -1: no card
  };
  // The second row seats slot 5 before slot 2 and still expects 2: the lowest slot wins, not the
  // order of seating. In the first row slot 3 comes before the card player's own slot 7.
  const Case cases[] = {
      {"another of his side comes first", 7, {3, 9}, {5}, 3, 5},
      {"the card player when he is his side's only one", 7, {}, {5, 2}, 7, 2},
      {"no card when the other side has none", 7, {3}, {}, -1, -1},
  };
  for (const Case& c : cases) {
    // Only the ids are emptied and the old records stay. Without this the quarterback the first
    // row left in slot 3 would be picked in the second row, which expects 7.
    for (int t = 0; t < 2; t++) matchteams[t].ids.fill(PID_EMPTY);
    seat(0, c.cardslot, "BRANDT", 12, POS_QB);
    for (int s : c.own) seat(0, s, "OWEN", 4, POS_QB);
    for (int s : c.other) seat(1, s, "VOSS", 9, POS_QB);
    // Slot 1 lies below every quarterback seated on team 1, so a search that ignored the position
    // would stop here.
    seat(1, 1, "HALE", 22, POS_HB);  // another position is passed over
    int who[2] = {-1, -1};
    const bool found = FTXT_matchupplayers(0, c.cardslot, who);
    EXPECT_EQ(found, c.want0 >= 0) << c.what;
    if (found) {
      EXPECT_EQ(who[0], c.want0) << c.what;
      EXPECT_EQ(who[1], c.want1) << c.what;
    } else {
      EXPECT_EQ(FTXT_matchupcard(0, c.cardslot), -1) << c.what;
    }
  }
  // A lineman has no match-up.
  seat(0, 7, "BRANDT", 12, POS_C);
  int who[2];
  EXPECT_FALSE(FTXT_matchupplayers(0, 7, who));
}

TEST_F(StatCardShown, MatchUpLinesAndBox) {
  struct Case {
    int position;
    Lines want;
  };
  const Case cases[] = {
      {POS_QB, {"QB", "BRANDT", "12", "VOSS", "9", "PASS ATT", "20", "3", "PASS COMP", "13", "0", "PASS YDS", "180", "0"}},
      {POS_HB, {"HB", "BRANDT", "12", "VOSS", "9", "RUSH ATT", "0", "3", "RUSH YDS", "0", "0", "RUSH TDS", "0", "0"}},
      {POS_WR, {"WR", "BRANDT", "12", "VOSS", "9", "CATCHES", "0", "3", "REC YDS", "0", "0", "REC TDS", "0", "0"}},
  };
  stat(3, 20);
  stat(4, 13);
  stat(5, 180);
  for (const Case& c : cases) {
    seat(0, 7, "BRANDT", 12, c.position);
    seat(1, 5, "VOSS", 9, c.position);
    matchteams[1].stats[5] = {};
    // The sixth expected line is the label of the first compared figure, and it selects which
    // figure gets the 3: number 3 for passes, 9 for rushes, 13 for catches.
    matchteams[1].stats[5][static_cast<std::size_t>(c.want[5] == "PASS ATT" ? 3 : c.want[5] == "RUSH ATT" ? 9 : 13)] = 3;
    EXPECT_EQ(FTXT_matchuplines(0, 7), c.want);
    const int slot = FTXT_matchupcard(0, 7);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(box(slot).layout, FTXT_MATCHUPLAYOUT);
    EXPECT_EQ(box(slot).team, -1) << "both teams' banner pictures";
    // Gives the slot back so that each position starts with the same room in the layer.
    FTXT_cleartext(slot);
  }
}

// The recap card over a portrait pack on the file device: the card waits
// for the portrait's read and shows it.
class RecapCard : public FilesTest {
 protected:
  static constexpr std::uint32_t kEntries = 1882;  // the match's portrait index
  // Writes a pack whose directory holds 12 bytes an entry: offset, size and a zero. Data therefore
  // starts at 12 * 1882 = 22584, and an entry without bytes shares its offset with the next. The
  // pack file and the builder must be in place before SCENE_portraits opens it.
  void SetUp() override {
    FilesTest::SetUp();
    startio();
    PACK_init(32);
    std::vector<Bytes> entries(kEntries);
    entries[FTXT_DEFAULTPORTRAIT] = face('D', 900);
    entries[50] = face('P', 1200);
    // One byte more than the picture buffer holds, the smallest size that must be refused.
    entries[60] = face('X', FTXT_PICTUREBYTES + 1);
    Bytes b;
    std::uint32_t at = 12 * kEntries;
    for (const Bytes& e : entries) {
      le32(b, at);
      le32(b, static_cast<std::uint32_t>(e.size()));
      le32(b, 0);
      at += static_cast<std::uint32_t>(e.size());
    }
    for (const Bytes& e : entries) b.insert(b.end(), e.begin(), e.end());
    put("portrait.dat", b);
    builder = SCENE_defaultbuilder();
    builder.portraitpack = [](const char* name, std::uint32_t index) { return PACK_open(name, index); };
    SCENE_setbuilder(&builder);
    SCENE_portraits();
    ASSERT_NE(SCENE_portraitpack(), PACK_NONE);
    matchteams[0] = MatchTeam{};
    matchteams[0].ids.fill(PID_EMPTY);
    matchteams[0].ids[7] = 1234;
    PlayerRecord& r = matchteams[0].records[7];
    std::strncpy(r.name.data(), "BRANDT", r.name.size() - 1);
    r.position = POS_HB;
    savedmode = statmode;
    statmode = 0;
    FTXT_init(nullptr);
    FTXT_allocpicture();
  }
  // Takes things down from the top: the text layer, then the scene with its builder pointer, which
  // refers to a member of this fixture, then the packs and the file device.
  void TearDown() override {
    FTXT_exit();
    statmode = savedmode;
    matchteams[0] = MatchTeam{};
    SCENE_setbuilder(nullptr);
    SCENE_reset();
    PACK_init(0);
    FilesTest::TearDown();
  }
  static Bytes face(char c, std::uint32_t n) { return Bytes(n, static_cast<std::uint8_t>(c)); }
  SceneBuilder builder{};
  std::uint16_t savedmode = 0;
};

TEST_F(RecapCard, ShowsTheLoadedPortraitAndTheRecapLines) {
  struct Case {
    int portrait;  // of the player's record
    int shown;     // on the card
    Bytes bytes;   // in the banner picture
  };
  // One carry for 7 yards also checks the singular CARRY. A record with portrait 0 is expected to
  // show the default portrait.
  matchteams[0].stats[7][9] = 1;
  matchteams[0].stats[7][10] = 7;
  for (const Case& c : {Case{0, FTXT_DEFAULTPORTRAIT, face('D', 900)}, Case{50, 50, face('P', 1200)}}) {
    matchteams[0].records[7].portrait = static_cast<std::uint16_t>(c.portrait);
    // Starts from 0 so that the 1 read afterwards can only come from the recap card.
    FTXT_setcurrent(0);
    FTXT_recapcard(0, 7);
    EXPECT_EQ(FTXT_getcurrent(), 1);
    EXPECT_EQ(FTXT_pictureid(), c.shown) << "the card waited for the read";
    EXPECT_EQ(FTXT_picturebytes(), c.bytes);
    const TextSlot* box = FTXT_gettextobj(ftxtslots.message);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->layout, FTXT_RECAPLAYOUT);
    EXPECT_EQ(box->picture, c.shown);
    EXPECT_EQ(box->lines, (Lines{"BRANDT", "1 CARRY FOR 7 YARDS", " ", " "}));
  }
}

TEST_F(RecapCard, APortraitTooLargeForTheBufferIsNotRead) {
  matchteams[0].records[7].portrait = 60;
  // Drops what the set-up may have reported, so the check below sees only messages from this card.
  // The card itself still appears, with picture 0.
  diagnostics.clear();
  FTXT_recapcard(0, 7);
  const TextSlot* box = FTXT_gettextobj(ftxtslots.message);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->picture, 0);
  EXPECT_EQ(FTXT_pictureid(), 0);
  EXPECT_FALSE(diagnostics.empty());
  // A slot outside the roster shows nothing.
  const int before = FTXT_freeslots();
  // ROSTER_SLOTS is one past the last valid slot; the unchanged count of free slots shows that no
  // card was placed.
  FTXT_recapcard(0, ROSTER_SLOTS);
  EXPECT_EQ(FTXT_freeslots(), before);
}

}  // namespace
