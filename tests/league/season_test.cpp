// The season record: its three layouts as bytes, the load checks, new
// seasons from the template, settling, the week's preparation, finishing
// and advance, the standings with their tie-breaks, the playoffs, the
// clinch codes, the ranking and the date texts.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "core/gamemain.h"
#include "core/gamemode.h"
#include "core/random.h"
#include "core/save/bram.h"
#include "league/franchise.h"
#include "tests/support/frantest.h"
#include "league/season.h"
#include "league/statstore.h"
#include "sim/injury.h"
#include "tests/league/league_fixture.h"

namespace {

// Common ground for the tests that work on the global league records without a roster file. The
// records are reset on both sides of a test, and the mode variables that tests change are put back
// at the end.
class Season : public ::testing::Test {
 protected:
  void SetUp() override {
    leaguetest::resetleague();
    // In seconds. New seasons and the season body below both carry this length, which is five
    // minutes.
    quarterlength = 300;
    FE_gamemode = FEMODE_PLAIN;
  }
  void TearDown() override {
    FE_gamemode = FEMODE_PLAIN;
    statmode = 3;
    leaguetest::resetleague();
  }
  // A season from the template.
  static void fresh() { SEAS_templateseason(0); }
  static ScheduleGame& game(int week, int slot) { return *SEAS_game(week, slot); }
  // The entry is cleared first so that an old user-game flag does not stay behind. Kind and state
  // share one byte: kind 2 in state 7 gives 0x27.
  static void setgame(int week, int slot, int home, int away, int hs, int as, int state, int kind = 1) {
    ScheduleGame& g = game(week, slot);
    g = ScheduleGame{};
    g.home = static_cast<std::uint8_t>(home);
    g.away = static_cast<std::uint8_t>(away);
    g.homescore = static_cast<std::uint8_t>(hs);
    g.awayscore = static_cast<std::uint8_t>(as);
    g.flags = static_cast<std::uint8_t>(kind << 4 | state);
  }
  // The template's own games would otherwise count in standings and tie-breaks that a test sets up
  // by hand.
  static void emptyschedule() {
    for (auto& w : seasonrec.games) w.fill(ScheduleGame{});
  }
  static StandingsEntry& st(int team) { return seasonrec.standings[static_cast<std::size_t>(team)]; }
  static void record(int team, int wins, int losses, int ties = 0) {
    StandingsEntry& e = st(team);
    e.wins = static_cast<std::int8_t>(wins);
    e.losses = static_cast<std::int8_t>(losses);
    e.ties = static_cast<std::int8_t>(ties);
  }
};

// ---- Byte images ---------------------------------------------------------------------

void seasput16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A season body written from the record's table.
std::vector<std::uint8_t> seasonbody() {
  // The parts join up: 22 weeks of 15 six-byte games run from 66 to 2046, 30 standings entries of
  // 13 bytes to 2436 and 12 seeds of 3 bytes to 2472. The load marker and the style follow, then
  // the two player-of-the-week tables of 234 bytes each from 2474 and 2708, and the last two bytes
  // at 2942.
  std::vector<std::uint8_t> b(2944, 0);
  seasput16(b, 0, 0xA55A);
  seasput16(b, 2, 300);  // 5 minutes
  b[4] = 5;          // week
  b[5] = 0;          // custom
  // The order is reversed, so a loader that ignored it and counted upwards would fail.
  for (int i = 0; i < 30; i++) b[6 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(29 - i);
  b[36 + 7] = 1;  // user team 7
  for (int w = 0; w < 22; w++)
    for (int s = 0; s < 15; s++) {
      const std::size_t at = 66 + 90 * static_cast<std::size_t>(w) + 6 * static_cast<std::size_t>(s);
      // 255 in both team bytes marks an empty slot.
      b[at] = b[at + 1] = 255;
    }
  auto game = [&](int w, int s, int h, int a, int hs, int as, int flags, int user) {
    const std::size_t at = 66 + 90 * static_cast<std::size_t>(w) + 6 * static_cast<std::size_t>(s);
    const int v[6] = {h, a, hs, as, flags, user};
    for (int i = 0; i < 6; i++) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v[i]);
  };
  game(4, 0, 3, 4, 21, 14, 0x18, 0);  // final
  game(5, 2, 7, 8, 10, 3, 0x23, 1);   // simulated, first quarter added
  game(5, 3, 9, 10, 0, 0, 0x20, 0);   // unplayed
  game(21, 0, 95, 94, 0, 0, 0x10, 0);
  // 2046 + 39 = 2085. Wins are at offset 0 of an entry, conference wins at 3 and division wins at
  // 6. The points scored and allowed follow as 16-bit values at 9 and 11.
  const std::size_t e = 2046 + 13 * 3;  // team 3's standings
  b[e] = 1;
  b[e + 3] = 1;
  b[e + 6] = 1;
  seasput16(b, e + 9, 21);
  seasput16(b, e + 11, 14);
  b[2436] = 3;  // conference 1 seed 1
  b[2437] = 2;
  b[2438] = 0;
  b[2473] = 1;             // arcade
  seasput16(b, 2474, 0x1234);  // week 0's offensive player
  seasput16(b, 2510, 300);     // his first key statistic
  b[2690] = 3;
  seasput16(b, 2708 + 2 * 4, 0x0456);  // week 4's defensive player
  b[2924 + 4] = 12;
  seasput16(b, 2942, 0x0789);
  return b;
}

TEST_F(Season, TheSeasonBodyIsReadFieldByFieldAndWrittenBack) {
  const std::vector<std::uint8_t> body = seasonbody();
  FE_gamemode = FEMODE_SEASON;  // a season game: the unplayed states stay
  ASSERT_TRUE(SEAS_loadimage(body));
  EXPECT_TRUE(SEAS_inseason());
  EXPECT_FALSE(SEAS_intourney());
  EXPECT_EQ(seasonrec.quarterlength, 300);
  EXPECT_EQ(seasonrec.week, 5);
  EXPECT_EQ(seasonrec.order[0], 29);
  EXPECT_EQ(seasonrec.userteam[7], 1);
  EXPECT_EQ(game(4, 0).homescore, 21);
  EXPECT_EQ(game(4, 0).kind(), 1);
  EXPECT_EQ(game(4, 0).state(), 8);
  EXPECT_EQ(game(5, 2).state(), 3);
  EXPECT_EQ(game(5, 2).usergame, 1);
  EXPECT_EQ(game(21, 0).home, 95);
  EXPECT_EQ(st(3).wins, 1);
  EXPECT_EQ(st(3).confwins, 1);
  EXPECT_EQ(st(3).divwins, 1);
  EXPECT_EQ(st(3).pointsfor, 21);
  EXPECT_EQ(st(3).pointsagainst, 14);
  EXPECT_EQ(seasonrec.seeds[0].team, 3);
  EXPECT_EQ(seasonrec.seeds[0].points, 2);
  EXPECT_EQ(seasonrec.style, 1);
  EXPECT_EQ(seasonrec.offense.player[0], 0x1234);
  EXPECT_EQ(seasonrec.offense.stats[0][0], 300);
  EXPECT_EQ(seasonrec.offense.team[0], 3);
  EXPECT_EQ(seasonrec.defense.player[4], 0x0456);
  EXPECT_EQ(seasonrec.defense.team[4], 12);
  EXPECT_EQ(seasonrec.mvp, 0x0789);
  // The body holds 0 at this place; loading sets the marker. That is why the expected image below
  // differs from the body in byte 2472.
  EXPECT_EQ(seasonrec.loadmarker, 'N');
  // Loading also fills the list of league teams from the season's order, here 29 down to 0.
  EXPECT_EQ(leagueteams.count, 30);
  EXPECT_EQ(leagueteams.teams[0], 29);
  EXPECT_EQ(leagueteams.teams[29], 0);
  // Written back: the same bytes but the load marker.
  std::vector<std::uint8_t> want = body;
  want[2472] = 'N';
  const auto image = SEAS_image();
  EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.end()), want);
}

TEST_F(Season, GamesUnderWayAreResetOnlyOutsideASeasonGame) {
  // The expected values belong to the simulated game (week 5, slot 2), the unplayed game beside it
  // and the final game of week 4. A final game keeps its state in each of the modes.
  const struct {
    int mode;
    int state52, score52, state53, state40;
  } cases[] = {
      {FEMODE_SEASON, 3, 10, 0, 8},
      {FEMODE_PLAIN, 0, 0, 0, 8},
      {FEMODE_EXHIBITION, 0, 0, 0, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    SEAS_reset();
    FE_gamemode = static_cast<std::uint16_t>(c.mode);
    // A tournament is made to look active as well. Loading a season drops it in the other two
    // modes and leaves it during a season game.
    tourneyrec.magic = SEAS_TOURNEYMAGIC;
    ASSERT_TRUE(SEAS_loadimage(seasonbody()));
    EXPECT_EQ(game(5, 2).state(), c.state52);
    EXPECT_EQ(game(5, 2).homescore, c.score52);
    EXPECT_EQ(game(5, 2).kind(), 2) << "the kind is kept";
    EXPECT_EQ(game(5, 3).state(), c.state53);
    EXPECT_EQ(game(4, 0).state(), c.state40);
    EXPECT_EQ(SEAS_intourney(), c.mode == FEMODE_SEASON ? 1 : 0);
  }
}

// The tournament layout needs its teams in the rosters: its placing is
// tested with the tournament record.
TEST_F(Season, TheFantasyLayoutIsPlacedByItsMagic) {
  seasonrec.magic = SEAS_SEASONMAGIC;
  // The fantasy record takes the first 1058 bytes. The rest is filled with 0xEE so the test can
  // see that it is not carried along: the image written back has zeros there.
  std::vector<std::uint8_t> f(2944, 0xEE);
  std::fill(f.begin(), f.begin() + 1058, 0);
  seasput16(f, 0, 0xA5A5);
  f[2] = 4;             // participants
  f[3] = 4;             // week
  for (int i = 0; i < 4; i++) seasput16(f, 213 + 2 * static_cast<std::size_t>(i), static_cast<std::uint16_t>(108 + i));
  // Standings entries have the same 13-byte form as in a season, starting at 815, with the points
  // scored at offset 9.
  f[815 + 13 * 2] = 3;  // slot 2 won three games
  seasput16(f, 815 + 13 * 2 + 9, 70);
  seasput16(f, 1055, 900);
  f[1057] = 0;
  ASSERT_TRUE(SEAS_loadimage(f));
  EXPECT_TRUE(SEAS_infantasy());
  EXPECT_FALSE(SEAS_inseason());
  EXPECT_EQ(fantasyrec.week, 4);
  ASSERT_NE(SEAS_standings(2), nullptr);
  EXPECT_EQ(SEAS_standings(2)->wins, 3);
  EXPECT_EQ(SEAS_standings(2)->pointsfor, 70);
  // The fantasy standings have no entry 16, and asking for it gives null.
  EXPECT_EQ(SEAS_standings(16), nullptr);
  const auto image = SEAS_image();
  EXPECT_TRUE(std::equal(f.begin(), f.begin() + 1058, image.begin()));
  EXPECT_TRUE(std::all_of(image.begin() + 1058, image.end(), [](std::uint8_t v) { return v == 0; }));
}

TEST_F(Season, HostileImagesAreRefusedAndChangeNothing) {
  // Each case changes one byte of a body that loads, so the refusal is due to that byte. The
  // quarter length is 300 = 0x012C: a high byte of 0 leaves 44 seconds, and a high byte of 4 makes
  // 1068 seconds, over 17 minutes. In the repeated-team case the second place of the order gets
  // 29, which the first place already holds.
  const struct {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  } cases[] = {
      {"week 22", 4, 22},
      {"custom flag 2", 5, 2},
      {"a repeated league-order team", 7, 29},
      {"an empty league-order team", 8, 255},
      {"user-team flag 2", 36, 2},
      {"team 40", 66 + 90 * 3 + 6 * 1, 40},
      {"away team 40", 66 + 90 * 3 + 6 * 1 + 1, 40},
      {"state 9", 66 + 90 * 4 + 4, 0x19},
      {"all-star team outside week 21", 66 + 90 * 4, 95},
      {"all-star squads in slot 1", 66 + 90 * 21 + 6, 95},
      {"user-game flag 7", 66 + 5, 7},
      {"seed team 30", 2436, 30},
      {"player-of-the-week team 40", 2690, 40},
      {"load marker 7", 2472, 7},
      {"quarter length 44 seconds", 3, 0},
      {"quarter length 17 minutes", 3, 4},
      {"style 3", 2473, 3},
      {"unknown magic", 0, 0x11},
  };
  fresh();
  // A season with a recognisable week is the state that must come through the refusals unchanged,
  // compared as whole images.
  seasonrec.week = 3;
  const auto before = SEAS_image();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> b = seasonbody();
    // This case needs both squads in the slot; with an empty away side the game could be refused
    // for another reason than its slot.
    if (std::string(c.what) == "all-star squads in slot 1") b[66 + 90 * 21 + 7] = 94;
    b[c.at] = c.value;
    EXPECT_FALSE(SEAS_checkimage(b).empty());
    EXPECT_FALSE(SEAS_loadimage(b));
    const auto after = SEAS_image();
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.end()), std::vector<std::uint8_t>(before.begin(), before.end()));
  }
  std::vector<std::uint8_t> t(2944, 0);
  seasput16(t, 0, 0x5AA5);
  // The quarter length is a valid one, so that it is not the cause of the refusal.
  seasput16(t, 286, 300);
  t[3] = 17;
  EXPECT_FALSE(SEAS_loadimage(t)) << "17 tournament clubs";
  std::vector<std::uint8_t> shortone(100, 0);
  EXPECT_FALSE(SEAS_loadimage(shortone));
  // An image of zeros has no magic at all. It is accepted and leaves no league mode active, unlike
  // the unknown magic above, which is refused.
  EXPECT_TRUE(SEAS_loadimage(std::vector<std::uint8_t>(2944, 0))) << "no season at all";
  EXPECT_FALSE(SEAS_inleaguemode());
}

// ---- New seasons -----------------------------------------------------------------------

TEST_F(Season, ANewSeasonFollowsTheTemplate) {
  // The style is copied into the season when it is made, so the global can be put back at once.
  gamestyle = 2;
  fresh();
  gamestyle = 0;
  EXPECT_TRUE(SEAS_inseason());
  EXPECT_EQ(seasonrec.week, 0);
  EXPECT_EQ(seasonrec.quarterlength, 300);
  EXPECT_EQ(seasonrec.style, 2);
  const int counts[17] = {15, 15, 13, 13, 12, 13, 13, 12, 14, 15, 15, 15, 15, 15, 15, 15, 15};
  std::array<int, 30> played{};
  for (int w = 0; w < 17; w++) {
    EXPECT_EQ(SEAS_weekgamecount(w), counts[w]) << w;
    for (int s = 0; s < 15; s++) {
      const ScheduleGame& g = game(w, s);
      EXPECT_EQ(g.state(), 0);
      if (s >= counts[w]) {
        EXPECT_EQ(g.home, 255);
        EXPECT_EQ(g.away, 255);
      } else {
        played[g.home]++;
        played[g.away]++;
      }
    }
  }
  // Seventeen weeks with 240 games give 480 appearances, 16 for each of the 30 teams.
  for (int t = 0; t < 30; t++) EXPECT_EQ(played[static_cast<std::size_t>(t)], 16) << t;
  EXPECT_EQ(game(0, 0).home, 20);
  EXPECT_EQ(game(0, 0).away, 12);
  EXPECT_EQ(game(0, 14).kind(), 4);
  EXPECT_EQ(game(6, 0).kind(), 7);
  EXPECT_EQ(game(16, 14).home, 15);
  EXPECT_EQ(game(16, 14).away, 28);
  for (int w = 17; w < 22; w++) EXPECT_EQ(SEAS_weekgamecount(w), 0) << w;
  for (int i = 0; i < 30; i++) EXPECT_EQ(seasonrec.order[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(seasonrec.offense.player[17], 0xFFFF);
  EXPECT_EQ(seasonrec.defense.player[0], 0xFFFF);
  // A custom season keeps the order the user arranged.
  for (int i = 0; i < 30; i++) seasonrec.order[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(40 + i);
  SEAS_templateseason(1);
  EXPECT_EQ(seasonrec.custom, 1);
  EXPECT_EQ(seasonrec.order[0], 40);
  // The custom order holds 40 to 69, values the template would not produce, and the list of league
  // teams follows it.
  EXPECT_EQ(leagueteams.teams[29], 69);
}

class SeasonFiles : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    quarterlength = 300;
    put("rostdata.dat", leaguetest::smallleague(60).image());
    ROSTER_loadnewest();
    // The league code is handed a pointer to a member of this fixture, so TearDown takes it back
    // before the fixture is destroyed.
    SEAS_setroutines(&routines_);
  }
  void TearDown() override {
    SEAS_setroutines(nullptr);
    STAT_detach();
    LeagueFilesTest::TearDown();
  }
  static int slot() { return storeslots[STORE_SEASON]; }
  static std::string rnam() {
    // The name is read as at most 32 bytes, so a field without a terminating zero is not overrun.
    // A missing chunk gives "(none)", which keeps it apart from an empty name.
    const auto* b = static_cast<const char*>(BRAM_findchunk("RNAM", slot()));
    return b ? std::string(b, strnlen(b, 32)) : std::string("(none)");
  }
  SeasonRoutines routines_{slot, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr};
};

TEST_F(SeasonFiles, ANewSeasonNamesItsRosterFileAndACustomOneDoesNot) {
  ASSERT_STREQ(ROSTER_filename(), "rostdata.dat");
  // The custom season is made first and leaves an empty name, so the name found after
  // SEAS_newseason() must have been written by that call.
  SEAS_newcustomseason();
  EXPECT_EQ(rnam(), "");
  SEAS_newseason();
  EXPECT_EQ(rnam(), "ROSTDATA.DAT");
  EXPECT_EQ(STAT_mode(), 1) << "statistics attached in season mode";
  // Saved and loaded through the store.
  seasonrec.week = 6;
  SEAS_save(slot());
  // Clearing the record makes sure that week 6 comes from the store and not from memory.
  SEAS_reset();
  SEAS_setroutines(&routines_);
  ASSERT_TRUE(SEAS_load(slot()));
  EXPECT_EQ(seasonrec.week, 6);
  EXPECT_EQ(seasonrec.loadmarker, 'N');
  SEAS_open(1);
  // Opening the season clears the marker that loading has set.
  EXPECT_EQ(seasonrec.loadmarker, 0);
}

// A save in the middle of an open season (the statistics attached and the
// injury list loaded, as after a played game) writes both as they stand,
// and the list stays loaded for the rest of the week.
TEST_F(SeasonFiles, ASaveWritesTheOpenSeasonsStatisticsAndInjuryList) {
  SeasonRoutines withlist = routines_;
  withlist.injurylistloaded = INJ_seasonlistloaded;
  withlist.loadinjurylist = INJ_loadseasonlist;
  withlist.saveinjurylist = INJ_saveseasonlist;
  SEAS_setroutines(&withlist);
  SEAS_newseason();
  ASSERT_EQ(STAT_mode(), 1);
  ASSERT_NE(STAT_block(), nullptr);
  INJ_loadseasonlist();
  ASSERT_EQ(INJ_seasonlistloaded(), 1);
  // One entry is added so the stored list can be checked byte by byte: a 16-bit count of 1, the
  // 16-bit player 7, then 31 and 0x43.
  ASSERT_EQ(INJ_appendslot(InjurySlot{7, 31, 0x43}), 1);
  // Written straight into the attached block, so the save has to take the statistics from memory
  // to store the 123.
  STAT_block()->teams[3][2] = 123;
  SEAS_save(slot());
  Bytes sinj(SINJ_BYTES, 0), stat(STATB_BYTES, 0);
  ASSERT_EQ(BRAM_readchunk("SINJ", sinj.data(), slot()), BRAM_FOUND);
  ASSERT_EQ(BRAM_readchunk("STAT", stat.data(), slot()), BRAM_FOUND);
  EXPECT_EQ(Bytes(sinj.begin(), sinj.begin() + 6), (Bytes{1, 0, 7, 0, 31, 0x43}));
  // The chunk is parsed with the block's own reader, so the check does not depend on offsets.
  StatBlock saved;
  ASSERT_TRUE(STATB_read(stat, saved));
  EXPECT_EQ(saved.teams[3][2], 123);
  EXPECT_EQ(INJ_seasonlistloaded(), 1) << "the list stays loaded";
  EXPECT_EQ(INJ_seasoncount(), 1);
  EXPECT_EQ(STAT_mode(), 1) << "the statistics stay attached";
  // The list is loaded by this test and not cleared by the fixture, so it is emptied here.
  INJ_reset();
}

// ---- Settling --------------------------------------------------------------------------

TEST_F(Season, SixStepsTakeASimulatedGameToTheEnd) {
  fresh();
  seasonrec.week = 2;
  // Quarter scores as the simulation leaves them: game 0 decided, game 1
  // level after four quarters and still level after overtime.
  const std::uint8_t q0[5][2] = {{7, 0}, {3, 3}, {0, 7}, {7, 0}, {0, 0}};
  const std::uint8_t q1[5][2] = {{7, 7}, {0, 0}, {3, 3}, {0, 0}, {0, 0}};
  for (int p = 0; p < 5; p++)
    for (int s = 0; s < 2; s++) {
      weekscores[0][static_cast<std::size_t>(p)][static_cast<std::size_t>(s)] = q0[p][s];
      weekscores[1][static_cast<std::size_t>(p)][static_cast<std::size_t>(s)] = q1[p][s];
    }
  game(2, 0).setstate(2);
  game(2, 1).setstate(2);
  // Starting from state 2, each step adds one quarter. After the fourth, game 0 stands at 17-10
  // and goes from 5 to 7, while game 1 at 10-10 goes to 6 for overtime and reaches 7 one step
  // later.
  const int want0[5] = {3, 4, 5, 7, 7};
  const int want1[5] = {3, 4, 5, 6, 7};
  for (int step = 0; step < 5; step++) {
    SEAS_playgame(0);
    SEAS_playgame(1);
    EXPECT_EQ(game(2, 0).state(), want0[step]) << step;
    EXPECT_EQ(game(2, 1).state(), want1[step]) << step;
  }
  // 7 + 3 + 0 + 7 = 17 and 0 + 3 + 7 + 0 = 10. A game level after overtime stays a tie, as game 1
  // shows.
  EXPECT_EQ(game(2, 0).homescore, 17);
  EXPECT_EQ(game(2, 0).awayscore, 10);
  EXPECT_EQ(game(2, 1).homescore, 10);
  EXPECT_EQ(game(2, 1).awayscore, 10);
  // Step 1: the simulation's result (here refused, as no match teams can
  // be loaded: settled scoreless) goes to the week's scores.
  game(2, 2).setstate(1);
  for (int step = 0; step < 6; step++) SEAS_playgame(2);
  EXPECT_EQ(game(2, 2).state(), 7);
  // User games and games in states 0, 7 and 8 are left alone.
  for (int state : {0, 7, 8}) {
    game(2, 3).setstate(state);
    SEAS_simweek();
    EXPECT_EQ(game(2, 3).state(), state);
  }
  game(2, 4).setstate(3);
  game(2, 4).usergame = 1;
  SEAS_simweek();
  EXPECT_EQ(game(2, 4).state(), 3);
}

TEST_F(Season, PreparingAWeek) {
  // Without user games every game is settled and finished.
  fresh();
  ScheduleGame out;
  // -1 names no preferred game. The return value is the number of user games still to be played,
  // so 0 means that the whole week has been dealt with.
  EXPECT_EQ(SEAS_prepareweek(&out, -1), 0);
  for (int s = 0; s < 15; s++) EXPECT_EQ(game(0, s).state(), 8) << s;
  int games = 0;
  for (int t = 0; t < 30; t++) games += st(t).played();
  // Fifteen games count once for each side.
  EXPECT_EQ(games, 30) << "every team played once";

  // Two user games: the games of a later kind wait; with one left they go.
  fresh();
  seasonrec.userteam[3] = 1;   // week 0 slot 14: 3 hosts 21, kind 4
  seasonrec.userteam[13] = 1;  // week 0 slot 12: 13 hosts 16, kind 2
  // A user team does not by itself make its games user games: the games carry their own flag,
  // which has to be set after the teams are chosen.
  SEAS_markusergames();
  EXPECT_EQ(SEAS_usergamesleft(0), 2);
  EXPECT_EQ(SEAS_prepareweek(&out, -1), 2);
  // Of the two user games, the kind-2 game in slot 12 comes before the kind-4 game in slot 14. The
  // others are settled up to kind 2, so the kind-3 game in slot 13 still waits.
  EXPECT_EQ(SEAS_currentgame(), 12);
  EXPECT_EQ(SEAS_currentkind(), 2);
  EXPECT_EQ(out.home, 13);
  EXPECT_EQ(game(0, 0).state(), 8) << "kind 1";
  EXPECT_EQ(game(0, 9).state(), 8) << "kind 2";
  EXPECT_EQ(game(0, 13).state(), 0) << "kind 3 waits";
  EXPECT_EQ(game(0, 12).state(), 0) << "the user's own";
  // The preferred game is taken when it is an unplayed user game.
  EXPECT_EQ(SEAS_prepareweek(&out, 14), 2);
  EXPECT_EQ(SEAS_currentgame(), 14);
  // With the kind-4 game chosen, kind 3 no longer has to wait.
  EXPECT_EQ(game(0, 13).state(), 8) << "kind 3 is not after the kind-4 game";
  // Recorded as the front end records a played game.
  game(0, 12).homescore = 20;
  game(0, 12).setstate(7);
  // State 7 means that a result is there but not yet in the standings; finishing the week turns it
  // into 8. One user game is then left, in slot 14.
  SEAS_finishweek();
  EXPECT_EQ(SEAS_prepareweek(&out, -1), 1);
  EXPECT_EQ(SEAS_currentgame(), 14);
}

TEST_F(Season, FinishingCountsConferenceAndDivisionColumns) {
  fresh();
  emptyschedule();
  seasonrec.week = 3;
  setgame(3, 0, 0, 1, 10, 10, 7);   // division tie
  // Teams 2 and 7 share conference 0 but belong to divisions 0 and 1, so the conference columns
  // move and the division columns do not.
  setgame(3, 1, 2, 7, 21, 3, 7);    // conference game: 2 wins
  setgame(3, 2, 3, 20, 3, 21, 7);   // other conference: 20 wins
  // State 5 is still being settled. The game keeps its state and teams 4 and 5 get nothing.
  setgame(3, 3, 4, 5, 9, 9, 5);     // not finished yet
  SEAS_finishweek();
  EXPECT_EQ(game(3, 0).state(), 8);
  EXPECT_EQ(game(3, 3).state(), 5);
  const struct {
    int team, w, l, t, cw, cl, ct, dw, dl, dt, pf, pa;
  } want[] = {
      {0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 10, 10}, {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 10, 10},
      {2, 1, 0, 0, 1, 0, 0, 0, 0, 0, 21, 3},  {7, 0, 1, 0, 0, 1, 0, 0, 0, 0, 3, 21},
      {3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 21},  {20, 1, 0, 0, 0, 0, 0, 0, 0, 0, 21, 3},
      {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& w : want) {
    SCOPED_TRACE(w.team);
    const StandingsEntry& e = st(w.team);
    EXPECT_EQ((std::vector<int>{e.wins, e.losses, e.ties, e.confwins, e.conflosses, e.confties, e.divwins, e.divlosses,
                                e.divties, e.pointsfor, e.pointsagainst}),
              (std::vector<int>{w.w, w.l, w.t, w.cw, w.cl, w.ct, w.dw, w.dl, w.dt, w.pf, w.pa}));
  }
  // A playoff game becomes final without touching the standings.
  seasonrec.week = 17;
  // If this game were counted, team 2 would have 2 wins and 51 points instead of the 1 and 21
  // checked below.
  setgame(17, 0, 2, 7, 30, 0, 7);
  SEAS_finishweek();
  EXPECT_EQ(game(17, 0).state(), 8);
  EXPECT_EQ(st(2).wins, 1);
  EXPECT_EQ(st(2).pointsfor, 21);
}

// ---- Standings -------------------------------------------------------------------------

TEST_F(Season, TieBreaks) {
  // Positions 0-14 are conference 0 (divisions 0-4, 5-9, 10-14).
  struct Game {
    int week, home, away, hs, as;
  };
  // Each case makes the earlier steps come out level, so the named one decides. In the
  // division-record case the teams split their games and 4 division wins beat 3. For common games
  // both met team 20: 0 won and 1 lost. Within the division, 0 has +20 - 3 = +17 against -17. For
  // the season, teams 6 and 11 have not met, and +9 beats +5.
  const struct {
    const char* what;
    std::vector<int> tied;
    std::vector<Game> games;
    std::vector<std::array<int, 4>> columns;  // team, conference wins, division wins, net points
    int winner;
  } cases[] = {
      {"division pair by head to head", {1, 0}, {{0, 0, 1, 20, 10}, {1, 1, 0, 7, 14}}, {}, 0},
      {"wild card: one beat both", {5, 10, 0}, {{0, 5, 0, 3, 10}, {1, 0, 10, 14, 7}, {2, 5, 10, 21, 0}}, {}, 0},
      // Among three: 1 and 2 at 4 points in 3 games, 0 at 2 in 4; of the
      // two left, 1 beat 2 (the division record would pick 2).
      {"three cut to two start again",
       {0, 1, 2},
       {{0, 1, 2, 10, 3}, {1, 1, 0, 10, 3}, {2, 0, 1, 10, 3}, {3, 2, 0, 10, 3}, {4, 0, 2, 3, 10}},
       {{1, 6, 2, 0}, {2, 6, 5, 0}},
       1},
      {"division record", {2, 3}, {{0, 2, 3, 10, 3}, {1, 3, 2, 10, 3}}, {{2, 0, 3, 0}, {3, 0, 4, 0}}, 3},
      {"common games", {0, 1}, {{0, 0, 1, 10, 3}, {1, 1, 0, 10, 3}, {2, 0, 20, 10, 3}, {3, 20, 1, 10, 3}}, {}, 0},
      {"net points within the division",
       {0, 1},
       {{0, 0, 1, 30, 10}, {1, 1, 0, 13, 10}, {2, 0, 20, 10, 3}, {3, 1, 20, 10, 3}},
       {},
       0},
      {"net points of the season", {6, 11}, {}, {{6, 0, 0, 5}, {11, 0, 0, 9}}, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SEAS_reset();
    fresh();
    emptyschedule();
    for (std::size_t i = 0; i < c.games.size(); i++) {
      const Game& g = c.games[i];
      // The tests use one game a week, in slot 0, and store it as final.
      setgame(g.week, 0, g.home, g.away, g.hs, g.as, 8);
    }
    // Equal overall records are what makes these teams tied.
    for (int t : c.tied) record(t, 10, 6);
    for (const auto& col : c.columns) {
      st(col[0]).confwins = static_cast<std::int8_t>(col[1]);
      // Losses fill the record up to 12 conference and 8 division games, so the teams differ in
      // their wins and not in the number of games.
      st(col[0]).conflosses = static_cast<std::int8_t>(12 - col[1]);
      st(col[0]).divwins = static_cast<std::int8_t>(col[2]);
      st(col[0]).divlosses = static_cast<std::int8_t>(8 - col[2]);
      st(col[0]).pointsfor = static_cast<std::uint16_t>(100 + col[3]);
      st(col[0]).pointsagainst = 100;
    }
    std::vector<std::uint16_t> list(c.tied.begin(), c.tied.end());
    EXPECT_EQ(SEAS_breaktie(list.data(), static_cast<int>(list.size())), c.winner);
    // Sorting has to agree with the tie-break, since with equal records it is the tie-break that
    // settles the order.
    SEAS_sortteams(list.data(), static_cast<int>(list.size()));
    EXPECT_EQ(list[0], c.winner) << "sorted first";
  }
}

TEST_F(Season, TieBreakRandomAndFantasySteps) {
  // Nothing tells two teams apart: a draw of the generator.
  fresh();
  emptyschedule();
  record(2, 8, 8);
  record(3, 8, 8);
  for (std::uint32_t seed : {1u, 2u, 3u, 7u}) {
    SYS_seedrandom(seed);
    const std::uint16_t list[2] = {2, 3};
    const int got = SEAS_breaktie(list, 2);
    // Seeding again with the same value repeats the draw. The expected team is therefore the first
    // number after seeding, modulo the two teams; a further draw taken inside the tie-break
    // beforehand would upset this.
    SYS_seedrandom(seed);
    EXPECT_EQ(got, list[SYS_random() % 2]) << seed;
  }
  // In fantasy mode common games and conference net points give way to the
  // season's net points.
  SEAS_reset();
  fantasyrec.magic = SEAS_FANTASYMAGIC;
  // The statistics mode is a global which the fixture sets back to 3.
  statmode = 4;
  for (int t : {0, 1}) {
    fantasyrec.standings[static_cast<std::size_t>(t)].wins = 4;
    fantasyrec.standings[static_cast<std::size_t>(t)].pointsagainst = 50;
  }
  // With equal wins, team 1 has 90 - 50 = 40 net points and team 0 has 60 - 50 = 10.
  fantasyrec.standings[1].pointsfor = 90;
  fantasyrec.standings[0].pointsfor = 60;
  const std::uint16_t list[2] = {0, 1};
  EXPECT_EQ(SEAS_breaktie(list, 2), 1);
}

TEST_F(Season, SortingPutsPointsFirstThenFewerGames) {
  fresh();
  record(0, 5, 5);
  record(1, 6, 4);
  record(2, 5, 4);
  record(3, 4, 4, 2);  // 10 points in 10 games, as team 0
  // The result is the number of the better team, not a sign, and -1 says that the two are level.
  // Two points for a win and one for a tie give team 0 10 points, team 1 12, team 2 10 from only
  // nine games and team 3 4 * 2 + 2 = 10.
  EXPECT_EQ(SEAS_compareteams(0, 1), 1);
  EXPECT_EQ(SEAS_compareteams(0, 2), 2) << "equal points, fewer games";
  EXPECT_EQ(SEAS_compareteams(0, 3), -1);
  std::uint16_t list[3] = {0, 2, 1};
  SEAS_sortteams(list, 3);
  EXPECT_EQ((std::vector<int>{list[0], list[1], list[2]}), (std::vector<int>{1, 2, 0}));
}

// A finished regular season: team t of each conference won t % 15 games.
void seededseason() {
  SEAS_templateseason(0);
  for (int t = 0; t < 30; t++) {
    // Wins rise with the position inside a conference, so the last team of each group of five wins
    // its division: 4, 9 and 14, and 19, 24 and 29. Apart from these equal halves, no two teams of
    // a conference are level, and the seeds need no tie-break.
    seasonrec.standings[static_cast<std::size_t>(t)].wins = static_cast<std::int8_t>(t % 15);
    seasonrec.standings[static_cast<std::size_t>(t)].losses = static_cast<std::int8_t>(16 - t % 15);
  }
  for (auto& w : seasonrec.games)
    for (ScheduleGame& g : w)
      if (!g.empty()) g.setstate(8);
  // The last regular week, so that advancing once starts the playoffs.
  seasonrec.week = 16;
}

void seasresult(int week, int slot, bool homewins) {
  ScheduleGame& g = *SEAS_game(week, slot);
  g.homescore = homewins ? 20 : 10;
  g.awayscore = homewins ? 10 : 20;
  g.setstate(8);
}

TEST_F(Season, ThePlayoffs) {
  seededseason();
  SEAS_advanceweek();
  ASSERT_EQ(seasonrec.week, 17);
  // Conference 1 fills the first six places and conference 0 the next six. Division winners come
  // before the others even with fewer points: team 24 has 18 and is second, team 28 has 26 and is
  // only fourth.
  const int seeds[12] = {29, 24, 19, 28, 27, 26, 14, 9, 4, 13, 12, 11};
  for (int i = 0; i < 12; i++) {
    EXPECT_EQ(seasonrec.seeds[static_cast<std::size_t>(i)].team, seeds[i]) << i;
    EXPECT_EQ(seasonrec.seeds[static_cast<std::size_t>(i)].points, 2 * (seeds[i] % 15));
  }
  auto pairing = [](int week, int slot) {
    const ScheduleGame& g = *SEAS_game(week, slot);
    return std::vector<int>{g.home, g.away, g.kind(), g.state()};
  };
  EXPECT_EQ(pairing(17, 0), (std::vector<int>{19, 26, 9, 0}));
  EXPECT_EQ(pairing(17, 1), (std::vector<int>{28, 27, 11, 0}));
  EXPECT_EQ(pairing(17, 2), (std::vector<int>{4, 11, 10, 0}));
  EXPECT_EQ(pairing(17, 3), (std::vector<int>{13, 12, 12, 0}));
  // Seeds 3 and 4 host seeds 6 and 5. The first two seeds of each conference have no game this
  // week, which makes four games in all.
  EXPECT_EQ(SEAS_weekgamecount(17), 4);
  seasresult(17, 0, false);  // seed 6 wins: it visits seed 1
  seasresult(17, 1, true);
  seasresult(17, 2, true);
  seasresult(17, 3, true);
  SEAS_advanceweek();
  EXPECT_EQ(pairing(18, 0), (std::vector<int>{29, 26, 9, 0}));
  EXPECT_EQ(pairing(18, 1), (std::vector<int>{24, 28, 11, 0}));
  // Here the better seeds won, so seed 1 gets the lowest one left, seed 4 (team 13), and seed 2
  // plays seed 3.
  EXPECT_EQ(pairing(18, 2), (std::vector<int>{14, 13, 10, 0}));
  EXPECT_EQ(pairing(18, 3), (std::vector<int>{9, 4, 12, 0}));
  seasresult(18, 0, false);
  seasresult(18, 1, true);
  seasresult(18, 2, true);
  seasresult(18, 3, false);
  SEAS_advanceweek();
  EXPECT_EQ(pairing(19, 0), (std::vector<int>{24, 26, 0, 0})) << "seed 1 lost: the slot-1 winner hosts";
  EXPECT_EQ(pairing(19, 1), (std::vector<int>{14, 4, 2, 0})) << "seed 1 won: it hosts";
  seasresult(19, 0, true);
  seasresult(19, 1, false);
  // The record is kept with both conference finals decided, so that the advance to the
  // championship can be repeated under other conditions.
  const SeasonRecord saved = seasonrec;
  SEAS_advanceweek();
  EXPECT_EQ(pairing(20, 0), (std::vector<int>{4, 24, 1, 0})) << "conference 0's champion at home";
  // In a franchise the home side alternates with the completed seasons.
  for (int seasons : {1, 2, 3}) {
    seasonrec = saved;
    FRANTEST_use(true);
    // Byte 3 of the league record is the number of completed seasons. After an odd number
    // conference 1's champion, team 24, is at home; after an even number it is team 4.
    leaguerec()[3] = static_cast<std::uint8_t>(seasons);
    SEAS_advanceweek();
    EXPECT_EQ(pairing(20, 0)[0], seasons % 2 ? 24 : 4) << seasons;
  }
  FRANTEST_use(false);
  seasresult(20, 0, true);
  SEAS_advanceweek();
  EXPECT_EQ(pairing(21, 0), (std::vector<int>{95, 94, 1, 0}));
  EXPECT_EQ(SEAS_weekgamecount(21), 1);
  SEAS_advanceweek();
  EXPECT_EQ(seasonrec.week, 21) << "a season ends at 21";
  // A custom season ends with the championship.
  seasonrec = saved;
  // Restarted from week 19, a custom season still plays week 20 but gets no week 21, and advancing
  // again changes nothing.
  seasonrec.custom = 1;
  SEAS_advanceweek();
  EXPECT_EQ(seasonrec.week, 20);
  SEAS_advanceweek();
  EXPECT_EQ(seasonrec.week, 20);
}

TEST_F(Season, TheAllStarGameIsAUserGameOfAnyUser) {
  seededseason();
  seasonrec.week = 20;
  for (int flag : {0, 1}) {
    seasonrec.week = 20;
    seasonrec.userteam.fill(0);
    // The flag of the last team alone is varied, so a search that stopped short of it would miss
    // the user. The squads 95 and 94 are no indexes into the 30 flags, so the check below makes
    // sure that the last flag is intact.
    seasonrec.userteam[29] = static_cast<std::uint8_t>(flag);
    SEAS_advanceweek();
    EXPECT_EQ(game(21, 0).usergame, flag);
    EXPECT_EQ(seasonrec.userteam[29], flag) << "nothing written past the flags";
  }
}

TEST_F(Season, ClinchCodes) {
  // Conference 0 after 12 games each.
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> wins;  // team, wins (others 0)
    // 2 is the first seed, 1 the division, 0 a playoff place, -1 still possible and -2 out of
    // reach.
    int team, code;
  } cases[] = {
      {"first seed", {{0, 12}, {5, 6}, {10, 6}}, 0, 2},
      {"division only", {{0, 12}, {5, 10}, {10, 6}}, 0, 1},
      {"a playoff place", {{0, 12}, {1, 7}, {5, 12}, {6, 7}, {10, 12}, {11, 7}}, 1, 0},
      {"in contention", {{0, 12}, {1, 7}, {2, 4}, {5, 12}, {6, 7}, {10, 12}, {11, 7}}, 2, -1},
      {"eliminated", {{0, 12}, {1, 7}, {5, 12}, {6, 7}, {10, 12}, {11, 7}}, 2, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    for (int t = 0; t < 30; t++) record(t, 0, 12);
    // With 12 of 16 games played a team can still win four. Team 5 with 6 wins reaches 10 and
    // cannot catch team 0 at 12, but from 10 it could reach 14, which leaves team 0 just the
    // division. Team 2 with 4 wins can reach 8 and pass the teams at 7; with none it ends at 4 and
    // is out.
    for (const auto& [t, w] : c.wins) record(t, w, 12 - w);
    EXPECT_EQ(SEAS_clinchstatus(c.team), c.code);
  }
}

TEST_F(Season, LeagueRanking) {
  fresh();
  record(4, 10, 2);
  record(7, 10, 2);
  st(7).pointsfor = 50;
  record(9, 9, 2, 2);  // key 16, above 10-2's 16? no: 2*9+2-4 = 16 = 2*10-4
  st(9).pointsfor = 80;
  record(0, 0, 12);
  // Teams 9, 7 and 4 share the key 16, so their points scored, 80, 50 and 0, put them in this
  // order. Team 0 has key -24, below the 0 of the teams without a record.
  const auto rank = SEAS_rankleague();
  EXPECT_EQ(rank[0], 9);
  EXPECT_EQ(rank[1], 7);
  EXPECT_EQ(rank[2], 4);
  EXPECT_EQ(rank[29], 0);
  // Ranks count from 0, and a team that is not in the league gets 30, one past the last rank.
  EXPECT_EQ(SEAS_leaguerank(4), 2);
  EXPECT_EQ(SEAS_leaguerank(200), 30);
}

// ---- Texts -------------------------------------------------------------------------------

TEST_F(Season, DateAndKickOffTexts) {
  // The kind shifts the day within the week: from SEPT. 6, kind 4 is a day later and kind 5 three
  // days earlier. Week 4 is 28 days on, OCT. 4. Week 20 falls on JAN. 31, 147 days on and not 140,
  // so there is a free week before the championship. Completed franchise seasons move the
  // calendar: after five, kind 4 of week 0 is SEPT. 1 and not SEPT. 7.
  const struct {
    int seasons;  // -1: no franchise
    int week, kind;
    const char* date;
    const char* time;
  } cases[] = {
      {-1, 0, 1, "SEPT. 6", "1:01 PM"},  {-1, 0, 4, "SEPT. 7", "8:20 PM"},  {-1, 0, 5, "SEPT. 3", "12:35 PM"},
      {-1, 4, 1, "OCT. 4", "1:01 PM"},   {-1, 3, 8, "SEPT. 26", "12:35 PM"}, {-1, 20, 1, "JAN. 31", "6:18 PM"},
      {-1, 21, 1, "FEB. 7", "5:00 PM"},  {5, 0, 5, "AUG. 28", "12:35 PM"},   {5, 0, 4, "SEPT. 1", "8:20 PM"},
      {0, 0, 2, "SEPT. 6", "4:15 PM"},   {2, 19, 14, "JAN. 15", "8:20 PM"},  {1, 16, 0, "DEC. 26", "12:35 PM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.seasons) + " " + std::to_string(c.week) + " " + std::to_string(c.kind));
    fresh();
    FRANTEST_use(c.seasons >= 0);
    // The year of a franchise follows from this count, so it has to be set before a date is asked
    // for.
    if (c.seasons >= 0) leaguerec()[3] = static_cast<std::uint8_t>(c.seasons);
    setgame(c.week, 5, 1, 2, 0, 0, 0, c.kind);
    EXPECT_EQ(SEAS_gamedate(c.week, 5), c.date);
    EXPECT_EQ(SEAS_kickofftime(c.week, 5), c.time);
  }
  FRANTEST_use(false);
}

TEST_F(Season, OrderAndQueries) {
  fresh();
  // The order is a ring: after the last team comes the first, and the other way round.
  EXPECT_EQ(SEAS_nextteam(29), 0);
  EXPECT_EQ(SEAS_prevteam(0), 29);
  EXPECT_EQ(SEAS_teamorder(17), 17);
  // 30, one past the last place, says that the team is not in the order.
  EXPECT_EQ(SEAS_teamorder(77), 30);
  EXPECT_EQ(SEAS_displayteam(29), 29);
  EXPECT_EQ(SEAS_displayteam(95), 97);
  // The result is compared as a pointer, so it must be the schedule's own entry and not an equal
  // copy.
  EXPECT_EQ(SEAS_findgame(3, 0), &game(0, 14));
  EXPECT_EQ(SEAS_findgame(3, 2), &game(2, 9));
  EXPECT_EQ(SEAS_findteamgame(9, 0), 9);
  // Weeks run from 0 to 21 and slots from 0 to 14; outside these the lookup gives null.
  EXPECT_EQ(SEAS_game(22, 0), nullptr);
  EXPECT_EQ(SEAS_game(0, 15), nullptr);
  setgame(0, 0, 20, 12, 21, 7, 8);
  setgame(1, 2, 26, 20, 17, 3, 8);
  setgame(2, 3, 10, 28, 0, 0, 0);
  // Team 20 wins 21-7 at home in week 0 and loses 17-3 away in week 1, which makes one win. Team
  // 26's win in week 1 lies outside the range 0 to 0 asked for next.
  EXPECT_EQ(SEAS_teamwins(20, 0, 16), 1);
  EXPECT_EQ(SEAS_teamwins(26, 0, 0), 0);
  SEAS_markweekflags();
  EXPECT_EQ(SEAS_gameflag(0, 1, 0), 1);
  EXPECT_EQ(SEAS_gameflag(1, 0, 4), 0);
}

}  // namespace
