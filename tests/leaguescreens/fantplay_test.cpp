// Fantasy and tournament games around a match: the teams, weather and
// stadium set for the field, and the result recorded when the front end
// comes back (a quit match leaves its game unplayed).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/gamemode.h"
#include "core/random.h"
#include "core/playstate.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/season.h"
#include "league/statstore.h"
#include "leaguescreens/fantplay.h"
#include "leaguescreens/tournplay.h"
#include "tests/league/league_fixture.h"

namespace {

class FantPlay : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    // Team 109 (participant 1's) and team 41 have their weather chances.
    leaguetest::RosterFile f = leaguetest::smallleague();
    Bytes image = f.image();
    for (int team : {109, 41}) {
      image[f.teamat(team) + 98] = 17;  // stadium
      image[f.teamat(team) + 100] = 100;  // wind
      image[f.teamat(team) + 101] = 100;  // rain
      image[f.teamat(team) + 102] = 100;  // snow
    }
    put("rostdata.dat", image);
    ASSERT_EQ(ROSTER_loadnewest(), 1);
  }
  void TearDown() override {
    SYS_scriptrandrange({});
    period = 1;
    FE_gamemode = FEMODE_PLAIN;
    FANT_viewedteam = 0;
    LeagueFilesTest::TearDown();
  }
  static void fantasy() {
    fantasyrec.magic = SEAS_FANTASYMAGIC;
    fantasyrec.count = 4;
    for (int i = 0; i < 4; i++) {
      fantasyrec.teams[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(108 + i);
      fantasyrec.seeding[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    }
    fantasyrec.week = -1;
    FANT_buildbracket();
    FANT_setorder();
  }
  static void scores(int home, int away) {
    matchteams[0].score = static_cast<std::uint16_t>(home);
    matchteams[1].score = static_cast<std::uint16_t>(away);
  }
};

TEST_F(FantPlay, AFantasyGameGetsItsWeatherByWeek) {
  // Week 3 is 1-0 and 3-2 (home first); participant 1 holds team 109.
  const struct {
    int week;
    std::vector<std::uint32_t> draws;
    int weather;
  } rows[] = {
      {2, {99}, WEATHER_WIND},            // no rain draw before week 3
      {2, {100}, WEATHER_FAIR},
      {3, {99}, WEATHER_RAIN},            // rain; wind only drawn when still fair
      {3, {100, 99}, WEATHER_WIND},
      {5, {200, 200}, WEATHER_FAIR},      // no snow draw before week 6
      {6, {99, 99}, WEATHER_SNOW},        // snow replaces rain
      {6, {100, 99}, WEATHER_SNOW},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.week);
    fantasy();
    fantasyrec.week = static_cast<std::int8_t>(r.week);
    // The first game of the week with participant 1 at home.
    int slot = -1;
    for (int s = 0; s < FANT_gamesinweek(r.week); s++)
      if (FANT_bracketgame(r.week, s)->home == 1) slot = s;
    if (slot < 0) {
      *FANT_bracketgame(r.week, 0) = ScheduleGame{1, 0, 0, 0, 0, 1};
      slot = 0;
    }
    ASSERT_GE(slot, 0);
    SYS_scriptrandrange(r.draws);
    ASSERT_TRUE(FANT_startgame(slot));
    EXPECT_EQ(SYS_scriptedleft(), 0u) << "every draw taken, no more";
    EXPECT_EQ(matchweather, r.weather);
    EXPECT_EQ(matchnight, 0);
    EXPECT_EQ(matchstadium, 33);
    EXPECT_EQ(FE_gamemode, FEMODE_FANTASY);
    EXPECT_EQ(gameteams[1], 109);
    EXPECT_EQ(FANT_bracketgame(r.week, slot)->flags, 1);
  }
  EXPECT_FALSE(FANT_startgame(1)) << "the final's week has one game";
}

TEST_F(FantPlay, AResultIsRecordedAndAFullWeekAdvances) {
  fantasy();
  SYS_scriptrandrange({200, 200, 200, 200, 200, 200});
  ASSERT_TRUE(FANT_startgame(0));  // 0-1
  period = PERIOD_ABANDONED;  // the match was quit
  scores(14, 3);
  FANT_resume();
  EXPECT_EQ(FANT_bracketgame(0, 0)->flags, 0) << "a quit match leaves its game unplayed";
  EXPECT_EQ(fantasyrec.standings[0].wins, 0);
  period = 6;  // the match reached its final whistle
  ASSERT_TRUE(FANT_startgame(0));
  FANT_resume();
  EXPECT_EQ(FANT_bracketgame(0, 0)->flags, 8);
  EXPECT_EQ(FANT_bracketgame(0, 0)->homescore, 14);
  EXPECT_EQ(fantasyrec.standings[0].wins, 1);
  EXPECT_EQ(fantasyrec.standings[1].losses, 1);
  EXPECT_EQ(fantasyrec.standings[1].pointsagainst, 14);
  EXPECT_EQ(fantasyrec.week, 0);
  ASSERT_TRUE(FANT_startgame(1));  // 2-3
  scores(10, 10);
  FANT_resume();
  EXPECT_EQ(fantasyrec.standings[2].ties, 1);
  EXPECT_EQ(fantasyrec.standings[3].ties, 1);
  EXPECT_EQ(fantasyrec.week, 1) << "the week's last game ends it";
  FANT_resume();  // nothing in play: nothing changes
  EXPECT_EQ(fantasyrec.week, 1);
}

TEST_F(FantPlay, UsingTheTeamsViewsTheFirstHuman) {
  fantasy();
  fantasyrec.human[2] = 1;
  FANT_useteams();
  EXPECT_EQ(FANT_viewedteam, 110);
  EXPECT_EQ(leagueteams.count, 4);
  EXPECT_EQ(STAT_mode(), 4);
  FANT_reset();
  EXPECT_EQ(leagueteams.count, 30);
  EXPECT_EQ(STAT_mode(), 3);
  fantasyrec.human[2] = 0;
  FANT_useteams();
  EXPECT_EQ(FANT_viewedteam, 108) << "all computer managers: participant 0";
  FANT_reset();
}

TEST_F(FantPlay, ATournamentGameIsPlayedAtTheHomeStadium) {
  tourneyrec.clubs = 8;
  TOURN_init();
  tourneyrec.magic = 0;
  const int before = STAT_mode();
  TOURN_recordresult();
  EXPECT_EQ(STAT_mode(), before) << "no tournament: nothing happens";
  tourneyrec.magic = SEAS_TOURNEYMAGIC;
  const std::uint16_t teams[8] = {40, 41, 42, 43, 44, 45, 46, 47};
  TOURN_setlists(teams);
  const struct {
    std::vector<std::uint32_t> draws;
    int night, weather;
  } rows[] = {
      {{0, 99, 200}, 1, WEATHER_RAIN},
      {{1, 99, 99}, 0, WEATHER_SNOW},
      {{4, 200, 200, 99}, 0, WEATHER_WIND},
      {{3, 200, 200, 200}, 0, WEATHER_FAIR},
  };
  for (const auto& r : rows) {
    SYS_scriptrandrange(r.draws);
    ASSERT_TRUE(TOURN_playgame(0));
    EXPECT_EQ(SYS_scriptedleft(), 0u);
    EXPECT_EQ(matchnight, r.night);
    EXPECT_EQ(matchweather, r.weather);
    EXPECT_EQ(matchstadium, 17);
    EXPECT_EQ(gameteams[0], 40);
    EXPECT_EQ(gameteams[1], 41);
    EXPECT_EQ(FE_gamemode, FEMODE_TOURNAMENT);
  }
  EXPECT_FALSE(TOURN_playgame(4)) << "its sides are not known yet";
  // A quit match: scores 0, unplayed; a played one is final.
  period = PERIOD_ABANDONED;  // the match was quit
  scores(3, 17);
  TOURN_recordresult();
  EXPECT_EQ(tourneyrec.games[0].state, 0);
  EXPECT_EQ(tourneyrec.games[0].visitorscore, 0);
  EXPECT_EQ(STAT_mode(), 2);
  period = 6;  // the match reached its final whistle
  TOURN_recordresult();
  EXPECT_EQ(tourneyrec.games[0].state, 8);
  EXPECT_EQ(tourneyrec.games[0].visitorscore, 17);
  EXPECT_EQ(tourneyrec.games[0].homescore, 3);
  EXPECT_EQ(tourneyrec.current, 1);
  STAT_detach();
}

}  // namespace
