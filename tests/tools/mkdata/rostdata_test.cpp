// The generated league of the sample data, checked with the game's own
// reader, ratings and depth-chart code.
#include "tools/mkdata/formats/rostdata.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "league/depth.h"
#include "league/jersey.h"
#include "league/ratings.h"
#include "league/rosterfile.h"
#include "tests/league/league_fixture.h"

namespace {

// Generates the sample league image before each test and parses it with the game's own reader, so
// the tests work on decoded records rather than on the generator's tables. They go from
// repeatability through team data and player ratings to whole rosters. The roster test also copies
// one team at a time into the shared matchteams[0] and has the depth-chart code fill its default
// rows from there, so that copy must be complete before fillrow runs.
class GeneratedLeague : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    image = MKROST_image();
    std::string why;
    // A fatal failure here keeps the test body from running, so no test reads a half-parsed set;
    // the reader's reason is printed with it.
    ASSERT_TRUE(ROSTERFILE_parse(image, true, &set, nullptr, &why)) << why;
  }
  std::vector<std::uint8_t> image;
  RosterSet set;
};

// SetUp has already generated one image, so this second call in the same process would show any
// state carried over between calls.
TEST_F(GeneratedLeague, IsTheSameOnEveryRun) { EXPECT_EQ(MKROST_image(), image); }

TEST_F(GeneratedLeague, TeamsAndTheirData) {
  EXPECT_EQ(set.info.date, MKROST_DATE);
  EXPECT_EQ(set.info.playercount, 1628u);
  // The counts fit together: 1500 + 128 = 1628, so the free agents are the last ids, 1500 to 1627.
  EXPECT_EQ(set.info.freeagents, 128u);
  EXPECT_EQ(set.info.firstfreeagent, 1500u);
  ASSERT_EQ(set.teams.size(), 126u);
  EXPECT_EQ(REC_text(set.teams[0].info.shortname), "BEARS");
  const char* fantasy[18] = {"BANDITS", "BLUES",   "BRUINS",  "BULLDOGS", "COLONIALS", "DODGERS",
                             "FLYERS",  "GENERALS", "INDIANS", "KINGS",    "PIRATES",   "RANGERS",
                             "SHARKS",  "STARS",   "TIGERS",  "TITANS",   "WILDCATS",  "YELLOW JACKETS"};
  for (int t = 108; t < 126; t++) EXPECT_EQ(REC_text(set.teams[static_cast<std::size_t>(t)].info.shortname), fantasy[t - 108]);
  // Stadium ids 0-29 and 30-39 name their home teams.
  const int stadiums[40] = {5,  12, 24, 2,  20, 0,  1,  9,  3,   17, 19, 8,  15, 7,  10, 29, 21, 26, 14, 16,
                            22, 11, 28, 23, 6,  13, 27, 4,  18, 25, 95, 48, 42, 106, 30, 58, 105, 10, 80, 53};
  // Counts the first 30 teams by conference and division; 2 x 3 groups of 5 account for all of
  // them.
  int groups[2][3] = {};
  std::set<std::string> names, abbreviations;
  for (int t = 0; t < 126; t++) {
    SCOPED_TRACE(t);
    const TeamInfo& i = set.teams[static_cast<std::size_t>(t)].info;
    EXPECT_TRUE(names.insert(std::string(REC_text(i.shortname))).second);
    EXPECT_TRUE(abbreviations.insert(std::string(REC_text(i.abbreviation))).second);
    EXPECT_FALSE(REC_text(i.fullname).empty());
    EXPECT_FALSE(REC_text(i.city).empty());
    EXPECT_FALSE(REC_text(i.region).empty());
    EXPECT_LE(i.defencea, 44);
    EXPECT_LE(i.defenceb, 44);
    EXPECT_LT(i.windchance, 128);
    EXPECT_LT(i.rainchance, 128);
    EXPECT_LT(i.snowchance, 128);
    EXPECT_GE(i.defencequality, 64);
    EXPECT_GE(i.offencequality, 64);
    EXPECT_GE(i.fourthdown, 32);
    EXPECT_GE(i.runtendency, 64);
    EXPECT_LE(i.runtendency, 200);
    EXPECT_LE(i.defplaybook, 1);
    if (t < 30) {
      EXPECT_EQ(i.offplaybook, t);
      // These two checks are fatal because the values index groups just below.
      ASSERT_LE(i.conference, 1);
      ASSERT_LE(i.division, 2);
      groups[i.conference][i.division]++;
      ASSERT_LT(i.stadium, 30);
      // The table runs from stadium to team, so this is a round trip: stadiums[0] is 5, so team 5
      // must have stadium 0. It also means that no two of these 30 teams share a stadium.
      EXPECT_EQ(stadiums[i.stadium], t);
    } else {
      EXPECT_LT(i.offplaybook, 30);
      ASSERT_LT(i.stadium, 40);
      // Looks for a home among stadiums 30-39: team 95 finds 30, and a team not listed there must
      // use 33, the home of team 106. Entry 37 names team 10, which never gets here because it is
      // below 30.
      int own = -1;
      for (int s = 30; s < 40; s++)
        if (stadiums[s] == t) own = s;
      EXPECT_EQ(i.stadium, own >= 0 ? own : 33);
    }
  }
  for (auto& c : groups)
    for (int n : c) EXPECT_EQ(n, 5);
}

TEST_F(GeneratedLeague, PlayersAndTheirRatings) {
  std::set<std::uint16_t> identities;
  for (std::size_t id = 0; id < set.players.size(); id++) {
    SCOPED_TRACE(id);
    const PlayerRecord& p = set.players[id];
    const int code = REC_code(p);
    int low, high;
    // Fatal because low and high have no value until a band is found.
    ASSERT_TRUE(RATE_band(code, &low, &high));
    const int raw = RATE_rawscore(p);
    EXPECT_GE(raw, low);
    EXPECT_LE(raw, high);
    // With either of the top two bits set, the whole position byte selects a second band, and the
    // same raw score must lie inside both.
    if (p.position & 0xC0) {
      ASSERT_TRUE(RATE_band(p.position, &low, &high));
      EXPECT_GE(raw, low);
      EXPECT_LE(raw, high);
    }
    const int overall = RATE_player(&p, 0, RATE_OVERALL);
    EXPECT_GE(overall, 128);
    EXPECT_LE(overall, 255);
    EXPECT_NE(p.ratings[COL_SAL], 0);
    EXPECT_LE(p.ratings[COL_HND], 1);
    EXPECT_LE(p.ratings[COL_LOOK], 1);
    EXPECT_GE(p.age, 21);
    // Ties this rating to age: at 21 it must be 0, at 25 at most 4.
    EXPECT_LE(p.ratings[COL_YRS], p.age - 21);
    EXPECT_GE(p.contractyears, 1);
    EXPECT_LE(p.careerrow, 19);
    EXPECT_LE(p.potential, 100);
    EXPECT_EQ(ROSTER_codematches(p.typecode, code), 1);
    EXPECT_LT(ROSTER_codeindex(p.typecode), ROSTER_typecount(ROSTER_typebase(code)));
    EXPECT_NE(ROSTER_jerseyallowed(code, p.jersey), 0);
    EXPECT_LT(p.portrait, 1882);
    EXPECT_NE(p.identity, 0);
    EXPECT_LT(p.identity, 0x8000);
    // insert reports false for a value already present, so a repeated identity fails at the second
    // player who has it.
    EXPECT_TRUE(identities.insert(p.identity).second);
    EXPECT_EQ(p.namesamples, 0);
  }
}

// A computer punt flies some 58 yards plus a yard for every 16 points of
// the punter's power from where he kicks, about 15 yards behind the line:
// punters kick for hang, not for a place kicker's distance, so that a
// league's punts average 35-50 yards from the line. Every punter and
// place kicker still rates inside his band.
TEST_F(GeneratedLeague, PuntersKickForHangAndKickersForDistance) {
  int punters = 0, kickers = 0;
  long puntpower = 0, kickpower = 0;
  for (const PlayerRecord& p : set.players) {
    const int code = REC_code(p);
    if (code == POS_P) punters++, puntpower += p.ratings[COL_KPW];
    if (code == POS_K) kickers++, kickpower += p.ratings[COL_KPW];
    if (code == POS_P) {
      EXPECT_GE(p.ratings[COL_KPW], 24);
      EXPECT_LE(p.ratings[COL_KPW], 88);
    }
  }
  // Fatal, since both counts are divisors below. The means are whole-number divisions that drop
  // the fraction: 31 punters totalling 2510 give 80 and still pass the upper limit.
  ASSERT_GT(punters, 30);
  ASSERT_GT(kickers, 30);
  const long puntmean = puntpower / punters, kickmean = kickpower / kickers;
  EXPECT_GE(puntmean, 40);
  EXPECT_LE(puntmean, 80);
  EXPECT_GE(kickmean, 170);
}

// Fills a default row as a build does, noting the phase that found each
// player.
void fillrow(int side, int row, int returner, int* worstphase) {
  DepthChartRow& r = *DEPTH_row(0, side, row);
  std::copy(DEPTH_defaultrow(side, row), DEPTH_defaultrow(side, row) + 11, r.codes.begin());
  r.slots.fill(SLOT_UNSET);
  for (int pass = 0; pass < 2; pass++)
    for (int i = 0; i < 11; i++) {
      const int code = r.codes[static_cast<std::size_t>(i)] & 0x1F;
      // The first pass fills just the slots whose code is the returner's; the second takes those
      // still unset, so the returner is chosen before the other ten or so compete for players.
      if (pass == 0 ? code != returner : r.slots[static_cast<std::size_t>(i)] != SLOT_UNSET) continue;
      int phase = 0;
      // Phase starts at 0 and counts as 9 if it is still 0 afterwards, so such a slot fails the
      // caller's limit of 2 instead of passing as the best result.
      r.slots[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(DEPTH_bestforslot(0, side, row, i, &phase));
      *worstphase = std::max(*worstphase, phase == 0 ? 9 : phase);
    }
}

TEST_F(GeneratedLeague, EveryRosterIsLegal) {
  std::set<PlayerId> league;
  std::set<PlayerId> rostered;
  for (int t = 0; t < 126; t++) {
    SCOPED_TRACE(t);
    const TeamRecord& team = set.teams[static_cast<std::size_t>(t)];
    // Counts players up to the first empty slot; the loop after it then proves that no player sits
    // beyond a gap.
    int n = 0;
    while (n < 55 && team.roster[static_cast<std::size_t>(n)] != PID_EMPTY) n++;
    ASSERT_GE(n, 45);
    for (int s = n; s < 55; s++) EXPECT_EQ(team.roster[static_cast<std::size_t>(s)], PID_EMPTY);  // players first
    std::set<int> jerseys;
    int kick = 0, punt = 0;
    for (int s = 0; s < n; s++) {
      const PlayerId id = team.roster[static_cast<std::size_t>(s)];
      ASSERT_LT(id, 1650);
      rostered.insert(id);
      // Only the first 30 teams must not share players; later teams may reuse them, which is why
      // league and rostered are separate sets.
      if (t < 30) {
        EXPECT_TRUE(league.insert(id).second) << "player " << id << " on two league teams";
      }
      const PlayerRecord& p = set.players[id];
      EXPECT_TRUE(jerseys.insert(p.jersey).second) << "jersey " << int(p.jersey);
      EXPECT_NE(ROSTER_jerseyallowed(REC_code(p), p.jersey), 0);
      // Each test adds 0 or 1, and a player with both bits counts towards both totals.
      kick += (p.position & 0x80) != 0;
      punt += (p.position & 0x40) != 0;
    }
    EXPECT_GE(kick, 2);
    EXPECT_GE(punt, 1);
    // Every default row fills before the key-rating phase.
    matchteams[0].ids = team.roster;
    // Records go into the same slots as their ids. Empty slots get a blank record, since
    // matchteams[0] is reused and would otherwise keep a player of the previous team.
    for (int s = 0; s < 55; s++)
      matchteams[0].records[static_cast<std::size_t>(s)] =
          team.roster[static_cast<std::size_t>(s)] == PID_EMPTY ? PlayerRecord{} : set.players[team.roster[static_cast<std::size_t>(s)]];
    int worst = 0;
    for (int r = 0; r < DEPTH_DEFAULTOFFROWS; r++) fillrow(DEPTH_OFFENSE, r, POS_KR, &worst);
    for (int r = 0; r < DEPTH_DEFAULTDEFROWS; r++) fillrow(DEPTH_DEFENSE, r, POS_PR, &worst);
    EXPECT_LE(worst, 2);
  }
  // The free agents are on no roster.
  for (PlayerId id = 1500; id < 1628; id++) EXPECT_EQ(rostered.count(id), 0u) << id;
  // With no repeats allowed above, 1500 distinct players over 30 teams means an average roster of
  // 50.
  EXPECT_EQ(league.size(), 1500u);
}

}  // namespace
