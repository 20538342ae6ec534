// The animated figures (class 7): the choice of a level of detail by
// distance and the detail settings, the pieces of the drawing (angles,
// light, back faces), footsteps, breath, sizes, the level-of-detail model
// reader, and copies that share their arrays.
#include "render/3d/playermodel.h"

#include <gtest/gtest.h>

#include "tests/render/3d/scene_fixture.h"
#include "tools/mkdata/figures.h"

namespace {

// The tests choose a detail level and load models through functions that take no object, so
// whatever they set outlives the test body and has to be cleared after each one.
class PlayerModelTest : public ::testing::Test {
 protected:
  void TearDown() override { MDL_resetmodule(); }
};

// Distances come in squared, and a slot is taken only strictly beyond its limit: 9437184 is 3072
// squared and gives slot 2, while one more gives slot 1. Slot 0 is the coarsest and farthest, slot
// 5 the finest. Kinds 2 and 3 are the officials.
TEST_F(PlayerModelTest, TheLevelFollowsTheDetailTheKindAndTheDistance) {
  struct Case {
    int detail, kind;
    std::uint32_t distance2;
    int slot;  // -1: not drawn
  };
  for (const Case& c : {
           // HIGH: all six levels, and the near limit culls at 53084 or less.
           Case{3, 0, 30000000, 0}, Case{3, 0, 9437185, 1}, Case{3, 0, 9437184, 2}, Case{3, 0, 300000, 4},
           Case{3, 0, 53085, 5}, Case{3, 0, 53084, -1}, Case{3, 1, 1000, -1}, Case{3, 2, 53084, -1},
           // LOWEST: never finer than L2, and nothing culled for nearness.
           Case{0, 0, 30000000, 0}, Case{0, 0, 2359296, 2}, Case{0, 0, 1000, 2}, Case{0, 1, 1, 2},
           // LOW: L3 at the nearest.
           Case{1, 0, 1000, 3}, Case{1, 2, 1000, 4},
           // MEDIUM: only the officials are culled near.
           Case{2, 0, 1000, 4}, Case{2, 1, 53084, 4}, Case{2, 2, 53084, -1}, Case{2, 3, 53084, -1},
           // Officials never at L0 or L1, however far.
           Case{3, 2, 4294967295u, 2}, Case{0, 3, 4294967295u, 2}, Case{3, 3, 5308417, 2}, Case{3, 3, 5308416, 3},
       }) {
    SCOPED_TRACE(testing::Message() << "detail " << c.detail << " kind " << c.kind << " d2 " << c.distance2);
    // The setting stays in force until it is changed, and the selection takes only kind and
    // distance, so each row must set its own detail first.
    MDL_setplayerdetail(c.detail);
    EXPECT_EQ(MDL_selectlevel(c.kind, c.distance2), c.slot);
  }
}

TEST_F(PlayerModelTest, TheHelmetPresetLiftsTheNearLimitAndFullDetailPutsItBack) {
  MDL_setplayerdetail(3);
  MDL_resetlodswitches();
  // At detail 3 a squared distance of 100 lies under the near limit, so without the reset just
  // above these would all be -1.
  for (int kind = 0; kind < MDL_KINDS; kind++) EXPECT_EQ(MDL_selectlevel(kind, 100), 5) << kind;
  MDL_fulldetail();
  for (int kind = 0; kind < MDL_KINDS; kind++) EXPECT_EQ(MDL_selectlevel(kind, 100), -1) << kind;
  // The detail setting starts again from the default table.
  MDL_resetlodswitches();
  // Setting the detail must rebuild the limits and not adjust the current ones; otherwise the near
  // limit lifted by the reset would stay lifted.
  MDL_setplayerdetail(3);
  EXPECT_EQ(MDL_threshold(0, 5), MDL_NEARLIMIT);
  // 100000 is beyond the near limit, so the -1 can come only from the kind.
  EXPECT_EQ(MDL_selectlevel(9, 100000), -1) << "a kind outside the table draws nothing";
}

// A full turn is 4096, and t runs from 0 to 4096. When the angles lie more than 2048 apart, the
// smaller is raised by a turn: 50 to 4050 becomes 4146 to 4050, half way 4098, which is angle 2.
// The result is not masked. Exactly 2048 apart still goes straight, so 0 to 2048 passes through
// 1024.
TEST_F(PlayerModelTest, AnglesInterpolateTheShortWayRound) {
  struct Case {
    std::int32_t a, b, t, out;
  };
  for (const Case& c : {Case{0, 1000, 2048, 500}, Case{1000, 0, 1024, 750}, Case{100, 100, 4096, 100},
                        // 4000 apart: through 0, results may pass 4095.
                        Case{50, 4050, 2048, 4098}, Case{50, 4050, 0, 4146}, Case{50, 4050, 4096, 4050},
                        Case{4050, 50, 2048, 4098}, Case{4050, 50, 4096, 4146}, Case{0, 2048, 2048, 1024}}) {
    SCOPED_TRACE(testing::Message() << c.a << " to " << c.b << " at " << c.t);
    EXPECT_EQ(MDL_lerpangle(c.a, c.b, c.t), c.out);
  }
}

TEST_F(PlayerModelTest, LightComesFromAboveAndBackFacesAreDropped) {
  struct Case {
    float d;
    int level;
  };
  // Below zero the level drops by 92 per unit: 204 - 46 = 158 at -0.5 and 204 - 92 = 112 at -1. At
  // -3 that would be -72, which is held at 0; the top is held at 255.
  for (const Case& c : {Case{1.0f, 255}, Case{0.5f, 252}, Case{0.0f, 204}, Case{-0.5f, 158}, Case{-1.0f, 112},
                        Case{-3.0f, 0}, Case{2.0f, 255}})
    EXPECT_EQ(MDL_lightlevel(c.d), c.level) << c.d;
  // Facing follows the sign of the doubled area, (x1 - x0)(y2 - y0) - (x2 - x0)(y1 - y0). It is
  // 100 for this order and -100 with two corners swapped, and only the negative one is drawn.
  const float x[3] = {0, 10, 0}, y[3] = {0, 0, 10};
  const float xr[3] = {0, 0, 10}, yr[3] = {0, 10, 0};
  EXPECT_FALSE(MDL_frontfacing(x, y));
  EXPECT_TRUE(MDL_frontfacing(xr, yr));
  const float flat[3] = {0, 5, 10};
  EXPECT_FALSE(MDL_frontfacing(flat, flat)) << "a degenerate triangle is not drawn";
}

TEST_F(PlayerModelTest, AFootStepsOnlyAfterRisingAboveSixAndComingBelowThree) {
  std::uint8_t marks = 0;
  struct Step {
    std::int32_t a, b;
    int land;
  };
  // Heights are 16.16 fixed point, and the marks carry over between rows, so the order matters.
  // Foot a is armed at 0x60001, not at 0x60000, and lands with 1 at 0x2FFFF. Foot b is armed at
  // 0x70000, has not landed at exactly 3.0, and lands with 2 just below. The last row is low again
  // but neither foot has risen since, so nothing lands.
  for (const Step& s : {Step{0x20000, 0x20000, 0}, Step{0x60000, 0x20000, 0}, Step{0x60001, 0x20000, 0},
                        Step{0x40000, 0x70000, 0}, Step{0x2FFFF, 0x40000, 1}, Step{0x2FFFF, 0x30000, 0},
                        Step{0x20000, 0x2FFFF, 2}, Step{0x10000, 0x10000, 0}})
    EXPECT_EQ(MDL_footstepcheck(&marks, s.a, s.b), s.land) << s.a << " " << s.b;
  EXPECT_EQ(MDL_footstepcheck(nullptr, 0, 0), 0);
}

TEST_F(PlayerModelTest, BreathStartsAt38DegreesAndNotAt39) {
  EXPECT_TRUE(MDL_breathstarts(true, 0, 0, 38));
  EXPECT_FALSE(MDL_breathstarts(true, 0, 0, 39));
  EXPECT_FALSE(MDL_breathstarts(false, 0, 0, 20)) << "a figure not drawn";
  EXPECT_FALSE(MDL_breathstarts(true, 1, 0, 20)) << "the timer still runs";
  EXPECT_FALSE(MDL_breathstarts(true, 0, 0x10000, 20)) << "running";
  // 0xFFFF is the last 16.16 speed below 1.0, where running begins.
  EXPECT_TRUE(MDL_breathstarts(true, 0, 0xFFFF, 20));
  EXPECT_EQ(MDL_breathstrength(38), 32);
  // Eight more per degree of cold fits both values: 32 + 8 * (38 - 15) = 216. Without the floor at
  // 15, -10 would give 416, too much for a byte.
  EXPECT_EQ(MDL_breathstrength(-10), 216) << "colder than 15 counts as 15";
}

TEST_F(PlayerModelTest, SizeGrowsWithHeight) {
  EXPECT_EQ(MDL_modelsize(0), 218);
  EXPECT_EQ(MDL_modelsize(255), 1442);
  EXPECT_EQ(MDL_modelsize(72), MDL_STANDARDSIZE);
  // 300 is held at 255. Keeping only its low byte would make it 44, a small figure instead of the
  // largest.
  EXPECT_EQ(MDL_modelsize(300), 1442) << "a rating is a byte";
}

// ---- The level-of-detail model reader ----

using Bytes = std::vector<std::uint8_t>;

// Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12.
void lodput16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void lodput32(Bytes& b, std::uint32_t v) {
  lodput16(b, static_cast<std::uint16_t>(v));
  lodput16(b, static_cast<std::uint16_t>(v >> 16));
}

// One level, three vertices bound to bone 17 (the head) at half bend, one
// untextured triangle, written field by field from the layout.
Bytes lodtinymodel() {
  // Offsets count from the start of the buffer. The damage test patches bytes by these positions,
  // so moving a field here means changing its table too. The whole model is 306 bytes.
  Bytes b;
  lodput16(b, 1);   // levels
  lodput16(b, 18);  // bones
  lodput32(b, 0);
  lodput32(b, 0);   // flags and padding
  lodput32(b, 16);  // level 0 at 16
  // Level record at 16: 232 bytes, then vertices at 248, normals at 266,
  // parts at 284, the group at 290.
  lodput16(b, 3);
  lodput16(b, 1);
  lodput32(b, 248);
  lodput32(b, 266);
  lodput32(b, 290);
  // Each bone takes 12 bytes: rest position, part count and parts offset. With the 16 bytes before
  // them, 18 bones make the record's 232. The bones with no parts carry the same offset, but their
  // count of 0 means nothing is read there.
  for (int bone = 0; bone < 18; bone++) {
    lodput16(b, bone == 17 ? 100 : 0);
    lodput16(b, 0);
    lodput16(b, 0);
    lodput16(b, bone == 17 ? 1 : 0);
    lodput32(b, 284);
  }
  for (std::int16_t v : {0, 0, 0, 10, 0, 0, 0, -20, 5}) lodput16(b, static_cast<std::uint16_t>(v));
  // Normals are fractions of 32768, so -16384 is exactly -0.5.
  for (std::int16_t v : {0, 32767, 0, 0, -16384, 0, 0, 0, 32767}) lodput16(b, static_cast<std::uint16_t>(v));
  lodput16(b, 3);  // part: 3 vertices from 0, bend 128
  lodput16(b, 0);
  lodput16(b, 128);
  b.push_back(255);  // untextured
  b.push_back(0);
  lodput16(b, 1);
  for (std::uint16_t v : {0, 1, 2}) lodput16(b, v);
  for (std::uint8_t c : {1, 2, 3, 4, 5, 6}) b.push_back(c);
  return b;
}

TEST_F(PlayerModelTest, AModelWrittenFromTheLayoutReadsIntoItsRecords) {
  LodModel m;
  std::string why;
  ASSERT_TRUE(LOD_parse(lodtinymodel(), &m, &why)) << why;
  ASSERT_EQ(m.levels.size(), 1u);
  const LodLevel& l = m.levels[0];
  EXPECT_EQ(l.vertexcount, 3u);
  EXPECT_EQ(m.maxvertices, 3u);
  // Coordinates lie flat, three per vertex: index 3 is the x of vertex 1, index 7 the y of vertex
  // 2.
  EXPECT_FLOAT_EQ(l.vertices[3], 10.0f);
  EXPECT_FLOAT_EQ(l.vertices[7], -20.0f);
  EXPECT_FLOAT_EQ(l.normals[4], -0.5f);
  EXPECT_EQ(l.bones[17].rest[0], 100);
  ASSERT_EQ(l.bones[17].parts.size(), 1u);
  EXPECT_EQ(l.bones[17].parts[0].bend, 128);
  EXPECT_TRUE(l.bones[0].parts.empty());
  ASSERT_EQ(l.groups.size(), 1u);
  EXPECT_EQ(l.groups[0].slot, LOD_UNTEXTURED);
  EXPECT_EQ(l.groups[0].triangles[0].uv[5], 6);
  // The shadow's list: the count in the header's upper half.
  ASSERT_EQ(l.shadowlist.size(), 12u);
  EXPECT_EQ(l.shadowlist[2], 1);
  // A 4-byte header, then 8 bytes per triangle; byte 6 is the low byte of the first triangle's
  // second vertex index.
  EXPECT_EQ(l.shadowlist[6], 1);
  // Every level slot falls back to the one level there is.
  ASSERT_EQ(MDL_setlodmodel(0, lodtinymodel()), 1);
  for (int slot = 0; slot < LOD_LEVELS; slot++) EXPECT_NE(MDL_lodlevel(1, slot), nullptr) << slot;
  EXPECT_EQ(MDL_lodlevel(2, 5), nullptr) << "the officials' model is not loaded";
}

TEST_F(PlayerModelTest, DamagedModelsAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    std::size_t at;  // byte changed, or cut here when value < 0
    int value;
  };
  // Each row breaks one rule of the 306-byte model. Offset byte 12 set to 0xFF puts the record at
  // 255, and 255 + 232 runs past the end. Two triangles at 294 would need 24 bytes and end at 318.
  // The last row gives the head 200 parts of 6 bytes each.
  for (const Case& c : {Case{"header shorter", 8, -1}, Case{"level count", 0, 0}, Case{"level count", 0, 7},
                        Case{"bone count", 2, 17}, Case{"record outside", 12, 0xFF}, Case{"vertex count", 16, 0},
                        Case{"vertices outside", 21, 0xF0}, Case{"part range", 284, 4}, Case{"texture slot", 290, 7},
                        Case{"vertex index", 294, 3}, Case{"triangles outside", 292, 2}, Case{"triangles outside", 300, -1},
                        Case{"bone parts outside", 16 + 16 + 17 * 12 + 6, 200}}) {
    SCOPED_TRACE(c.what);
    Bytes b = lodtinymodel();
    if (c.value < 0)
      b.resize(c.at);
    else
      b[c.at] = static_cast<std::uint8_t>(c.value);
    LodModel m;
    std::string why;
    EXPECT_FALSE(LOD_parse(b, &m, &why));
    EXPECT_NE(why.find(c.what), std::string::npos) << why;
    // A refusal must not hand back levels already read.
    EXPECT_TRUE(m.levels.empty());
  }
  // Texture slot 6 is the last one allowed.
  Bytes b = lodtinymodel();
  b[290] = 6;
  LodModel m;
  EXPECT_TRUE(LOD_parse(b, &m, nullptr));
  // A refused model leaves its kinds without levels.
  Bytes bad = lodtinymodel();
  bad[2] = 3;
  // A good model goes in first, so the null below shows that a refused one also drops what was
  // loaded before.
  ASSERT_EQ(MDL_setlodmodel(1, lodtinymodel()), 1);
  EXPECT_EQ(MDL_setlodmodel(1, bad), 0);
  EXPECT_EQ(MDL_lodlevel(3, 0), nullptr);
}

TEST_F(PlayerModelTest, TheSampleFiguresHaveFourLevelsFinestNearest) {
  for (bool officials : {false, true}) {
    LodModel m;
    std::string why;
    ASSERT_TRUE(LOD_parse(MKFIG_lodmodel(officials), &m, &why)) << why;
    ASSERT_EQ(m.levels.size(), 4u);
    for (std::size_t i = 1; i < m.levels.size(); i++) EXPECT_LT(m.levels[i].vertexcount, m.levels[i - 1].vertexcount);
    ASSERT_EQ(MDL_setlodmodel(officials ? 1 : 0, MKFIG_lodmodel(officials)), 1);
    const int kind = officials ? 2 : 0;
    EXPECT_EQ(MDL_lodlevel(kind, 5)->vertexcount, m.levels[0].vertexcount);
    // Four levels fill slots 5 down to 2; the coarser slots reuse the last level, so slot 0 gives
    // the same one.
    EXPECT_EQ(MDL_lodlevel(kind, 2)->vertexcount, m.levels[3].vertexcount);
    EXPECT_EQ(MDL_lodlevel(kind, 0)->vertexcount, m.levels[3].vertexcount);
  }
}

// ---- Instances ----

class PlayerModelObjects : public scene3d::Scene3DTest {
 protected:
  void TearDown() override {
    scene3d::Scene3DTest::TearDown();
    MDL_resetmodule();
  }
  DisplayObject* make(DisplayObject* source, std::uint8_t kind = 0) {
    AnimModelCreate c{0x10000, 0x20000, 0, source, kind};
    return OBJ_create(layer, 7, &c);
  }
};

TEST_F(PlayerModelObjects, ACopySharesItsArraysAndOutlivesEitherOrderOfFrees) {
  ASSERT_EQ(MDL_setlodmodel(0, MKFIG_lodmodel(false)), 1);
  for (bool sourcefirst : {true, false}) {
    SCOPED_TRACE(sourcefirst);
    DisplayObject* a = make(nullptr, 1);
    ASSERT_NE(a, nullptr);
    // The kind passed here is the default 0, so the 1 read back below can only come from the
    // source.
    DisplayObject* b = make(a);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(MDL_instance(a)->linked, b);
    EXPECT_EQ(MDL_instance(a)->shared, MDL_instance(b)->shared);
    EXPECT_EQ(MDL_instance(b)->kind, 1) << "the copy takes the source's dress";
    EXPECT_EQ(b->y, 0x20000);
    UniformDress dress;
    dress.surname = "ABCDEFGHIJKLMNOP";
    dress.kind = 1;
    dress.variant = 1;
    dress.height = 80;
    dress.jersey = 12;
    dress.tint = 300;
    // The dress is applied to the source alone and read back from the copy.
    MDL_applyuniform(a, dress);
    EXPECT_STREQ(MDL_instance(b)->name, "ABCDEFGHIJKL") << "names are cut to 12 letters";
    EXPECT_EQ(MDL_instance(b)->jersey, 12);
    EXPECT_EQ(MDL_instance(b)->skin, 1);
    EXPECT_EQ(MDL_instance(b)->size, MDL_modelsize(80));
    EXPECT_FLOAT_EQ(MDL_instance(b)->tint, 1.0f);
    OBJ_destroy(layer, sourcefirst ? a : b);
    DisplayObject* kept = sourcefirst ? b : a;
    ASSERT_NE(MDL_instance(kept)->shared, nullptr);
    // Destroying either figure must release its share and leave the survivor as sole owner of the
    // arrays.
    EXPECT_EQ(MDL_instance(kept)->shared.use_count(), 1);
    // The arrays must hold the finest level, the largest of the sample's four.
    EXPECT_GE(MDL_instance(kept)->shared->capacity, MDL_lodlevel(0, 5)->vertexcount);
    frame(8, 8);  // draws what is left (no sequence: nothing shows)
    EXPECT_EQ(MDL_modelbyte(kept), 1);
    OBJ_destroy(layer, kept);
  }
}

TEST_F(PlayerModelObjects, WearIsTheTintOfAFigureOnly) {
  DisplayObject* a = make(nullptr);
  MDL_setwear(a, 0.25f);
  EXPECT_FLOAT_EQ(MDL_getwear(a), 0.25f);
  // A bare object of another class: setting its wear must do nothing, and reading it gives 0.
  DisplayObject other{};
  other.classid = 8;
  MDL_setwear(&other, 0.5f);
  EXPECT_FLOAT_EQ(MDL_getwear(&other), 0.0f);
  EXPECT_EQ(MDL_instance(&other), nullptr);
}

}  // namespace
