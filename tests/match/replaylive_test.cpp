// The live players kept around a replay: their looks (the timed effects)
// released while the replay shows and attached again with the frames they
// had left, and their uniforms put on again from the live seats.
#include <gtest/gtest.h>

#include <cstring>

#include "render/3d/playermodel.h"
#include "core/seams/fieldplayer_seam.h"
#include "league/matchteam.h"
#include "match/replay.h"
#include "match/replayplay.h"
#include "sim/fieldplayer.h"
#include "sim/lookat.h"
#include "tests/sim/sim_fixture.h"

namespace {

class ReplayLiveField : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    RPLY_playreset();
    FIELDSEAM_reset();
    kept_[0] = matchteams[0];
    kept_[1] = matchteams[1];
  }
  void TearDown() override {
    RPLY_playreset();
    FIELDSEAM_reset();
    matchteams[0] = kept_[0];
    matchteams[1] = kept_[1];
    SimTest::TearDown();
  }
  MatchTeam kept_[2];
};

TEST_F(ReplayLiveField, LooksAreReleasedForTheReplayAndComeBackWithTheirFramesLeft) {
  FieldPlayer* looker = P(0, 0);
  FieldPlayer* forever = P(1, 2);
  FieldPlayer* none = P(0, 7);
  OBJFX_attach(looker, P(1, 4)->model, 60);
  OBJFX_attach(forever, P(0, 5)->model, LOOK_FOREVER);
  ASSERT_NE(looker->looknode, nullptr);

  RPLY_saveplayers();
  EXPECT_EQ(looker->looknode, nullptr) << "the replay shows no live look";
  EXPECT_EQ(forever->looknode, nullptr);
  EXPECT_EQ(OBJFX_target(looker), nullptr);
  // A second keep (the record exists) leaves the kept looks as they were.
  RPLY_saveplayers();

  RPLY_restoreplayers();
  EXPECT_EQ(OBJFX_target(looker), P(1, 4)->model);
  EXPECT_EQ(looker->lookticks, 60);
  EXPECT_EQ(looker->lookkind, 1) << "a player's model";
  EXPECT_EQ(OBJFX_target(forever), P(0, 5)->model);
  EXPECT_EQ(forever->lookticks, LOOK_FOREVER);
  EXPECT_EQ(none->looknode, nullptr) << "a player without a look gets none";

  // A restore without a keep changes nothing.
  RPLY_restoreplayers();
  EXPECT_EQ(OBJFX_target(looker), P(1, 4)->model);
}

TEST_F(ReplayLiveField, TheLiveSeatsWearTheirUniformsAgain) {
  PlayerRecord& live = matchteams[0].records[12];
  std::strcpy(live.name.data(), "A. Stone");
  live.jersey = 88;
  PlayerRecord& recorded = matchteams[0].records[20];
  std::strcpy(recorded.name.data(), "Brook");
  recorded.jersey = 14;
  matchteams[0].seat[3] = 12;

  RPLY_saveplayers();
  matchteams[0].seat[3] = 20;  // the recorded man stands there while the replay shows
  RPLY_dressteams();
  EXPECT_EQ(MDL_instance(PLYR_get(0, 3)->model)->jersey, 14);
  EXPECT_STREQ(MDL_instance(PLYR_get(0, 3)->model)->name, "Brook");

  RPLY_restoreplayers();
  EXPECT_EQ(matchteams[0].seat[3], 12);
  EXPECT_EQ(MDL_instance(PLYR_get(0, 3)->model)->jersey, 88);
  EXPECT_STREQ(MDL_instance(PLYR_get(0, 3)->model)->name, "Stone") << "the initial is left off";
}

}  // namespace
