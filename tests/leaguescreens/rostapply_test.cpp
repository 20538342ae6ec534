// Applying a roster file to a season, on synthetic tables: which season
// entries settle, where statistics go, created players and references.
#include "leaguescreens/rostapply.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr PlayerId kRapplyEmpty = 0xFFFF;

// Makes one record per key. The position is the record's index modulo 20, so in these short lists
// player 3 has position 3, which shows later in the label of a cleared entry.
std::vector<PlayerRecord> rapplyrecords(std::initializer_list<std::uint16_t> keys) {
  std::vector<PlayerRecord> out;
  for (std::uint16_t k : keys) {
    PlayerRecord p;
    p.identity = k;
    p.position = static_cast<std::uint8_t>(out.size() % 20);
    out.push_back(p);
  }
  return out;
}

// A table without players: 0xFFFF in each id and 255 in each position. Zero would not do for an
// empty id, because player 0 is a real player.
RosterTable rapplyempty() {
  RosterTable t{};
  for (auto& row : t.ids) row.fill(kRapplyEmpty);
  t.freeagents.fill(kRapplyEmpty);
  for (auto& row : t.positions) row.fill(255);
  return t;
}

// Fills a team's row from slot 0; slots beyond the list keep what they had.
void rapplyteam(RosterTable& t, int team, std::initializer_list<PlayerId> ids) {
  int s = 0;
  for (PlayerId id : ids) t.ids[static_cast<std::size_t>(team)][static_cast<std::size_t>(s++)] = id;
}

// Statistics records as labels: each starts with its own entry number; a
// cleared one becomes -1 - its kind's position.
struct RapplyLabels {
  // Statistics entries are numbered across the teams with 55 to a team, so team 1 slot 0 is entry
  // 55. The free agents' entries begin at RAPPLY_FIRSTFREE.
  std::array<int, RAPPLY_ENTRIES> label{};
  int exchanges = 0, clears = 0;
  RapplyLabels() {
    for (int i = 0; i < RAPPLY_ENTRIES; i++) label[static_cast<std::size_t>(i)] = i;
  }
  // The callbacks capture nothing and reach the labels through the context pointer, so this object
  // must outlive the merge that uses them.
  RapplyStats ops() {
    return RapplyStats{this,
                       [](void* c, int a, int b) {
                         auto* l = static_cast<RapplyLabels*>(c);
                         std::swap(l->label[static_cast<std::size_t>(a)], l->label[static_cast<std::size_t>(b)]);
                         l->exchanges++;
                       },
                       [](void* c, int i, int position) {
                         auto* l = static_cast<RapplyLabels*>(c);
                         // The result is below zero for each position, position 0 giving -1, so a
                         // cleared label cannot be mistaken for an entry number.
                         l->label[static_cast<std::size_t>(i)] = -1 - position;
                         l->clears++;
                       }};
  }
};

TEST(RosterApply, TheSameFileSettlesEveryEntryAndKeepsTheStatistics) {
  const auto players = rapplyrecords({100, 101, 102, 103, 104, 105});
  RosterTable fresh = rapplyempty();
  rapplyteam(fresh, 0, {0, 1});
  rapplyteam(fresh, 29, {2, 3});
  fresh.freeagents[0] = 4;
  fresh.freeagents[1] = 5;
  RosterTable season = fresh;
  // The merge gets pointers to both tables, so the expected result is kept in a third copy that it
  // cannot reach.
  const RosterTable expect = fresh;
  RapplyLabels stats;
  RAPPLY_merge(&season, &fresh, players, players, stats.ops());
  EXPECT_EQ(stats.exchanges, 0);
  EXPECT_EQ(stats.clears, 0);
  EXPECT_EQ(season.ids, expect.ids);
  EXPECT_EQ(season.freeagents, expect.freeagents);
}

TEST(RosterApply, ATradedPlayersStatisticsFollowHim) {
  const auto players = rapplyrecords({100, 101, 102, 103});
  RosterTable season = rapplyempty();
  rapplyteam(season, 0, {0, 1});
  rapplyteam(season, 1, {2, 3});
  RosterTable fresh = rapplyempty();
  // Players 1 and 3 have changed places between the two teams. Their statistics have to change
  // places too, which concerns entry 1 and entry 55 + 1 = 56.
  rapplyteam(fresh, 0, {0, 3});
  rapplyteam(fresh, 1, {2, 1});
  RapplyLabels stats;
  RAPPLY_merge(&season, &fresh, players, players, stats.ops());
  EXPECT_EQ(stats.label[1], 56);  // player 3's season statistics, now at team 0 slot 1
  EXPECT_EQ(stats.label[56], 1);  // and player 1's at team 1 slot 1
  EXPECT_EQ(stats.label[0], 0);
  EXPECT_EQ(stats.label[55], 55);
  EXPECT_EQ(stats.clears, 0);
  EXPECT_EQ(season.ids[0][1], 3);
  EXPECT_EQ(season.ids[1][1], 1);
}

TEST(RosterApply, PlayersAreMatchedByKeyAcrossRenumberedFiles) {
  // The new file holds the same players in another order.
  const auto old = rapplyrecords({100, 101, 102});
  // Key 100 moves from index 0 to 1, key 101 from 1 to 2, and key 102 from 2 to 0. Comparing
  // indices instead of keys would take these for trades.
  const auto now = rapplyrecords({102, 100, 101, 200});
  RosterTable season = rapplyempty();
  rapplyteam(season, 0, {0, 1, 2});
  RosterTable fresh = rapplyempty();
  rapplyteam(fresh, 0, {1, 2, 0, 3});  // keys 100, 101, 102, then a newcomer
  RapplyLabels stats;
  RAPPLY_merge(&season, &fresh, old, now, stats.ops());
  EXPECT_EQ(stats.label[0], 0);
  EXPECT_EQ(stats.label[1], 1);
  EXPECT_EQ(stats.label[2], 2);
  // The newcomer is record 3 and so has position 3, which makes the label -4.
  EXPECT_EQ(stats.label[3], -1 - now[3].position);  // the newcomer starts afresh
  EXPECT_EQ(stats.clears, 1);
  EXPECT_EQ(season.ids[0][3], 3);
}

TEST(RosterApply, ACreatedPlayerOnATeamLandsAtTheFreeAgentEndWithHisStatistics) {
  const auto players = rapplyrecords({100, 101, 102});
  RosterTable season = rapplyempty();
  // An id with the high bit set is a created player. No roster file lists him, so the merge has to
  // carry him over from the season's own table.
  rapplyteam(season, 0, {0, 0x8005});
  season.freeagents[0] = 2;
  RosterTable fresh = rapplyempty();
  rapplyteam(fresh, 0, {0});
  fresh.freeagents[0] = 2;
  RapplyLabels stats;
  RAPPLY_merge(&season, &fresh, players, players, stats.ops());
  // Player 2 holds free agent slot 0 in the new table, so the created player goes into the first
  // empty slot after him.
  EXPECT_EQ(season.freeagents[1], 0x8005);
  EXPECT_EQ(season.freeagents[2], kRapplyEmpty);
  EXPECT_EQ(season.ids[0][1], kRapplyEmpty);
  EXPECT_EQ(stats.label[RAPPLY_FIRSTFREE + 1], 1);  // his statistics came along
  EXPECT_EQ(stats.label[RAPPLY_FIRSTFREE], RAPPLY_FIRSTFREE);
  EXPECT_EQ(stats.label[1], -1);  // the emptied slot starts afresh
}

TEST(RosterApply, AFullFreeAgentListDropsACreatedPlayerAndClearsHisStatistics) {
  std::vector<PlayerRecord> players = rapplyrecords({});
  // 129 players are just enough: player 0 for the team and players 1 to 128 to fill each of the
  // 128 free agent slots, leaving no room for the created one.
  for (int i = 0; i < 129; i++) players.push_back(rapplyrecords({static_cast<std::uint16_t>(1000 + i)})[0]);
  RosterTable season = rapplyempty();
  rapplyteam(season, 0, {0, 0x8001});
  RosterTable fresh = rapplyempty();
  rapplyteam(fresh, 0, {0});
  for (int k = 0; k < 128; k++) fresh.freeagents[static_cast<std::size_t>(k)] = static_cast<PlayerId>(1 + k);
  RapplyLabels stats;
  RAPPLY_merge(&season, &fresh, players, players, stats.ops());
  EXPECT_EQ(stats.label[1], -1);
  for (int k = 0; k < 128; k++) ASSERT_NE(season.freeagents[static_cast<std::size_t>(k)], 0x8001);
  EXPECT_EQ(season.ids[0][1], kRapplyEmpty);
}

TEST(RosterApply, SaveEntriesThatNameNoPlayerAreTakenAsEmpty) {
  const auto players = rapplyrecords({100, 101});
  RosterTable season = rapplyempty();
  // Neither 5000, with two records loaded, nor created number 300 names a player. If the latter
  // were believed, it would turn up among the free agents.
  rapplyteam(season, 0, {0, 5000, 0x8000 | 300});
  RosterTable fresh = rapplyempty();
  rapplyteam(fresh, 0, {0, 1});
  RapplyLabels stats;
  RAPPLY_merge(&season, &fresh, players, players, stats.ops());
  EXPECT_EQ(season.ids[0][0], 0);
  EXPECT_EQ(season.ids[0][1], 1);
  EXPECT_EQ(season.ids[0][2], kRapplyEmpty);
  EXPECT_EQ(season.freeagents[0], kRapplyEmpty);  // no created player was moved
  // Slot 1 held no valid player before, so player 1 counts as new there and his label is -1 - 1 =
  // -2.
  EXPECT_EQ(stats.label[1], -1 - players[1].position);
}

TEST(RosterApply, ReferencesAreRenumbered) {
  // Going by keys, old 0 (100) becomes 1, old 2 (102) becomes 0, and old 1 (101) has no match in
  // the new file.
  const auto old = rapplyrecords({100, 101, 102});
  const auto now = rapplyrecords({102, 100});
  const struct {
    PlayerId in, out;
  } rows[] = {
      {0, 1},            // found
      {2, 0},            // found at 0, a real player
      {1, PID_DELETED},  // not in the new file
      {3, PID_DELETED},  // beyond the old count
      {0x8003, 0x8003},  // created
      {PID_DELETED, PID_DELETED},
      {kRapplyEmpty, kRapplyEmpty},
  };
  for (const auto& r : rows) EXPECT_EQ(RAPPLY_renumber(r.in, old, now), r.out) << r.in;
  SeasonRecord season{};
  season.offense.player.fill(kRapplyEmpty);
  season.offense.player[0] = 0;
  // Slot 17 is in the same array as the player ids but holds a number of points. Renumbering it as
  // player 2 would turn it into 0.
  season.offense.player[17] = 2;  // points, not a player
  season.defense.player.fill(1);
  // For the MVP a 0 means that none is named, so it must stay 0, while the same 0 in
  // offense.player[0] is a real reference and becomes 1.
  season.mvp = 0;  // none named yet
  RAPPLY_renumberseason(&season, old, now);
  EXPECT_EQ(season.offense.player[0], 1);
  EXPECT_EQ(season.offense.player[1], kRapplyEmpty);
  EXPECT_EQ(season.offense.player[17], 2);
  EXPECT_EQ(season.defense.player[0], PID_DELETED);
  EXPECT_EQ(season.mvp, 0);
  season.mvp = 2;
  // This second pass also renumbers the references already changed by the first, so the MVP is the
  // one value checked after it: old 2 has key 102, which is index 0 in the new file.
  RAPPLY_renumberseason(&season, old, now);
  EXPECT_EQ(season.mvp, 0);
}

TEST(RosterApply, TheNewTableComesFromTheLeaguesTeams) {
  std::vector<TeamRecord> teams(40);
  for (auto& t : teams) t.roster.fill(kRapplyEmpty);
  teams[7].roster[0] = 3;
  teams[7].roster[1] = 1;
  teams[2].roster[0] = 0;
  const auto players = rapplyrecords({100, 101, 102, 103, 104, 105});
  LeagueTeams league;
  league.count = 30;
  for (int t = 0; t < 30; t++) league.teams[static_cast<std::size_t>(t)] = static_cast<std::uint16_t>(t);
  // The league's own order decides the rows: row 0 is taken from file team 7, and row 2 from file
  // team 2. Team 200 is beyond the 40 records, so row 1 stays empty.
  league.teams[0] = 7;
  league.teams[1] = 200;  // no such team in the file
  RosterFileInfo info;
  // Free agents are a run of consecutive players: two of them starting at 4 gives players 4 and 5.
  info.freeagents = 2;
  info.firstfreeagent = 4;
  RosterTable out = rapplyempty();
  ASSERT_TRUE(RAPPLY_buildtable(teams, players, info, league, &out));
  EXPECT_EQ(out.ids[0][0], 3);
  EXPECT_EQ(out.ids[0][1], 1);
  EXPECT_EQ(out.positions[0][0], players[3].position);
  EXPECT_EQ(out.positions[0][2], 255);
  EXPECT_EQ(out.ids[1][0], kRapplyEmpty);
  EXPECT_EQ(out.ids[2][0], 0);
  EXPECT_EQ(out.freeagents[0], 4);
  EXPECT_EQ(out.freeagents[1], 5);
  EXPECT_EQ(out.freeagents[2], kRapplyEmpty);
  // More free agents than the list holds: refused, the table untouched.
  info.freeagents = 129;
  RosterTable kept = rapplyempty();
  EXPECT_FALSE(RAPPLY_buildtable(teams, players, info, league, &kept));
  EXPECT_EQ(kept.ids, rapplyempty().ids);
}

}  // namespace

#include "core/save/bram.h"
#include "league/roster.h"
#include "tests/leaguescreens/rost_fixture.h"
#include "tests/support/frantest.h"

namespace {

// The routines are plain functions without a context pointer, so the answer to give and the
// questions asked are static. Both outlive a test and have to be reset in SetUp.
struct RapplyAnswers {
  static inline int answer = 0;
  static inline std::vector<std::string> asked;
  static int ask(const char* first, const char*, const char*, const char*, const char*, int) {
    // A null text is recorded as an empty one, because a std::string must not be built from a null
    // pointer.
    asked.emplace_back(first ? first : "");
    return answer;
  }
  static int active() { return 1; }
};

class RosterApplySeason : public RostLeagueTest {
 protected:
  void SetUp() override {
    RostLeagueTest::SetUp();
    ROSTER_attachchunks(1, season());
    // Maps the season's 30 teams to file teams 0 to 29, so a team has the same number in the table
    // as in the roster file.
    leagueteams.count = 30;
    for (int t = 0; t < 30; t++) leagueteams.teams[static_cast<std::size_t>(t)] = static_cast<std::uint16_t>(t);
    RapplyAnswers::answer = 0;
    RapplyAnswers::asked.clear();
    previous = RAPPLY_setroutines(&routines);
  }
  void TearDown() override {
    // The earlier routines go back first, while the fixture's own table, to which the pointer
    // still refers, exists.
    RAPPLY_setroutines(previous);
    RostLeagueTest::TearDown();
  }
  // Copies at most 31 characters into the zeroed 32-byte buffer, so the stored name keeps its
  // terminator. The chunk must already exist, which the attaching in SetUp sees to.
  void putname(const char* name) {
    char b[32] = {};
    std::strncpy(b, name, sizeof b - 1);
    ASSERT_EQ(BRAM_writechunk("RNAM", b, season()), BRAM_FOUND);
  }
  std::string storedname() {
    char b[32] = {};
    BRAM_readchunk("RNAM", b, season());
    // The length is bounded by the buffer, so a chunk without a terminator cannot be read past its
    // end.
    return std::string(b, strnlen(b, sizeof b));
  }
  const RapplyRoutines routines{RapplyAnswers::ask, RapplyAnswers::active};
  const RapplyRoutines* previous = nullptr;
};

TEST_F(RosterApplySeason, NothingChangesWithoutAFlagOnNoOrWithoutTheSeasonsFile) {
  putname("rostdata.dat");
  // A copy, not a pointer, because the merge works on this same table and would change both sides
  // of the comparison at the end.
  const RosterTable before = *ROSTER_rosttable();
  EXPECT_EQ(RAPPLY_season(season(), 0, 0), 0);
  EXPECT_TRUE(RapplyAnswers::asked.empty());
  FRANTEST_use(true);  // a franchise is never changed
  EXPECT_EQ(RAPPLY_season(season(), 1, 1), 0);
  FRANTEST_use(false);
  EXPECT_TRUE(RapplyAnswers::asked.empty());
  // With the second argument set the user is asked first, and an answer of 1 declines, so one
  // question is recorded and nothing is applied.
  RapplyAnswers::answer = 1;  // NO
  EXPECT_EQ(RAPPLY_season(season(), 1, 0), 0);
  ASSERT_EQ(RapplyAnswers::asked.size(), 1u);
  EXPECT_EQ(RapplyAnswers::asked[0], "APPLY THE CURRENTLY LOADED");
  for (const char* name : {"GONE.DAT", "..\\rostdata.dat", ""}) {
    SCOPED_TRACE(name);
    putname(name);
    RapplyAnswers::asked.clear();
    // The third argument asks for applying, but the stored name does not lead to a usable file.
    // The one recorded call is the message about that, and the name in the save stays as it was.
    EXPECT_EQ(RAPPLY_season(season(), 0, 1), 0);
    EXPECT_EQ(RapplyAnswers::asked.size(), 1u);  // the user is told
    EXPECT_EQ(storedname(), name);
  }
  EXPECT_EQ(ROSTER_rosttable()->ids, before.ids);
  EXPECT_EQ(std::string(ROSTER_filename()), "rostdata.dat");
}

TEST_F(RosterApplySeason, ApplyingTheSameFileRewritesTheChunks) {
  putname("rostdata.dat");
  RosterTable* table = ROSTER_rosttable();
  // The season's table is emptied and given one wrong entry, so the ids checked below must come
  // from the roster file: player 0 leads team 0 and player 20 leads team 1.
  for (auto& row : table->ids) row.fill(0xFFFF);
  table->ids[0][0] = 5;  // a player the file puts elsewhere
  EXPECT_EQ(RAPPLY_season(season(), 0, 1), 1);
  EXPECT_EQ(storedname(), "rostdata.dat");
  EXPECT_EQ(storedate(season()), file.date);
  EXPECT_EQ(table->ids[0][0], 0);
  EXPECT_EQ(table->ids[1][0], 20);
  std::array<std::uint8_t, ROSTERTABLE_BYTES> expect{};
  // The table in memory is written out in its stored form and compared with the ROST chunk, which
  // shows that the merged result reached the save as well.
  ROSTTABLE_write(*table, expect);
  std::array<std::uint8_t, ROSTERTABLE_BYTES> chunk{};
  BRAM_readchunk("ROST", chunk.data(), season());
  EXPECT_EQ(chunk, expect);
}

}  // namespace
