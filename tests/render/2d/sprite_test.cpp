// Animated sprite objects and their shadows: the frame chosen by the view,
// the depth limit, the texture cache, the palette slots and the shadow's
// depth words.
#include "render/2d/sprite.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/gameclock.h"
#include "render/3d/matrix.h"
#include "render/3d/proj.h"
#include "tests/support/sprite_fixture.h"
#include "tests/render/3d/scene_fixture.h"
#include "tests/support/fixedpoint.h"

namespace {


// Scene fixture with one checked sprite bank. The tests create objects through make(), draw them,
// and read the resulting packet back from the view's primitive table.
class Sprites : public scene3d::Scene3DTest {
 protected:
  void SetUp() override {
    Scene3DTest::SetUp();
    MAT_loadmathlib();  // render space is view space; world z is the depth
    SPR_reset();
    // Just two palette slots are made. The 256-colour palette below takes slot 0, which leaves
    // slot 1 as the last free one for the palette test.
    ASSERT_EQ(SPR_initpalettes(2), 1);
    // A colour takes two bytes, hence 512 for 256 colours. The first byte of each is its index and
    // the second stays 0, so no two colours are alike.
    std::vector<std::uint8_t> colours(512, 0);
    for (int i = 0; i < 256; i++) colours[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(i);
    ASSERT_EQ(SPR_setpalette(256, colours), 0);
    // Eight frames of 4 x 2 8-bit pixels (frame n filled with n + 1, the
    // fourth mirrored from the direction table), one of 4-bit run-length
    // code that overruns its frame.
    spritetest::BankSpec s;
    for (std::uint8_t f = 0; f < 8; f++) s.frames.push_back({1, 1, 2, 2, 0, spritetest::Bytes(8, static_cast<std::uint8_t>(f + 1))});
    // The units read 7, 1, 12, 0: a run of ten pixels, then the end. The frame holds 4 x 2 = 8
    // pixels, so decoding must fail.
    s.frames.push_back({0, 0, 1, 2, 0x41, {0x17, 0x0C}});
    // The word for direction 3 has bit 0x4000 set on top of frame number 3; that bit asks for the
    // mirrored picture.
    for (std::uint16_t d = 0; d < 8; d++) s.directions.push_back(d == 3 ? 0x4003 : d);
    s.directions.push_back(8);
    // The row shows pose 0 for 4 ticks, and 0x8100 then jumps back to word 0, so the list never
    // ends by itself.
    s.rows = {{0x300, 4, 0, {0, 0x8100}}};
    bytes_ = spritebank(s);
    std::string why;
    ASSERT_TRUE(SPRB_check(bytes_, &bank_, &why)) << why;
  }
  // Creates a class 6 sprite at depth z on row 0x300. A cache count of 0 leaves the texture cache
  // out; the 8 x 8 cache size has room for the 4 x 2 frames. Size 256 is a scale of 1.0.
  DisplayObject* make(std::int32_t z, std::uint32_t cache = 0) {
    SpriteCreate c{};
    c.bank = &bank_;
    c.row = 0x300;
    c.cachewidth = c.cacheheight = 8;
    c.cachecount = cache;
    c.z = z;
    c.size = 256;
    return OBJ_create(layer, 6, &c);
  }
  // The cast holds just for a scaled sprite packet, so callers look at h.ptype first: 24 is the
  // sprite, 0 an empty bucket.
  const PktScaledSprite* queued() { return reinterpret_cast<const PktScaledSprite*>(view->table->buckets[16]); }
  spritetest::Bytes bytes_;
  SpriteBank bank_;
};

TEST_F(Sprites, AReversedViewShowsTheDirectionFourStepsAwayAndMirrorsThePosition) {
  DisplayObject* o = make(300 * kOne);
  o->x = 5 * kOne;
  SPR_draw(o);
  EXPECT_EQ(SPR_instance(o)->frame, 0);
  ASSERT_EQ(queued()->h.ptype, 24);
  EXPECT_EQ(queued()->width, 4);
  EXPECT_EQ(queued()->hotx, -1) << "the anchor, before scaling";
  // f = (300 + 32767) / 301 / 3885 x 65536 = 1853; width (256 x 1853) >> 8
  // x 256 x 1.0 >> 8.
  EXPECT_EQ(queued()->scalex, 1853);
  EXPECT_EQ(SPR_instance(o)->drawn[0], 5 * kOne);
  VIEW_setreversed(view);
  // The table is emptied between the two draws, so that the first draw's packet does not linger in
  // the bucket.
  PRIM_cleartable(view->table);
  PRIM_drawpasses(view->table);
  SPR_draw(o);
  EXPECT_EQ(SPR_instance(o)->frame, 4);
  EXPECT_EQ(SPR_instance(o)->drawn[0], -5 * kOne);
  VIEW_clearreversed(view);
}

TEST_F(Sprites, AMirroredFrameFlipsThePacketAroundItsAnchor) {
  DisplayObject* o = make(300 * kOne);
  SPRB_advance(o, 10);
  SpriteInstance* s = SPR_instance(o);
  // A direction spans 512 of the 4096 units in a turn, so direction 3 is 1536. The direction table
  // then yields 0x4003, the mirrored frame.
  s->player.facing = static_cast<std::uint16_t>(3 * 512);  // the camera sees direction 3
  SPR_draw(o);
  ASSERT_EQ(queued()->h.ptype, 24);
  EXPECT_EQ(s->frame, 0x4003);
  EXPECT_EQ(queued()->h.pflags & 1, 1);
  EXPECT_EQ(queued()->hotx, 1);
  // 1853 x 4 / 256 is 28 in whole pixels; with 2 more for the anchor, the packet starts 30 left of
  // the centre at 320, at 290.
  EXPECT_EQ(queued()->x, 320 * kOne - (1853 * 4 / 256 + 2) * kOne);
}

TEST_F(Sprites, ASpriteNearerThan225IsNotDrawn) {
  // The limit itself is excluded: exactly 225 queues nothing, while one fixed-point unit more
  // does.
  DisplayObject* o = make(225 * kOne);
  SPR_draw(o);
  EXPECT_EQ(queued()->h.ptype, 0);
  o->z = 225 * kOne + 1;
  SPR_draw(o);
  EXPECT_EQ(queued()->h.ptype, 24);
}

TEST_F(Sprites, TheCacheReusesTheLeastRecentlyUsedTexture) {
  // Cache records are aged by gameclock, so the test sets a new time before each selection to make
  // the order of use definite.
  gameclock = 0;
  DisplayObject* o = make(300 * kOne, 2);
  SpriteInstance* s = SPR_instance(o);
  ASSERT_NE(s->flags & SPRF_CACHE, 0);
  gameclock = 100;
  SPR_selectframe(o, 1);
  TexHandle* first = s->texture;
  gameclock = 101;
  SPR_selectframe(o, 2);
  TexHandle* second = s->texture;
  EXPECT_NE(first, second);
  gameclock = 102;
  SPR_selectframe(o, 1);
  EXPECT_EQ(s->texture, first) << "a cached frame is shown without a new upload";
  gameclock = 103;
  // Frame 1 was last used at 102 and frame 2 at 101, so frame 2 gives up its record although frame
  // 1 was loaded earlier. Replacing the oldest load would pick the wrong one.
  SPR_selectframe(o, 5);
  EXPECT_EQ(s->texture, second) << "the least recently used record is reused";
  for (std::uint32_t i = 0; i < s->cachecount; i++) {
    if (s->cache[i].texture == second) {
      EXPECT_EQ(s->cache[i].frame & 0x3FFF, 5u);
    }
  }
}

TEST_F(Sprites, AFrameThatDoesNotDecodeLeavesNoTexture) {
  DisplayObject* o = make(300 * kOne);
  // Frame 8 is the overrunning one from the set-up. The valid selection after it shows that a
  // failed decode does not block later frames.
  SPR_selectframe(o, 8);
  EXPECT_EQ(SPR_instance(o)->texture, nullptr);
  EXPECT_TRUE(said("frame 8 does not decode within 8 pixels"));
  SPR_selectframe(o, 2);
  EXPECT_NE(SPR_instance(o)->texture, nullptr);
}

TEST_F(Sprites, APaletteSlotIsReportedApartFromFailure) {
  // Sixteen colours of two bytes each make 32 bytes. The call returns the slot number, so 0 and 1
  // both mean success and -1 means failure.
  std::vector<std::uint8_t> colours(32, 0x7F);
  EXPECT_EQ(SPR_setpalette(16, colours), 1) << "slot 1 (slot 0 was taken in the set-up)";
  EXPECT_EQ(SPR_setpalette(16, colours), -1) << "no free slot";
  EXPECT_TRUE(said("no free sprite palette slot"));
  EXPECT_EQ(SPR_setpalette(16, std::vector<std::uint8_t>(8)), -1) << "too few colours";
}

TEST_F(Sprites, ShadowsFollowTheirSpriteWithDepthWordsApart) {
  DisplayObject* o = make(300 * kOne);
  std::vector<DisplayObject*> shadows;
  for (int i = 0; i < 2; i++) {
    SpriteCreate c{};
    c.linked = o;
    c.z = 300 * kOne;
    shadows.push_back(OBJ_create(layer, 11, &c));
  }
  EXPECT_EQ(SPR_instance(shadows[1])->sequence, 1u);
  EXPECT_EQ(SPR_instance(shadows[0])->texture, nullptr) << "a linked sprite owns no texture";
  SPR_draw(o);
  // The shadow lies flat at z 0: the camera looks along z, so move the
  // camera back to see it.
  const std::int32_t back[3] = {0, 0, 300 * kOne};
  MAT_translate(back);
  SPR_drawshadow(shadows[1]);
  const auto* q = reinterpret_cast<const PktTexGouraudQuad*>(view->table->buckets[2047]);
  ASSERT_EQ(q->h.ptype, 20);
  // 0x100000 is 16.0 in 16.16 fixed point, so the expected depth word is 2 x 316.0 = 632.0.
  EXPECT_EQ(static_cast<std::uint32_t>(q->t[0].z), 2u * (300u * 65536u + 0x100000u)) << "sequence 1";
  EXPECT_EQ(q->c[0].a, 255);
  EXPECT_EQ(q->page, SPR_instance(o)->texture->page) << "the linked sprite's texture";
  // The shadows go before the sprite whose texture they draw with; the one instance still counted
  // afterwards is that sprite.
  OBJ_destroy(layer, shadows[1]);
  OBJ_destroy(layer, shadows[0]);
  EXPECT_EQ(SPR_livecount(), 1);
}

}  // namespace
