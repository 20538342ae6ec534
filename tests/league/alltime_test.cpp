// All-time records: the defaults exactly (byte image from the table), a
// record set by a bound profile's player and announced, an equal value
// kept, nothing without a bound profile or with the profile gone, the
// game leaders and the passer rating; the stadium entries.
#include "league/alltime.h"
#include "league/stadium.h"
#include "match/fieldtext.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/seams/frontend_seam.h"
#include "tests/support/matchoptions.h"
#include "sim/seams/sim_seam.h"
#include "sim/control.h"
#include "frontend/profile.h"
#include "league/stadium.h"
#include "league/stats.h"
#include "tests/league/league_fixture.h"

namespace {

class AllTime : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    STAT_resetrecords();
    block_ = std::make_unique<ProfileBlock>();
    block_->controllers.fill(PROF_NOCONTROLLER);
    PROF_block = block_.get();
    FTXT_resetqueue();
    OPTIONS_reset();
  }
  void TearDown() override {
    PROF_block = nullptr;
    FTXT_resetqueue();
    OPTIONS_reset();
    matchcontrollers[0] = 0xFF;
    LeagueFilesTest::TearDown();
  }
  AllTimeRecords records() {
    AllTimeRecords r{};
    std::array<std::uint8_t, AREC_BYTES> raw{};
    BRAM_readchunk("AREC", raw.data(), settings());
    STAT_readrecords(raw, r);
    return r;
  }
  // A profile named `name` bound to controller c, which plays for team 0.
  void bind(const char* name, int c) {
    const int n = PROF_new();
    PROF_setname(name);
    PROF_setslotid(c, n);
  }
  PlayerRecord& player(int team, int slot, PlayerId id) {
    matchteams[team].ids[static_cast<std::size_t>(slot)] = id;
    PlayerRecord& r = matchteams[team].records[static_cast<std::size_t>(slot)];
    r = PlayerRecord{};
    return r;
  }
  std::unique_ptr<ProfileBlock> block_;
};

TEST_F(AllTime, TheDefaultsExactly) {
  std::array<std::uint8_t, AREC_BYTES> want{};
  const int values[14] = {76, 62, 48, 50, 65, 72, 374, 216, 165, 3, 4, 5, 9, 89};
  const int codes[14] = {0x01DA, 0x0327, 0x00A3, 0x0075, 0x01BE, 0x0436, 0x0265,
                         0x008E, 0x0268, 0x02A9, 0x0272, 0x03CD, 0x01EA, 0x0265};
  const int teams[14] = {10, 17, 3, 2, 9, 22, 13, 3, 13, 14, 13, 20, 10, 13};
  for (std::size_t i = 0; i < 14; i++) {
    std::memcpy(&want[13 * i], "CPU", 3);
    want[182 + 2 * i] = static_cast<std::uint8_t>(values[i]);
    want[183 + 2 * i] = static_cast<std::uint8_t>(values[i] >> 8);
    want[210 + 2 * i] = static_cast<std::uint8_t>(codes[i]);
    want[211 + 2 * i] = static_cast<std::uint8_t>(codes[i] >> 8);
    want[238 + i] = static_cast<std::uint8_t>(teams[i]);
  }
  std::array<std::uint8_t, AREC_BYTES> got{};
  ASSERT_EQ(BRAM_readchunk("AREC", got.data(), settings()), BRAM_FOUND);
  EXPECT_EQ(got, want);
  EXPECT_NE(STAT_loadrecords(), nullptr);
}

TEST_F(AllTime, ARecordOfABoundProfilesPlayer) {
  player(0, 4, 0x8003);  // a created player
  player(0, 5, 77).identity = 0x1234;
  matchteams[0].info.number = 21;
  // No profile bound: nothing changes, whatever the value.
  STAT_checkrecord(0, 99, 0, 5, 0x40);
  EXPECT_EQ(records(), STAT_defaultrecords());
  bind("ZED", 2);
  // Equal to the record: kept.
  STAT_checkrecord(0, 76, 0, 5, 0x42);
  EXPECT_EQ(records(), STAT_defaultrecords());
  EXPECT_EQ(FTXT_queuecount(), 0);
  // Better, by controller 2's player: the profile holds it now.
  STAT_checkrecord(0, 80, 0, 5, 0x42);
  AllTimeRecords r = records();
  EXPECT_EQ(REC_text(r.names[0]), "ZED");
  EXPECT_EQ(r.values[0], 80);
  EXPECT_EQ(r.codes[0], 0x1234);
  EXPECT_EQ(r.teams[0], 21);
  // The record line waits in the field text's queue: match team 0 and
  // record 0, the new value, and what it replaced (the old value and holder).
  ASSERT_EQ(FTXT_queuecount(), 1);
  const FieldTextMessage* m = FTXT_queuedmessage(0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->routine, FieldRoutine::RecordLine);
  EXPECT_EQ(m->a, 0 | 0 << 16);
  EXPECT_EQ(m->b, 80);
  EXPECT_EQ(m->c, 76);
  EXPECT_EQ(m->text, "CPU");
  FTXT_resetqueue();
  EXPECT_EQ(BRAM_ischanged(settings()), 1);
  // A computer side's player and a created player: "CPU", code 0x8000.
  STAT_checkrecord(1, 70, 0, 4, 0x80);
  r = records();
  EXPECT_EQ(REC_text(r.names[1]), "CPU");
  EXPECT_EQ(r.codes[1], 0x8000);
  // A controller whose profile is not loaded sets nothing.
  STAT_checkrecord(2, 60, 0, 5, 0x45);
  EXPECT_EQ(records().values[2], 48);
}

TEST_F(AllTime, GameLeadersSetTheGameRecords) {
  bind("ANN", 0);
  matchcontrollers[0] = 0;
  matchcontrollers[1] = 0xFF;
  controllerteam[0] = 1;
  offenseteam = 0;
  defenseteam = 1;
  player(1, 0, 10);  // the passer of the human team
  player(0, 3, 20);
  player(0, 7, 21);
  auto& pass = matchteams[1].stats[0];
  pass[3] = 20;   // attempts
  pass[4] = 16;   // completions
  pass[5] = 400;  // yards: record 6 (374)
  pass[6] = 4;
  pass[7] = 0;
  matchteams[0].stats[3][19] = 12;  // tackles of a computer player: record 12 (9)
  matchteams[0].stats[7][19] = 12;  // the same: the first found leads
  STAT_gameleaders();
  const AllTimeRecords r = records();
  EXPECT_EQ(r.values[6], 400);
  EXPECT_EQ(REC_text(r.names[6]), "ANN");
  EXPECT_EQ(r.values[12], 12);
  EXPECT_EQ(REC_text(r.names[12]), "CPU");
  EXPECT_EQ(r.values[13], 158) << "the passer rating's whole points";
  EXPECT_EQ(r.values[7], 216) << "no rusher beat the record";
  int value = 0, slot = 0;
  EXPECT_EQ(STAT_gameleader(19, &value, &slot), 0);
  EXPECT_EQ(slot, 3);
  pass[3] = 14;  // fewer than 15 attempts: no passer qualifies
  EXPECT_EQ(STAT_gameleader(STAT_PASSERRATING, &value, &slot), -1);
}

TEST(PasserRating, PartsClampedAndNoAttempts) {
  struct Case {
    int att, comp, yards, td, ints;
    std::uint32_t whole, tenths;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 0},         {30, 20, 250, 2, 1, 100, 6},   {20, 16, 400, 4, 0, 158, 3},
      {10, 0, 0, 0, 5, 0, 0},        {1, 1, 99, 1, 0, 158, 3},      {10, 5, -30, 0, 0, 56, 2},
      {32767, 32767, 32767, 32767, 32767, 79, 1},
  };
  for (const Case& c : cases) {
    const std::uint32_t r = STAT_passerrating(c.att, c.comp, c.yards, c.td, c.ints);
    EXPECT_EQ(r >> 16, c.whole) << c.att << " " << c.comp;
    EXPECT_EQ(r & 0xFFFF, c.tenths) << c.att << " " << c.comp;
  }
}

TEST(Stadiums, HomesVariantsAndScenes) {
  const std::pair<int, int> homes[] = {{0, 5}, {5, 0}, {29, 25}, {45, 0}, {40, 5}, {30, 95}, {33, 106},
                                       {39, 53}, {79, 53}, {120, 0}, {80, 0}, {-1, 0}};
  for (const auto& [id, team] : homes) EXPECT_EQ(STAD_hometeam(id), team) << id;
  matchstadium = 7;
  matchnight = 1;
  matchweather = 3;
  FE_gamemode = 2;
  EXPECT_EQ(STAD_current(), 47);
  matchnight = 0;
  EXPECT_EQ(STAD_current(), 87);
  matchweather = 1;
  EXPECT_EQ(STAD_current(), 7);
  FE_gamemode = 11;
  matchnight = 1;
  EXPECT_EQ(STAD_current(), 7) << "practice takes the stadium as chosen";
  FE_gamemode = 0;
  matchnight = 0;
  matchweather = 0;
  matchstadium = 0;
  STAD_setup(1);
  const std::uint16_t want[7] = {3, 256, 1621, 2986, 192, 160, 256};
  for (int i = 0; i < 7; i++) EXPECT_EQ(stadiumscene[i], want[i]);
  STAD_setup(3);
  EXPECT_EQ(stadiumscene[2], 1621) << "no entry 3: nothing changes";
  for (std::uint16_t& v : stadiumscene) v = 0;
}

}  // namespace
