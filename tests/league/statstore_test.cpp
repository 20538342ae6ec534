// The statistics store: the season block's bytes, the record kinds, the
// game and team statistics, the awards, the recap lines and post-game.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/random.h"
#include "league/matchteam.h"
#include "league/statblock.h"
#include "league/statdrive.h"
#include "league/statstore.h"
#include "sim/vocab.h"
#include "league/season.h"
#include "tests/support/putbytes.h"

namespace {

using putbytes::put16;
using putbytes::put32;

// Shared base for the fixtures below. A test starts with reset teams, season, statistics and drive
// log, and a roster slot counts as filled only once player() has given it an id.
class StatStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink holds a pointer to this fixture, so TearDown must put nullptr back before the
    // fixture is destroyed; a later diagnostic would otherwise write into a dead vector.
    DEBUG_setsink([this](std::string_view t) { diagnostics.emplace_back(t); });
    MATCHTEAM_reset();
    // PID_EMPTY is what makes a slot read as empty. The checks that expect STAT_EMPTY from roster
    // slot 7 rely on this fill after the reset.
    for (MatchTeam& m : matchteams) m.ids.fill(PID_EMPTY);
    SEAS_reset();
    STAT_reset();
    STAT_resetdrives();
    SIM_resetplaystate();
    // An ordinary down is needed because on down 0 the queue accepts only the extra-point ids and
    // would drop most credits the tests post.
    down = 1;
    statmode = 0;
  }
  void TearDown() override {
    MATCHTEAM_reset();
    SEAS_reset();
    STAT_reset();
    STAT_resetdrives();
    SIM_resetplaystate();
    DEBUG_setsink(nullptr);
  }
  // A player at roster slot `slot` of match team `team`, position `pos`.
  static void player(int team, int slot, int pos, PlayerId id) {
    // Only the id and the position are set. Statistics already in the slot stay, so a test that
    // reuses a slot must reset the teams first.
    matchteams[team].ids[static_cast<std::size_t>(slot)] = id;
    matchteams[team].records[static_cast<std::size_t>(slot)].position = static_cast<std::uint8_t>(pos);
  }
  // Hands out a reference, so tests can preset a value as well as read it. Writing here goes past
  // STAT_addplayer and therefore does not set statistic 0, the played mark.
  static std::int16_t& stat(int team, int slot, int id) {
    return matchteams[team].stats[static_cast<std::size_t>(slot)][static_cast<std::size_t>(id)];
  }
  // Looks for the text anywhere inside a diagnostic, so a test can name just the reporting
  // function and not depend on the full wording.
  bool said(const std::string& text) const {
    for (const std::string& d : diagnostics)
      if (d.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> diagnostics;
};

// ---- The block's bytes -----------------------------------------------------------

TEST_F(StatStore, BlockReadsTheBytesOfItsTable) {
  // The offsets follow from the layout: 1778 player records of 28 bytes end at 49784, 30 teams of
  // 31 words end at 51644, 30 x 2 kick returners of 8 bytes end at 52124, and 30 punt returners
  // end at 52364, where the guard stands. Record 56 is 1 x 55 + 1, with 55 roster slots to a team.
  std::vector<std::uint8_t> b(STATB_BYTES, 0);
  // Record 56 (league slot 1, roster slot 1): a passer with 3 games, 2
  // fumbles, 11 rushing touchdowns at 4, -12 passing yards at 8.
  put16(b, 56 * 28 + 0, 0);
  b[56 * 28 + 2] = 3;
  b[56 * 28 + 3] = 2;
  put16(b, 56 * 28 + 4, 11);
  // Stored as 0xFFF4. A reader that widened the word without its sign would return 65524 in place
  // of -12.
  put16(b, 56 * 28 + 8, static_cast<std::uint16_t>(-12));
  // Record 1777 (the last created player): a kicker, 39 touchbacks at 26.
  put16(b, 1777 * 28 + 0, 3);
  // Byte 1777 x 28 + 26 = 49782 holds the last word of the player table, directly before the team
  // totals, so a wrong record size or count shows up here.
  put16(b, 1777 * 28 + 26, 9);
  // Team totals of league slot 29, id 30.
  put16(b, 49784 + (29 * 31 + 30) * 2, 0x1234);
  // Kick returner entry 1 of league slot 2; the punt returner of slot 29.
  put16(b, 51644 + (2 * 2 + 1) * 8, 17);
  put16(b, 51644 + (2 * 2 + 1) * 8 + 2, 4);
  put16(b, 51644 + (2 * 2 + 1) * 8 + 4, 99);
  put16(b, 51644 + (2 * 2 + 1) * 8 + 6, 1);
  // The last punt entry starts at 52124 + 232 = 52356 and ends exactly where the guard begins.
  put16(b, 52124 + 29 * 8, 127);
  put32(b, 52364, 0xCAACCAAC);
  // The put helpers lengthen the vector when they write past its end, so an unchanged size proves
  // that the offsets above stay inside the block.
  ASSERT_EQ(b.size(), STATB_BYTES);

  StatBlock block;
  // A failed read must stop the test, since the expectations below would only inspect a default
  // block.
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

  // Writing into a fresh buffer and comparing whole blocks also covers fields not checked one by
  // one above, such as the unset records, which must come back as zeros.
  std::vector<std::uint8_t> again(STATB_BYTES);
  STATB_write(block, std::span<std::uint8_t, STATB_BYTES>(again.data(), STATB_BYTES));
  EXPECT_EQ(again, b) << "read and written back unchanged";
}

TEST_F(StatStore, BlockOfAnotherSizeIsRefused) {
  StatBlock block;
  // A marker value the input cannot produce: the buffers are filled with 0xFF, so a guard read
  // from them would no longer be 7.
  block.guard = 7;
  // The size must match exactly. Empty, one byte short and one byte long are the nearest ways to
  // miss it, and a longer buffer is not read as a block with a spare tail.
  for (std::size_t n : {std::size_t{0}, STATB_BYTES - 1, STATB_BYTES + 1}) {
    std::vector<std::uint8_t> b(n, 0xFF);
    EXPECT_FALSE(STATB_read(b, block)) << n;
    EXPECT_EQ(block.guard, 7u) << "the block is untouched";
  }
  EXPECT_TRUE(said("STATB_read"));
}

TEST_F(StatStore, RecordsAddGameRowsByKind) {
  // The same row is added twice, so a summed statistic doubles (250 passing yards become 500)
  // while a longest one stays (a kicker's 52 at id 47). An id the kind has no room for, such as a
  // passer's 19, reads 0.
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
    // The kind must be set before anything is added, because it decides which statistics the
    // record stores and how STAT_recget finds them again.
    STAT_setreckind(r, c.position);
    EXPECT_EQ(r.kind, c.kind);
    std::array<std::int16_t, 54> row{};
    for (auto [id, v] : c.row) row[static_cast<std::size_t>(id)] = static_cast<std::int16_t>(v);
    STAT_recadd(r, row);
    // The second game offers 30 after 40. Keeping the maximum gives 40, where a sum would give 70
    // and a plain overwrite 30.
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
  // 6 x 100 / 10 = 60.
  EXPECT_EQ(STAT_playerpercent(0, 0, 4, 3), 60);
  // The average is packed with the whole part in the upper 16 bits and one decimal in the lower:
  // 10 / 6 = 1.66 gives 1 and 6, the further digits being cut off.
  EXPECT_EQ(STAT_playeraverage(0, 0, 3, 4), 1 << 16 | 6);
  EXPECT_EQ(STAT_playerpercent(0, 7, 4, 3), STAT_EMPTY) << "an empty value passes through";
  EXPECT_EQ(STAT_playerpercent(0, 1, 4, 3), 0) << "nothing over nothing divides safely";

  STAT_addteam(0, 0, 120);
  STAT_addteam(0, 10, 170);
  STAT_addteam(0, 3, 2);
  // Id 23 is derived from the opponent's total 0, so there is nothing to add to. The table below
  // still expects team 1's 80 for it.
  STAT_addteam(0, 23, 50);  // ignored
  STAT_addteam(1, 0, 80);
  STAT_addteam(1, 3, 1);
  matchteams[0].score = 21;
  // Team ids: 23-26 the other team's 0-3; 27 the rushes plus passes;
  // 33 all yards less total yards.
  const std::pair<int, int> team0[] = {{0, 120}, {23, 80}, {26, 1}, {27, 15}, {28, 5}, {29, 10}, {32, 21}, {33, 50}};
  // Ids 27 to 29 come from the player rows: 5 rushes from slot 1 and 10 passes from slot 0 give
  // 15. Id 32 reads the score, and id 33 is 170 - 120 = 50.
  for (auto [id, v] : team0) EXPECT_EQ(STAT_teamstat(0, id), v) << id;
  EXPECT_EQ(STAT_teamstat(1, 26), 2);
  // 5 x 100 / 15 = 33.3, cut to 33.
  EXPECT_EQ(STAT_teampercent(0, 28, 27), 33);
}

TEST_F(StatStore, PendingQueueAndRunningCounters) {
  down = 0;  // the try after a touchdown
  STAT_queueplayerstat(0, 1, 19, 1);
  STAT_queueplayerstat(0, 1, 33, 1);
  // The running counters obey the same rule as the queue on a try: counter 0 is ignored and 13 is
  // taken.
  STAT_addgameteam(0, 0, 5);
  STAT_addgameteam(0, 13, 1);
  EXPECT_EQ(matchteams[0].pendingcount, 1) << "only the extra-point ids on a try";
  EXPECT_EQ(matchteams[0].running[0], 0);
  EXPECT_EQ(matchteams[0].running[13], 1);
  down = 2;
  // 40 credits are offered and 30 fit. The queue has a fixed size, so the surplus must be dropped
  // and not written past its end.
  for (int i = 0; i < 40; i++) STAT_queueplayerstat(1, 2, 19, 1);
  EXPECT_EQ(matchteams[1].pendingcount, STAT_PENDINGMAX) << "beyond 30 dropped";
  // Field slots run from 0 to 10 and statistics from 0 to 53, so 11 and 54 are the first values
  // out of range. Team 0's count, still 1 below, shows that the bad statistic was not queued.
  STAT_queueplayerstat(1, 11, 19, 1);
  STAT_queueplayerstat(0, 3, 54, 1);
  EXPECT_TRUE(said("STAT_queueplayerstat"));
  STAT_queuemaximum(0, 2, 19, 9);  // not a maximum id
  EXPECT_EQ(matchteams[0].pendingcount, 1);
  // Clears both teams' queues and running counters together, so a dropped play leaves neither half
  // behind.
  STAT_clearpending();
  EXPECT_EQ(matchteams[0].pendingcount + matchteams[1].pendingcount, 0);
  EXPECT_EQ(matchteams[0].running[13], 0);
}

TEST_F(StatStore, YardsRoundToNearest) {
  // Each row is from, to and yards, with 16 field units to a yard. 8 units are exactly half a yard
  // and round away from zero on both sides, to 1 and -1; 100 to 0 is -6.25 and gives -6.
  const std::array<std::array<int, 3>, 6> cases{{{0, 800, 50}, {0, 7, 0}, {0, 8, 1}, {0, -8, -1}, {100, 0, -6}, {-800, 800, 100}}};
  for (const auto& c : cases) EXPECT_EQ(STAT_yards(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

// ---- Awards ----------------------------------------------------------------------

TEST_F(StatStore, GamePointsWithBonuses) {
  // The points are written as sums of their parts so that a failure can be traced. Divisions drop
  // the remainder: 501 / 40 = 12 for passing, 201 / 25 = 8 for rushing and 301 / 20 = 15 for
  // receiving.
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
    // The cases share one SetUp, so the teams are reset here; the yards of one case would
    // otherwise count in the next.
    MATCHTEAM_reset();
    for (MatchTeam& m : matchteams) m.ids.fill(PID_EMPTY);
    player(0, 0, 2, 1);
    for (auto [id, v] : c.row) stat(0, 0, id) = static_cast<std::int16_t>(v);
    // A score of 7 makes the win. With 0 the teams are level, which earns no win points.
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
  // STAT_teambest answers with a roster slot, unlike the two calls for the best offence and
  // defence, which give a player id. With no points it falls back to slot 0, even though that slot
  // is empty here.
  EXPECT_EQ(STAT_teambest(1), 0);
  // One rushing touchdown is worth 4 and two passing touchdowns 2 x 2 = 4, which makes the tie.
  // Only a higher score replaces the leader, so the earlier slot wins.
  stat(0, 3, 11) = 1;
  stat(0, 0, 6) = 2;  // 4 points each: the first keeps it
  stat(1, 5, 20) = 1;
  stat(1, 6, 20) = 5;  // a kicker is neither
  EXPECT_EQ(STAT_bestoffense(), 100);
  EXPECT_EQ(STAT_bestdefense(), 205);
  // The kicker's 5 sacks outscore the defender's single one. The team's best counts a player of
  // whatever position, while the best defender above leaves the kicker out.
  EXPECT_EQ(STAT_teambest(1), 6);
}

TEST_F(StatStore, RecapLinesWithPlurals) {
  struct Case {
    int position;
    // The meaning of the five keys depends on the position. Position 0 has completions, attempts,
    // yards, touchdowns and rushing touchdowns; position 3 has carries, yards, catches, yards and
    // touchdowns; position 12 has tackles, sacks, interceptions and recoveries.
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
    // The caller owns the three lines. Parts with nothing to tell are skipped and the later ones
    // move up, so a passer with only a rushing touchdown has it on the first line; a line left
    // over holds one space.
    char out[3][STAT_RECAPWIDTH];
    STAT_recapline(c.position, 3, out, c.keys.data());
    for (std::size_t i = 0; i < 3; i++) EXPECT_EQ(std::string(out[i]), c.lines[i]) << c.position << " line " << i;
  }
}

TEST_F(StatStore, KeyStatisticsCountEveryTouchdownOfARunner) {
  player(0, 2, 3, 1);
  stat(0, 2, 9) = 10;
  // Touchdowns by rush (11), by catch (15) and by kick return (42) are stored apart. The fifth key
  // adds them: 1 + 1 + 1 = 3.
  stat(0, 2, 11) = 1;
  stat(0, 2, 15) = 1;
  stat(0, 2, 42) = 1;
  std::int16_t k[5];
  STAT_keystats(0, 2, k);
  EXPECT_EQ(k[0], 10);
  EXPECT_EQ(k[4], 3);
  player(1, 0, 12, 2);
  STAT_keystats(1, 0, k);
  // k still holds the runner's 3 in this place, so STAT_keystats must write the unused fifth key
  // itself.
  EXPECT_EQ(k[4], STAT_EMPTY) << "a defender has four";
}

// ---- The season --------------------------------------------------------------------

class StatSeason : public StatStore {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because it resets the season and the teams and would wipe
    // the week, team numbers and players set below.
    StatStore::SetUp();
    seasonrec.week = 3;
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
    // These five ids are yardages, which a loss can take below zero. The rest are counts or
    // longest values, so a negative one is raised to 0.
    const bool yardage = id == 5 || id == 10 || id == 14 || id == 16 || id == 24;
    EXPECT_EQ(stat(0, 0, id), yardage ? -2 : 0) << id;
  }
}

}  // namespace

// ---- Drives, downs and the messages -------------------------------------------------

#include "core/seams/simplay_seam.h"
#include "net/netgame.h"
#include "tests/support/cue_heard.h"
#include "tests/support/netfake.h"

namespace {

// Adds a known clock and an empty record of simulation calls to the base fixture, and closes a
// pretended network game so that its role does not reach the next test.
class StatDrives : public StatStore {
 protected:
  void SetUp() override {
    StatStore::SetUp();
    period = 1;
    clockseconds = 300;
    // The returned calls are thrown away on purpose: what an earlier test left must not be counted
    // here.
    SIMSEAM_takecalls();
  }
  void TearDown() override {
    netfake::endgame();
    StatStore::TearDown();
  }
  static int countcalls(const std::vector<std::string>& calls, const std::string& text) {
    // Compares whole strings, unlike said(), so a cue whose text merely begins the same way is not
    // counted.
    return static_cast<int>(std::count(calls.begin(), calls.end(), text));
  }
};

TEST_F(StatDrives, ALongDriveKeepsItsLastThirtyPlays) {
  // The position is fixed point with 16 fraction bits. -320 units are 20 yards short of midfield,
  // hence the own 30.
  scrimmagey = -320 << 16;  // the own 30
  STAT_drivestart();
  EXPECT_EQ(STAT_drivestartyard(), 30);
  for (int i = 0; i < 35; i++) {
    // The first five plays gain 3 yards and the other thirty gain 1. Exactly those five fall out,
    // so the start moves by 15 to 45 and the first play kept shows 1.
    playsummary = PlaySummary{PSK_RUSH, static_cast<std::int8_t>(i < 5 ? 3 : 1), 4, 255};
    STAT_driveflags();
  }
  EXPECT_EQ(STAT_driveplaycount(), 30);
  EXPECT_EQ(STAT_drivestartyard(), 30 + 5 * 3) << "the dropped plays' yards move the start";
  PlaySummary first;
  ASSERT_TRUE(STAT_driveplayat(0, &first));
  EXPECT_EQ(first.yards, 1);
  EXPECT_FALSE(STAT_driveplayat(30, &first));
  EXPECT_EQ(playsummary.kind, PSK_NONE) << "pushed and cleared";
}

TEST_F(StatDrives, TheLogKeepsTheLatestThirtyDrives) {
  // Drives 0 and 1 are pushed out. The oldest one left therefore has player 2, and the newest has
  // the value 20 + 31 = 51.
  for (int i = 0; i < 32; i++) {
    STAT_drivestart();
    STAT_driveresult(i, 255, DRK_FIELDGOAL, 20 + i);
    STAT_enddrive();
  }
  EXPECT_EQ(STAT_drivecount(), 30);
  DriveSummary d;
  ASSERT_TRUE(STAT_driveat(0, &d));
  EXPECT_EQ(d.player1, 2);
  ASSERT_TRUE(STAT_driveat(29, &d));
  EXPECT_EQ(d.value, 51);
  // The low part is the clock set in SetUp, 300 seconds, taken when the drive ended.
  EXPECT_EQ(d.endtime, 300 | 8192);
}

TEST_F(StatDrives, RedZoneFieldGoalCountsBothSides) {
  down = 1;
  // The goal line is at 800 and the red zone starts 20 yards before it, at 800 - 320 = 480. 500 is
  // inside; 479, used further down, is one unit outside.
  scrimmagey = 500 << 16;
  STAT_drivestart();
  STAT_redzonecheck();
  STAT_driveresult(9, 255, DRK_FIELDGOAL, 35);
  STAT_redzoneresult();
  // The offence's ids 15 to 17 have their counterparts for the defence three higher, at 18 to 20.
  // Counter 16 stays 0 because a field goal is not a touchdown.
  const std::pair<int, int> expect[] = {{15, 1}, {16, 0}, {17, 1}};
  for (auto [id, v] : expect) {
    EXPECT_EQ(matchteams[0].totals[static_cast<std::size_t>(id)], v) << id;
    EXPECT_EQ(matchteams[1].totals[static_cast<std::size_t>(id + 3)], v) << id + 3;
  }
  STAT_redzoneresult();
  EXPECT_EQ(matchteams[0].totals[15], 1) << "the mark is cleared";
  // Outside the red zone nothing is marked.
  scrimmagey = 479 << 16;
  // A new drive is needed before the second check, so that a mark from the first one cannot be
  // what is read.
  STAT_drivestart();
  STAT_redzonecheck();
  EXPECT_EQ(STAT_drive().redzone, 0);
}

TEST_F(StatDrives, ThirdAndFourthDowns) {
  struct Case {
    // Results 0 and 1 count as a conversion and 2 does not. The flag 4 in the third case takes the
    // conversion away but leaves the attempt; a kick on fourth down is no attempt at all.
    int down, result, flags;
    std::uint32_t play;
    std::uint16_t turnover;
    std::array<int, 4> counters;  // 4, 5, 6, 7
    int cues;
    int counted22, counted21;
  };
  const Case cases[] = {
      {3, 0, 0, PF_PASSPLAY, 0, {1, 1, 0, 0}, 0, 1, 0},
      {3, 2, 0, PF_RUNPLAY, 0, {1, 0, 0, 0}, 0, 0, 1},
      {3, 1, 4, PF_PASSPLAY, 0, {1, 0, 0, 0}, 0, 1, 0},
      {4, 1, 0, PF_RUNPLAY, 0, {0, 0, 1, 1}, 0, 0, 1},
      {4, 2, 0, PF_PASSPLAY, 0, {0, 0, 1, 0}, 1, 1, 0},
      {4, 2, 0, PF_KICKPLAY, 0, {0, 0, 0, 0}, 0, 0, 0},
      {4, 0, 0, PF_RUNPLAY, 1, {0, 0, 1, 0}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    // The failed fourth down's remark, every draw 1: member 1 of its group.
    cueheard::CueHeard announcer;
    SYS_scriptrandrange(std::vector<std::uint32_t>(4, 1));
    MATCHTEAM_reset();
    SIMSEAM_takecalls();
    down = static_cast<std::int16_t>(c.down);
    playflags = c.play;
    statflags = c.turnover;
    STAT_countplaytype(c.result, c.flags);
    // After a turnover the counters belong to team 1, and the attempt is counted without a
    // conversion even though the result is 0.
    const int team = c.turnover ? 1 : 0;
    for (int i = 0; i < 4; i++)
      EXPECT_EQ(matchteams[team].totals[static_cast<std::size_t>(4 + i)], c.counters[static_cast<std::size_t>(i)])
          << "down " << c.down << " result " << c.result << " counter " << 4 + i;
    EXPECT_EQ(matchteams[team].totals[22], c.counted22);
    EXPECT_EQ(matchteams[team].totals[21], c.counted21);
    // Empties the script so that unused draws do not carry over into the next case or test.
    SYS_scriptrandrange({});
    EXPECT_EQ(countcalls(announcer.take(), "play 526"), c.cues) << c.down << " " << c.result;
  }
}

TEST_F(StatDrives, MilestonesAndCuesOnCrossings) {
  cueheard::CueHeard announcer;
  player(0, 0, 0, 1);
  // Field slot 2 is played by roster slot 0. Credits are queued by field slot and land in the
  // roster row only when applied, so 5 queued for slot 2 reaches stat(0, 0, 5).
  matchteams[0].seat[2] = 0;
  stat(0, 0, 5) = 190;
  STAT_queueplayerstat(0, 2, 5, 220);  // 190 -> 410: passes 200, 300 and 400
  STAT_applypending();
  const MilestoneNotice& n = STAT_milestone();
  EXPECT_EQ(n.index, 0) << "the lowest table entry that passes: 300 crossed";
  EXPECT_EQ(n.notice, 1);
  EXPECT_EQ(n.slot, 0);
  // 400 passing yards or more: the same remark for each mark passed.
  EXPECT_EQ(announcer.take(), (std::vector<std::string>(3, "later 15 851")));
  // Sacked exactly a fourth time: one cue; a fifth: none.
  stat(0, 0, 8) = 3;
  STAT_queueplayerstat(0, 2, 8, 1);
  STAT_applypending();
  STAT_queueplayerstat(0, 2, 8, 1);
  STAT_applypending();
  EXPECT_EQ(announcer.take(), std::vector<std::string>{"later 15 855"}) << "sacked four times";
  // A maximum keeps the larger value and raises no cue.
  STAT_queuemaximum(0, 2, 48, 30);
  STAT_applypending();
  // Applied after 30, the smaller 12 must leave the value alone; a summing path would give 42.
  STAT_queuemaximum(0, 2, 48, 12);
  STAT_applypending();
  EXPECT_EQ(stat(0, 0, 48), 30);
  // Test kinds: cross, at least after, multiple, the entry alone.
  EXPECT_TRUE(STAT_milestonetest(5, 23, 2, 1));
  EXPECT_FALSE(STAT_milestonetest(5, 23, 1, 1));
  EXPECT_TRUE(STAT_milestonetest(6, 20, 3, 1));
  EXPECT_FALSE(STAT_milestonetest(6, 20, 4, 1));
  EXPECT_TRUE(STAT_milestonetest(36, 41, 0, 31));
  // For this kind the total does not matter: 100 with an entry of 30 fails, while 0 with an entry
  // of 31 passes.
  EXPECT_FALSE(STAT_milestonetest(36, 41, 100, 30));
  EXPECT_EQ(STAT_milestonecount(), 38);
}

TEST_F(StatDrives, TeamMessagesRoundTripFieldByField) {
  // Message 49 written byte by byte: two entries.
  std::vector<std::uint8_t> m = {NETM_STATTEAM1, 2, 0};
  // The vector grows from 3 bytes to 49 here: one for the message number, two for the entry count
  // and 23 counters of two bytes. -4 checks that the sign survives the trip.
  for (int i = 0; i < 23; i++) put16(m, 3 + 2 * static_cast<std::size_t>(i), static_cast<std::uint16_t>(i == 0 ? -4 : i));
  // An entry is four bytes: field slot, statistic and the value with its low byte first, so 0x2C,
  // 0x01 is 300.
  m.insert(m.end(), {3, 19, 1, 0, 10, 36, 0x2C, 0x01});
  ASSERT_EQ(m.size(), 49u + 8u);
  matchteams[1].pendingcount = 2;
  matchteams[1].pending[0] = GameStatEntry{3, 19, 1};
  matchteams[1].pending[1] = GameStatEntry{10, 36, 300};
  for (int i = 0; i < 23; i++) matchteams[1].running[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i == 0 ? -4 : i);
  EXPECT_EQ(STAT_teammessage(1), m);

  // The queue and counters built for sending must go first; otherwise the results below could come
  // from them and not from the message.
  STAT_clearpending();
  netfake::pretendgame(NETP_CLIENT);
  // Seats field slots on the roster slots of the same number, so the credits for 3 and 10 can be
  // looked up under those numbers.
  for (int s = 0; s < 11; s++) matchteams[1].seat[static_cast<std::size_t>(s)] = static_cast<std::uint16_t>(s);
  player(1, 3, 12, 5);
  player(1, 10, 22, 6);
  ASSERT_TRUE(STAT_recvteam(m));
  EXPECT_EQ(stat(1, 3, 19), 1) << "49 applies the play";
  EXPECT_EQ(stat(1, 10, 36), 300);
  EXPECT_EQ(matchteams[1].totals[0], -4);
  EXPECT_EQ(matchteams[1].totals[22], 22);
}

TEST_F(StatDrives, HostileMessagesChangeNothing) {
  netfake::pretendgame(NETP_CLIENT);
  // Builds a message whose length agrees with its count, so that in the cases made with it only
  // the count, slot or statistic can be the reason for the refusal.
  auto team = [](int n, std::uint8_t slot, std::uint8_t id) {
    std::vector<std::uint8_t> m(49 + 4 * static_cast<std::size_t>(std::max(n, 0)), 0);
    m[0] = NETM_STATTEAM0;
    put16(m, 1, static_cast<std::uint16_t>(n));
    for (int i = 0; i < n; i++) {
      m[49 + 4 * static_cast<std::size_t>(i)] = slot;
      m[50 + 4 * static_cast<std::size_t>(i)] = id;
    }
    return m;
  };
  // The first four break a range: 31 entries where 30 fit, field slot 11, and statistics 54 and
  // 254. The others are cut short, have an unknown kind or carry values that are not accepted.
  std::vector<std::vector<std::uint8_t>> bad = {
      team(31, 0, 3), team(1, 11, 3), team(1, 0, 54), team(1, 0, 254), {NETM_STATTEAM0, 1, 0},
      {NETM_STATDRIVE, 7}, {NETM_STATDRIVE, 1, 0}, {NETM_STATDRIVE, 5, 2, 0, 0, 0}, {NETM_STATDRIVE, 5, 1, 0, 55, 0},
      {NETM_STATDRIVE, 6, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  // One byte too many is refused as well: the length must be exactly 49 + 4 x count.
  auto longer = team(2, 0, 3);
  longer.push_back(0);
  bad.push_back(longer);
  for (const auto& m : bad) {
    const bool taken = m[0] == NETM_STATDRIVE ? STAT_recvmsg(m) : STAT_recvteam(m);
    EXPECT_FALSE(taken) << m.size();
  }
  EXPECT_EQ(matchteams[0].pendingcount, 0);
  EXPECT_EQ(STAT_drivecount(), 0);
  EXPECT_TRUE(said("dropped"));
  // Skipped ids (255) are taken; a host takes none of these.
  EXPECT_TRUE(STAT_recvteam(team(1, 0, 255)));
  netfake::endgame();
  netfake::pretendgame(NETP_HOST);
  EXPECT_FALSE(STAT_recvteam(team(1, 0, 3)));
  EXPECT_FALSE(STAT_recvmsg(std::vector<std::uint8_t>{NETM_STATDRIVE, 0}));
}

TEST_F(StatDrives, DriveMessagesRoundTrip) {
  std::vector<std::vector<std::uint8_t>> sent;
  // The hook's lambda captures nothing, so it reaches the local list through this static pointer.
  static std::vector<std::vector<std::uint8_t>>* out = nullptr;
  out = &sent;
  netfake::pretendgame(NETP_HOST);
  const NetBroadcastHook old = NETG_setbroadcasthook(
      [](const std::uint8_t* m, int n, std::uint32_t) { out->emplace_back(m, m + n); });
  down = 1;
  // 10 yards short of midfield, the own 40, which leaves the 60 yards expected for the touchdown
  // drive.
  scrimmagey = -160 << 16;
  STAT_drivestart();
  STAT_driveplay(0x01020304);
  playsummary = PlaySummary{PSK_RUSH, 4, 2, 255};
  STAT_driveflags();
  // The penalty does two things: it replaces the play summary with its own entry, and it marks the
  // play pushed just before as accepted. STAT_driveflags must therefore have run first.
  STAT_sendpenalty(1, -5, 0x85, 255);
  STAT_driveresult(2, 255, DRK_RUSHTD, 6);
  STAT_enddrive();
  DriveSummary safety;
  safety.result = DRK_SAFETY;
  safety.homescore = 2;
  STAT_logdrive(safety);
  // Restored before the replay, because the old hook must be back before the local list goes out
  // of scope.
  NETG_setbroadcasthook(old);
  // The host keeps the penalty entry as the peer does.
  const PlaySummary hostsummary = playsummary;
  EXPECT_EQ(hostsummary, (PlaySummary{PSK_PENALTY, -5, 0x85, 255}));
  PlaySummary hostplay;
  ASSERT_TRUE(STAT_driveplayat(0, &hostplay));
  EXPECT_EQ(hostplay.kind, PSK_RUSH | PSK_ACCEPTED);
  const std::vector<std::vector<std::uint8_t>> expect = {
      {47, 0}, {47, 1, 4, 3, 2, 1}, {47, 4}, {47, 5, 1, 0xFB, 0x85, 255}};
  // Four messages are compared byte for byte below and the fifth is the drive's summary: two
  // leading bytes and 12 of data, 14 in all.
  ASSERT_GE(sent.size(), 5u);
  for (std::size_t i = 0; i < expect.size(); i++) EXPECT_EQ(sent[i], expect[i]) << i;
  ASSERT_EQ(sent[4].size(), 14u);
  DriveSummary host;
  ASSERT_TRUE(STAT_driveat(0, &host));
  std::uint8_t b[STAT_DRIVESUMMARYBYTES];
  STAT_writesummary(host, b);
  EXPECT_EQ(std::vector<std::uint8_t>(sent[4].begin() + 2, sent[4].end()), std::vector<std::uint8_t>(b, b + 12));
  EXPECT_EQ(host.result, DRK_RUSHTD);
  EXPECT_EQ(host.yards, 60) << "from the own 40 to the end zone";

  // The client replays them into the same drive and log.
  netfake::endgame();
  // The host's drive and log share the same globals, so they are emptied to make sure that what is
  // read later came from the messages.
  STAT_resetdrives();
  netfake::pretendgame(NETP_CLIENT);
  playsummary = PlaySummary{PSK_RUSH, 4, 2, 255};  // the client's own tally of the play
  // The order of sending matters: the penalty marks the last play in the drive, so that play must
  // already have been added.
  for (const auto& m : sent) EXPECT_TRUE(STAT_recvmsg(m));
  ASSERT_EQ(STAT_drivecount(), 2) << "the scoring drive and the safety's record";
  DriveSummary safetyseen;
  ASSERT_TRUE(STAT_driveat(1, &safetyseen));
  EXPECT_EQ(safetyseen, safety);
  EXPECT_EQ(playsummary, hostsummary);
  DriveSummary client;
  ASSERT_TRUE(STAT_driveat(0, &client));
  EXPECT_EQ(client, host);
  PlaySummary p;
  ASSERT_TRUE(STAT_driveplayat(0, &p));
  EXPECT_EQ(p.kind, PSK_RUSH | PSK_ACCEPTED) << "the accepted penalty marks the play before it";
  EXPECT_EQ(STAT_drive().plays, 1);
}

}  // namespace
