// The player awards and MVP screens: a week's two players read through a
// stand-in roster (a holder, "none" by 7999, an id past the roster), the
// option row's stepping, the remembered week kept while the screens
// switch and forgotten when the awards screen is left, and the return
// stack left as it was however often the two screens switch.
#include "leaguescreens/awdscreen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/gmem.h"
#include "league/statstore.h"
#include "leaguescreens/port.h"
#include "ui/screen.h"

namespace {

PlayerRecord awdtestrecord{};

const PlayerRecord* awdtestplayer(PlayerId id) {
  awdtestrecord = PlayerRecord{};
  std::snprintf(awdtestrecord.name.data(), awdtestrecord.name.size(), "HOLDER%u", static_cast<unsigned>(id % 100));
  awdtestrecord.jersey = 12;
  awdtestrecord.position = POS_QB;
  awdtestrecord.portrait = 77;
  return &awdtestrecord;
}
std::uint32_t awdtestcount() { return 1500; }
constexpr AwdscrSource kAwdTestSource = {awdtestplayer, awdtestcount};

TEST(AwardsScreenRules, AWeekReadsItsTwoPlayersAndNoneGivesNothing) {
  SeasonRecord s{};
  s.offense.player[4] = 321;
  s.offense.team[4] = 7;
  s.offense.stats[4] = {14, 20, 250, 2, 0};
  s.defense.player[4] = 7999;
  const auto players = AWDSCR_weekplayers(s, 4, kAwdTestSource);
  EXPECT_TRUE(players[0].shown);
  EXPECT_EQ(players[0].name, "HOLDER21");
  EXPECT_EQ(players[0].jersey, "#12");
  EXPECT_EQ(players[0].portrait, 77);
  EXPECT_EQ(players[0].team, 7);
  EXPECT_EQ(players[0].recap[0], "14 OF 20 FOR 250 YARDS");
  EXPECT_EQ(players[0].recap[1], "2 TOUCHDOWNS");
  EXPECT_EQ(players[0].recap[2], " ");
  EXPECT_FALSE(players[1].shown);
  EXPECT_EQ(players[1].portrait, 0);
  EXPECT_EQ(players[1].team, 255) << "no logo";
  for (const std::string& line : players[1].recap) EXPECT_EQ(line, "");

  // Ids that name nobody: 0xFFFF and one past the roster's records.
  for (std::uint16_t id : {std::uint16_t{0xFFFF}, std::uint16_t{1500}, std::uint16_t{0x8000 | 200}}) {
    s.defense.player[4] = id;
    EXPECT_FALSE(AWDSCR_weekplayers(s, 4, kAwdTestSource)[1].shown) << id;
  }
  // A week outside 1-17 has no awards.
  EXPECT_FALSE(AWDSCR_weekplayers(s, 17, kAwdTestSource)[0].shown);
}

TEST(AwardsScreenRules, TheOptionRowWrapsOverTheOfferedOptions) {
  const std::array<std::array<int, 4>, 7> steps{{
      {0, 1, 5, 1}, {4, 1, 5, 0}, {0, -1, 5, 4}, {16, 1, 18, 17}, {17, 1, 18, 0}, {0, -1, 18, 17}, {3, 1, 0, 0},
  }};
  for (const auto& c : steps) EXPECT_EQ(AWDSCR_step(c[0], c[1], c[2]), c[3]) << c[0] << " " << c[1] << " " << c[2];
  EXPECT_STREQ(AWDSCR_optiontext(4), "WEEK 5");
  EXPECT_STREQ(AWDSCR_optiontext(17), "MVP");
  EXPECT_STREQ(AWDSCR_optiontext(18), "");
}

// A portrait file that is open and holds no faces: the slots open and
// never read.
const PortFiles kAwdTestPortraits = {
    [](const char*) -> std::uint16_t { return 3; },
    [](const char*, std::uint32_t) -> std::uint16_t { return 3; },
    [](std::uint16_t h) -> std::uint16_t { return h; },
    [](std::uint16_t, std::uint32_t) -> std::uint32_t { return 0; },
    [](std::uint16_t, std::uint32_t, void*) -> int { return 0; },
    [](int) -> int { return 0; },
    [](std::uint16_t, std::uint32_t) -> int { return 0; },
    [](std::uint16_t, std::uint32_t, const void*) {},
};

class AwardsScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = seasonrec;
    seasonrec = SeasonRecord{};
    PORT_setfiles(&kAwdTestPortraits);
  }
  void TearDown() override {
    if (SCR_manager()) SCR_end();
    PORT_close();
    PORT_setfiles(nullptr);
    seasonrec = saved_;
    STAT_freeplayermap();
  }
  static EventCode send(ScreenDesc& d, EventCode code) { return d.process(nullptr, nullptr, code); }
  SeasonRecord saved_{};
};

TEST_F(AwardsScreenTest, TheWeekIsRememberedAcrossTheMvpAndForgottenOnLeaving) {
  seasonrec.week = 5;
  PLAYERawards.enter(nullptr);
  AwardsScreen& a = RECSCR_awardsscreen();
  EXPECT_EQ(a.count, 5);
  EXPECT_EQ(a.choice, 4) << "opens on the last week played";
  EXPECT_EQ(a.title, "WEEK #5");
  send(PLAYERawards, EV_LEFT);
  send(PLAYERawards, EV_LEFT);
  EXPECT_EQ(a.choice, 2);
  EXPECT_EQ(a.title, "WEEK #3");
  EXPECT_EQ(RECSCR_awardschoice(), 2);
  PLAYERawards.exit(nullptr);
  EXPECT_EQ(RECSCR_awardschoice(), AWARDS_NOCHOICE);

  // From week 20 on "MVP" is offered; choosing it remembers it, and a week
  // chosen on the MVP screen is the one the awards screen opens on.
  seasonrec.week = 21;
  seasonrec.mvp = 7999;
  PLAYERawards.enter(nullptr);
  EXPECT_EQ(RECSCR_awardsscreen().count, 18);
  EXPECT_EQ(RECSCR_awardsscreen().choice, 17);
  send(PLAYERawards, EV_LEFT);
  send(PLAYERawards, EV_RIGHT);
  EXPECT_EQ(RECSCR_awardschoice(), AWARDS_MVP);
  PLAYERawards.exit(nullptr);
  LEAGUEmvp.enter(nullptr);
  EXPECT_EQ(RECSCR_awardschoice(), AWARDS_MVP);
  EXPECT_FALSE(RECSCR_mvpplayer().shown) << "no MVP recorded";
  send(LEAGUEmvp, EV_RIGHT);
  EXPECT_EQ(RECSCR_awardschoice(), 0);
  LEAGUEmvp.exit(nullptr);
  PLAYERawards.enter(nullptr);
  EXPECT_EQ(RECSCR_awardsscreen().choice, 0);
  PLAYERawards.exit(nullptr);
}

// A screen run whose first screen is a stand-in: PLAYER AWARDS pushes onto
// its return stack, and each switch between the two screens must replace
// the shown one rather than push. The manager's switch is played by hand:
// the screen it would go to is entered after the shown one is left.
TEST_F(AwardsScreenTest, SwitchingTenTimesLeavesTheReturnStackAsItWas) {
  ScreenDesc root{[](void*) {}, nullptr, nullptr, nullptr, "root", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};
  HeapDesc heap = gmemheap0;
  GMEM_init(&heap);
  ASSERT_NE(SCR_begin(nullptr, nullptr, &root, 0, 2048, 20), nullptr);
  seasonrec.week = 21;
  seasonrec.mvp = 7999;
  const int before = SCR_stackdepth();
  RECSCR_playerawards();
  ASSERT_EQ(SCR_manager()->next, &LEAGUEmvp) << "from week 20 on the MVP screen opens";
  const int opened = SCR_stackdepth();
  EXPECT_EQ(opened, before + 1);
  ScreenDesc* shown = &LEAGUEmvp;
  shown->enter(nullptr);
  for (int i = 0; i < 10; i++) {
    SCOPED_TRACE(i);
    SCR_manager()->next = nullptr;
    // From the MVP screen RIGHT chooses week 1; from week 1 LEFT wraps to
    // the MVP.
    send(*shown, shown == &LEAGUEmvp ? EV_RIGHT : EV_LEFT);
    ScreenDesc* next = shown == &LEAGUEmvp ? &PLAYERawards : &LEAGUEmvp;
    ASSERT_EQ(SCR_manager()->next, next);
    EXPECT_EQ(SCR_stackdepth(), opened);
    shown->exit(nullptr);
    shown = next;
    shown->enter(nullptr);
    if (shown == &PLAYERawards) {
      EXPECT_EQ(RECSCR_awardsscreen().choice, 0) << "the chosen week";
    }
  }
  EXPECT_EQ(shown, &LEAGUEmvp);
  SCR_manager()->next = nullptr;
  send(*shown, EV_START);
  EXPECT_EQ(SCR_manager()->next, &root) << "back to where PLAYER AWARDS was chosen";
  EXPECT_EQ(SCR_stackdepth(), before);
  shown->exit(nullptr);
  SCR_end();
  GMEM_shutdown();
}

}  // namespace
