// The roster table and created players: the ROST bytes from their table,
// rebuilding from the roster file, free agents, created players and the
// roster changes of match teams.
#include "league/rosttable.h"

#include <gtest/gtest.h>

#include "tests/league/league_fixture.h"
#include "league/statstore.h"

namespace {

// The image is 30 rows of 55 two-byte ids (3300 bytes), 128 two-byte free agents up to 3556, 30 x
// 55 position bytes up to 5206, and two more bytes. The test fills the first and last cells of the
// areas, so a wrong stride or start shows up as a value in the wrong place.
TEST(RosterTableBytes, FieldsAtTheirOffsets) {
  Bytes b(5208, 0);
  const auto w16 = [&](std::size_t at, int v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  w16(0, 0x0102);              // row 0, slot 0
  // 29 * 110 + 54 * 2 = 3298, the last id before the free agents begin at 3300.
  w16(29 * 110 + 54 * 2, 0xFFFF);  // row 29, slot 54
  w16(3300, 1500);             // the first free agent
  w16(3300 + 127 * 2, 0xFFFF);
  b[3556] = 0x83;              // row 0, slot 0's position
  // 3556 + 1595 + 54 = 5205, the last position byte.
  b[3556 + 29 * 55 + 54] = 255;
  b[5206] = 7;                 // kept
  RosterTable t;
  ROSTTABLE_read(std::span<const std::uint8_t, 5208>(b.data(), 5208), t);
  EXPECT_EQ(t.ids[0][0], 0x0102);
  EXPECT_EQ(t.ids[29][54], 0xFFFF);
  EXPECT_EQ(t.freeagents[0], 1500);
  EXPECT_EQ(t.positions[0][0], 0x83);
  EXPECT_EQ(t.positions[29][54], 255);
  EXPECT_EQ(t.unused[0], 7);
  Bytes out(5208);
  ROSTTABLE_write(t, std::span<std::uint8_t, 5208>(out.data(), 5208));
  // Comparing whole images also covers the last free agent, which has no check of its own, and
  // proves that the byte at 5206 survives the round trip.
  EXPECT_EQ(out, b);
}

class RosterTableTest : public LeagueFilesTest {
 protected:
  // The file must be written before it is opened. Its free agents are players 50 to 57, and its
  // teams hold 20 players each: team 0 starts at player 0, team 1 at player 20.
  void SetUp() override {
    LeagueFilesTest::SetUp();
    leaguetest::RosterFile f = leaguetest::smallleague(60);
    f.freeagents = 8;
    f.firstfreeagent = 50;
    put("rostdata.dat", f.image());
    ROSTER_loadnewest();
  }
  // Loads a league team into a match team block, as the roster screens do.
  void loadteam(int block, int team) {
    // The roster changes take a block number and find the league team through this field, so it
    // has to be set before a change is made.
    matchteams[block].info.number = static_cast<std::uint8_t>(team);
    ROSTER_getteamplayers(team, matchteams[block].ids.data());
    ROSTER_loadteamplayers(team, matchteams[block].ids.data(), matchteams[block].records.data());
  }
};

TEST_F(RosterTableTest, FreeAgentsOfTheFileWhileDetached) {
  EXPECT_EQ(ROSTER_freeagentcount(), 8);
  EXPECT_EQ(ROSTER_freeagent(5), 55);
  EXPECT_EQ(ROSTER_freeagent(8), PID_EMPTY);
  EXPECT_EQ(ROSTER_freeagent(-1), PID_EMPTY);
  EXPECT_EQ(ROSTER_findfreeagent(57), 7);
  EXPECT_EQ(ROSTER_addfreeagent(3), 1);  // stores nothing
  EXPECT_EQ(ROSTER_freeagentcount(), 8);
  EXPECT_EQ(ROSTER_freeagentlist(), nullptr);
}

TEST_F(RosterTableTest, RebuildingFreesCreatedSlotsAndResetsTheFreeAgents) {
  ROSTER_attachchunks(1, settings());
  PlayerRecord made{};
  made.jersey = 3;
  ASSERT_EQ(ROSTER_addcreated(made), 0x8000);
  ROSTER_removefreeagent(52);
  ASSERT_EQ(ROSTER_freeagentcount(), 7);
  // The table is detached, rebuilt from the roster file in the same storage and attached again.
  // Player 52, removed above, is back at index 2 and the created slot is free.
  ROSTER_attachchunks(0, settings());
  ROSTER_attachrost(settings(), 1);
  ROSTER_attachchunks(1, settings());
  EXPECT_EQ(ROSTER_createdcount(), 0);
  EXPECT_EQ(ROSTER_freeagentcount(), 8);
  EXPECT_EQ(ROSTER_freeagent(2), 52);
  EXPECT_EQ(ROSTER_freeagent(8), PID_EMPTY);
  EXPECT_EQ(ROSTER_mapflag(), 1);
}

TEST_F(RosterTableTest, FreeAgentListLimits) {
  ROSTER_attachchunks(1, settings());
  for (int i = 0; i < 120; i++) ASSERT_EQ(ROSTER_addfreeagent(static_cast<PlayerId>(1000 + i)), 1);
  EXPECT_EQ(ROSTER_freeagentcount(), 128);
  EXPECT_EQ(ROSTER_addfreeagent(2000), 0);
  // Player 50 is the first entry, so the other 127 move down one: 51 comes to index 0 and the last
  // one added, 1119, from index 127 to 126.
  ROSTER_removefreeagent(50);
  EXPECT_EQ(ROSTER_freeagent(0), 51);
  EXPECT_EQ(ROSTER_freeagent(126), 1119);
  EXPECT_EQ(ROSTER_freeagent(127), PID_EMPTY);
  ROSTER_removefreeagent(4242);  // not listed: nothing
  EXPECT_EQ(ROSTER_freeagentcount(), 127);
}

TEST_F(RosterTableTest, CreatedSlots) {
  EXPECT_EQ(ROSTER_addcreated(PlayerRecord{}), 0);  // none attached
  ROSTER_attachchunks(1, settings());
  PlayerRecord made{};
  made.jersey = 5;
  // A created player's id is 0x8000 plus his slot, so 0 is free to mean failure.
  for (int i = 0; i < 128; i++) ASSERT_EQ(ROSTER_addcreated(made), 0x8000 | i);
  EXPECT_EQ(ROSTER_addcreated(made), 0);
  ROSTER_freecreated(0x8005);
  EXPECT_EQ(ROSTER_createdcount(), 127);
  // The walk skips the freed slot 5. Starting from 0 gives the first created player, and 0 comes
  // back after the last slot, 0x807F.
  EXPECT_EQ(ROSTER_nextcreated(0x8004), 0x8006);
  EXPECT_EQ(ROSTER_nextcreated(0), 0x8000);
  EXPECT_EQ(ROSTER_addcreated(made), 0x8005);
  EXPECT_EQ(ROSTER_nextcreated(0x807F), 0);
}

TEST_F(RosterTableTest, ReleasingSlotThreeOfFortyMovesTheRestUp) {
  ROSTER_attachchunks(1, settings());
  // A 40-man team 0: players 0-19 and 40-59 (slots 20-39).
  RosterTable& t = *ROSTER_rosttable();
  for (int s = 20; s < 40; s++) {
    t.ids[0][static_cast<std::size_t>(s)] = static_cast<PlayerId>(20 + s);
    t.positions[0][static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(s % 23);
  }
  loadteam(0, 0);
  ASSERT_EQ(ROSTER_teamsize(0), 40);
  // These are copies, taken before the release, so the shifted rows can be compared with what
  // stood there.
  const auto ids = matchteams[0].ids;
  const auto positions = t.positions[0];
  ROSTER_addfreeagent(3);
  // In a season the released player's statistics go with him and the
  // others' records move up with them.
  STAT_attach(1);
  ASSERT_NE(STAT_block(), nullptr);
  // A team's statistics take ROSTER_SLOTS consecutive records, so a roster slot is an offset from
  // this base.
  const int base = STAT_leagueslot(matchteams[0].info.number) * ROSTER_SLOTS;
  STAT_block()->players[static_cast<std::size_t>(base + 3)].games = 5;
  STAT_block()->players[static_cast<std::size_t>(base + 4)].games = 7;
  ROSTER_removeplayer(0, 3);
  for (int s = 3; s < 39; s++) {
    EXPECT_EQ(t.ids[0][static_cast<std::size_t>(s)], ids[static_cast<std::size_t>(s) + 1]) << s;
    EXPECT_EQ(t.positions[0][static_cast<std::size_t>(s)], positions[static_cast<std::size_t>(s) + 1]) << s;
  }
  EXPECT_EQ(t.ids[0][39], PID_EMPTY);
  EXPECT_EQ(t.positions[0][39], 255);
  EXPECT_EQ(t.ids[0][2], ids[2]);
  EXPECT_EQ(ROSTER_teamsize(0), 39);
  EXPECT_EQ(STAT_block()->players[static_cast<std::size_t>(base + 3)].games, 7);
  // Player 3 was appended behind the file's eight free agents, at index 8, and his 5 games are now
  // at that offset from STATB_FIRSTCREATED. This is why he joins the list before he is removed
  // from the team.
  EXPECT_EQ(STAT_block()->players[STATB_FIRSTCREATED + static_cast<std::size_t>(ROSTER_findfreeagent(3))].games, 5);
  STAT_detach();
}

TEST_F(RosterTableTest, TradingAndSigning) {
  ROSTER_attachchunks(1, settings());
  loadteam(0, 0);
  loadteam(1, 1);
  const PlayerId a = matchteams[0].ids[4], b = matchteams[1].ids[6];
  ROSTER_tradeplayers(4, 6);
  RosterTable& t = *ROSTER_rosttable();
  EXPECT_EQ(t.ids[0][4], b);
  EXPECT_EQ(t.ids[1][6], a);
  EXPECT_EQ(t.positions[0][4], ROSTER_getplayer(b)->position);
  EXPECT_EQ(REC_text(matchteams[0].records[4].name), REC_text(ROSTER_getplayer(b)->name));

  // Signing a free agent takes him off the list into the first empty slot.
  EXPECT_EQ(ROSTER_addplayer(0, 53, 1), 1);
  EXPECT_EQ(t.ids[0][20], 53);
  EXPECT_EQ(ROSTER_findfreeagent(53), -1);
  EXPECT_EQ(ROSTER_freeagentcount(), 7);
  // Players 21 to 54 are 34 more, which takes the team from 21 to the full 55. The next one is
  // refused with 0.
  for (int i = 21; i < 55; i++) ROSTER_addplayer(0, static_cast<PlayerId>(i), 0);
  EXPECT_EQ(ROSTER_teamsize(0), 55);
  EXPECT_EQ(ROSTER_addplayer(0, 1, 0), 0);

  // Detached, changes go into the team records of the open file.
  ROSTER_attachchunks(0, settings());
  loadteam(0, 1);
  ROSTER_removeplayer(0, 0);
  // Player 20 led team 1 in the file. The trade above went into the attached table, so here the
  // record simply loses its first entry.
  EXPECT_EQ(ROSTER_teamrec(1)->roster[0], 21);
}

TEST_F(RosterTableTest, ATournamentTableHoldsItsOwnTeams) {
  // Row 0 is given team 1 and row 1 team 0, so a table built in plain league order would fail the
  // checks.
  tournteams[0] = 1;
  tournteams[1] = 0;
  ROSTER_attachrost(season(), 2);
  ROSTER_attachchunks(1, season());
  EXPECT_EQ(ROSTER_rosttable()->ids[0][0], 20);
  EXPECT_EQ(ROSTER_rosttable()->ids[1][0], 0);
}

TEST_F(RosterTableTest, TheWeekAndTheDeadline) {
  EXPECT_EQ(ROSTER_tradedeadline(), 0);
  seasonrec.magic = 0xA55A;
  seasonrec.week = 6;
  FRANTEST_use(false, true);
  EXPECT_EQ(ROSTER_tradedeadline(), 1);
  seasonrec.week = 5;
  EXPECT_EQ(ROSTER_tradedeadline(), 0);

  ScheduleGame* g = SEAS_game(5, 3);
  g->home = 7;
  g->away = 4;
  EXPECT_EQ(ROSTER_playedthisweek(4), 0);  // not yet played
  // 0x27 is kind 2 in the high four bits and state 7 in the low four.
  g->flags = 0x27;
  EXPECT_EQ(ROSTER_playedthisweek(4), 1);
  EXPECT_EQ(ROSTER_playedthisweek(5), 0);
  seasonrec.week = 21;
  SEAS_game(21, 0)->home = 4;
  // Kind 0, state 8: the game is final, yet a game in week 21 does not count as played this week.
  SEAS_game(21, 0)->flags = 8;
  EXPECT_EQ(ROSTER_playedthisweek(4), 0);
}

}  // namespace
