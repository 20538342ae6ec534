// The network client's frame: the host's snapshots name the players its
// controllers drive, and the client's frame moves the controller markers
// and the edge pointers after them, as the host's field layer routines do
// on the host.
#include <gtest/gtest.h>

#include <cstring>

#include "core/appstate.h"
#include "match/fieldframe.h"
#include "match/game.h"
#include "match/label.h"
#include "match/pointer.h"
#include "match/replaynet.h"
#include "render/objects.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/overlay.h"
#include "sim/vocab.h"
#include "tests/sim/sim_fixture.h"

namespace {

class ClientFrame : public SimTest {
 protected:
  void SetUp() override {
    // The match's display classes of labels and pointers, for the overlay.
    // The object pool keeps the configuration it was started with, so the
    // rows stay installed until the end of the test.
    kept = ingameconfig;
    LABEL_installclass(&ingameconfig);
    POINTER_installclass(&ingameconfig);
    SimTest::SetUp();
    offenseteam = 0;
    defenseteam = 1;
    down = 1;
    period = 1;
    appstatus = APP_RUNNING;
    matchcontrollers[0] = 3;
    matchcontrollers[1] = 5;
    matchcontrollers[2] = 0xFF;
    controllerteam[3] = 0;
    controllerteam[5] = 1;
    UCTL_initicons();
    UCTL_colourmarkers();
    UCTL_openoverlay(world.fieldlayer, PACK_NONE);
    UCTL_showplayermarkers();
  }
  void TearDown() override {
    UCTL_overlayshutdown();
    UCTL_hideplayermarkers();
    std::memset(matchcontrollers, 0xFF, sizeof matchcontrollers);
    std::memset(controllerteam, 0, sizeof controllerteam);
    for (FieldPlayer*& p : controlledplayers) p = nullptr;
    appmode = AppMode{};
    SimTest::TearDown();
    ingameconfig = kept;
  }
  DisplayConfig kept{};
  // A snapshot whose controllers 0 and 1 drive objects a and b (FF_NOBODY
  // none).
  static NetSnapshot snapshot(std::uint8_t a, std::uint8_t b) {
    NetSnapshot s;
    s.header.controlled.fill(FF_NOBODY);
    s.header.controlled[0] = a;
    s.header.controlled[1] = b;
    return s;
  }
  static bool visible(const DisplayObject* o) { return o && (o->flags & OBJF_VISIBLE) != 0; }
};

TEST_F(ClientFrame, MarkersAndPointersFollowThePlayersTheHostsControllersDrive) {
  FieldPlayer* mine = P(0, 4);
  FieldPlayer* theirs = P(1, 7);
  ASSERT_TRUE(mine && mine->model && theirs && theirs->model);
  RPLY_setmarkers(snapshot(4, 11 + 7));
  EXPECT_EQ(controlledplayers[3], mine) << "controller 0 of the list is slot 3";
  EXPECT_EQ(controlledplayers[5], theirs);

  GAME_clientframe();
  EXPECT_TRUE(markers[0].shown);
  EXPECT_EQ(markerplayer[0], 4);
  EXPECT_EQ(markers[0].x, mine->model->x);
  EXPECT_EQ(markers[0].y, mine->model->y);
  EXPECT_TRUE(markers[1].shown);
  EXPECT_EQ(markerplayer[1], 11 + 7);
  const EdgePointerState* pointer = GFX_pointerstate(UCTL_pointerobject(0));
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(pointer->followed, mine->model);
  EXPECT_EQ(*pointer->source, 1);
  EXPECT_TRUE(visible(UCTL_pointerobject(0)));
  EXPECT_EQ(pointer->red, controllercolours[0][0]) << "in the controller's colour";
  EXPECT_TRUE(visible(UCTL_pointerobject(1)));
  EXPECT_FALSE(visible(UCTL_pointerobject(2))) << "no third controller";

  // The player moves: the next frame's marker is under him again.
  mine->model->x += 100 << 16;
  mine->model->y -= 30 << 16;
  GAME_clientframe();
  EXPECT_EQ(markers[0].x, mine->model->x);
  EXPECT_EQ(markers[0].y, mine->model->y);

  // The host's controller 0 lets go: his marker and pointer go.
  RPLY_setmarkers(snapshot(FF_NOBODY, 11 + 7));
  EXPECT_EQ(controlledplayers[3], nullptr);
  GAME_clientframe();
  EXPECT_FALSE(markers[0].shown);
  EXPECT_EQ(markerplayer[0], 255);
  EXPECT_FALSE(visible(UCTL_pointerobject(0)));
  EXPECT_TRUE(markers[1].shown);
}

}  // namespace
