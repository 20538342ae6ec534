// The fantasy season record: its bytes from the layout's table, the checks
// of a record from a save file, the week tables, building the schedule,
// ending weeks with the knock-out seeding and the standings queries.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/debug.h"
#include "league/fantrecord.h"
#include "league/season.h"
#include "league/statstore.h"

namespace {

using FantBytes = std::vector<std::uint8_t>;

void fantput16(FantBytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A sound record of `count` participants, written from the layout table
// (no league code): names "P1".., participant 0 human, teams 108 up,
// seeding 0 up, one played game in bracket record 0, a standings row for
// participant 1 and the game settings.
FantBytes fantimage(int count = 4) {
  FantBytes b(FANTASYRECORD_BYTES, 0);
  fantput16(b, 0, 0xA5A5);
  b[2] = static_cast<std::uint8_t>(count);
  b[3] = 2;  // week
  for (int i = 0; i < 16; i++) {
    const std::string name = "P" + std::to_string(i + 1);
    for (std::size_t k = 0; k < name.size(); k++) b[4 + 12 * static_cast<std::size_t>(i) + k] = static_cast<std::uint8_t>(name[k]);
  }
  b[196] = 1;
  b[212] = 48;  // draft rounds
  for (int i = 0; i < 16; i++) fantput16(b, 213 + 2 * static_cast<std::size_t>(i), i < count ? static_cast<std::uint16_t>(108 + i) : 0xFFFF);
  b[261] = 1;
  b[277 + 1] = 2;  // participant 1 drafts with style 2
  for (int g = 0; g < 87; g++) {
    b[293 + 6 * static_cast<std::size_t>(g)] = 0xFF;
    b[294 + 6 * static_cast<std::size_t>(g)] = 0xFF;
  }
  const std::uint8_t game0[6] = {0, 1, 21, 14, 8, 1};
  for (std::size_t k = 0; k < 6; k++) b[293 + k] = game0[k];
  b[815 + 13] = 1;                 // participant 1: one win
  fantput16(b, 815 + 13 + 9, 21);  // points for
  fantput16(b, 815 + 13 + 11, 14);
  for (int i = 0; i < 16; i++) fantput16(b, 1023 + 2 * static_cast<std::size_t>(i), static_cast<std::uint16_t>(i % count));
  fantput16(b, 1055, 300);
  b[1057] = 1;
  return b;
}

class FantRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    SEAS_reset();
    statmode = 4;
    DEBUG_setsink([this](std::string_view t) { diagnostics.emplace_back(t); });
  }
  void TearDown() override {
    DEBUG_setsink(nullptr);
    statmode = 3;
    SEAS_reset();
  }
  // A new league of `count` with its schedule built.
  static void league(int count, std::initializer_list<int> humans = {}) {
    FANT_resetrecord();
    fantasyrec.magic = SEAS_FANTASYMAGIC;
    fantasyrec.count = static_cast<std::uint8_t>(count);
    for (int i = 0; i < count; i++) {
      fantasyrec.teams[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(108 + i);
      fantasyrec.seeding[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    }
    for (int h : humans) fantasyrec.human[static_cast<std::size_t>(h)] = 1;
    fantasyrec.week = -1;
    FANT_buildbracket();
  }
  // The games of a week as "home-visitors" texts.
  static std::vector<std::string> week(int w) {
    std::vector<std::string> out;
    for (int s = 0; s < FANT_gamesinweek(w); s++) {
      const ScheduleGame* g = FANT_bracketgame(w, s);
      out.push_back(std::to_string(g->home) + "-" + std::to_string(g->away));
    }
    return out;
  }
  // Every game of the current week final with the home side winning by
  // the given margins (0: a tie), standings counted.
  static void playweek(const std::vector<int>& margins, bool standings = true) {
    for (int s = 0; s < FANT_gamesinweek(fantasyrec.week); s++) {
      const int m = s < static_cast<int>(margins.size()) ? margins[static_cast<std::size_t>(s)] : 7;
      FANT_scoregame(*FANT_bracketgame(fantasyrec.week, s), 20 + (m > 0 ? m : 0), 20 + (m < 0 ? -m : 0), standings);
    }
  }
  static void wins(int participant, int n) {
    fantasyrec.standings[static_cast<std::size_t>(participant)].wins = static_cast<std::int8_t>(n);
  }
  std::vector<std::string> diagnostics;
};

TEST_F(FantRecord, TheTableBytesReadBackAndWriteIdentically) {
  const FantBytes b = fantimage();
  FantasySeasonRecord r;
  FANT_readrecord(std::span<const std::uint8_t, FANTASYRECORD_BYTES>(b.data(), FANTASYRECORD_BYTES), r);
  EXPECT_EQ(FANT_checkrecord(r), "");
  EXPECT_EQ(r.magic, 0xA5A5);
  EXPECT_EQ(r.count, 4);
  EXPECT_EQ(r.week, 2);
  EXPECT_STREQ(r.names[3].data(), "P4");
  EXPECT_EQ(r.human[0], 1);
  EXPECT_EQ(r.draftround, 48);
  EXPECT_EQ(r.teams[3], 111);
  EXPECT_EQ(r.teams[4], 0xFFFF);
  EXPECT_EQ(r.minimums[0], 1);
  EXPECT_EQ(r.draftstyle[1], 2);
  EXPECT_EQ(r.bracket[0].homescore, 21);
  EXPECT_EQ(r.bracket[0].flags, 8);
  EXPECT_EQ(r.bracket[1].home, 0xFF);
  EXPECT_EQ(r.standings[1].wins, 1);
  EXPECT_EQ(r.standings[1].pointsagainst, 14);
  EXPECT_EQ(r.seeding[5], 1);
  EXPECT_EQ(r.quarterlength, 300);
  EXPECT_EQ(r.style, 1);
  FantBytes back(FANTASYRECORD_BYTES, 0xEE);
  FANT_writerecord(r, std::span<std::uint8_t, FANTASYRECORD_BYTES>(back.data(), FANTASYRECORD_BYTES));
  EXPECT_EQ(back, b);
}

TEST_F(FantRecord, DamagedRecordsAreRefused) {
  const struct {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  } cases[] = {
      {"magic", 0, 0x00},
      {"participants", 2, 5},
      {"participants", 2, 0},
      {"week", 3, 7},  // the final of four is week 6
      {"week", 3, 0xFE},
      {"human flag", 196 + 3, 2},
      {"team", 213, 107},
      {"team", 213 + 2 * 3 + 1, 0x01},  // 111 + 256
      {"draft style", 277 + 15, 3},
      {"seeding", 1023 + 2 * 3, 4},
      {"bracket game", 293 + 6 * 5, 4},
      {"bracket game", 293 + 6 * 86 + 1, 0},  // one side of an empty pair
      {"quarter length", 1056, 0x10},
      {"game style", 1057, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(c.at));
    FantBytes b = fantimage();
    b[c.at] = c.value;
    FantasySeasonRecord r;
    FANT_readrecord(std::span<const std::uint8_t, FANTASYRECORD_BYTES>(b.data(), FANTASYRECORD_BYTES), r);
    EXPECT_NE(FANT_checkrecord(r).find(c.what), std::string::npos) << FANT_checkrecord(r);
    // Through the season chunk: refused, and nothing of it is placed.
    FantBytes chunk(SEASONRECORD_BYTES, 0);
    std::copy(b.begin(), b.end(), chunk.begin());
    if (c.at < 2) continue;  // without the magic it is no fantasy layout
    EXPECT_FALSE(SEAS_loadimage(chunk));
    EXPECT_EQ(SEAS_infantasy(), 0);
  }
  // A name filling its whole field.
  {
    FantBytes b = fantimage();
    for (std::size_t k = 0; k < 12; k++) b[4 + 12 * 7 + k] = 'X';
    FantasySeasonRecord r;
    FANT_readrecord(std::span<const std::uint8_t, FANTASYRECORD_BYTES>(b.data(), FANTASYRECORD_BYTES), r);
    EXPECT_NE(FANT_checkrecord(r).find("not terminated"), std::string::npos);
  }
  // Teams of participants past the count, and an unchosen team, are not
  // looked at.
  FantBytes b = fantimage();
  fantput16(b, 213 + 2 * 9, 7);
  fantput16(b, 213 + 2 * 1, 0xFFFF);
  FantBytes chunk(SEASONRECORD_BYTES, 0);
  std::copy(b.begin(), b.end(), chunk.begin());
  EXPECT_TRUE(SEAS_loadimage(chunk));
  EXPECT_EQ(SEAS_infantasy(), 1);
}

TEST_F(FantRecord, EightParticipantsGetTheWeekTable) {
  league(8, {2});
  const std::vector<std::vector<std::string>> want = {
      {"0-1", "2-3", "4-5", "6-7"}, {"0-2", "1-3", "4-6", "5-7"}, {"0-3", "1-2", "4-7", "5-6"},
      {"1-0", "3-2", "5-4", "7-6"}, {"2-0", "3-1", "6-4", "7-5"}, {"3-0", "2-1", "7-4", "6-5"},
  };
  for (int w = 0; w < 6; w++) EXPECT_EQ(week(w), want[static_cast<std::size_t>(w)]) << "week " << w;
  EXPECT_EQ(week(6), (std::vector<std::string>{"255-255", "255-255"}));
  EXPECT_EQ(fantasyrec.week, 0);
  // A game with the human participant is a user game.
  EXPECT_EQ(FANT_bracketgame(0, 1)->usergame, 1);
  EXPECT_EQ(FANT_bracketgame(0, 0)->usergame, 0);
}

TEST_F(FantRecord, FourParticipantsUseThirteenRecords) {
  league(4);
  const std::vector<std::vector<std::string>> want = {{"0-1", "2-3"}, {"0-2", "1-3"}, {"0-3", "1-2"},
                                                      {"1-0", "3-2"}, {"2-0", "3-1"}, {"3-0", "2-1"}};
  for (int w = 0; w < 6; w++) EXPECT_EQ(week(w), want[static_cast<std::size_t>(w)]) << "week " << w;
  for (int i = 12; i < FANT_BRACKETGAMES; i++) {
    EXPECT_EQ(fantasyrec.bracket[static_cast<std::size_t>(i)].home, 0xFF) << i;
    EXPECT_EQ(fantasyrec.bracket[static_cast<std::size_t>(i)].away, 0xFF) << i;
  }
  // No week has room for another game of 0 and 1.
  EXPECT_EQ(FANT_placegame(0, 1), 7);  // only the final's week is open
  EXPECT_EQ(FANT_placegame(1, 0), 0);
}

TEST_F(FantRecord, SixteenParticipantsAddThePairedGroups) {
  league(16);
  EXPECT_EQ(week(0), (std::vector<std::string>{"0-1", "2-3", "4-5", "6-7", "8-9", "10-11", "12-13", "14-15"}));
  EXPECT_EQ(week(5), (std::vector<std::string>{"3-0", "2-1", "7-4", "6-5", "11-8", "10-9", "15-12", "14-13"}));
  EXPECT_EQ(week(6), (std::vector<std::string>{"4-0", "5-1", "6-2", "7-3", "12-8", "13-9", "14-10", "15-11"}));
  EXPECT_EQ(week(7), (std::vector<std::string>{"5-0", "4-1", "7-2", "6-3", "13-8", "12-9", "15-10", "14-11"}));
  EXPECT_EQ(week(8), (std::vector<std::string>{"6-0", "7-1", "4-2", "5-3", "14-8", "15-9", "12-10", "13-11"}));
  EXPECT_EQ(week(9), (std::vector<std::string>{"7-0", "6-1", "5-2", "4-3", "15-8", "14-9", "13-10", "12-11"}));
  EXPECT_EQ(FANT_gamesinweek(10), 4);
  EXPECT_EQ(FANT_gamesinweek(12), 1);
  EXPECT_EQ(FANT_gamesinweek(13), 0);
}

TEST_F(FantRecord, BuildingAgainEndsTheWeekInstead) {
  league(4);
  const auto before = fantasyrec.bracket;
  FANT_buildbracket();
  EXPECT_EQ(fantasyrec.week, 1);
  EXPECT_EQ(fantasyrec.bracket, before);
}

TEST_F(FantRecord, FourMeetInAFinalOfTheTwoBest) {
  league(4);
  for (int w = 0; w < 6; w++) {
    playweek({});
    FANT_buildbracket();
  }
  ASSERT_EQ(fantasyrec.week, 6);
  // Home sides won every game: each team won its three home games.
  fantasyrec.standings = {};
  wins(0, 2), wins(1, 5), wins(2, 1), wins(3, 4);
  fantasyrec.week = 5;
  fantasyrec.bracket[12] = ScheduleGame{};
  FANT_buildbracket();
  EXPECT_EQ(week(6), std::vector<std::string>{"1-3"});
  // The final's end changes nothing.
  playweek({-3});
  const auto bracket = fantasyrec.bracket;
  FANT_buildbracket();
  EXPECT_EQ(fantasyrec.week, 6);
  EXPECT_EQ(fantasyrec.bracket, bracket);
}

TEST_F(FantRecord, EightSeedEachGroupsTopTwoThenTheWinners) {
  league(8);
  for (int w = 0; w < 6; w++) {
    playweek({});
    if (w < 5) FANT_buildbracket();
  }
  fantasyrec.standings = {};
  const int order[8] = {3, 5, 9, 1, 2, 8, 4, 6};  // group 1: 2 then 1; group 2: 5 then 7
  for (int p = 0; p < 8; p++) wins(p, order[p]);
  FANT_buildbracket();
  ASSERT_EQ(fantasyrec.week, 6);
  EXPECT_EQ(week(6), (std::vector<std::string>{"2-1", "5-7"}));
  // Semi-finals: a tie goes to the visitors (1), the home side 5 wins.
  FANT_scoregame(*FANT_bracketgame(6, 0), 17, 17, false);
  FANT_scoregame(*FANT_bracketgame(6, 1), 24, 10, false);
  wins(5, 0);  // the final's home side is the better placed
  FANT_buildbracket();
  EXPECT_EQ(week(7), std::vector<std::string>{"1-5"});
}

TEST_F(FantRecord, SixteenPlayQuarterFinalsOfEachGroupsTopTwo) {
  league(16);
  fantasyrec.week = 9;
  for (int p = 0; p < 16; p++) wins(p, (p * 7) % 16);  // distinct
  for (int s = 0; s < 8; s++) FANT_bracketgame(9, s)->flags = 8;
  FANT_buildbracket();
  ASSERT_EQ(fantasyrec.week, 10);
  // Group tops by wins: g1 {0:0,1:7,2:14,3:5} -> 2,1; g2 {4:12,5:3,6:10,7:1} -> 4,6;
  // g3 {8:8,9:15,10:6,11:13} -> 9,11; g4 {12:4,13:11,14:2,15:9} -> 13,15.
  EXPECT_EQ(week(10), (std::vector<std::string>{"2-1", "4-6", "9-11", "13-15"}));
  // Winners in slot order: 1 (visitors win), 4, 11 (tie to the visitors), 13.
  const int scores[4][2] = {{3, 10}, {10, 3}, {7, 7}, {21, 0}};
  for (int s = 0; s < 4; s++) FANT_scoregame(*FANT_bracketgame(10, s), scores[s][0], scores[s][1], false);
  FANT_buildbracket();
  EXPECT_EQ(week(11), (std::vector<std::string>{"4-1", "11-13"}));
  FANT_scoregame(*FANT_bracketgame(11, 0), 0, 3, false);
  FANT_scoregame(*FANT_bracketgame(11, 1), 30, 3, false);
  FANT_buildbracket();
  EXPECT_EQ(week(12), std::vector<std::string>{"11-1"});
}

TEST_F(FantRecord, RecordsCountRegularWeeksOnlyInTheFantasyMode) {
  league(4);
  for (int w = 0; w < 7; w++) {
    fantasyrec.week = static_cast<std::int8_t>(w);
    for (int s = 0; s < FANT_gamesinweek(w); s++) {
      ScheduleGame* g = FANT_bracketgame(w, s);
      if (w == 6) *g = ScheduleGame{0, 1, 0, 0, 0, 0};
      FANT_scoregame(*g, g->home == 0 ? 10 : 3, g->home == 0 ? 3 : (g->away == 0 ? 10 : 3), false);
    }
  }
  // Participant 0 won every game it played: 6 regular ones and the final.
  EXPECT_EQ(FANT_wins(0, 99), 6);
  EXPECT_EQ(FANT_wins(0, 3), 3);
  statmode = 1;
  EXPECT_EQ(FANT_wins(0, 99), 7);
  EXPECT_EQ(FANT_weekcount(), -1);
  statmode = 4;
  EXPECT_EQ(FANT_weekcount(), 6);
  // Games among 1, 2 and 3 end level: ties.
  EXPECT_EQ(FANT_ties(1, 6), 4);
  EXPECT_EQ(FANT_losses(1, 6), 2);
}

TEST_F(FantRecord, TeamSlotsAndTheLeagueList) {
  league(4);
  EXPECT_EQ(FANT_teamslot(110), 2);
  EXPECT_EQ(FANT_teamslot(120), 255);
  FANT_setorder();
  EXPECT_EQ(leagueteams.count, 4);
  EXPECT_EQ(leagueteams.teams[3], 111);
  EXPECT_EQ(leagueteams.teams[4], 255);
  EXPECT_EQ(leagueteams.teams[29], 255);
  EXPECT_EQ(FANT_orderslot(111), 3);
  EXPECT_EQ(FANT_orderslot(125), 255);
  FANT_allteams();
  EXPECT_EQ(leagueteams.count, 30);
  EXPECT_EQ(leagueteams.teams[29], 29);
  EXPECT_EQ(FANT_orderslot(111), 255);
  EXPECT_STREQ(FANT_teamname(125), "YELLOW JACKETS");
  EXPECT_STREQ(FANT_shortteamname(125), "JACKETS");
  EXPECT_STREQ(FANT_shortteamname(108), "BANDITS");
  EXPECT_STREQ(FANT_teamname(107), "");
}

TEST_F(FantRecord, GamesOutsideTheWeekTablesAreNone) {
  league(8);
  diagnostics.clear();
  const std::pair<int, int> cases[] = {{8, 0}, {-1, 0}, {6, 2}, {7, 1}, {0, 4}, {0, -1}};
  for (const auto& [w, s] : cases) EXPECT_EQ(FANT_bracketgame(w, s), nullptr) << w << "," << s;
  EXPECT_EQ(diagnostics.size(), std::size(cases));
  EXPECT_NE(FANT_bracketgame(7, 0), nullptr);
  fantasyrec.count = 5;  // never created: no weeks at all
  EXPECT_EQ(FANT_gamesinweek(0), -1);
  EXPECT_EQ(FANT_bracketgame(0, 0), nullptr);
  EXPECT_EQ(FANT_placegame(0, 1), 0);
  EXPECT_EQ(FANT_teamslot(108), 255);
}

}  // namespace
