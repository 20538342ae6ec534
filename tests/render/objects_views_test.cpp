/*
 * Checks display objects, the layers that hold them and the views that draw those layers. Class
 * row 0 is replaced by test callbacks: testinit stores the creation argument as x, and testrender
 * logs x and, given a table, queues drawtri on pass 7, so the same number turns up in rendered and
 * in drawnids(). Layer tests walk a layer directly with a null table, while frame tests go through
 * VIEW_renderframe and read the recorded driver calls. The object system is set up after the
 * render fixture and shut down before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/appstate.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "core/shelllog.h"
#include "render/objects.h"
#include "tests/support/render_fixture.h"

namespace {

// A test class: its render routine records the object's x and queues a
// flat triangle on pass 7.
std::vector<int> rendered;
// The object that testrender destroys in the middle of a walk; null switches this off. The layer
// below is read only when this one matches, so resetting this pointer in SetUp is enough.
DisplayObject* selfdestroy = nullptr;
DisplayLayer* selfdestroylayer = nullptr;

// The id travels in the pointer value itself, so nothing has to stay alive until the pass runs.
// The cast keeps the low 8 bits: 256 would come out as 0.
void drawtri(void* data) {
  PRIM_submit(flattri(static_cast<std::uint8_t>(reinterpret_cast<std::uintptr_t>(data))));
}

// x is logged and queued before the destroy, because o must not be read once OBJ_destroy has taken
// it. With a null table only the log entry is made.
void testrender(DisplayObject* o, OrderingTable* t) {
  rendered.push_back(o->x);
  if (t) PRIM_addcallback(t, drawtri, reinterpret_cast<void*>(static_cast<std::uintptr_t>(o->x)), 7);
  if (o == selfdestroy) OBJ_destroy(selfdestroylayer, o);
}
int inits = 0;
void testinit(DisplayObject* o, void* arg) {
  inits++;
  // arg is a number in pointer form, so a null argument gives x == 0.
  o->x = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(arg));
}

class Objects : public RenderFrontTest {
 protected:
  void SetUp() override {
    RenderFrontTest::SetUp();
    config_ = frontendconfig;
    // The 8 caps the live objects of this class: the pool test gets eight and no ninth.
    config_.rows[0] = ObjectClass{8, 16, testinit, nullptr, nullptr, testrender};
    // Twelve objects over all classes together, and four layers with the frame layer counted among
    // them.
    config_.maxobjects = 12;
    config_.maxlayers = 4;
    ASSERT_EQ(OBJ_init(&config_), 1);
    // These globals outlive the fixture, so without a reset a test would see what the one before
    // it left.
    rendered.clear();
    inits = 0;
    selfdestroy = nullptr;
  }
  void TearDown() override {
    OBJ_shutdown();
    RenderFrontTest::TearDown();
  }
  static void* arg(int x) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(x)); }
  DisplayConfig config_{};
};

TEST_F(Objects, AfterInitTheStackHoldsOnlyTheFrameLayer) {
  EXPECT_NE(framelayer, nullptr);
  EXPECT_EQ(layerstack, framelayer);
  EXPECT_EQ(framelayer->below, nullptr);
  // A count of 0 still creates the layer and puts it on top of the stack, but makes no object, so
  // testinit does not run.
  DisplayLayer* empty = OBJ_createlayer(0, 0, arg(1));
  EXPECT_EQ(inits, 0);
  EXPECT_EQ(empty->newest, nullptr);
  EXPECT_EQ(layerstack, empty);
}

// next leads towards newer objects and prev towards older ones. Taking out an end must move that
// end of the layer and cut the links on both sides; taking out the sole object must empty both
// ends.
TEST_F(Objects, UnlinkKeepsTheEndsOfTheLayerRight) {
  DisplayLayer* l = OBJ_createlayer(3, 0, arg(1));
  DisplayObject* oldest = l->oldest;
  DisplayObject* middle = oldest->next;
  OBJ_unlink(l, oldest);
  EXPECT_EQ(l->oldest, middle);
  EXPECT_EQ(middle->prev, nullptr);
  EXPECT_EQ(oldest->next, nullptr);
  // The object is already out of its list, so it is destroyed without naming a layer.
  OBJ_destroy(nullptr, oldest);
  DisplayLayer* one = OBJ_createlayer(1, 0, arg(1));
  OBJ_unlink(one, one->newest);
  EXPECT_EQ(one->newest, nullptr);
  EXPECT_EQ(one->oldest, nullptr);
}

// With x running from 1 to 4, the walk skips the hidden 4 and draws 3, 2 and 1. Object 2 is gone
// when its render routine returns, so the walk cannot rely on its links afterwards and must still
// reach 1.
TEST_F(Objects, TheWalkDrawsNewestFirstAndSurvivesAnObjectDestroyingItself) {
  DisplayLayer* l = OBJ_createlayer(0, 0, nullptr);
  for (int i = 1; i <= 4; i++) OBJ_create(l, 0, arg(i));
  selfdestroy = l->oldest->next;  // x == 2
  selfdestroylayer = l;
  OBJ_hide(l->newest);            // x == 4 is not drawn
  OBJ_drawlayer(l, nullptr);
  EXPECT_EQ(rendered, (std::vector<int>{3, 2, 1}));
  rendered.clear();
  OBJ_drawlayer(l, nullptr);
  EXPECT_EQ(rendered, (std::vector<int>{3, 1}));
}

TEST_F(Objects, AHiddenGroupHidesItsVisibleMembers) {
  DisplayLayer* l = OBJ_createlayer(0, 0, nullptr);
  DisplayObject* group = OBJ_create(l, OBJ_GROUPCLASS, nullptr);
  ASSERT_NE(group, nullptr);
  // A group keeps its members in a layer of its own, reached through instance. The walk enters it
  // when it comes to the group, which is why 7 follows the newer 8.
  auto* nested = static_cast<DisplayLayer*>(group->instance);
  OBJ_create(nested, 0, arg(7));
  OBJ_create(l, 0, arg(8));
  OBJ_drawlayer(l, nullptr);
  EXPECT_EQ(rendered, (std::vector<int>{8, 7}));
  rendered.clear();
  OBJ_hide(group);
  OBJ_drawlayer(l, nullptr);
  EXPECT_EQ(rendered, (std::vector<int>{8}));
  // Three objects come back: the group, its member 7 and object 8.
  const int before = OBJ_freeobjects();
  OBJ_destroylayer(l);
  EXPECT_EQ(OBJ_freeobjects(), before + 3);  // the group's member went back too
}

// Being alive takes three things at once: the layer is on the stack, the object is in that layer's
// list, and its class is the one asked for. Null arguments give false, and so do pointers to an
// object or a layer already destroyed.
TEST_F(Objects, AnObjectIsAliveOnlyInItsListedLayerWithItsClass) {
  DisplayLayer* l = OBJ_createlayer(0, 0, nullptr);
  DisplayObject* a = OBJ_create(l, 0, arg(1));
  DisplayObject* b = OBJ_create(l, OBJ_GROUPCLASS, nullptr);
  EXPECT_TRUE(OBJ_alive(l, a, 0));
  EXPECT_TRUE(OBJ_alive(l, b, OBJ_GROUPCLASS));
  EXPECT_FALSE(OBJ_alive(l, a, OBJ_GROUPCLASS)) << "another class";
  EXPECT_FALSE(OBJ_alive(framelayer, a, 0)) << "another layer";
  EXPECT_FALSE(OBJ_alive(nullptr, a, 0));
  EXPECT_FALSE(OBJ_alive(l, nullptr, 0));
  OBJ_destroy(l, a);
  EXPECT_FALSE(OBJ_alive(l, a, 0)) << "destroyed";
  EXPECT_TRUE(OBJ_alive(l, b, OBJ_GROUPCLASS));
  OBJ_destroylayer(l);
  EXPECT_FALSE(OBJ_alive(l, b, OBJ_GROUPCLASS)) << "its layer is off the stack";
}

TEST_F(Objects, PoolsAndBadClassesAreRefused) {
  EXPECT_EQ(OBJ_create(framelayer, OBJ_NOCLASS, nullptr), nullptr);
  EXPECT_EQ(OBJ_create(framelayer, 19, nullptr), nullptr);
  EXPECT_EQ(OBJ_create(nullptr, 0, nullptr), nullptr);
  int made = 0;
  while (OBJ_create(framelayer, 0, nullptr)) made++;
  EXPECT_EQ(made, 8);  // the class pool runs out before the object pool
  while (OBJ_create(framelayer, 1, nullptr)) made++;
  // Class 1 supplies four more, and 8 + 4 reaches maxobjects.
  EXPECT_EQ(made, 12);
  EXPECT_NE(OBJ_createlayer(0, 0, nullptr), nullptr);
  EXPECT_NE(OBJ_createlayer(0, 0, nullptr), nullptr);
  EXPECT_NE(OBJ_createlayer(0, 0, nullptr), nullptr);
  // The frame layer and the three just made use up the four layers.
  EXPECT_EQ(OBJ_createlayer(0, 0, nullptr), nullptr);
}

class Frame : public Objects {};

TEST_F(Frame, ViewsOfEqualPriorityDrawInCreationOrderAfterTheRoot) {
  View* a = VIEW_create(5, 4);
  View* b = VIEW_create(5, 4);
  View* c = VIEW_create(1, 12);
  ASSERT_TRUE(a && b && c);
  // A size argument of 12 gives 1 << 11 buckets.
  EXPECT_EQ(c->table->bucketcount, 2048u);
  EXPECT_EQ(viewlist, VIEW_root());
  // Lower priorities come first, so c (1) precedes a and b (both 5), which keep their creation
  // order. The frame draws in list order: 3 through c, then 1 and 2.
  EXPECT_EQ(viewlist->next, c);
  EXPECT_EQ(c->next, a);
  EXPECT_EQ(a->next, b);
  for (View* v : {a, b, c}) {
    VIEW_setorigin(v, 0, 0);
    VIEW_setsize(v, 640, 480);
  }
  DisplayLayer* la = OBJ_createlayer(0, 0, nullptr);
  DisplayLayer* lb = OBJ_createlayer(0, 0, nullptr);
  OBJ_create(la, 0, arg(1));
  OBJ_create(lb, 0, arg(2));
  VIEW_setlayer(a, la);
  VIEW_setlayer(b, lb);
  OBJ_create(framelayer, 0, arg(3));
  VIEW_setlayer(c, framelayer);
  const std::uint64_t frames = SYS_framecount;
  fixedstepmode = 1;
  VIEW_renderframe();
  fixedstepmode = 0;
  EXPECT_EQ(SYS_framecount, frames + 1);
  EXPECT_EQ(drawnids(), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(rec().count("present"), 1);
  // The frame layer was replaced: its object is gone next frame.
  EXPECT_EQ(framelayer->newest, nullptr);
  VIEW_destroy(a);
  VIEW_destroy(b);
  VIEW_destroy(c);
  EXPECT_EQ(viewlist->next, nullptr);
}

TEST_F(Frame, FrameTicksAreClampedAndTakenIn16Bits) {
  struct Case {
    // Differences of 0 and 40 are clamped to 1 and 15, while 3 passes unchanged. In the last case
    // the low halves are 0xFFFE and 0x0002, which differ by 4 modulo 65536.
    std::uint32_t prev, now, ticks;
  } cases[] = {{100, 100, 1}, {100, 103, 3}, {100, 140, 15}, {0xFFFE, 0x10002, 4}};
  fixedstepmode = 1;
  fixedstepunits = 0;
  for (const Case& k : cases) {
    prevgameclock = k.prev;
    gameclock = k.now;
    VIEW_renderframe();
    EXPECT_EQ(frameticks, k.ticks);
  }
  fixedstepunits = 3;
  fixedstepmode = 0;
}

TEST_F(Frame, AnInactiveWindowSuspendsTheDisplayAndBringsItBack) {
  fixedstepmode = 1;
  ASSERT_EQ(TEX_init(TEX_BUDGET), 1);
  ASSERT_NE(TEX_create(16, 16, 0, &PIXF_format1555()), nullptr);
  ASSERT_GT(TEX_residentbytes(), 0u);
  appstatus = APP_INACTIVE;
  // The whole suspend and resume happens inside this one call, so the state is ready again when it
  // returns.
  VIEW_renderframe();
  appstatus = APP_RUNNING;
  fixedstepmode = 0;
  EXPECT_EQ(renderstate, RS_READY);
  EXPECT_EQ(rec().count("closemode"), 1);
  EXPECT_EQ(rec().count("setmode"), 1);
  // The pages were flushed and nothing has bound them since.
  EXPECT_EQ(TEX_residentbytes(), 0u);
  TEX_shutdown();
}

// The steps of the inactive handling and the focus hook, noted among the
// calls the display driver gets.
void note(const std::string& what, std::uint32_t a = 0) {
  rectest::Call c;
  c.what = what;
  c.a = a;
  rectest::recorder().calls.push_back(c);
}
void notestep(const char* name) { note(std::string("step ") + name); }
void notefocus(int n) { note("focus", static_cast<std::uint32_t>(n)); }

TEST_F(Frame, TheLostWindowSequenceSyncsThePagesBeforeTheWaitAndAfterTheResume) {
  fixedstepmode = 1;
  ASSERT_EQ(TEX_init(TEX_BUDGET), 1);
  SHELL_setstephook(notestep);
  appfocushook = notefocus;
  appstatus = APP_INACTIVE;
  VIEW_renderframe();
  appstatus = APP_RUNNING;
  appfocushook = nullptr;
  SHELL_setstephook(nullptr);
  fixedstepmode = 0;
  std::vector<std::string> seen;
  for (const rectest::Call& c : rec().calls) {
    // rfind at position 0 matches only at the start, making this a prefix test; other driver calls
    // are left out.
    if (c.what == "focus") seen.push_back("focus " + std::to_string(c.a));
    else if (c.what.rfind("step ", 0) == 0 || c.what == "closemode" || c.what == "setmode") seen.push_back(c.what);
  }
  // The pages are synced twice: after the pause but before focus returns, and again once the mode
  // is reopened.
  EXPECT_EQ(seen, (std::vector<std::string>{"step paused", "step REND_suspend", "closemode", "focus 0", "step apppause",
                                            "step TEX_syncpages", "focus 1", "step REND_resume", "setmode",
                                            "step appresume", "step TEX_syncpages", "step resumed"}));
  TEX_shutdown();
}

TEST_F(Frame, MirroredPositionsRoundDownAfterTheSignChange) {
  View* v = VIEW_create(1, 4);
  const std::int32_t pos[3] = {0x18000, 0x18000, 0x18000};  // 1.5 each
  VIEW_setposition(v, pos);
  std::int32_t out[3];
  VIEW_getposition(v, out);
  EXPECT_EQ(v->position[0], 1);
  EXPECT_EQ(out[0], 0x10000);
  EXPECT_EQ(v->renderpos[0], 7);  // 1.5 x 4.8 = 7.2
  VIEW_setreversed(v);
  VIEW_setposition(v, pos);
  VIEW_getposition(v, out);
  // The sign changes before rounding: -1.5 goes down to -2, and -7.2 to -8. Rounding first would
  // give -1 and -7. Reading back flips the sign again, hence 2.0, and the third coordinate is not
  // mirrored.
  EXPECT_EQ(v->position[0], -2);
  EXPECT_EQ(v->position[2], 1);
  EXPECT_EQ(out[0], 0x20000);
  EXPECT_EQ(v->renderpos[0], -8);
}

TEST_F(Frame, TheViewPoolIsBounded) {
  int made = 0;
  while (VIEW_create(1, 4)) made++;
  // The root view exists before the loop, so seven more fit beside it.
  EXPECT_EQ(made, 7);
}

}  // namespace
