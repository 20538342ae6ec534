// The injury cart: its sequence from the walk-off to the release, the
// pause menu's save and restore, and no cart in a network match.
#include "sim/injurycart.h"

#include <gtest/gtest.h>

#include "core/gameclock.h"
#include "net/netgame.h"
#include "sim/playeranim.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/cue_heard.h"
#include "tests/support/netfake.h"

namespace {

using Calls = std::vector<std::string>;

// Walks from the newest object back through prev and counts those with classid 8. A null layer
// counts as 0.
int cartobjects(DisplayLayer* layer) {
  int n = 0;
  for (DisplayObject* o = layer ? layer->newest : nullptr; o; o = o->prev) n += o->classid == 8;
  return n;
}
// True only when both bits of 0x5 are clear; a model with just one of them set counts as visible.
// show() sets both, so hidden() is false right after it.
bool hidden(const FieldPlayer* p) { return (p->model->flags & 0x5) == 0; }
void show(FieldPlayer* p) { p->model->flags |= 0x5; }

class InjuryCart : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    p = P(0, 3);
    SimWorld::place(p, 0, 100);
    // Comes after the base SetUp, which the scene's player layer depends on.
    FLOW_setcartscene(world.playerlayer, 0xFFFF, CART_MODELENTRY);
    frameticks = 2;
  }
  void TearDown() override {
    FLOW_endcart();
    frameticks = 1;
    SimTest::TearDown();
  }
  // One frame: the cart's routine through its object, or called directly
  // when there is none.
  void frame() {
    // Asked anew each frame, because the object can come or go while a test runs.
    if (FLOW_cartobject())
      OBJ_runcallbacks(world.fieldlayer);
    else
      FLOW_carttick(nullptr);
  }
  // Goes through FLOW_cartposition, so it also works when no object exists. The result is 16.16
  // fixed point: 512 << 16 is 512 whole units.
  std::int32_t cartx() {
    std::int32_t xyz[3];
    FLOW_cartposition(xyz);
    return xyz[0];
  }
  FieldPlayer* p = nullptr;
};

// The return value alone doesn't tell whether a cart started: it is 0 in a network match, but 1
// locally even for kinds that leave cartstate at 8. Only kind 1 moves it to 0.
TEST_F(InjuryCart, ANetworkMatchHasNoCart) {
  netfake::pretendgame(NETP_HOST, true);
  EXPECT_EQ(FLOW_startinjurycart(1, p), 0);
  EXPECT_EQ(cartstate, 8);
  EXPECT_EQ(FLOW_injuredplayer(), nullptr);
  EXPECT_EQ(FLOW_cartobject(), nullptr);
  EXPECT_EQ(cartobjects(world.playerlayer), 0);
  netfake::endgame();
  // Locally only kind 1 calls the cart.
  for (int kind : {0, 2, 5}) {
    EXPECT_EQ(FLOW_startinjurycart(kind, p), 1);
    EXPECT_EQ(cartstate, 8);
  }
  EXPECT_EQ(FLOW_startinjurycart(1, p), 1);
  EXPECT_EQ(cartstate, 0);
  EXPECT_EQ(cartobjects(world.playerlayer), 1);
  EXPECT_EQ(FLOW_cartobject()->flags & DF_SHOWN, 0u) << "not visible yet";
}

TEST_F(InjuryCart, TheCartWaitsInStateOneForTheEndOfPlayAndTheInjuryLine) {
  CAM_register(&matchcamera);  // the match camera in a slot sees the focus
  ASSERT_EQ(FLOW_startinjurycart(1, p), 1);
  frame();
  EXPECT_EQ(cartstate, 1);
  struct Case {
    bool live, marked;
    int state;
  };
  // Listens through all four cases, so the count of three below also shows that nothing was said
  // while the cart waited.
  cueheard::CueHeard announcer;
  // The case that releases the cart must come last: nothing puts the state back to 1 between
  // cases.
  for (const Case& c : {Case{true, false, 1}, Case{true, true, 1}, Case{false, false, 1}, Case{false, true, 2}}) {
    playflags = c.live ? PF_LIVE : 0;
    injurymarked = c.marked ? 1 : 0;
    OFFSEAM_takecalls();
    FLOWSEAM_takecalls();
    // Stops at the first frame that leaves state 1, so the check sees 2 and not a later state.
    for (int i = 0; i < 3 && cartstate == 1; i++) frame();
    ASSERT_EQ(cartstate, c.state) << c.live << c.marked;
    if (c.state == 1) {
      EXPECT_EQ(FLOW_cartobject()->flags & DF_SHOWN, 0u);
    }
  }
  EXPECT_EQ(FLOW_cartobject()->flags & DF_SHOWN, DF_SHOWN);
  EXPECT_EQ(matchcamera.focuscode, 14) << "the orbit shot of the injured player";
  EXPECT_EQ(matchcamera.focus, p->model);
  EXPECT_EQ(matchcamera.basefocus, nullptr) << "the ball stays the default focus";
  // The announcer sees the cart come on: a fixed phrase, then two deferred.
  const Calls said = announcer.take();
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[0], "play 186");
  // rfind with position 0 tests for a prefix; the rest of the call is left open.
  EXPECT_EQ(said[1].rfind("later 15 ", 0), 0u);
  EXPECT_EQ(said[2].rfind("later 1 ", 0), 0u);
}

TEST_F(InjuryCart, TheWholeSequenceWithAndWithoutTheCartsObject) {
  for (const bool withobject : {true, false}) {
    FLOW_endcart();
    SimWorld::place(p, 0, 100);
    // Each pass must start with him visible, or the hidden checks for states 4 to 6 would prove
    // nothing.
    show(p);
    FLOW_setcartscene(withobject ? world.playerlayer : nullptr, 0xFFFF, CART_MODELENTRY);
    ASSERT_EQ(FLOW_startinjurycart(1, p), 1);
    EXPECT_EQ(FLOW_cartobject() != nullptr, withobject);
    EXPECT_EQ(cartx(), 512 << 16);
    // Marked up front so that state 1 doesn't hold the cart back.
    FLOW_markinjury();
    std::vector<int> states;
    int frames4 = 0;
    int state3ticks = 0;
    // The cap turns a stuck cart into a failed state list instead of an endless loop.
    for (int f = 0; f < 2000 && cartstate != 8; f++) {
      // Time is charged to the state the frame began in. State 3 adds 2 per frame, matching
      // frameticks, so more than 120 ticks means at least 61 frames.
      const int before = cartstate;
      frame();
      if (states.empty() || states.back() != cartstate) states.push_back(cartstate);
      if (before == 4) frames4++;
      if (before == 3) state3ticks += 2;
      if (cartstate >= 4 && cartstate <= 6) {
        ASSERT_TRUE(hidden(p)) << "state " << cartstate;
      }
      if (cartstate == 7) {
        EXPECT_FALSE(hidden(p));
        // The cart came on at +512 and he lay at 0, so he has been carried across to the other
        // side.
        EXPECT_LT(p->model->x, -512 << 16) << "put down where the cart left";
        EXPECT_EQ(p->animid, 54);
        EXPECT_EQ(p->model->flags & DF_BUSY, 0u);
      }
    }
    EXPECT_EQ(states, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})) << withobject;
    EXPECT_EQ(frames4, 1) << "state 4 lasts one frame";
    EXPECT_GT(state3ticks, 120);
    EXPECT_EQ(FLOW_injuredplayer(), nullptr);
    EXPECT_EQ(injurymarked, 0);
    EXPECT_EQ(FLOW_injurycartidle(), 1);
    EXPECT_EQ(cartobjects(world.playerlayer), 0) << "the cart is gone";
  }
}

TEST_F(InjuryCart, PausingInStateThreeRestoresTheCartWithThePlayerHidden) {
  ASSERT_EQ(FLOW_startinjurycart(1, p), 1);
  FLOW_markinjury();
  while (cartstate != 3) frame();
  frame();
  // Read before the save, which removes the object.
  const std::int32_t x = cartx();
  const std::int32_t y = FLOW_cartobject()->y;
  CAM_register(&matchcamera);  // the match camera in a slot sees the focus codes
  // Set by hand, since the camera was not yet registered when the cart came on.
  matchcamera.focuscode = 14;
  FLOW_savecart();
  EXPECT_EQ(FLOW_cartobject(), nullptr);
  EXPECT_EQ(cartobjects(world.playerlayer), 0);
  EXPECT_EQ(matchcamera.focuscode, 2) << "the camera back on the ball's spot";
  // The menu hides the player and shows him again.
  FLOW_hideinjured();
  EXPECT_TRUE(hidden(p));
  // Leaves him visible on purpose: the restore must then hide him by itself.
  FLOW_showinjured();
  EXPECT_FALSE(hidden(p));
  CAMSEAM_takecalls();
  FLOW_restorecart();
  ASSERT_NE(FLOW_cartobject(), nullptr);
  EXPECT_EQ(FLOW_cartobject()->x, x);
  EXPECT_EQ(FLOW_cartobject()->y, y);
  EXPECT_EQ(FLOW_cartobject()->flags & 0x31, 0x31u);
  EXPECT_TRUE(hidden(p));
  EXPECT_EQ(cartstate, 3);
  EXPECT_EQ(matchcamera.focuscode, 14);
  EXPECT_EQ(matchcamera.focus, FLOW_cartobject()) << "the orbit shot of the cart";
  // The sequence goes on from there.
  while (cartstate != 8) frame();
  // An idle cart has nothing to save or restore.
  FLOW_savecart();
  FLOW_restorecart();
  EXPECT_EQ(cartobjects(world.playerlayer), 0);
}

TEST_F(InjuryCart, AHumanDrivenInjuredPlayerHandsHisControllerOn) {
  PLYR_givecontrol(p, 2);
  ASSERT_EQ(controlledplayers[2], p);
  ASSERT_EQ(FLOW_startinjurycart(1, p), 1);
  EXPECT_EQ(p->controller, 0);
  ASSERT_NE(controlledplayers[2], nullptr);
  EXPECT_NE(controlledplayers[2], p);
  EXPECT_EQ(controlledplayers[2]->team, 0);
}

}  // namespace
