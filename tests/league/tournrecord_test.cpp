// The tournament record: its bytes from the layout's table, the checks of
// a record from a save file, the bracket, the next round from the winners
// and the queries of the other modules.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "league/roster.h"
#include "league/season.h"
#include "league/tournrecord.h"
#include "tests/league/league_fixture.h"

namespace {

using TournBytes = std::vector<std::uint8_t>;

// A sound record of eight at game 4, from the layout table (no league
// code): names "N1".., teams 40 up, round 0 played (visitors won games 0
// and 2, home games 1 and 3), the semi-finals filled.
TournBytes tournimage() {
  // Zero fill matters here: each name is at most three characters ("N16"), so the rest of its
  // eleven bytes stay 0 and terminate it.
  TournBytes b(TOURNEYRECORD_BYTES, 0);
  b[0] = 0xA5;
  b[1] = 0x5A;
  b[2] = 4;
  b[3] = 8;
  for (int i = 0; i < 16; i++) {
    const std::string name = "N" + std::to_string(i + 1);
    // Entries are 12 bytes apart from offset 4, eleven of name and one of team. For i = 9 the text
    // "N10" lands at 4 + 108 = 112 to 114.
    for (std::size_t k = 0; k < name.size(); k++) b[4 + 12 * static_cast<std::size_t>(i) + k] = static_cast<std::uint8_t>(name[k]);
    // The team is the last byte of its entry. Entry 15 puts 55 at 15 + 180 = 195, directly before
    // the first game at 196.
    b[15 + 12 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(40 + i);
  }
  // Columns are visitors, home, visitors' score, home score, state (8 in the played games) and the
  // user-game byte. Game 3 is a 0-0 tie and goes to home, which is why the second semi-final holds
  // 4 and 7.
  const std::uint8_t games[7][6] = {
      {0, 1, 14, 7, 8, 1}, {2, 3, 3, 10, 8, 1}, {4, 5, 21, 20, 8, 1}, {6, 7, 0, 0, 8, 1},
      {0, 3, 0, 0, 0, 1},  {4, 7, 0, 0, 0, 1},  {0xFF, 0xFF, 0, 0, 0, 1},
  };
  // A bracket of eight uses games 0 to 6. The remaining eight slots get an empty 0xFF pair, zero
  // scores and 1 in the last byte, as a new tournament leaves them.
  for (int g = 0; g < 15; g++)
    for (std::size_t k = 0; k < 6; k++)
      b[196 + 6 * static_cast<std::size_t>(g) + k] = g < 7 ? games[g][k] : (k < 2 ? 0xFF : (k == 5 ? 1 : 0));
  // Low byte first: 0x2C + 0x01 * 256 = 44 + 256 = 300.
  b[286] = 0x2C;  // 300 s
  b[287] = 0x01;
  b[288] = 2;
  return b;
}

class TournRecord : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    // The roster must be loaded before any test runs, because checking a record looks up whether
    // its teams exist.
    put("rostdata.dat", leaguetest::smallleague().image());
    ASSERT_EQ(ROSTER_loadnewest(), 1);
  }
  void TearDown() override {
    // The tournament record is a global, so it is reset here to keep one test's bracket out of the
    // next.
    TOURN_resetrecord();
    LeagueFilesTest::TearDown();
  }
  static void load(const TournBytes& b) {
    TOURN_readrecord(std::span<const std::uint8_t, TOURNEYRECORD_BYTES>(b.data(), TOURNEYRECORD_BYTES), tourneyrec);
  }
  // A new tournament of `count`.
  static void fresh(int count) {
    // TOURN_init takes the size of the bracket from this field, so it has to be set first.
    tourneyrec.clubs = static_cast<std::uint8_t>(count);
    TOURN_init();
  }
  // Enters the current game with the given scores.
  static void play(int visitors, int home) { TOURN_enterresult(false, visitors, home); }
};

TEST_F(TournRecord, TheTableBytesReadBackAndWriteIdentically) {
  const TournBytes b = tournimage();
  TourneyRecord r;
  TOURN_readrecord(std::span<const std::uint8_t, TOURNEYRECORD_BYTES>(b.data(), TOURNEYRECORD_BYTES), r);
  EXPECT_EQ(TOURN_checkrecord(r), "");
  // The magic is stored low byte first too: A5 5A reads as 0x5AA5.
  EXPECT_EQ(r.magic, 0x5AA5);
  EXPECT_EQ(r.current, 4);
  EXPECT_EQ(r.clubs, 8);
  EXPECT_STREQ(r.entries[9].name.data(), "N10");
  EXPECT_EQ(r.entries[15].team, 55);
  EXPECT_EQ(r.games[1].visitors, 2);
  EXPECT_EQ(r.games[1].homescore, 10);
  EXPECT_EQ(r.games[6].home, 0xFF);
  EXPECT_EQ(r.quarterlength, 300);
  EXPECT_EQ(r.style, 2);
  // Filled with 0xEE, a value the image does not contain, so a byte that the writer skipped would
  // fail the comparison.
  TournBytes back(TOURNEYRECORD_BYTES, 0xEE);
  TOURN_writerecord(r, std::span<std::uint8_t, TOURNEYRECORD_BYTES>(back.data(), TOURNEYRECORD_BYTES));
  EXPECT_EQ(back, b);
}

TEST_F(TournRecord, TheLayoutIsPlacedByItsMagicWithItsTeamList) {
  TournBytes chunk(SEASONRECORD_BYTES, 0xEE);  // stale bytes behind the layout
  const TournBytes b = tournimage();
  std::copy(b.begin(), b.end(), chunk.begin());
  // Starting from a season makes the load prove that it changes the mode: the record's own magic
  // decides, not what was in memory before.
  seasonrec.magic = SEAS_SEASONMAGIC;
  ASSERT_TRUE(SEAS_loadimage(chunk));
  EXPECT_TRUE(SEAS_intourney());
  EXPECT_FALSE(SEAS_inseason());
  EXPECT_EQ(tournteams[0], 40);
  EXPECT_EQ(tournteams[15], 55);
  const auto image = SEAS_image();
  EXPECT_TRUE(std::equal(b.begin(), b.end(), image.begin()));
  // The 0xEE bytes behind the layout must not survive the load; the image is padded with zeros up
  // to the season record's size.
  EXPECT_TRUE(std::all_of(image.begin() + TOURNEYRECORD_BYTES, image.end(), [](std::uint8_t v) { return v == 0; }));
}

TEST_F(TournRecord, DamagedRecordsAreRefused) {
  // Each row changes one byte and names a piece of the expected message. Examples: offset 220 puts
  // entry 8 into semi-final 4, though eight clubs have entries 0 to 7, and 0x10 at 287 makes the
  // quarter 0x102C = 4140 seconds.
  const struct {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  } cases[] = {
      {"participants", 3, 4},
      {"participants", 3, 17},
      {"current", 2, 7},  // eight have games 0-6
      {"does not exist", 15 + 12 * 2, 200},
      {"game 4", 196 + 6 * 4, 8},
      {"game 14", 196 + 6 * 14 + 1, 3},  // one side of an empty pair
      {"quarter length", 287, 0x10},
      {"game style", 288, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(c.at));
    // A new copy for each row, so that only one byte is wrong at a time and the message can be
    // tied to it.
    TournBytes b = tournimage();
    b[c.at] = c.value;
    TourneyRecord r;
    TOURN_readrecord(std::span<const std::uint8_t, TOURNEYRECORD_BYTES>(b.data(), TOURNEYRECORD_BYTES), r);
    EXPECT_NE(TOURN_checkrecord(r).find(c.what), std::string::npos) << TOURN_checkrecord(r);
    TournBytes chunk(SEASONRECORD_BYTES, 0);
    std::copy(b.begin(), b.end(), chunk.begin());
    // The same damage must also stop the load through the season module, and no tournament may be
    // active afterwards.
    EXPECT_FALSE(SEAS_loadimage(chunk));
    EXPECT_EQ(SEAS_intourney(), 0);
  }
  TournBytes b = tournimage();
  // Overwrites all eleven name bytes of entry 5 (64 to 74), leaving no zero. Its team byte at 75
  // is untouched, so only the name is at fault.
  for (std::size_t k = 0; k < 11; k++) b[4 + 12 * 5 + k] = 'X';
  TourneyRecord r;
  TOURN_readrecord(std::span<const std::uint8_t, TOURNEYRECORD_BYTES>(b.data(), TOURNEYRECORD_BYTES), r);
  EXPECT_NE(TOURN_checkrecord(r).find("not terminated"), std::string::npos);
  // Team bytes of entries past the count are not looked at.
  b = tournimage();
  b[15 + 12 * 12] = 250;
  // The same r still holds the unterminated name; the check passes only if reading replaces it.
  TOURN_readrecord(std::span<const std::uint8_t, TOURNEYRECORD_BYTES>(b.data(), TOURNEYRECORD_BYTES), r);
  EXPECT_EQ(TOURN_checkrecord(r), "");
}

TEST_F(TournRecord, ANewTournamentIsTheSameEveryRun) {
  tourneyrec.games[9].homescore = 33;  // left from an earlier tournament
  tourneyrec.quarterlength = 240;
  fresh(16);
  EXPECT_EQ(tourneyrec.magic, SEAS_TOURNEYMAGIC);
  EXPECT_EQ(tourneyrec.current, 0);
  EXPECT_EQ(tourneyrec.quarterlength, 240) << "the game settings are kept";
  EXPECT_EQ(tourneyrec.games[9].homescore, 0);
  // Round 0 pairs neighbours, entries 2g and 2g + 1, so game 7 is 14 against 15. Game 8 opens
  // round 1 and has no pair until winners exist.
  EXPECT_EQ(tourneyrec.games[7].visitors, 14);
  EXPECT_EQ(tourneyrec.games[7].home, 15);
  EXPECT_EQ(tourneyrec.games[8].visitors, 0xFF);
  EXPECT_EQ(tourneyrec.games[8].usergame, 1);
  EXPECT_EQ(leagueteams.count, 16);
  EXPECT_EQ(tournteams[15], 15);
  EXPECT_EQ(tourneyrec.entries[15].team, 15);
  std::array<std::uint8_t, TOURNEYRECORD_BYTES> one{}, two{};
  TOURN_writerecord(tourneyrec, one);
  // Changes the record between the two runs, so equal images show that the second start cleared
  // it. The kept quarter length is 240 in both.
  tourneyrec.games[3].homescore = 9;
  fresh(16);
  TOURN_writerecord(tourneyrec, two);
  EXPECT_EQ(one, two);
  EXPECT_EQ(TOURN_allplayed(), 0);
}

TEST_F(TournRecord, RoundsFillFromTheWinnersInAnyOrder) {
  fresh(8);
  EXPECT_EQ(TOURN_round(), 0);
  EXPECT_EQ(TOURN_roundfirst(), 0);
  EXPECT_EQ(TOURN_roundlast(), 3);
  // Setting the current game by hand plays the round out of order. Game 2 is entries 4 and 5.
  tourneyrec.current = 2;
  play(20, 10);  // visitors 4 win
  EXPECT_EQ(TOURN_allplayed(), 1);
  EXPECT_EQ(tourneyrec.current, 0) << "the first unplayed game of the round";
  play(7, 7);  // a tie: home 1
  EXPECT_EQ(tourneyrec.current, 1);
  tourneyrec.current = 3;
  // The quit flag discards the 30-0 score, and the current game goes back to 1, the first one
  // still unplayed.
  TOURN_enterresult(true, 30, 0);  // quit: unplayed
  EXPECT_EQ(tourneyrec.games[3].state, 0);
  EXPECT_EQ(tourneyrec.games[3].visitorscore, 0);
  EXPECT_EQ(tourneyrec.current, 1);
  play(0, 3);   // game 1: home 3
  EXPECT_EQ(tourneyrec.current, 3);
  // This completes round 0. The winners 1, 3, 4 and 6 are taken in game order, not in the order
  // played, and become the pairs 1-3 and 4-6.
  play(9, 3);   // game 3: visitors 6
  EXPECT_EQ(tourneyrec.current, 4);
  EXPECT_EQ(TOURN_round(), 1);
  EXPECT_EQ(tourneyrec.games[4].visitors, 1);
  EXPECT_EQ(tourneyrec.games[4].home, 3);
  EXPECT_EQ(tourneyrec.games[5].visitors, 4);
  EXPECT_EQ(tourneyrec.games[5].home, 6);
  // Four games of round 0 and two of round 1 now have pairs.
  EXPECT_EQ(TOURN_shown(), 6);
  play(10, 0);  // 1
  play(0, 10);  // 6
  EXPECT_EQ(tourneyrec.current, 6);
  EXPECT_EQ(tourneyrec.games[6].visitors, 1);
  EXPECT_EQ(tourneyrec.games[6].home, 6);
  EXPECT_EQ(TOURN_roundfirst(), 6);
  EXPECT_EQ(TOURN_roundlast(), 6);
  play(3, 3);
  EXPECT_EQ(TOURN_winner(6), 6);
  EXPECT_EQ(tourneyrec.current, 6) << "after the final the round stays";
  EXPECT_EQ(TOURN_round(), 2);
}

TEST_F(TournRecord, SixteenRunFourRounds) {
  fresh(16);
  for (int g = 0; g < 15; g++) {
    // An assertion, since a wrong current game would make each later result land in the wrong
    // place.
    ASSERT_EQ(tourneyrec.current, g);
    play(1, 0);  // visitors always win
  }
  // Round 0 winners are the even entries; game 14 is the final of 0 and 8.
  EXPECT_EQ(tourneyrec.games[8].visitors, 0);
  EXPECT_EQ(tourneyrec.games[8].home, 2);
  // Visitors are the lower entry each time: 0, 4, 8, 12 win round 1, then 0 and 8 win round 2.
  EXPECT_EQ(tourneyrec.games[14].visitors, 0);
  EXPECT_EQ(tourneyrec.games[14].home, 8);
  EXPECT_EQ(TOURN_round(), 3);
  EXPECT_EQ(TOURN_shown(), 15);
}

TEST_F(TournRecord, TeamTotalsCountFinalGamesOnly) {
  const std::uint16_t teams[8] = {40, 41, 42, 43, 44, 45, 46, 47};
  fresh(8);
  TOURN_setlists(teams);
  EXPECT_EQ(tourneyrec.entries[7].team, 47);
  EXPECT_EQ(leagueteams.teams[7], 47);
  play(14, 7);  // 40 beats 41
  tourneyrec.current = 1;
  play(3, 3);   // 43 wins at home on a tie
  // Game 2 belongs to teams 44 and 45, so the row for 44 must still give 0 points.
  tourneyrec.games[2].visitorscore = 50;  // an unplayed game's score does not count
  // Kinds are 0 wins, 1 losses, 2 points scored and 3 points allowed. Kind 4 and team 99, which is
  // not entered, both give 0.
  const struct {
    int team, kind, total;
  } rows[] = {
      {40, 0, 1}, {40, 1, 0}, {40, 2, 14}, {40, 3, 7}, {41, 0, 0}, {41, 1, 1}, {41, 2, 7},
      {43, 0, 1}, {42, 1, 1}, {42, 2, 3},  {44, 2, 0}, {99, 0, 0}, {40, 4, 0},
  };
  for (const auto& r : rows) EXPECT_EQ(TOURN_teamtotal(r.team, r.kind), r.total) << r.team << " kind " << r.kind;
  EXPECT_EQ(TOURN_entryofteam(42), &tourneyrec.entries[2]);
  EXPECT_EQ(TOURN_entryofteam(48), nullptr);
}

TEST_F(TournRecord, TeamStepsWrapInTheList) {
  // Deliberately unsorted: the steps follow list positions, not team numbers. 20 is last, so the
  // next is 12, while 13 is not in the list and gives 0.
  const std::uint16_t teams[8] = {12, 5, 7, 30, 2, 9, 11, 20};
  fresh(8);
  TOURN_setlists(teams);
  EXPECT_EQ(TOURN_nextteam(12), 5);
  EXPECT_EQ(TOURN_nextteam(20), 12);
  EXPECT_EQ(TOURN_prevteam(12), 20);
  EXPECT_EQ(TOURN_prevteam(5), 12);
  EXPECT_EQ(TOURN_nextteam(13), 0);
  EXPECT_EQ(TOURN_prevteam(13), 0);
}

TEST_F(TournRecord, GamesOutsideTheBracketAreNone) {
  fresh(8);
  EXPECT_EQ(TOURN_game(7), nullptr);
  EXPECT_EQ(TOURN_game(-1), nullptr);
  EXPECT_EQ(TOURN_winner(0), TOURN_NOENTRY) << "not final";
  // With a count that is no bracket size the queries answer 0 or null, and entering a result
  // changes nothing.
  tourneyrec.clubs = 5;  // never created
  EXPECT_EQ(TOURN_round(), 0);
  EXPECT_EQ(TOURN_game(0), nullptr);
  EXPECT_EQ(TOURN_allplayed(), 0);
  TOURN_enterresult(false, 1, 0);  // nothing to enter
  EXPECT_EQ(tourneyrec.games[0].state, 0);
}

}  // namespace
