// The roster editing rules: typed ratings, the player edit rules and the
// roster editor's work record over a small league.
#include "leaguescreens/rostrules.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "league/roster.h"
#include "leaguescreens/rfile.h"
#include "tests/leaguescreens/rost_fixture.h"

namespace {

// Checks the rules that turn typed or stepped values into bytes of a player record, and the work
// record through which the roster editor changes a league. The plain tests work on lone records,
// while the fixture tests follow one path: players are copied from the rosters into a work record,
// edited there and written back when the team changes. That record is shared state, so each
// fixture test creates it before touching its players. Freeing it or opening a roster file drops
// what was not yet written back.
TEST(RosterRules, TypedRatingsAreStoredAsTheirBytes) {
  const struct {
    const char* typed;
    int byte;
  } rows[] = {{"100", 255}, {"50", 127}, {"1", 3},   {"0", 0},     {"250", 255},
              {"-5", 0},    {"", 0},     {"   ", 0}, {"7  ", 18},  {"99999999999", 255}};
  for (const auto& r : rows) {
    PlayerRecord p;
    REDIT_storerating(p, 2, r.typed);  // SPD
    EXPECT_EQ(p.ratings[4], r.byte) << '"' << r.typed << '"';
  }
  // Each rating from 0 to 100 must come back unchanged from its byte, or a value would drift by
  // being shown and stored again. Scaling by 2.55 puts 50 at 127.5, stored as 127, and 1 at 2.55,
  // stored as 3, so neither truncation nor rounding half up would fit.
  for (int n = 0; n <= 100; n++) EXPECT_EQ(REDIT_shownrating(REDIT_attributebyte(n)), n) << n;
}

// Rating n lives in column n + 2, which is why SPD, rating 2, lands in ratings[4]. Filter 0 means
// all positions and gives 0xFF; another filter n stands for position n - 1, so filter 22 is the
// kicker, position 21.
TEST(RosterRules, ColumnsAndFilters) {
  EXPECT_EQ(REDIT_ratingcolumn(0), 2);
  EXPECT_EQ(REDIT_ratingcolumn(16), 18);
  EXPECT_STREQ(REDIT_filtertext(0), "ALL");
  EXPECT_STREQ(REDIT_filtertext(1), "QB");
  EXPECT_STREQ(REDIT_filtertext(23), "P");
  EXPECT_EQ(REDIT_filterposition(0), 0xFF);
  EXPECT_EQ(REDIT_filterposition(22), POS_K);
}

TEST(RosterRules, ARenameClearsThePortraitAndSamplesOnlyWhenOneWasSetAndTheNameChanged) {
  PlayerRecord named;
  std::strcpy(named.name.data(), "SMITH");
  named.portrait = 9;
  named.namesample = 4;
  named.namesamples = 2;
  named.byte49 = 1;
  named.identity = 77;
  named.byte52 = 3;
  named.callsample = 5;
  PlayerRecord p = named;
  EXPECT_FALSE(REDIT_renamed(p, "SMITH"));  // retyped the same
  EXPECT_EQ(p, named);
  // The record already holds the new name when the rule runs; the old one is passed in for the
  // comparison.
  std::strcpy(p.name.data(), "JONES");
  EXPECT_TRUE(REDIT_renamed(p, "SMITH"));
  EXPECT_EQ(p.portrait, 0);
  EXPECT_EQ(p.namesample, 0);
  EXPECT_EQ(p.namesamples, 0);
  EXPECT_EQ(p.byte49, 0);
  EXPECT_EQ(p.byte52, 0);
  EXPECT_EQ(p.callsample, 0);
  EXPECT_EQ(p.identity, 77);  // the key stays
  PlayerRecord plain;
  std::strcpy(plain.name.data(), "A");
  plain.namesamples = 2;  // byte 48 alone does not count
  const PlayerRecord before = plain;
  std::strcpy(plain.name.data(), "B");
  EXPECT_FALSE(REDIT_renamed(plain, "A"));
  EXPECT_EQ(plain.namesamples, before.namesamples);
}

TEST(RosterRules, WeightsWrapAndAStored255IsCorrectedWhenStepped) {
  PlayerRecord p;
  // The byte holds the weight less 145, so 0 to 254 cover 145 to 399. Stepping past either end
  // wraps to the other.
  p.ratings[0] = 399 - 145;
  EXPECT_EQ(REDIT_stepweight(p, 1), 145);
  EXPECT_EQ(p.ratings[0], 0);
  EXPECT_EQ(REDIT_stepweight(p, -1), 399);
  EXPECT_EQ(p.ratings[0], 254);
  // A stored 255 lies outside the stepping range. It is shown as 255 + 145 = 400, and a step up
  // puts it at 145, as a step up from 399 does.
  p.ratings[0] = 255;
  EXPECT_EQ(REDIT_shownweight(p), 400);
  EXPECT_EQ(REDIT_stepweight(p, 1), 145);
  EXPECT_EQ(p.ratings[0], 0);
  p.ratings[0] = 255;
  EXPECT_EQ(REDIT_fixweight(p), 145);
  EXPECT_EQ(p.ratings[0], 0);
}

TEST(RosterRules, APositionChoiceDropsTheReturnerFlags) {
  PlayerRecord p;
  // The whole byte is replaced, so the high bit set here must not survive beside the new position.
  p.position = 0x80 | POS_WR;
  REDIT_setposition(p, POS_K);
  EXPECT_EQ(p.position, 21);
}

class RosterWork : public RostLeagueTest {};

TEST_F(RosterWork, TheWorkRecordStartsOnTeamZero) {
  EXPECT_EQ(REDIT_getwork(), nullptr);
  EXPECT_TRUE(REDIT_createshown(54));
  REDIT_creatework();
  const CustomTeam* w = REDIT_getwork();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->flags, 0x05);
  EXPECT_STREQ(w->team.info.shortname.data(), " ");
  EXPECT_STREQ(w->team.info.abbreviation.data(), " ");
  // Team 0 of the small league has 20 players with ids 0 to 19. Slot 20 is therefore the first
  // empty one, marked by jersey 255.
  EXPECT_EQ(REDIT_workcount(), 20);
  EXPECT_EQ(w->team.roster[0], 0);
  EXPECT_EQ(w->players[20].jersey, 255);
  EXPECT_EQ(REDIT_workplayer(), 0);
  // CREATE PLAYER never shows in the roster editor.
  EXPECT_FALSE(REDIT_createshown(3));
  // A second call must keep the same record, since replacing it would lose pending edits.
  REDIT_creatework();  // one exists: nothing changes
  EXPECT_EQ(REDIT_getwork(), w);
  REDIT_freework();
  EXPECT_EQ(REDIT_getwork(), nullptr);
  EXPECT_EQ(REDIT_workplayer(), 255);
  EXPECT_TRUE(REDIT_createshown(54));
  EXPECT_FALSE(REDIT_createshown(55));
}

TEST_F(RosterWork, EditsSurviveTwoTeamChanges) {
  REDIT_creatework();
  REDIT_storerating(REDIT_getwork()->players[3], 2, "100");
  REDIT_changeteam(1);
  EXPECT_EQ(REDIT_getwork()->team.roster[0], 20);
  EXPECT_EQ(ROSTER_playerrecords()[3].ratings[4], 255);  // written back on the change
  REDIT_changeteam(2);
  EXPECT_EQ(REDIT_workcount(), 0);
  // Team 0 is loaded afresh from the rosters, so the 255 is seen again only because the first
  // change wrote it back.
  REDIT_changeteam(0);
  EXPECT_EQ(REDIT_getwork()->players[3].ratings[4], 255);
}

TEST_F(RosterWork, OpeningARosterFileDropsTheWorkRecord) {
  REDIT_creatework();
  REDIT_storerating(REDIT_getwork()->players[0], 0, "1");
  // The edit was never written back, and saving does not do it either. The rosters read back
  // therefore lack the byte 3 that a typed 1 would have stored.
  ASSERT_EQ(RFILE_save("TEMP", ".TMP"), 0);
  ASSERT_EQ(RFILE_open("TEMP", ".TMP"), 1);
  EXPECT_EQ(REDIT_getwork(), nullptr);
  REDIT_writeback();  // nothing to write
  EXPECT_NE(ROSTER_playerrecords()[0].ratings[2], 3);
}

TEST_F(RosterWork, StoringSkipsIdsBeyondTheRosters) {
  PlayerRecord p[2];
  p[0].jersey = 42;
  p[1].jersey = 43;
  // The small league has no record 9999. That entry must be passed over rather than written past
  // the end, while the entry before it is still stored.
  const PlayerId ids[2] = {5, 9999};
  REDIT_storeplayers(p, ids, 2);
  EXPECT_EQ(ROSTER_playerrecords()[5].jersey, 42);
}

TEST(RosterRules, CustomRosterActionsShowByCounts) {
  const struct {
    int team, list;
    bool edit, create, remove;
  } rows[] = {{0, 0, false, true, false},   // empty team: ADD EXISTING and CREATE only
              {54, 3, true, true, true},    // CREATE adds the 55th
              {55, 3, true, false, true},   // then hides
              {20, 0, true, true, false}};  // the filter's last player deleted
  // The team's count decides, not the filtered list's: with 20 players and an empty list, edit and
  // remove still show.
  for (const auto& r : rows) {
    const RostMenuShown m = REDIT_customrostershown(r.team, r.list);
    EXPECT_EQ(m.edit, r.edit) << r.team << " " << r.list;
    EXPECT_EQ(m.create, r.create) << r.team << " " << r.list;
    EXPECT_EQ(m.remove, r.remove) << r.team << " " << r.list;
  }
}

TEST(RosterRules, SourceOptionsStayWithinOneByte) {
  EXPECT_EQ(REDIT_sourcecount(0), 109);
  // There are 109 built-in sources and each custom team adds one, so 146 custom teams reach 255
  // exactly and more are cut off there.
  EXPECT_EQ(REDIT_sourcecount(146), 255);
  EXPECT_EQ(REDIT_sourcecount(500), 255);
}

TEST_F(RosterWork, SourcesLoadBuiltInTeamsAndNothingForAMissingCustomTeam) {
  std::array<PlayerRecord, ROSTER_SLOTS> buffer{};
  EXPECT_EQ(REDIT_loadsource(1, buffer), 20);
  EXPECT_EQ(buffer[0], *ROSTER_getplayer(20));
  EXPECT_EQ(buffer[20].jersey, 255);
  EXPECT_EQ(REDIT_loadsource(5, buffer), 0);
  EXPECT_EQ(REDIT_sourceteam(108), 108);
  // Options 0 to 108 stand for themselves. Option 109 is the first custom team, whose number
  // follows the last team of the rosters.
  EXPECT_EQ(REDIT_sourceteam(109), ROSTER_teamcount());
  EXPECT_EQ(REDIT_loadsource(109, buffer), 0);  // no custom team listed
  // The buffer held team 1's players before, so a source without players must also clear what an
  // earlier load left.
  EXPECT_EQ(buffer[0].jersey, 255);
}

}  // namespace
