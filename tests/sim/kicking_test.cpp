// The kicking game's computations: distances and sides of kick-offs, place
// kicks and punts from the meter or the ratings, and the return lanes
// mirrored after a kick.
#include "sim/kicking.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/random.h"
#include "sim/ai.h"
#include "sim/fieldplayer.h"
#include "sim/playai.h"
#include "sim/playlog.h"
#include "sim/vocab.h"

namespace {

// Each test feeds the kick functions known power, ratings and positions and compares the returned
// distance, side and kind with worked numbers. Most tests first queue the exact random draws the
// next call will use, so the order of draws is part of what they pin down; the kick-off from -400
// runs on real seeds instead. The lane and event tests check shared state: player queues reached
// through fieldplayers, playai.kickstate and the play log. The fixture clears the draws, the kick
// state and the player pointers after each test.
class Kicking : public ::testing::Test {
 protected:
  void TearDown() override {
    SYS_scriptrandrange({});
    playai.kickstate = 0;
    // The lane test stores addresses of its local players here, so they must be dropped before
    // another test can follow them.
    for (int s = 0; s < 22; s++) fieldplayers[1][s] = nullptr;
  }
};

TEST_F(Kicking, HumanKickoffDistanceFromPowerAndKickPower) {
  struct {
    // The top bit of power is a mark and not size: 0x8000 | 100 gives only 1467, while 0x7FFF
    // gives 325415 at the same kick power. Zero power still yields the base of 336.
    int power, kpw, distance;
  } cases[] = {
      {0, 0, 336}, {1000, 160, 9373}, {0x8000 | 100, 255, 1467}, {200, 64, 1928}, {0x7FFF, 255, 325415},
  };
  for (auto c : cases) EXPECT_EQ(KICK_humankickoffdistance(c.power, c.kpw), c.distance) << c.power << " " << c.kpw;
  // The side: random((24 - KAC / 16) x 16) + aim x 2 - half the range.
  SYS_scriptrandrange({100});
  const KickResult k = KICK_humankickoff(10, 0, 0, 64);  // range 320
  // The range is (24 - 64 / 16) x 16 = 320, so the draw of 100 and the aim of 10 give -40.
  EXPECT_EQ(k.side, 100 + 20 - 160);
}

TEST_F(Kicking, ComputerKickoffFromMinus400IsAlwaysStraight) {
  // Real seeds are used because the claim is about whatever is drawn: distance 756 to 935 and side
  // within 262 either way. The seed is printed so that a failure can be repeated.
  for (std::uint32_t seed = 1; seed <= 300; seed++) {
    SYS_seedrandom(seed);
    const KickResult k = KICK_cpukickoff(180, 120, -400, false);
    ASSERT_EQ(k.kind, 0) << seed;
    ASSERT_GE(k.distance, 180 + 576);
    ASSERT_LT(k.distance, 2 * 180 + 576);
    ASSERT_LE(std::abs(k.side), 382 - 120);
  }
}

TEST_F(Kicking, ComputerKickoffCornerShortAndSafety) {
  struct {
    const char* name;
    std::int32_t line;
    bool safety;
    // Straight rows give 576 + 100 + 10 = 686 with the spread draw 20 as the side. The bracketed
    // draw is there only in the rows with g 97, which therefore hold six values and not five.
    std::vector<std::uint32_t> draws;  // distance, spread, corner coin, g, [short], sign coin
    KickResult expect;
  } cases[] = {
      {"beyond midfield: toward the corner", 100, false, {10, 20, 1, 50, 0}, {518, 324, 1}},
      {"beyond midfield, g above 96, short", 100, false, {10, 20, 1, 97, 250, 1}, {514, 122, 2}},
      {"a short kick the accuracy refuses goes straight", 100, false, {10, 20, 1, 97, 50, 1}, {686, 20, 0}},
      {"own half: g 45-51 corner", -200, false, {10, 20, 0, 45, 1}, {563, -235, 1}},
      {"own half: g 44 straight", -200, false, {10, 20, 0, 44, 0}, {686, -20, 0}},
      {"a safety kick is straight", 100, true, {10, 20, 1, 50, 1}, {686, 20, 0}},
  };
  for (const auto& c : cases) {
    SYS_scriptrandrange(c.draws);
    const KickResult k = KICK_cpukickoff(100, 100, c.line, c.safety);
    EXPECT_EQ(k.distance, c.expect.distance) << c.name;
    EXPECT_EQ(k.side, c.expect.side) << c.name;
    EXPECT_EQ(k.kind, c.expect.kind) << c.name;
    // An empty script proves that the branch took exactly its own draws; a skipped one would not
    // show in the result alone.
    EXPECT_EQ(SYS_scriptedleft(), 0u) << c.name;
  }
}

TEST_F(Kicking, PlaceKickAimedAtTheBackOfTheEndZoneAgainstTheWind) {
  // distance 200 x 2 + 100 + 320; KAC 160 < 200 triples the spread 114;
  // the jitter draw sits at the middle.
  struct {
    std::uint16_t direction;
    bool reversed;
    std::int32_t ballx;
    std::int32_t side;
  } cases[] = {
      {3072, false, 0, 3},     // wind toward -x: aimed 3 units right
      {1024, false, 0, -2},    // toward +x
      {3072, true, 0, -2},     // the reversed view turns the wind
      {0, false, 40, -40},     // along the field: no push, aimed back to x 0
  };
  for (auto c : cases) {
    // The last draw, 171, is half the tripled spread of 342, so the jitter cancels and the side
    // shows only the wind and the ball's offset.
    SYS_scriptrandrange({100, 200, 171});
    const KickResult k = KICK_cpuplacekick(200, 160, c.ballx, 600, c.direction, 20, c.reversed);
    EXPECT_EQ(k.distance, 820);
    EXPECT_EQ(k.side, c.side) << c.direction << " " << c.reversed;
  }
  SYS_scriptrandrange({10, 20});
  const KickResult h = KICK_humanplacekick(4, 0x8000 | 100, 128, 95);
  EXPECT_EQ(h.distance, 100 * 13 * 128 / 256 - 10 + 352);
  // The distance is 650 - 10 + 352 = 992, so d is 80 x 62 / 48 = 103 and the side 20 + 4 - 51 =
  // -27.
  const int d = (160 / 2) * (h.distance / 16) / 48;
  EXPECT_EQ(h.side, 20 + 4 - d / 2);
}

TEST_F(Kicking, PlaceKickFliesItsDistanceTowardTheAim) {
  // The octagonal length is the longer part plus half the shorter, 400 + 20 = 420. Then 40 x 800 /
  // 420 gives 76 and 400 x 800 / 420 gives 761, both cut toward zero, which keeps the two sides
  // symmetric. The last row has length 0, which cannot be divided by.
  struct {
    std::int32_t side, along, distance;
    std::int32_t x, y;
  } cases[] = {
      {0, 240, 808, 0, 808},      // straight: the whole distance along the field
      {40, 400, 800, 76, 761},    // the aim's slant kept (octagonal length 420)
      {-40, 400, 800, -76, 761},  // to the other side
      {0, 0, 700, 0, 700},        // no aim at all: straight
  };
  for (auto c : cases) {
    const KickResult k = KICK_placekickaim(c.side, c.along, c.distance);
    EXPECT_EQ(k.side, c.x) << c.side << " " << c.along;
    EXPECT_EQ(k.distance, c.y) << c.side << " " << c.along;
  }
}

TEST_F(Kicking, PuntOffsets) {
  // Punt distances are negative, unlike those of the other kicks, and the side is one and a half
  // times the aim: 10 gives 15.
  SYS_scriptrandrange({5});
  KickResult k = KICK_humanpunt(10, 10, 100);
  EXPECT_EQ(k.distance, -224 - 5);
  EXPECT_EQ(k.kind, 1) << "a weak punt keeps a low flight";
  EXPECT_EQ(k.side, 15);
  SYS_scriptrandrange({5});
  k = KICK_humanpunt(-10, 30, 100);
  EXPECT_EQ(k.distance, -440 - 5 - 48 - 100);
  EXPECT_EQ(k.kind, 0);
  EXPECT_EQ(k.side, -15);
  // The same two draws serve all three computer punts, so the differences come from the first
  // argument: 255 and 1 give fixed, opposite sides, while 0 takes the side from the draw, 50 - 66
  // = -16.
  SYS_scriptrandrange({7, 50});
  k = KICK_cpupunt(255, 100);
  EXPECT_EQ(k.distance, 7 - 192);
  EXPECT_EQ(k.side, -170);
  SYS_scriptrandrange({7, 50});
  k = KICK_cpupunt(1, 100);
  EXPECT_EQ(k.side, 170);
  SYS_scriptrandrange({7, 50});
  k = KICK_cpupunt(0, 100);
  EXPECT_EQ(k.distance, 7 - 100 - 928);
  EXPECT_EQ(k.side, 50 - 66);
}

TEST_F(Kicking, MirroredReturnLanes) {
  FieldPlayer p[3];
  p[0].queue[0] = {CMD_LANE, 10, 32, 0};
  p[1].queue[0] = {CMD_WAIT, 1, 0, 0};
  // The lane stands behind a wait here, so the exchange has to search the queue and not just take
  // its head.
  p[1].queue[1] = {CMD_LANE, 20, 40, 10};
  p[2].queue[0] = {CMD_LANE, 5, 0, 0};
  for (int i = 0; i < 3; i++) fieldplayers[1][i] = &p[i];
  EXPECT_EQ(KICK_mirrorlanes(1, 0x6000, -5, true), 2) << "a free kick landing left keeps its lanes";
  EXPECT_EQ(p[0].queue[0], (AiCommand{CMD_LANE, 10, 32, 0}));
  EXPECT_EQ(KICK_mirrorlanes(1, 0x2000, 100, true), 2) << "not a kicking formation";
  // Players 0 and 1 trade whole lane commands, and each heading becomes 128 less itself, 40
  // turning into 88. A second exchange would restore the start, so the refused calls come first.
  // The result is 1 when mirrored and 2 when kept.
  EXPECT_EQ(KICK_mirrorlanes(1, 0x6000, 100, true), 1);
  EXPECT_EQ(playai.kickstate, 1);
  EXPECT_EQ(p[0].queue[0], (AiCommand{CMD_LANE, 20, 88, 10}));
  EXPECT_EQ(p[1].queue[1], (AiCommand{CMD_LANE, 10, 96, 0})) << "lane 32 becomes 96";
  // The heading stays 0 because 128 - 0 wraps to 0.
  EXPECT_EQ(p[2].queue[0], (AiCommand{CMD_LANE, 5, 0, 0})) << "no partner: only turned";
  EXPECT_EQ(KICK_mirrorlanes(1, 0x6000, 0, false), 1) << "other kicks mirror below x 1";
}

TEST_F(Kicking, EachKickPostsItsSettledKind) {
  EXPECT_EQ(KICK_eventkind(CMD_KICKOFF), EVK_KICKOFFKICKED);
  EXPECT_EQ(KICK_eventkind(CMD_PUNT), EVK_PUNTKICKED);
  EXPECT_EQ(KICK_eventkind(CMD_PLACEKICK), EVK_PLACEKICK);
  EXPECT_EQ(KICK_eventkind(CMD_HOLDER), 0);
  EVT_reset();
  FieldPlayer kicker;
  kicker.team = 1;
  kicker.slot = 9;
  struct {
    int behaviour;
    std::uint8_t kind;
  } cases[] = {{CMD_KICKOFF, EVK_KICKOFFKICKED}, {CMD_PLACEKICK, EVK_PLACEKICK}, {CMD_PUNT, EVK_PUNTKICKED}};
  for (auto c : cases) {
    const int before = EVT_count();
    EXPECT_EQ(KICK_postkick(c.behaviour, &kicker, 12 << 16, -400 << 16), c.kind);
    ASSERT_EQ(EVT_count(), before + 1);
    // Events are appended, so the count taken before the kick is the new event's index.
    const PlayLogEvent* e = EVT_get(before);
    EXPECT_EQ(e->kind, c.kind);
    // The player is packed as team x 256 + slot, and the position, passed in with 16 fraction
    // bits, is logged in whole units.
    EXPECT_EQ(e->player, 256 + 9);
    EXPECT_EQ(e->x, 12);
    EXPECT_EQ(e->y, -400);
  }
  // A behaviour that is no kick returns 0 and must leave the log at the three events posted above.
  EXPECT_EQ(KICK_postkick(CMD_LANE, &kicker, 0, 0), 0);
  EXPECT_EQ(EVT_count(), 3);
  EVT_reset();
}

}  // namespace
