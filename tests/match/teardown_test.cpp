// The match's teardown: every record that points at a display object lets
// it go before the object pool does, so the next match's start (a saved
// replay loaded from the front end starts one) never writes through a
// pointer into the old pool, whose memory by then holds the new match's
// views and ordering tables.
#include <gtest/gtest.h>

#include "match/game.h"
#include "sim/fieldplayer.h"
#include "sim/officials.h"
#include "tests/sim/sim_fixture.h"

namespace {

class MatchTeardown : public SimTest {
 protected:
  void TearDown() override {
    matchbuilt = 0;
    fieldlayer = nullptr;
    SimTest::TearDown();
  }
};

TEST_F(MatchTeardown, TheOfficialsLetTheirObjectsGoBeforeThePoolDoes) {
  std::vector<std::uint8_t> palette46(64, 0), palette47(512, 0);
  OfficialsDesc desc;
  desc.officialspalette = palette46;
  desc.chainpalette = palette47;
  ASSERT_EQ(FLOW_initofficials(world.playerlayer, desc), 1);
  for (int k = 0; k < 8; k++) {
    ASSERT_NE(extraplayers[k], nullptr) << k;
    ASSERT_NE(extraplayers[k]->model, nullptr) << k;
  }
  matchbuilt = 1;
  fieldlayer = world.fieldlayer;
  GAME_teardown();
  EXPECT_EQ(matchbuilt, 0);
  for (int k = 0; k < 8; k++) EXPECT_EQ(extraplayers[k], nullptr) << "official or chain man " << k;
  // A second start over a fresh pool finds nothing of the old one to let go.
  ASSERT_TRUE(world.start());
  ASSERT_EQ(FLOW_initofficials(world.playerlayer, desc), 1);
  for (int k = 0; k < 4; k++) EXPECT_EQ(extraplayers[k]->model->owner, extraplayers[k]) << k;
}

}  // namespace
