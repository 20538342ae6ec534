// The statistics store: the season block's bytes, the record kinds, the
// game and team statistics, the awards, the recap lines and post-game.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/debug.h"
#include "league/matchteam.h"
#include "league/statblock.h"
#include "league/statdrive.h"
#include "league/statstore.h"
#include "sim/vocab.h"
#include "core/seams/stats_seam.h"
#include "tests/support/putbytes.h"

namespace {

using putbytes::put16;
using putbytes::put32;

class StatStore : public ::testing::Test {
 protected:
  void SetUp() override {
    DEBUG_setsink([this](std::string_view t) { diagnostics.emplace_back(t); });
    MATCHTEAM_reset();
    for (MatchTeam& m : matchteams) m.ids.fill(PID_EMPTY);
    STATSEAM_reset();
    STAT_resetdrives();
    SIM_resetplaystate();
    down = 1;
    statmode = 0;
  }
  void TearDown() override {
    MATCHTEAM_reset();
    STATSEAM_reset();
    STAT_resetdrives();
    SIM_resetplaystate();
    DEBUG_setsink(nullptr);
  }
  // A player at roster slot `slot` of match team `team`, position `pos`.
  static void player(int team, int slot, int pos, PlayerId id) {
    matchteams[team].ids[static_cast<std::size_t>(slot)] = id;
    matchteams[team].records[static_cast<std::size_t>(slot)].position = static_cast<std::uint8_t>(pos);
  }
  static std::int16_t& stat(int team, int slot, int id) {
    return matchteams[team].stats[static_cast<std::size_t>(slot)][static_cast<std::size_t>(id)];
  }
  bool said(const std::string& text) const {
    for (const std::string& d : diagnostics)
      if (d.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> diagnostics;
};

// ---- The block's bytes -----------------------------------------------------------

TEST_F(StatStore, BlockReadsTheBytesOfItsTable) {
  std::vector<std::uint8_t> b(STATB_BYTES, 0);
  // Record 56 (league slot 1, roster slot 1): a passer with 3 games, 2
  // fumbles, 11 rushing touchdowns at 4, -12 passing yards at 8.
  put16(b, 56 * 28 + 0, 0);
  b[56 * 28 + 2] = 3;
  b[56 * 28 + 3] = 2;
  put16(b, 56 * 28 + 4, 11);
  put16(b, 56 * 28 + 8, static_cast<std::uint16_t>(-12));
  // Record 1777 (the last created player): a kicker, 39 touchbacks at 26.
  put16(b, 1777 * 28 + 0, 3);
  put16(b, 1777 * 28 + 26, 9);
  // Team totals of league slot 29, id 30.
  put16(b, 49784 + (29 * 31 + 30) * 2, 0x1234);
  // Kick returner entry 1 of league slot 2; the punt returner of slot 29.
  put16(b, 51644 + (2 * 2 + 1) * 8, 17);
  put16(b, 51644 + (2 * 2 + 1) * 8 + 2, 4);
  put16(b, 51644 + (2 * 2 + 1) * 8 + 4, 99);
  put16(b, 51644 + (2 * 2 + 1) * 8 + 6, 1);
  put16(b, 52124 + 29 * 8, 127);
  put32(b, 52364, 0xCAACCAAC);
  ASSERT_EQ(b.size(), STATB_BYTES);

  StatBlock block;
  ASSERT_TRUE(STATB_read(b, block));
  const PlayerStatRecord& p = block.players[56];
  EXPECT_EQ(p.games, 3);
  EXPECT_EQ(STAT_recget(p, 0), 3);
  EXPECT_EQ(STAT_recget(p, 12), 2);
  EXPECT_EQ(STAT_recget(p, 11), 11);
  EXPECT_EQ(STAT_recget(p, 5), -12) << "yardage reads signed";
  EXPECT_EQ(STAT_recget(p, 19), 0) << "a passer keeps no tackles";
  EXPECT_EQ(STAT_recget(block.players[1777], 39), 9);
  EXPECT_EQ(block.teams[29][30], 0x1234);
  EXPECT_EQ(block.kick[2][1], (ReturnEntry{17, 4, 99, 1}));
  EXPECT_EQ(block.punt[29].slot, 127);
  EXPECT_EQ(block.guard, STATB_GUARD);

  std::vector<std::uint8_t> again(STATB_BYTES);
  STATB_write(block, std::span<std::uint8_t, STATB_BYTES>(again.data(), STATB_BYTES));
  EXPECT_EQ(again, b) << "read and written back unchanged";
}

TEST_F(StatStore, BlockOfAnotherSizeIsRefused) {
  StatBlock block;
  block.guard = 7;
  for (std::size_t n : {std::size_t{0}, STATB_BYTES - 1, STATB_BYTES + 1}) {
    std::vector<std::uint8_t> b(n, 0xFF);
    EXPECT_FALSE(STATB_read(b, block)) << n;
    EXPECT_EQ(block.guard, 7u) << "the block is untouched";
  }
  EXPECT_TRUE(said("STATB_read"));
}

TEST_F(StatStore, RecordsAddGameRowsByKind) {
  struct Case {
    int position, kind;
    std::vector<std::pair<int, int>> row;       // game statistics
    std::vector<std::pair<int, int>> expected;  // record values after two games
  };
  const Case cases[] = {
      {0, STATK_PASSER, {{0, 1}, {3, 30}, {4, 20}, {5, 250}, {12, 1}, {19, 4}}, {{0, 2}, {3, 60}, {4, 40}, {5, 500}, {12, 2}, {19, 0}}},
      {4, STATK_OFFENSE, {{0, 1}, {9, 20}, {10, -3}, {18, 1}}, {{0, 2}, {9, 40}, {10, -6}, {18, 2}}},
      {15, STATK_DEFENSE, {{0, 1}, {19, 8}, {26, 40}}, {{19, 16}, {26, 40}}},
      {22, STATK_KICKER, {{0, 0}, {47, 52}, {30, 3}, {39, 2}}, {{0, 0}, {47, 52}, {30, 6}, {39, 4}}},
  };
  for (const Case& c : cases) {
    PlayerStatRecord r;
    STAT_setreckind(r, c.position);
    EXPECT_EQ(r.kind, c.kind);
    std::array<std::int16_t, 54> row{};
    for (auto [id, v] : c.row) row[static_cast<std::size_t>(id)] = static_cast<std::int16_t>(v);
    STAT_recadd(r, row);
    if (c.kind == STATK_DEFENSE) row[26] = 30;  // a shorter longest return keeps the longer
    STAT_recadd(r, row);
    for (auto [id, v] : c.expected) EXPECT_EQ(STAT_recget(r, id), v) << "position " << c.position << " id " << id;
  }
}

// ---- Game statistics -------------------------------------------------------------

TEST_F(StatStore, GetAndAddForPlayersAndTeams) {
  player(0, 0, 0, 10);
  player(0, 1, 4, 11);
  player(1, 0, 12, 20);
  STAT_addplayer(0, 0, 3, 10);
  STAT_addplayer(0, 0, 4, 6);
  STAT_addplayer(0, 1, 9, 5);
  STAT_addplayer(0, 0, 1, 9);  // never credited
  EXPECT_EQ(STAT_playerstat(0, 0, 3), 10);
  EXPECT_EQ(STAT_playerstat(0, 0, 0), 1) << "played";
  EXPECT_EQ(STAT_playerstat(0, 0, 1), 0);
  EXPECT_EQ(STAT_playerstat(0, 7, 3), STAT_EMPTY) << "empty slot";
  EXPECT_EQ(STAT_playerpercent(0, 0, 4, 3), 60);
  EXPECT_EQ(STAT_playeraverage(0, 0, 3, 4), 1 << 16 | 6);
  EXPECT_EQ(STAT_playerpercent(0, 7, 4, 3), STAT_EMPTY) << "an empty value passes through";
  EXPECT_EQ(STAT_playerpercent(0, 1, 4, 3), 0) << "nothing over nothing divides safely";

  STAT_addteam(0, 0, 120);
  STAT_addteam(0, 10, 170);
  STAT_addteam(0, 3, 2);
  STAT_addteam(0, 23, 50);  // ignored
  STAT_addteam(1, 0, 80);
  STAT_addteam(1, 3, 1);
  matchteams[0].score = 21;
  // Team ids: 23-26 the other team's 0-3; 27 the rushes plus passes;
  // 33 all yards less total yards.
  const std::pair<int, int> team0[] = {{0, 120}, {23, 80}, {26, 1}, {27, 15}, {28, 5}, {29, 10}, {32, 21}, {33, 50}};
  for (auto [id, v] : team0) EXPECT_EQ(STAT_teamstat(0, id), v) << id;
  EXPECT_EQ(STAT_teamstat(1, 26), 2);
  EXPECT_EQ(STAT_teampercent(0, 28, 27), 33);
}

TEST_F(StatStore, PendingQueueAndRunningCounters) {
  down = 0;  // the try after a touchdown
  STAT_queueplayerstat(0, 1, 19, 1);
  STAT_queueplayerstat(0, 1, 33, 1);
  STAT_addgameteam(0, 0, 5);
  STAT_addgameteam(0, 13, 1);
  EXPECT_EQ(matchteams[0].pendingcount, 1) << "only the extra-point ids on a try";
  EXPECT_EQ(matchteams[0].running[0], 0);
  EXPECT_EQ(matchteams[0].running[13], 1);
  down = 2;
  for (int i = 0; i < 40; i++) STAT_queueplayerstat(1, 2, 19, 1);
  EXPECT_EQ(matchteams[1].pendingcount, STAT_PENDINGMAX) << "beyond 30 dropped";
  STAT_queueplayerstat(1, 11, 19, 1);
  STAT_queueplayerstat(0, 3, 54, 1);
  EXPECT_TRUE(said("STAT_queueplayerstat"));
  STAT_queuemaximum(0, 2, 19, 9);  // not a maximum id
  EXPECT_EQ(matchteams[0].pendingcount, 1);
  STAT_clearpending();
  EXPECT_EQ(matchteams[0].pendingcount + matchteams[1].pendingcount, 0);
  EXPECT_EQ(matchteams[0].running[13], 0);
}

TEST_F(StatStore, YardsRoundToNearest) {
  const std::array<std::array<int, 3>, 6> cases{{{0, 800, 50}, {0, 7, 0}, {0, 8, 1}, {0, -8, -1}, {100, 0, -6}, {-800, 800, 100}}};
  for (const auto& c : cases) EXPECT_EQ(STAT_yards(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

// ---- Awards ----------------------------------------------------------------------

TEST_F(StatStore, GamePointsWithBonuses) {
  struct Case {
    std::vector<std::pair<int, int>> row;
    bool win;
    int points;
  };
  const Case cases[] = {
      {{{5, 320}, {6, 3}}, false, 6 + 8 + 2},              // 2 x 3 TD, 320/40, bonus 301-400
      {{{5, 501}}, false, 12 + 10},                        // more than 500
      {{{5, 200}}, false, 5},                               // 200 is no bonus
      {{{10, 201}, {11, 1}}, true, 4 + 8 + 4 + 4},         // 201/25, bonus 4, a win
      {{{14, 301}, {15, 2}}, false, 8 + 15 + 7},
      {{{19, 9}, {20, 2}, {23, 1}, {28, 1}}, false, 4 + 6 + 5 + 5},
      {{{10, -60}}, false, 0},                              // never below 0
  };
  for (const Case& c : cases) {
    MATCHTEAM_reset();
    for (MatchTeam& m : matchteams) m.ids.fill(PID_EMPTY);
    player(0, 0, 2, 1);
    for (auto [id, v] : c.row) stat(0, 0, id) = static_cast<std::int16_t>(v);
    matchteams[0].score = c.win ? 7 : 0;
    EXPECT_EQ(STAT_gamescore(0, 0), c.points) << c.row.front().first;
  }
}

TEST_F(StatStore, BestPlayersAndTeamBest) {
  player(0, 0, 0, 100);
  player(0, 3, 4, 103);
  player(1, 5, 14, 205);
  player(1, 6, 22, 206);
  EXPECT_EQ(STAT_bestoffense(), matchteams[0].ids[0]) << "nobody scores: team 0's first";
  EXPECT_EQ(STAT_teambest(1), 0);
  stat(0, 3, 11) = 1;
  stat(0, 0, 6) = 2;  // 4 points each: the first keeps it
  stat(1, 5, 20) = 1;
  stat(1, 6, 20) = 5;  // a kicker is neither
  EXPECT_EQ(STAT_bestoffense(), 100);
  EXPECT_EQ(STAT_bestdefense(), 205);
  EXPECT_EQ(STAT_teambest(1), 6);
}

TEST_F(StatStore, RecapLinesWithPlurals) {
  struct Case {
    int position;
    std::array<std::int16_t, 5> keys;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {0, {12, 20, 150, 1, 2}, {"12 OF 20 FOR 150 YARDS", "1 TOUCHDOWN", "2 RUSHING TOUCHDOWNS"}},
      {0, {0, 0, 0, 0, 1}, {"1 RUSHING TOUCHDOWN", " ", " "}},
      {3, {1, 4, 2, 30, 3}, {"1 CARRY FOR 4 YARDS", "2 CATCHES FOR 30 YARDS", "3 TOUCHDOWNS"}},
      {3, {12, 80, 1, 9, 0}, {"12 CARRIES FOR 80 YARDS", "1 CATCH FOR 9 YARDS", " "}},
      {12, {1, 2, 0, 1, 0}, {"1 TACKLE", "2 SACKS", "1 FUMBLE RECOVERED"}},
      {12, {5, 1, 2, 2, 0}, {"5 TACKLES", "1 SACK", "2 INTERCEPTIONS"}},  // no line left for the recoveries
  };
  for (const Case& c : cases) {
    char out[3][STAT_RECAPWIDTH];
    STAT_recapline(c.position, 3, out, c.keys.data());
    for (std::size_t i = 0; i < 3; i++) EXPECT_EQ(std::string(out[i]), c.lines[i]) << c.position << " line " << i;
  }
}

TEST_F(StatStore, KeyStatisticsCountEveryTouchdownOfARunner) {
  player(0, 2, 3, 1);
  stat(0, 2, 9) = 10;
  stat(0, 2, 11) = 1;
  stat(0, 2, 15) = 1;
  stat(0, 2, 42) = 1;
  std::int16_t k[5];
  STAT_keystats(0, 2, k);
  EXPECT_EQ(k[0], 10);
  EXPECT_EQ(k[4], 3);
  player(1, 0, 12, 2);
  STAT_keystats(1, 0, k);
  EXPECT_EQ(k[4], STAT_EMPTY) << "a defender has four";
}

// ---- The season --------------------------------------------------------------------

class StatSeason : public StatStore {
 protected:
  void SetUp() override {
    StatStore::SetUp();
    seasonweek = 3;
    matchteams[0].info.number = 4;  // league slots 4 and 9
    matchteams[1].info.number = 9;
    player(0, 0, 0, 400);
    player(0, 1, 14, 401);
    player(1, 0, 3, 900);
    player(1, 1, 15, 901);
  }
  // A season block in memory, as attached.
  StatBlock& block() {
    return *STAT_block();
  }
};

TEST_F(StatSeason, PostGameClampsAllButYardages) {
  // Post-game reads a block attached from the season store; without one
  // it still clamps the game rows and adds nothing.
  for (int id = 3; id < 54; id++) stat(0, 0, id) = -2;
  STAT_postgame();
  for (int id = 3; id < 54; id++) {
    const bool yardage = id == 5 || id == 10 || id == 14 || id == 16 || id == 24;
    EXPECT_EQ(stat(0, 0, id), yardage ? -2 : 0) << id;
  }
}

}  // namespace
