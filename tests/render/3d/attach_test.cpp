// Aimed attachments: the angle windows, the turning speed, the chain of
// parts to the root, the pools, and aiming and returning on a posed figure.
#include "render/3d/attach.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/3d/animcache.h"
#include "render/3d/matrix.h"
#include "tests/render/3d/bank_fixture.h"
#include "tests/render/3d/scene_fixture.h"

namespace {

using namespace scene3d;

// The window runs across 0, from 3868 up through 4095 to 227 for z. A raw angle is first taken
// modulo 4096, so -10 becomes 4086 and lies inside. One that falls outside goes to the upper limit
// up to 2048 and to the lower limit from 2049 on, which is why 2048 gives 227 and 2049 gives 3868.
TEST(AttachAngles, RawAnglesAreLimitedToTheirWindows) {
  struct Case {
    std::int32_t raw;
    std::uint16_t z, x;
  } cases[] = {
      {1000, 227, 682}, {3000, 3868, 3413}, {100, 100, 100}, {4000, 4000, 4000},
      {2048, 227, 682}, {2049, 3868, 3413}, {4096 + 50, 50, 50}, {-10, 4086, 4086},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ATT_limit(c.raw, 3868, 227), c.z) << c.raw;
    EXPECT_EQ(ATT_limit(c.raw, 3413, 682), c.x) << c.raw;
  }
  // The offset is added after the limit, so the angle that is written may lie outside the window:
  // 227 + 120 = 347. The mask keeps the sum inside one turn of 4096.
  EXPECT_EQ((ATT_limit(1000, 3868, 227) + 120) & 0xFFF, 347) << "then the offset of 120";
  EXPECT_EQ((ATT_limit(3000, 3868, 227) + 120) & 0xFFF, 3988);
}

// The step is worked out once from the starting distance and then multiplied by the ticks: three
// ticks from 0 towards 1000 give 3 x 64 = 192, where a step renewed after each tick would fall
// short of that. In the half-turn case 130 x 15 = 1950 is taken from 4096, which leaves 2146.
TEST(AttachAngles, AnglesTurnAtABoundedSpeedTheShortWay) {
  struct Case {
    std::uint16_t current, target;
    std::uint32_t ticks;
    std::uint16_t result;
  } cases[] = {
      {0, 1000, 1, 64},        // (1000 >> 4) + 2
      {0, 4000, 1, 4088},      // 96 the other way: (96 >> 4) + 2 = 8 back
      {100, 101, 1, 101},      // never past the target
      {0, 1000, 3, 192},       // three ticks
      {4090, 10, 1, 4093},     // 16 across 0, a step of (1 + 2)
      {0, 2048, 15, 2146},     // half a turn away goes down: (128 + 2) x 15
  };
  for (const Case& c : cases)
    EXPECT_EQ(ATT_turn(c.current, c.target, c.ticks), c.result) << c.current << " -> " << c.target;
}

class Attachments : public Scene3DTest {
 protected:
  // Bank 1 is written to the pack but not loaded here, so figures start on the ordinary skeleton
  // of bank 0. ANIM_init has to come before ANIM_loadbank, as it names the pack the banks are read
  // from.
  void SetUp() override {
    Scene3DTest::SetUp();
    BankSpec s;
    s.sequences = {{hdr(0, 8), 2, op(0xBF)}};
    putpack("anims.dat", {bankbytes(s), bankbytes(rootless())});
    ASSERT_EQ(ANIM_init(2, 0, nullptr, "anims.dat", 24, nullptr), 1);
    ASSERT_EQ(ANIM_loadbank(0), 0u);
  }
  // Gives all 18 parts depth 2. A walk towards smaller depths then finds no part of depth 0 to end
  // at.
  static BankSpec rootless() {
    BankSpec s;
    s.depths.assign(18, 2);
    return s;
  }
  DisplayObject* figure() {
    AnimModelCreate c{0, 0, 0, nullptr, 0};
    return OBJ_create(layer, 7, &c);
  }
  AnimModelHead* head(DisplayObject* o) { return static_cast<AnimModelHead*>(o->instance); }
};

// The parent of a part is the nearest earlier part whose depth is one less. From 17 (depth 4) the
// walk goes to 16 (3), skips 15 down to 9, takes 8 (2), then 7 (1) and 0.
TEST_F(Attachments, TheChainRunsFromTheRootDownToTheAimedPart) {
  ASSERT_EQ(ATT_init(4, 16), 1);
  DisplayObject* o = figure();
  struct Case {
    int part;
    std::vector<std::uint16_t> chain;
  } cases[] = {{17, {17, 16, 8, 7, 0}}, {3, {3, 2, 1, 0}}, {15, {15, 14, 13, 12, 8, 7, 0}}, {0, {0}}};
  // Depths 0,1,2,3, 1,2,3, 1,2,3,4,5, 3,4,5,6, 3,4 (the fixture's skeleton).
  for (const Case& c : cases) {
    std::uint16_t chain[ANIM_PARTS];
    const int n = ATT_partchain(o, c.part, chain);
    // A refused chain returns -1. It is compared as an empty list, so that the vector is not built
    // from a range that ends before it begins.
    EXPECT_EQ(std::vector<std::uint16_t>(chain, chain + (n < 0 ? 0 : n)), c.chain) << c.part;
  }
  std::uint16_t chain[ANIM_PARTS];
  EXPECT_EQ(ATT_partchain(o, 18, chain), -1);
  EXPECT_TRUE(said("ATT_partchain - part 18 out of range"));
  const AttachParams params{0, 17};
  Attachment* a = ATT_attach(o, &params);
  ASSERT_NE(a, nullptr);
  std::vector<std::uint16_t> links;
  // The links are stored in the reverse order of ATT_partchain's array, which begins with the
  // aimed part.
  for (AttachLink* l = a->links; l; l = l->next) links.push_back(l->part);
  EXPECT_EQ(links, (std::vector<std::uint16_t>{0, 7, 8, 16, 17})) << "root first, the aimed part last";
  EXPECT_EQ(head(o)->attachments, a);
}

TEST_F(Attachments, AWalkThatNeverReachesARootIsRefused) {
  ASSERT_EQ(ATT_init(4, 16), 1);
  ASSERT_EQ(ANIM_loadbank(1), 1u);
  DisplayObject* o = figure();
  // Moves the figure from bank 0 to the rootless bank. The attachment is made after this, so its
  // walk sees depths that are all 2.
  ANIM_startsequence(o, 1, 7, 0);
  const AttachParams params{0, 5};
  EXPECT_EQ(ATT_attach(o, &params), nullptr);
  EXPECT_TRUE(said("does not reach a root"));
  // Both pools are still full, so the refusal has used up neither a record nor a link.
  EXPECT_EQ(ATT_freeattachments(), 4);
  EXPECT_EQ(ATT_freelinks(), 16);
}

TEST_F(Attachments, NothingIsTakenWhenThePoolsCannotHoldTheChain) {
  // One record and three links let each pool run out separately. Part 17 needs five links (0, 7,
  // 8, 16, 17), while the root needs one and leaves two links free when the record is gone.
  ASSERT_EQ(ATT_init(1, 3), 1);
  DisplayObject* o = figure();
  const AttachParams head17{0, 17}, root{0, 0};
  EXPECT_EQ(ATT_attach(o, &head17), nullptr) << "five links needed, three free";
  EXPECT_EQ(ATT_freelinks(), 3);
  EXPECT_EQ(ATT_freeattachments(), 1);
  Attachment* a = ATT_attach(o, &root);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(ATT_attach(o, &root), nullptr) << "no attachment record left";
  ATT_detach(o, a);
  EXPECT_EQ(ATT_freeattachments(), 1);
  EXPECT_EQ(ATT_freelinks(), 3);
  EXPECT_EQ(head(o)->attachments, nullptr);
}

// The array passed to ATT_drawall carries the target in and the turned angle out. The current
// angles are kept in the attachment between the calls.
TEST_F(Attachments, ReturningTurnsBackAtTheTurningSpeedAndTheOptionJumps) {
  ASSERT_EQ(ATT_init(2, 8), 1);
  DisplayObject* o = figure();
  const AttachParams params{0, 17};
  Attachment* a = ATT_attach(o, &params);
  ASSERT_NE(a, nullptr);
  std::uint16_t rot[ANIM_PARTS][3] = {};
  rot[17][0] = 0;
  rot[17][1] = 77;
  rot[17][2] = 0;
  AttachSettings back{};
  back.mode = ATT_RETURN;
  ATT_settransform(o, a, &back);
  ATT_drawall(o, rot);  // first use: the current angles come from the part
  frameticks = 1;
  rot[17][0] = 1000;
  rot[17][2] = 4000;
  ATT_drawall(o, rot);
  EXPECT_EQ(rot[17][0], 64);
  EXPECT_EQ(rot[17][1], 77) << "y takes its target at once";
  EXPECT_EQ(rot[17][2], 4088);
  ATT_setoption(1);
  // The last draw replaced the targets with 64 and 4088, so they are put back. Otherwise a jump
  // could not be told from a turn.
  rot[17][0] = 1000;
  rot[17][2] = 4000;
  ATT_drawall(o, rot);
  EXPECT_EQ(rot[17][0], 1000);
  EXPECT_EQ(rot[17][2], 4000);
  // The option belongs to no object or attachment, so it is put back for whatever runs next.
  ATT_setoption(0);
}

TEST_F(Attachments, AimingStaysWithinTheWindows) {
  ASSERT_EQ(ATT_init(2, 8), 1);
  DisplayObject* o = figure();
  const AttachParams params{0, 17};
  Attachment* a = ATT_attach(o, &params);
  AttachSettings aim{};
  aim.mode = ATT_AIM;
  // With the option set the angles jump, so a single draw for each target reaches the limited
  // angle instead of a step on the way to it.
  ATT_setoption(1);
  const std::int32_t targets[4][3] = {{0, 0x400000, 0}, {0x400000, 0, 0}, {0, -0x400000, 0x100000}, {-0x400000, 0, 0}};
  const std::int32_t depth = matrixstack.depth;
  for (const auto& t : targets) {
    for (int i = 0; i < 3; i++) aim.target[i] = t[i];
    ATT_settransform(o, a, &aim);
    std::uint16_t rot[ANIM_PARTS][3] = {};
    ATT_drawall(o, rot);
    // The z angle has the offset of 120 added after its limit, so it is taken off before the
    // window is checked. The mask handles an angle below 120: 50 becomes -70 and then 4026, which
    // is inside. x has no offset.
    const std::uint16_t z = static_cast<std::uint16_t>((rot[17][2] - 120) & 0xFFF), x = rot[17][0];
    EXPECT_TRUE(z <= 227 || z >= 3868) << z;
    EXPECT_TRUE(x <= 682 || x >= 3413) << x;
    EXPECT_EQ(rot[17][1], 0);
    EXPECT_EQ(matrixstack.depth, depth) << "the pose matrix is popped";
  }
  ATT_setoption(0);
}

}  // namespace
