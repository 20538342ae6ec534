// The announcer cues: the cue groups' picks and store, and the phrases the
// events become, heard through a recording stand-in for the commentary
// player's list routines.
#include "match/cue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/gamemode.h"
#include "core/random.h"
#include "core/seams/commentary_seam.h"
#include "core/seams/simplay_seam.h"
#include "frontend/femain.h"
#include "league/matchteam.h"
#include "match/weather.h"
#include "sim/fieldplayer.h"
#include "sim/motion.h"
#include "sim/vocab.h"
#include "tests/support/files_fixture.h"
#include "tests/support/netfake.h"

namespace {

using Heard = std::vector<std::string>;

// What the commentary player was asked: "play a b c", "later t a b",
// "next s", "drop" (deferred lists cleared).
Heard heard;
std::string pendingwords;
const CueSpeech recorder = {
    [] { pendingwords.clear(); },
    [](std::int32_t p) { pendingwords += " " + std::to_string(p); },
    [] {},
    [] { heard.push_back("play" + pendingwords); },
    [](std::int32_t t) { heard.push_back("later " + std::to_string(t) + pendingwords); },
    [](std::int32_t p) { heard.push_back("next " + std::to_string(p)); },
    [] { heard.push_back("drop"); },
};

class Cue : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    netfake::install();
    SYS_seedrandom(7);
    CUE_reset();
    CUESEAM_reset();
    CUE_setspeech(&recorder);
    CUE_groupsinit();
    heard.clear();
    pendingwords.clear();
    practicemode = 0;
    matchweather = 0;
    matchnight = 0;
    temperature = 60;
    windstrength = 0;
    SIM_resetplaystate();
    matchteams[0] = MatchTeam{};
    matchteams[1] = MatchTeam{};
    for (auto& t : fieldplayers)
      for (auto& p : t) p = nullptr;
    DEBUG_setsink([this](std::string_view s) { diagnostics_.emplace_back(s); });
  }
  void TearDown() override {
    DEBUG_setsink(nullptr);
    for (auto& t : fieldplayers)
      for (auto& p : t) p = nullptr;
    matchteams[0] = MatchTeam{};
    matchteams[1] = MatchTeam{};
    CUE_groupsexit();
    CUE_setspeech(nullptr);
    CUE_reset();
    CUESEAM_reset();
    SYS_scriptrandrange({});
    practicemode = 0;
    matchweather = 0;
    matchnight = 0;
    playflags = 0;
    netfake::endgame();
    netfake::uninstall();
    FilesTest::TearDown();
  }
  // A field player of team/slot whose roster record has this jersey.
  std::int32_t player(int team, int slot, int jersey) {
    FieldPlayer& p = players_[team * 11 + slot];
    p.team = static_cast<std::uint8_t>(team);
    p.slot = static_cast<std::uint8_t>(slot);
    const int roster = slot + 20;
    matchteams[team].seat[static_cast<std::size_t>(slot)] = static_cast<std::uint16_t>(roster);
    matchteams[team].records[static_cast<std::size_t>(roster)].jersey = static_cast<std::uint8_t>(jersey);
    fieldplayers[team][slot] = &p;
    return team * 256 + slot;
  }
  static Heard take() {
    Heard h = heard;
    heard.clear();
    return h;
  }
  FieldPlayer players_[22] = {};
  std::vector<std::string> diagnostics_;
};

TEST_F(Cue, StoreHoldsOneRowPerGroup) {
  EXPECT_EQ(CUE_groupoffset(0), 0);
  EXPECT_EQ(CUE_groupoffset(1), 4);
  EXPECT_EQ(CUE_groupoffset(6), 5 * 4 + 5);  // five groups of 3, then one of 4
  EXPECT_EQ(CUE_groupoffset(CUE_GROUPS), CUE_STOREBYTES);
  EXPECT_EQ(CUE_groupsize(97), 1);
  EXPECT_EQ(CUE_groupsize(139), 18);
  ASSERT_NE(CUE_store(), nullptr);
  // A pick leaves its index as the row's last pick and raises its flag.
  SYS_scriptrandrange({2});
  EXPECT_EQ(CUE_pick(6), 2);
  const std::uint8_t* row = CUE_store() + CUE_groupoffset(6);
  EXPECT_EQ(row[0], 2);
  EXPECT_EQ(row[1 + 2], 1);
  CUE_groupsexit();
  EXPECT_EQ(CUE_store(), nullptr);
  CUE_groupsinit();
  EXPECT_EQ(CUE_store()[CUE_groupoffset(6) + 3], 0);  // a new store starts clear
}

TEST_F(Cue, PicksNeverRepeatAndCycleThroughTheGroup) {
  struct Case {
    int group, size;
  };
  for (const Case c : {Case{0, 3}, Case{9, 2}, Case{59, 17}}) {
    ASSERT_EQ(CUE_groupsize(c.group), c.size);
    int last = -1;
    std::vector<int> picks;
    for (int k = 0; k < 60; k++) {
      const int i = CUE_pick(c.group);
      ASSERT_GE(i, 0);
      ASSERT_LT(i, c.size);
      EXPECT_NE(i, last) << "group " << c.group << " pick " << k;
      last = i;
      picks.push_back(i);
    }
    // Every member is said before any is said a third time in a window of
    // the group's size less one (all but the last one are used, then the
    // flags clear).
    std::set<int> first(picks.begin(), picks.begin() + (c.size - 1));
    EXPECT_EQ(static_cast<int>(first.size()), c.size - 1) << "group " << c.group;
    if (c.size == 2) {
      for (std::size_t k = 1; k < picks.size(); k++) EXPECT_NE(picks[k], picks[k - 1]);
    }
  }
  // The one group of one member: its only member, without drawing.
  SYS_scriptrandrange({0, 0, 0});
  EXPECT_EQ(CUE_pick(97), 0);
  EXPECT_EQ(CUE_pick(97), 0);
  EXPECT_EQ(SYS_scriptedleft(), 3u);
  EXPECT_EQ(CUE_pick(-1), 0);
  EXPECT_EQ(CUE_pick(CUE_GROUPS), 0);
}

TEST_F(Cue, AfterTwoPicksOfThreeTheThirdIsNotTheLast) {
  // The first pick can never be 0 (the last-pick byte starts at 0); after
  // picks 1 and 2 the flags clear and the third is 0 or 1, not 2.
  SYS_scriptrandrange({0, 1, 2, 2, 0});
  EXPECT_EQ(CUE_pick(0), 1);
  EXPECT_EQ(CUE_pick(0), 2);
  EXPECT_EQ(CUE_pick(0), 0);
}

TEST_F(Cue, DownAndDistanceCalls) {
  struct Case {
    int down, togo;
    std::string said;
  };
  const Case cases[] = {
      {2, 10, "play 791"}, {3, 15, "play 800"}, {4, -1, "play 832"}, {1, 7, "play 833"}, {1, 5, "play 778"},
      {1, 10, "play 777"}, {1, 15, "play 779"}, {1, 20, "play 780"}, {1, -1, "play 776"}, {1, 30, "play 833"},
      {2, 5, "play 786"},  {2, 12, "play 834"}, {2, 20, "play 793"}, {2, 25, "play 794"}, {3, 1, "play 801"},
      {3, 20, "play 799"}, {4, 15, "play 817"}, {4, 3, "play 820"},  {4, 40, "play 828"}, {3, 18, "play 835"},
  };
  for (const Case& c : cases) {
    CUE_dispatch(0, c.down - 1, c.togo, 50);
    EXPECT_EQ(take(), Heard{c.said}) << c.down << " and " << c.togo;
  }
  // And inches: a pick of the down's group.
  SYS_scriptrandrange({1});
  CUE_dispatch(0, 1, 0, 50);
  EXPECT_EQ(take(), Heard{"play 796"});
  CUE_dispatch(0, 4, 5, 50);  // no fifth down
  EXPECT_TRUE(take().empty());
}

TEST_F(Cue, PenaltyNamesTheFoulingPlayerAndSwallowsTheNextReply) {
  offenseteam = 0;
  defenseteam = 1;
  const std::int32_t fouler = player(1, 4, 56);
  SYS_scriptrandrange({1});
  CUE_dispatch(1, 4, fouler);
  EXPECT_EQ(take(), Heard{"play 253 85 27"});  // on defense: a pick of group 7 + 26
  EXPECT_EQ(cueskipnext, 1);
  // The reply remark after it says nothing and clears the byte; the next
  // one speaks again.
  const std::int32_t carrier = player(0, 2, 22);
  CUE_dispatch(2, 29, 2, 48);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(cueskipnext, 0);
  CUE_dispatch(2, 29, 2, 48);
  EXPECT_EQ(take().size() >= 1, true);
  // On offense, or with a change of possession in the play turning the
  // sides, the other side phrase: a pick of group 6 + 175.
  playflags |= PF_POSSCHANGED;
  SYS_scriptrandrange({2});
  CUE_dispatch(1, 4, fouler);
  EXPECT_EQ(take(), Heard{"play 253 85 177"});
  (void)carrier;
}

TEST_F(Cue, OtherPlayerAndTeamEvents) {
  const std::int32_t p = player(0, 1, 12);
  struct Case {
    int kind;
    std::int32_t value, extra;
    std::vector<std::uint32_t> draws;
    Heard said;
  };
  const Case cases[] = {
      {1, p, 0, {}, {"play 268 41"}},
      {16, p, 0, {}, {"play 269 41"}},
      {17, 0, 0, {}, {"play 281"}},
      {20, 0, 0, {}, {"play 16"}},
      {20, 0, 1, {}, {"play 17"}},
      {20, 1, 0, {}, {"play 18"}},
      {20, 1, 1, {}, {"play 19"}},
      {0, p, 0, {10, 80}, {"play 255"}},                     // 30 %: the short call, no follow-up at 80
      {0, p, 0, {40, 10, 1}, {"play 260 41 261", "later 15 1246"}},
      {5, p, 0, {1, 1}, {"play 275 41 27", "later 15 1253"}},
      {23, p, 0, {}, {}},                                    // no row
  };
  for (const Case& c : cases) {
    CUE_groupsinit();
    SYS_scriptrandrange(c.draws);
    CUE_dispatch(1, c.kind, c.value, c.extra);
    EXPECT_EQ(take(), c.said) << "kind " << c.kind;
  }
}

TEST_F(Cue, TimeoutCallsSayWhoAndHowManyAreLeft) {
  offenseteam = 1;
  struct Case {
    int team, left;
    std::vector<std::uint32_t> draws;
    std::string said;
  };
  const Case cases[] = {
      {1, 1, {0}, "play 291 288 283"},
      {0, 2, {1}, "play 291 289 284"},
      {0, 0, {0, 1}, "play 291 287 286"},
      {1, 3, {1}, "play 291 290"},
  };
  for (const Case& c : cases) {
    matchteams[c.team].timeouts = static_cast<std::uint16_t>(c.left);
    SYS_scriptrandrange(c.draws);
    CUE_dispatch(1, 22, c.team);
    EXPECT_EQ(take(), Heard{c.said}) << c.team << " " << c.left;
  }
}

TEST_F(Cue, TouchdownCallsByTeam) {
  offenseteam = 0;
  defenseteam = 1;
  struct Case {
    int id, offscore, defscore;
    Heard said;
  };
  const Case cases[] = {
      {95, 7, 0, {}},
      {126, 7, 0, {}},
      {12, 7, 0, {"play 304"}},
      {0, 7, 0, {"play 292"}},
      {125, 7, 0, {"play 417"}},
      {12, 28, 21, {"play 304", "later 120 1298"}},
      {95, 28, 21, {"later 120 1298"}},
      {12, 21, 28, {"play 304"}},
  };
  for (const Case& c : cases) {
    CUE_groupsinit();
    matchteams[0].score = static_cast<std::uint16_t>(c.offscore);
    matchteams[1].score = static_cast<std::uint16_t>(c.defscore);
    SYS_scriptrandrange({1});
    CUE_dispatch(2, 17, c.id);
    EXPECT_EQ(take(), c.said) << "team " << c.id;
    EXPECT_EQ(cueskipnext, 1);
  }
}

TEST_F(Cue, StatCardPhrasesAndTheExclusionList) {
  struct Case {
    std::int32_t value;
    Heard said;
  };
  for (const Case& c : {Case{37, {}}, Case{36, {"play 1371"}}, Case{0, {}}, Case{22, {}}, Case{497, {}}, Case{498, {}}, Case{40, {}}}) {
    CUE_dispatch(2, 44, c.value);
    const Heard h = take();
    const std::int32_t s = 1335 + c.value;
    const bool excluded = s == 1357 || s == 1372 || s == 1374 || s == 1459 || (s >= 1659 && s <= 1662) ||
                          s == 1755 || s == 1756 || (s >= 1832 && s <= 1834);
    if (c.value == 0 || excluded)
      EXPECT_TRUE(h.empty()) << c.value;
    else
      EXPECT_EQ(h, Heard{"play " + std::to_string(s)}) << c.value;
  }
  // A value beyond the bank is left out with a diagnostic.
  CUE_dispatch(2, 44, 5000);
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(diagnostics_.empty());
}

TEST_F(Cue, WeatherRemarks) {
  struct Case {
    int weather, night, value, temp;
    std::vector<std::uint32_t> draws;
    Heard said;
  };
  const Case cases[] = {
      {1, 0, 2, 50, {1, 1}, {}},  // rain: nothing, whatever is reported
      {1, 0, 0, 90, {1, 1}, {}},
      {0, 1, 0, 90, {1, 1}, {}},  // night: nothing
      {0, 0, 0, 90, {1, 1}, {"later 15 616", "later 15 1307"}},
      {0, 0, 2, 50, {1, 1}, {"later 15 625", "later 15 1317"}},
      {3, 0, 3, 30, {1, 1}, {"later 15 629", "later 15 1323"}},  // warm snow: 628 + a coin
      {3, 0, 3, 10, {1, 1}, {"later 15 629", "later 15 1323"}},  // cold snow: a pick
      {0, 0, 5, 60, {1, 1, 1}, {"later 15 636", "later 15 1330"}},
      {0, 0, 5, 60, {0, 1, 1}, {"later 15 632", "later 15 1327"}},
  };
  for (const Case& c : cases) {
    CUE_groupsinit();
    matchweather = static_cast<std::uint16_t>(c.weather);
    matchnight = static_cast<std::uint16_t>(c.night);
    temperature = static_cast<std::int8_t>(c.temp);
    SYS_scriptrandrange(c.draws);
    CUE_dispatch(2, 42, c.value);
    EXPECT_EQ(take(), c.said) << c.weather << " " << c.value;
  }
}

TEST_F(Cue, QuietMachinesAndNoBankSayNothingAndDrawNothing) {
  const std::int32_t p = player(1, 4, 56);
  auto quiet = [&](const char* why) {
    SYS_scriptrandrange({1, 1, 1});
    CUE_dispatch(1, 4, p);
    CUE_dispatch(2, 7);
    CUE_dispatch(0, 1, 10, 50);
    EXPECT_TRUE(take().empty()) << why;
    EXPECT_EQ(SYS_scriptedleft(), 3u) << why;
    SYS_scriptrandrange({});
  };
  FE_gamemode = FEMODE_PRACTICE;
  quiet("practice");
  FE_gamemode = FEMODE_PLAIN;
  netfake::pretendgame(CUE_QUIETFLAG);
  quiet("client with commentary off");
  netfake::endgame();
  netfake::pretendgame(0x1 | CUE_QUIETFLAG);  // a host still speaks
  CUE_dispatch(2, 7);
  EXPECT_EQ(take().size(), 1u);
  netfake::endgame();
  CUE_groupsexit();
  quiet("no commentary bank");
}

TEST_F(Cue, RemarksThatPickButSayLittle) {
  // A long kick is picked and not said; the group's flags still advance.
  SYS_scriptrandrange({1});
  CUE_dispatch(2, 38, 55);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(CUE_store()[CUE_groupoffset(77) + 1 + 1], 1);
  CUE_dispatch(2, 38, 30);
  EXPECT_TRUE(take().empty());
  SYS_scriptrandrange({2});
  CUE_dispatch(2, 38, 20);
  EXPECT_EQ(take(), Heard{"play 1277"});
  // The first-match remark speaks once per commentary bank.
  SYS_scriptrandrange({1});
  CUE_dispatch(2, 43);
  EXPECT_EQ(take(), Heard{"later 15 639"});
  CUE_dispatch(2, 43);
  EXPECT_TRUE(take().empty());
  CUE_groupsinit();
  CUE_dispatch(2, 43);
  EXPECT_EQ(take().size(), 1u);
}

TEST_F(Cue, PhrasesFromDataOutsideTheBankAreLeftOut) {
  // A name number from the roster's two bytes can reach 65534.
  CUE_dispatch(2, 47, 65534);
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(diagnostics_.empty());
  diagnostics_.clear();
  CUE_dispatch(2, 47, 12);
  EXPECT_EQ(take(), Heard{"play 875"});
  // An unused jersey (255) leaves the number out of the penalty call.
  const std::int32_t p = player(0, 3, 255);
  CUE_dispatch(1, 1, p);
  EXPECT_EQ(take(), Heard{"play 268"});
  EXPECT_FALSE(diagnostics_.empty());
}

TEST_F(Cue, PassResultKeepsTheGainAndRatesTheThrow) {
  const std::int32_t qb = player(0, 0, 7);
  tallypasslength = 20;
  throwquality = 30;
  SYS_scriptrandrange({1, 1, 1});
  CUE_dispatch(2, 2, 400, qb);
  EXPECT_EQ(cuelastgain, 400);
  EXPECT_EQ(cuelastyards, 25);
  EXPECT_EQ(take(), (Heard{"next 1118", "play 462"}));
  throwquality = 10;
  SYS_scriptrandrange({1, 0});
  CUE_dispatch(2, 2, 64, qb);
  EXPECT_EQ(take(), Heard{"play 465"});
  // A tipped pass, or one that changed possession, gets no remark on the
  // throw.
  for (const std::uint32_t flag : {PF_TIPPED, PF_POSSCHANGED}) {
    playflags = flag;
    SYS_scriptrandrange({1, 0});
    CUE_dispatch(2, 2, 64, qb);
    EXPECT_TRUE(take().empty()) << flag;
  }
  playflags = 0;
  tallypasslength = 10;  // a short pass says nothing
  CUE_dispatch(2, 2, 64, qb);
  EXPECT_TRUE(take().empty());
}

TEST_F(Cue, OptionalBlockTest) {
  struct Case {
    std::int32_t first;
    int optional;
  };
  for (const Case c : {Case{291, 0}, Case{292, 1}, Case{2090, 1}, Case{2091, 0}, Case{-1, 0}}) {
    const std::int32_t list[] = {c.first, -1};
    EXPECT_EQ(CUE_optionalsample(list), c.optional) << c.first;
  }
  EXPECT_EQ(CUE_optionalsample(nullptr), 0);
}

}  // namespace
