// The field objects' animation banks: the choice callbacks scored on
// direction records written into fixture banks byte by byte, the hostile
// lists they refuse, the match's bank cache and the banks each play asks
// for.
#include "match/gsprite.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "core/random.h"
#include "sim/seams/contact_seam.h"
#include "core/seams/matchscene_seam.h"
#include "league/matchteam.h"
#include "match/replay.h"
#include "match/replayplay.h"
#include "render/3d/animbank.h"
#include "sim/ball.h"
#include "sim/fieldplayer.h"
#include "sim/lineup.h"
#include "sim/playeranim.h"
#include "sim/playscript.h"
#include "sim/vocab.h"
#include "tests/render/3d/bank_fixture.h"
#include "tests/support/scriptplay.h"

namespace {

using namespace scene3d;
using Crit = std::array<std::uint8_t, 4>;

// Writes small animation banks, lets the choice routines pick among a key's alternatives, and
// checks the index picked, the bytes copied to the player and the scripted random draws left over.
// list() builds a bank, opens a cache over it and makes a figure; choose() adds the player and the
// wanted values and calls GSPR_choose. A work list points into the loaded bank, so it may be used
// just until the cache is closed, and a case closes its cache before the next. The derived fixture
// opens the match's own cache with GSPR_load and checks which banks its slots hold.
class Gsprite : public Scene3DTest {
 protected:
  // The base class goes first, since the figures are made in its layer. The team is saved because
  // the fatigue test writes its seats and states.
  void SetUp() override {
    Scene3DTest::SetUp();
    reset();
    savedteam = matchteams[0];
  }
  void TearDown() override {
    // The figure and the cache go while the base class's layer still exists; closecache() needs it
    // to destroy the figure.
    closecache();
    reset();
    matchteams[0] = savedteam;
    Scene3DTest::TearDown();
  }
  void reset() {
    // Drops scripted draws that an earlier test left over. Draws that are not scripted then come
    // from the fixed seed, which makes the counting tests repeatable.
    SYS_scriptrandrange({});
    SYS_seedrandom(1234);
    ballcarrier = nullptr;
    ballobject = nullptr;
    RPLY_playreset();
    RPLY_reset();
    CONTACTSEAM_reset();
    down = 1;
    playflags = 0;
    offenseteam = 0;
    lineup = LineupState{};
  }

  // A bank of the family whose key holds one direction record per entry
  // of `alternatives`, bytes 4-7 of each record written from it.
  static Bytes bank(std::uint16_t family, std::uint16_t key, const std::vector<Crit>& alternatives) {
    BankSpec s;
    s.family = family;
    // The key gets one direction per alternative; the zeros are placeholders, and the bytes that
    // matter are written further down.
    s.keys = {{key, std::vector<std::uint16_t>(alternatives.size(), 0)}};
    Bytes b = bankbytes(s);
    AnimBankInfo info;
    std::string why;
    // The check also fills info, which ANIMB_directionlist needs to find the list.
    EXPECT_TRUE(ANIMB_check(b, &info, &why)) << why;
    const std::uint32_t dirs = ANIMB_directionlist(b, info, 0);
    // The list has a 4-byte head and then records of 8 bytes, of which the second half is written.
    // For alternative 1, byte 0, the offset is 4 + 8 + 4 = 16 from the start of the list.
    for (std::size_t d = 0; d < alternatives.size(); d++)
      for (std::size_t j = 0; j < 4; j++) b[dirs + 4 + 8 * d + 4 + j] = alternatives[d][j];
    return b;
  }

  // Opens a cache over one such bank (the match's routine tables) and
  // gives the work list of the key for a figure of the family.
  const AnimWorkList* list(std::uint16_t family, std::uint16_t key, const std::vector<Crit>& alternatives) {
    // Closes what an earlier call opened, so list() can be called again without a figure or cache
    // being left behind.
    closecache();
    putpack("anims.dat", {bank(family, key, alternatives)});
    EXPECT_EQ(ANIM_init(2, 0, nullptr, "anims.dat", 12, gsprfamilies), 1);
    EXPECT_EQ(ANIM_loadbank(0), 0u);
    AnimModelCreate c{0, 0, 0, nullptr, 0};
    // Kept in the fixture so that closecache() can destroy it, even when a test ends early.
    figureobject = OBJ_create(layer, 7, &c);
    ANIM_setfamily(figureobject, family);
    // The list refers to records inside the bank just loaded, so the caller must be done with it
    // before closecache().
    return ANIM_countsequences(figureobject, key);
  }

  // The choice of key `key` (family 0) for the player with the values.
  int choose(std::uint16_t key, const std::vector<Crit>& alternatives, std::vector<std::int16_t> values = {},
             std::uint16_t family = 0) {
    const AnimWorkList* l = list(family, key, alternatives);
    ChoiceSubject s;
    s.player = &player;
    // Values that the caller does not give keep the defaults of ChoiceSubject.
    for (std::size_t j = 0; j < values.size(); j++) s.values[j] = values[j];
    return GSPR_choose(family, key, l, s);
  }
  // Drops the figure and the cache.
  void closecache() {
    // The figure goes before the cache it was made over. A null figure is skipped, so TearDown can
    // call this after a test that has already closed its cache.
    if (figureobject) OBJ_destroy(layer, figureobject);
    figureobject = nullptr;
    ANIM_shutdown();
  }
  Crit bytes() const { return {player.animbytes[0], player.animbytes[1], player.animbytes[2], player.animbytes[3]}; }

  FieldPlayer player;
  DisplayObject* figureobject = nullptr;
  MatchTeam savedteam;
};

// ---- The standard choice -----------------------------------------------------------

TEST_F(Gsprite, TheStandardChoiceScoresTwoPerMatchingValueAndBreaksTiesAtRandom) {
  // In the first row the alternatives score 2, 4 and 2, so the second wins without a draw. With
  // equal scores a draw of 49 takes the later one and 50 keeps the earlier. In the row of three
  // equals, the second wins its draw and is raised above the third, which is then never drawn for:
  // one of two draws is left.
  struct Case {
    const char* what;
    std::vector<std::int16_t> values;
    std::vector<Crit> alternatives;
    std::vector<std::uint32_t> randoms;
    int chosen;
    std::size_t drawsleft;
  } cases[] = {
      {"two matches beat one", {1, 0, -1, -1}, {{0, 0, 0, 0}, {1, 0, 5, 6}, {1, 1, 0, 0}}, {7}, 1, 1},
      {"-1 matches nothing: a tie raised", {-1, -1, -1, -1}, {{255, 255, 255, 255}, {0, 0, 0, 0}}, {49}, 1, 0},
      {"-1 matches nothing: a tie kept", {-1, -1, -1, -1}, {{255, 255, 255, 255}, {0, 0, 0, 0}}, {50}, 0, 0},
      {"a raised tie outscores the rest", {0, 0, 0, 0}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {0, 0}, 1, 1},
      {"all four values", {3, 2, 1, 0}, {{3, 2, 1, 9}, {3, 2, 1, 0}, {3, 2, 9, 0}}, {0}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh player, so the bytes compared below can only come from this choice.
    player = FieldPlayer{};
    SYS_scriptrandrange(c.randoms);
    EXPECT_EQ(choose(24, c.alternatives, c.values), c.chosen);
    EXPECT_EQ(bytes(), c.alternatives[static_cast<std::size_t>(c.chosen)]) << "the chosen bytes are copied";
    EXPECT_EQ(SYS_scriptedleft(), c.drawsleft) << "only ties draw";
    closecache();
  }
}

TEST_F(Gsprite, TwoAllZeroAlternativesSplitEvenlyAndNeverGiveNone) {
  const AnimWorkList* l = list(0, 24, {{0, 0, 0, 0}, {0, 0, 0, 0}});
  ChoiceSubject s;
  int first = 0;
  for (int i = 0; i < 1000; i++) {
    const int r = GSPR_choose(0, 24, l, s);
    ASSERT_TRUE(r == 0 || r == 1) << r;
    first += r == 0;
  }
  // An even split of 1000 has a spread of about 16, so the limits of 80 on either side leave room
  // for chance but not for a lopsided draw.
  EXPECT_GT(first, 420);
  EXPECT_LT(first, 580);
}

TEST_F(Gsprite, SlotTwentyFiveDefaultsTheFirstValueAndCopiesOnlyAChoice) {
  // For slot 25 the missing first value counts as 0, which matches byte 0 of the second
  // alternative and no byte 0 of the first, so it wins without a tie.
  const std::vector<Crit> alternatives = {{1, 0, 0, 0}, {0, 7, 7, 7}};
  EXPECT_EQ(choose(25, alternatives, {-1}), 1) << "-1 counts as 0";
  EXPECT_EQ(bytes(), (Crit{0, 7, 7, 7}));
  closecache();
  // A draw of 99 keeps the first of a tie, so the result 0 shows that slot 26 did not score the
  // second alternative higher.
  SYS_scriptrandrange({99});
  EXPECT_EQ(choose(26, alternatives, {-1}), 0) << "elsewhere -1 matches nothing: a tie, kept";
  closecache();
  // A marker: with an empty list the routine also returns 0, and the untouched 42 is what tells
  // that apart from a real first choice.
  player.animbytes[0] = 42;
  const AnimWorkList* empty = list(0, 25, {});
  ChoiceSubject s;
  s.player = &player;
  EXPECT_EQ(GSPR_choose(0, 25, empty, s), 0);
  EXPECT_EQ(player.animbytes[0], 42) << "nothing chosen, nothing copied";
}

// ---- The situation of the player --------------------------------------------------

TEST_F(Gsprite, SlotZeroPrefersTheAlternativeForTheSideOfTheBallHeIsOn) {
  AnimModelCreate c{0, 0, 0, nullptr, 0};
  DisplayObject* ball = OBJ_create(layer, 7, &c);
  DisplayObject* body = OBJ_create(layer, 7, &c);
  const std::vector<Crit> alternatives = {{0, 1, 0, 0}, {1, 2, 0, 0}};
  // The second alternative is expected where the player's x is larger than the ball's, for either
  // team. Equal x gives the first, and so does having no ball.
  struct Case {
    int team;
    std::int32_t x, ballx;
    bool ball;
    int chosen;
  } cases[] = {
      {0, 10, 5, true, 1}, {1, 10, 5, true, 1}, {0, 5, 10, true, 0}, {1, 5, 5, true, 0}, {0, 10, 5, false, 0},
  };
  for (const Case& k : cases) {
    player = FieldPlayer{};
    player.team = static_cast<std::uint8_t>(k.team);
    player.model = body;
    body->x = k.x * 65536;
    ball->x = k.ballx * 65536;
    // The ball and the body outlive the loop, as closecache() destroys the figure alone; a case
    // without a ball just clears the pointer.
    ballobject = k.ball ? ball : nullptr;
    EXPECT_EQ(choose(0, alternatives, {-1}), k.chosen) << k.team << " " << k.x << " " << k.ballx;
    closecache();
  }
}

TEST_F(Gsprite, SlotFortySevenKnowsTheFocusPlayer) {
  FieldPlayer other;
  // The player is team 0's slot 3 (replay object 3), the other team 1's
  // slot 0 (object 11).
  FieldPlayer* const kept[2] = {fieldplayers[0][3], fieldplayers[1][0]};
  // Both players go into the table because a replay names its target by object number: eleven to a
  // team, so 3 is team 0's slot 3 and 11 is team 1's slot 0.
  fieldplayers[0][3] = &player;
  fieldplayers[1][0] = &other;
  const std::vector<Crit> alternatives = {{0, 0, 0, 0}, {1, 0, 0, 0}};
  constexpr int none = RPLY_PICKNONE, ball = RPLY_PICKBALL;
  // While a replay shows, its target decides, and a target of the ball stands for the carrier.
  // Otherwise the carrier is the focus, and the thrower counts when nobody carries: with the other
  // player carrying, the player who threw is not the focus.
  struct Case {
    const char* what;
    bool replaying;
    int target;  // the replay's target object
    FieldPlayer* carrier;
    FieldPlayer* thrower;
    int chosen;
  } cases[] = {
      {"the replay's focus", true, 3, &other, nullptr, 1},
      {"a replay that follows another", true, 11, &player, nullptr, 0},
      {"a replay that follows the ball: its carrier", true, ball, &player, &other, 1},
      {"a target with no replay showing", false, 3, &other, nullptr, 0},
      {"the carrier", false, none, &player, &other, 1},
      {"another carrier", false, none, &other, &player, 0},
      {"the thrower with nobody carrying", false, none, nullptr, &player, 1},
      {"nobody", false, none, nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    // The flag and the target are set separately, so a row can have a target while no replay
    // shows; that target must then be ignored.
    RPLY_recorder().playing = c.replaying ? 1 : 0;
    RPLY_settarget(c.target);
    ballcarrier = c.carrier;
    ballthrower = c.thrower;
    EXPECT_EQ(choose(47, alternatives, {-1}), c.chosen) << c.what;
    closecache();
  }
  RPLY_recorder().playing = 0;
  // The table must not keep pointing at the local player, which is gone after the test.
  fieldplayers[0][3] = kept[0];
  fieldplayers[1][0] = kept[1];
}

TEST_F(Gsprite, SlotFiftyFourWeighsFatigueLiveBallAndTheOverride) {
  // The player's game state: slot 3 seats roster index 7.
  player.team = 0;
  player.slot = 3;
  matchteams[0].seat[3] = 7;
  // The tested alternative comes second, so a result of 1 means that it outscored the plain one.
  // Byte 6 states a fatigue condition and byte 5 a condition on the ball. With down at -1 or 0 the
  // fatigue counts as 0: a stored 50 still fits byte 6 = 0, and does not fit byte 6 = 3.
  struct Case {
    const char* what;
    Crit test;  // against {0, 9, 9, 4}, which gains nothing but the +10
    int fatigue;
    int downnow;
    bool live;
    std::uint8_t override;
    int chosen;
  } cases[] = {
      {"fresh: byte 6 = 0 below 2", {0, 9, 0, 4}, 1, 1, false, 0, 1},
      {"byte 6 = 0 not at 2", {0, 9, 0, 4}, 2, 1, false, 0, 0},
      {"byte 6 = 1 not below 20", {0, 9, 1, 4}, 19, 1, false, 0, 0},
      {"byte 6 = 1 from 20", {0, 9, 1, 4}, 20, 1, false, 0, 1},
      {"byte 6 = 2 not at 1", {0, 9, 2, 4}, 1, 1, false, 0, 0},
      {"byte 6 = 2 above 1", {0, 9, 2, 4}, 2, 1, false, 0, 1},
      {"byte 6 = 3 not at 33", {0, 9, 3, 4}, 33, 1, false, 0, 0},
      {"byte 6 = 3 above 33", {0, 9, 3, 4}, 34, 1, false, 0, 1},
      {"no down in force: fatigue 0", {0, 9, 0, 4}, 50, -1, false, 0, 1},
      {"a conversion is no down either", {0, 9, 3, 4}, 50, 0, false, 0, 0},
      {"the override takes byte 6 = 0", {0, 9, 0, 4}, 50, 2, false, 1, 1},
      {"the override ignores fatigue", {0, 9, 3, 4}, 50, 2, false, 1, 0},
      {"byte 5 = 0 always", {0, 0, 9, 4}, 0, 1, false, 0, 1},
      {"byte 5 = 1 with a live ball", {0, 1, 9, 4}, 0, 1, true, 0, 1},
      {"byte 5 = 1 not dead", {0, 1, 9, 4}, 0, 1, false, 0, 0},
      {"byte 5 = 2 with a dead ball", {0, 2, 9, 4}, 0, 1, false, 0, 1},
      {"byte 5 = 2 not live", {0, 2, 9, 4}, 0, 1, true, 0, 0},
      {"the focus flag is worth 10", {1, 9, 9, 4}, 0, 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    matchteams[0].state[7].fatigue = static_cast<std::uint8_t>(c.fatigue);
    down = static_cast<std::int16_t>(c.downnow);
    playflags = c.live ? PF_LIVE : 0;
    // This field is read as the override: at 1 the alternative with byte 6 = 0 is taken, even at
    // fatigue 50.
    player.spare = c.override;
    // No draws are needed. Both alternatives end in 4, whose weight is 0, so on equal scores the
    // first stays without a draw.
    SYS_scriptrandrange({});
    EXPECT_EQ(choose(54, {{0, 9, 9, 4}, c.test}), c.chosen) << c.what;
    closecache();
  }
  // The same pair as the last row, where the plain alternative won. Making the player the carrier
  // turns the result round.
  ballcarrier = &player;
  EXPECT_EQ(choose(54, {{0, 9, 9, 4}, {1, 9, 9, 4}}), 1) << "the carrier takes the focus alternative";
}

TEST_F(Gsprite, FatigueTiesAreWonByWeight) {
  // The last byte picks a weight: 0 gives 50, 1 gives 15, 2 gives 30, 3 gives 5 and 4 gives 0. On
  // equal scores a number is drawn below the sum of the two weights, and the later alternative
  // wins if it is below its own weight. Against byte 0, byte 1 therefore wins 15 times in 65.
  struct Case {
    std::uint8_t best, other;
    std::vector<std::uint32_t> randoms;
    int chosen;
    std::size_t drawsleft;
  } cases[] = {
      {0, 1, {14}, 1, 0},  // random(50 + 15) below 15
      {0, 1, {15}, 0, 0},
      {3, 2, {29}, 1, 0},  // random(5 + 30) below 30 wins
      {2, 3, {5}, 0, 0},   // random(30 + 5) = 5 is not below 5
      {0, 4, {0}, 0, 1},   // weight 0 never wins: no draw
  };
  for (const Case& c : cases) {
    SYS_scriptrandrange(c.randoms);
    EXPECT_EQ(choose(54, {{0, 9, 9, c.best}, {0, 9, 9, c.other}}), c.chosen) << int(c.best) << " " << int(c.other);
    EXPECT_EQ(SYS_scriptedleft(), c.drawsleft);
    closecache();
  }
}

TEST_F(Gsprite, SlotTwentySevenScoresKindThenSide) {
  // Scores of 2, 4 and 6 rise from one alternative to the next, so the last is taken without a
  // draw. Scores of 6 and 6 need one, with the same limit as the standard choice: 49 takes the
  // second, 50 keeps the first.
  struct Case {
    std::vector<std::int16_t> values;
    std::vector<Crit> alternatives;
    std::vector<std::uint32_t> randoms;
    int chosen;
  } cases[] = {
      {{2, 1}, {{2, 0, 0, 0}, {0, 1, 0, 0}, {2, 1, 0, 0}}, {}, 2},
      {{0, 5}, {{1, 0, 0, 0}, {1, 2, 0, 0}, {1, 3, 0, 0}}, {}, 2},  // 2, 4, 6
      {{0, 5}, {{1, 3, 0, 0}, {1, 1, 0, 0}}, {49}, 1},             // 6 and 6: a tie raised
      {{0, 5}, {{1, 3, 0, 0}, {1, 1, 0, 0}}, {50}, 0},
      {{-1, -1}, {{255, 0, 0, 0}, {255, 255, 0, 0}}, {}, 1},  // -1 matches no byte: 2 against 6
  };
  for (const Case& c : cases) {
    SYS_scriptrandrange(c.randoms);
    EXPECT_EQ(choose(27, c.alternatives, c.values), c.chosen);
    closecache();
  }
}

// ---- The facing choice -------------------------------------------------------------

TEST_F(Gsprite, TheFacingChoiceTakesTheNearestSectorOfTheKind) {
  // Values 2-4: side v (height), kind k (reach), wanted sector s.
  struct Case {
    const char* what;
    // Sectors lie on a circle of eight, so from 7 both 0 and 6 are one step away. An alternative
    // must fit in kind, and in side too unless the kind is 3, before its sector is compared.
    // Fallbacks widen that test: from side 1, the side 3 alternative at sector 4 is taken although
    // one of side 4 lies right on the wanted sector 0.
    std::int16_t v, k, s;
    std::vector<Crit> alternatives;  // {side, kind, sector, -}
    // For equally near sectors a draw of 59 takes the later alternative and 60 keeps the earlier,
    // unlike the limit of 50 elsewhere.
    std::vector<std::uint32_t> randoms;
    int chosen;
  } cases[] = {
      {"nearest of the kind", 0, 0, 0, {{0, 0, 4, 1}, {0, 0, 1, 2}, {0, 1, 0, 3}}, {}, 1},
      {"kind 3 ignores the side", 5, 3, 2, {{0, 0, 2, 0}, {9, 3, 5, 0}}, {}, 1},
      {"sector 7 between 0 and 6: replaced", 0, 0, 7, {{0, 0, 0, 0}, {0, 0, 6, 0}}, {59}, 1},
      {"sector 7 between 0 and 6: kept", 0, 0, 7, {{0, 0, 0, 0}, {0, 0, 6, 0}}, {60}, 0},
      {"none of the kind", 0, 0, 0, {{0, 1, 0, 0}, {0, 2, 0, 0}}, {}, -1},
      {"kind 1 by side", 3, 1, 0, {{0, 1, 0, 0}, {3, 1, 4, 0}}, {}, 1},
      {"kind 1 falls back to kind 2", 3, 1, 0, {{0, 1, 0, 0}, {3, 2, 4, 0}}, {}, 1},
      {"kind 2 falls back to side 0 first", 1, 2, 0, {{3, 2, 0, 0}, {0, 2, 4, 0}}, {}, 1},
      {"then side 3", 1, 2, 0, {{3, 2, 4, 0}, {4, 2, 0, 0}}, {}, 0},
      {"side 2 has no fallback", 2, 2, 0, {{0, 2, 0, 0}, {3, 2, 0, 0}}, {}, -1},
      {"kind above 3", 0, 4, 0, {{0, 4, 0, 0}}, {}, -1},
      {"kind -1", 0, -1, 0, {{0, 255, 0, 0}}, {}, -1},
      {"a wanted sector of 8 matches nothing", 0, 0, 8, {{0, 0, 7, 0}}, {}, -1},
      {"a wanted sector of -1 matches nothing", 0, 0, -1, {{0, 0, 7, 0}}, {}, -1},
      {"an alternative's sector 8 is not sector 7", 0, 0, 7, {{0, 0, 8, 0}, {0, 0, 5, 0}}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player = FieldPlayer{};
    // A marker that is none of the expected bytes, so a copy made when the result is -1 would
    // show.
    player.animbytes[3] = 99;
    SYS_scriptrandrange(c.randoms);
    // The facing choice works from values 2 to 4. The first two are set to -1 and play no part in
    // the expected results.
    EXPECT_EQ(choose(4, c.alternatives, {-1, -1, c.v, c.k, c.s}), c.chosen);
    if (c.chosen >= 0) EXPECT_EQ(bytes(), c.alternatives[static_cast<std::size_t>(c.chosen)]);
    else EXPECT_EQ(player.animbytes[3], 99) << "nothing copied";
    closecache();
  }
}

TEST_F(Gsprite, AnEqualDistanceKeepsTheFirstFortyPercentOfTheTime) {
  const AnimWorkList* l = list(0, 4, {{0, 0, 0, 0}, {0, 0, 6, 0}});
  ChoiceSubject s;
  s.values[2] = 0;
  s.values[3] = 0;
  s.values[4] = 7;
  int first = 0;
  for (int i = 0; i < 1000; i++) first += GSPR_choose(0, 4, l, s) == 0;
  // 40 percent of 1000 is 400 with a spread of about 15, so 70 on either side is wide for chance,
  // yet an even split of 500 would fail.
  EXPECT_GT(first, 330);
  EXPECT_LT(first, 470);
}

// ---- Hostile lists and the tables -------------------------------------------------------

TEST_F(Gsprite, AListThatDoesNotLieInTheLoadedBanksGivesNoChoice) {
  const AnimWorkList* good = list(0, 24, {{1, 0, 0, 0}, {0, 0, 0, 0}});
  ChoiceSubject s;
  s.player = &player;
  s.values[0] = 0;
  player.animbytes[0] = 77;
  // The tests below alter a copy, so that one thing is wrong at a time and the good list stays
  // intact for the last check.
  AnimWorkList copy = *good;
  copy.count = ANIM_WORKMAX + 1;
  EXPECT_EQ(GSPR_choose(0, 24, &copy, s), -1) << "longer than the work list";
  copy = *good;
  copy.count = 3;
  // The third record repeats a real one, so its pointer lies in the bank and just the count is
  // wrong: three where the bank's list has two.
  copy.records[2] = copy.records[1];
  EXPECT_EQ(GSPR_choose(0, 24, &copy, s), -1) << "more alternatives than the bank's list";
  copy = *good;
  const std::uint8_t elsewhere[8] = {};
  // The count is right again here, and the record is readable memory, but it lies outside the
  // loaded bank.
  copy.records[1] = elsewhere;
  EXPECT_EQ(GSPR_choose(0, 24, &copy, s), -1) << "a record outside the bank";
  EXPECT_TRUE(said("GSPR_choose"));
  EXPECT_EQ(player.animbytes[0], 77) << "nothing copied";
  // The unaltered list still gives a choice: the value 0 matches byte 0 of the second alternative.
  // The refusals above therefore come from the changes and not from the setup.
  EXPECT_EQ(GSPR_choose(0, 24, good, s), 1);
}

TEST_F(Gsprite, TheTablesScoreARequestAndTakeTheFirstWithoutOne) {
  ASSERT_EQ(gsprfamilies[0].count, 63u);
  ASSERT_EQ(gsprfamilies[1].count, 14u);
  // Family 1's keys take the standard choice.
  const AnimWorkList* l = list(1, 13, {{0, 0, 0, 0}, {0, 4, 0, 0}});
  // A single scripted draw, which must still be there afterwards. The two alternatives could tie,
  // so a routine that scored them without a request might use it up.
  SYS_scriptrandrange({0});
  EXPECT_EQ(gsprfamilies[1].routines[13](l, 0), 0) << "no request: the first, no draw";
  EXPECT_EQ(SYS_scriptedleft(), 1u);
  closecache();
  // A player's start hands the request to the key's routine.
  l = list(0, 3, {{0, 0, 0, 0}, {0, 1, 2, 3}});
  // Set after list(), which makes a new figure; closecache() has destroyed the one before.
  player.model = figureobject;
  AnimRequest r;
  r.player = &player;
  r.mirror = 1;
  EXPECT_EQ(PLYR_playanim(&player, 3, &r), 0);
  EXPECT_EQ(bytes(), (Crit{0, 1, 2, 3})) << "mirror 1 chose the record with byte 5 = 1";
}

// ---- The match's cache and the banks of a play --------------------------------------------

class GspriteCache : public Gsprite {
 protected:
  // "sprites.dat" of 65 small banks, entry n holding key n + 100.
  void SetUp() override {
    // The base fixture first, as it sets up what bank() and putpack() work with.
    Gsprite::SetUp();
    std::vector<Bytes> banks;
    // Different keys make the banks distinct, and 65 of them cover the entry numbers that the
    // tests below expect, the highest being 22.
    for (std::uint16_t n = 0; n < 65; n++) banks.push_back(bank(0, static_cast<std::uint16_t>(n + 100), {{0, 0, 0, 0}}));
    putpack("sprites.dat", banks);
    savedclock = gameclock;
    gameclock = 1000;  // later than the fixed slots' last use at the start
  }
  void TearDown() override {
    gameclock = savedclock;
    Gsprite::TearDown();
  }
  std::uint32_t savedclock = 0;
  // Collects the banks in the four fixed slots as a set, because which slot a bank lands in is
  // left open, except for the kicking bank.
  std::set<int> fixedentries() {
    std::set<int> out;
    for (std::uint32_t slot = 0; slot < 4; slot++) {
      std::uint16_t entry = 0, mask = 0;
      if (ANIM_slotinfo(slot, &entry, &mask) && entry != ANIM_NOENTRY) out.insert(entry);
    }
    return out;
  }
};

TEST_F(GspriteCache, TheMatchOpensFourFixedAndTwelveDynamicSlotsWithTenBanks) {
  ASSERT_EQ(GSPR_load(), 1);
  EXPECT_EQ(ANIM_fixedcount(), 4);
  EXPECT_EQ(ANIM_slotcount(), 16);
  // Bit 1 is set in 9 and in none of the other masks, 0x36 being 0x20 + 0x10 + 4 + 2. A bank asked
  // for with mask 1 can therefore go into the first slot alone.
  const std::uint16_t masks[4] = {9, 8, 8, 0x36};
  for (std::uint32_t slot = 0; slot < 4; slot++) EXPECT_EQ(ANIM_slot(slot)->mask, masks[slot]);
  const std::uint16_t loaded[10] = {5, 0, 4, 15, 8, 9, 16, 20, 21, 22};
  // The dynamic slots follow the four fixed ones, so the ten banks fill slots 4 to 13 and slot 14
  // is the first empty one.
  for (std::uint32_t i = 0; i < 10; i++) EXPECT_EQ(ANIM_slot(4 + i)->entry, loaded[i]);
  EXPECT_EQ(ANIM_slot(14)->entry, ANIM_NOENTRY);
  EXPECT_EQ(ANIM_families(), gsprfamilies);
  closecache();
  // With true, two of the banks checked change: slot 8 holds 17 where it held 8, and slot 10 holds
  // 19 where it held 16.
  ASSERT_EQ(GSPR_load(true), 1);
  EXPECT_EQ(ANIM_slot(8)->entry, 17);
  EXPECT_EQ(ANIM_slot(10)->entry, 19);
}

TEST_F(GspriteCache, EachPlayAsksForItsKickingBankAndTwoPlayBanks) {
  struct Case {
    const char* what;
    // Packs two numbers into one: h / 256 is the team whose script holds the command and h % 256
    // the command itself.
    std::vector<int> held;  // team x 256 + command
    int downnow;
    // Picks the pair of play banks: 0 gives 12 and 13, 1 gives 14 and 11.
    std::uint32_t coin;
    // A place kick or a punt brings in bank 6 and a kick-off bank 7. With both in the scripts 6
    // wins, although the kick-off is listed first. A kick-off in the defense's script counts when
    // down is -1, not on a second down.
    std::set<int> fixed;
  } cases[] = {
      {"a plain play, first pair", {}, 1, 0, {12, 13}},
      {"a plain play, second pair", {}, 1, 1, {14, 11}},
      {"the offense place-kicks", {0 * 256 + CMD_PLACEKICK}, 4, 0, {6, 12, 13}},
      {"the defense's scripts punt", {1 * 256 + CMD_PUNT}, 4, 1, {6, 14, 11}},
      {"the offense kicks off", {0 * 256 + CMD_KICKOFF}, -1, 0, {7, 12, 13}},
      {"the defense kicks off at a kick-off", {1 * 256 + CMD_KICKOFF}, -1, 0, {7, 12, 13}},
      {"but not on a down", {1 * 256 + CMD_KICKOFF}, 2, 0, {12, 13}},
      {"a place kick before a kick-off", {0 * 256 + CMD_KICKOFF, 0 * 256 + CMD_PLACEKICK}, -1, 0, {6, 12, 13}},
  };
  for (const Case& c : cases) {
    // The cache is opened anew for a case, so banks left in the fixed slots by the play before
    // cannot pass for this one's.
    ASSERT_EQ(GSPR_load(), 1);
    // Each team's scripts hold the commands of the case (slot 0 runs them).
    std::vector<std::uint8_t> plays[2];
    for (int t = 0; t < 2; t++) {
      std::vector<ScriptedCommand> held;
      for (int h : c.held)
        if (h / 256 == t) held.push_back({0, static_cast<std::uint8_t>(h % 256)});
      plays[t] = TEST_scriptplay(held);
      AI_setplaydata(t, plays[t]);
    }
    down = static_cast<std::int16_t>(c.downnow);
    SYS_scriptrandrange({c.coin});
    GSPR_drawgame();
    EXPECT_EQ(fixedentries(), c.fixed) << c.what;
    // The one scripted draw has been used: a play tosses once for its pair, whether or not it asks
    // for a kicking bank.
    EXPECT_EQ(SYS_scriptedleft(), 0u);
    std::uint16_t entry = 0, mask = 0;
    if (c.fixed.count(6) || c.fixed.count(7)) {
      ANIM_slotinfo(0, &entry, &mask);
      EXPECT_TRUE(entry == 6 || entry == 7) << c.what << ": mask 1 fits only the first slot";
    }
    closecache();
    // The play data is cleared while the vectors holding it still exist; they end with this round
    // of the loop.
    AI_setplaydata(0, {});
    AI_setplaydata(1, {});
  }
  // The last round closed the cache, so GSPR_drawgame must return before its toss and leave this
  // draw unused.
  SYS_scriptrandrange({0});
  GSPR_drawgame();
  EXPECT_EQ(SYS_scriptedleft(), 1u) << "no cache, no draw";
}

}  // namespace
