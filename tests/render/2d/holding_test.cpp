// The holding object.
#include "core/seams/frontend_seam.h"
#include "frontend/lobby.h"
#include "core/gamemain.h"
#include "core/playstate.h"
#include "render/images/holding.h"
#include "tests/render/2d/prm_fixture.h"

// Follows the holding object from the lobby message that creates it, through a repeated message
// and a draw, to its removal. The teardown removes the object and resets the layer and play flags,
// which are globals that would carry over into later tests.
class HoldingObject : public PrmTest {
 protected:
  void TearDown() override {
    HOLD_remove();
    modelayer = nullptr;
    playflags = 0;
    PrmTest::TearDown();
  }
};

TEST_F(HoldingObject, AMessageOfType41MakesOneHoldingObjectThatDrawsNothing) {
  modelayer = layer_;
  playflags = 0xFF;
  const std::uint8_t message[] = {41, 0};
  LOBBY_dispatch(nullptr, message, sizeof message, 0);
  ASSERT_NE(holdingobject, nullptr);
  EXPECT_EQ(holdingobject->classid, 14);
  DisplayObject* first = holdingobject;
  LOBBY_dispatch(nullptr, message, sizeof message, 0);
  EXPECT_EQ(holdingobject, first) << "no second holding object";
  EXPECT_EQ(HOLD_isfree(), 0);
  fresh();
  OBJ_draw(holdingobject, table_);
  ASSERT_NE(table_->passes[0].callbacks, nullptr);
  // Drawing only queues a callback, so it is run by hand to show that it adds no packets.
  table_->passes[0].callbacks->routine(table_->passes[0].callbacks->data);
  EXPECT_TRUE(packets().empty());
  HOLD_remove();
  EXPECT_EQ(holdingobject, nullptr);
  EXPECT_EQ(layer_->newest, nullptr);
  // 0xFF without the bit of value 2 is 0xFD; the other bits stay.
  EXPECT_EQ(playflags, 0xFDu) << "the human offense bit of the match's state flags goes";
  EXPECT_EQ(HOLD_isfree(), 1);
}
