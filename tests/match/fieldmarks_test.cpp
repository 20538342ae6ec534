// Field marks: the zone table, the choice of a picture slot, the table's
// cap, the mark variants, the drawing range, the turned texture corners
// and the marks hidden in a replay of an earlier moment.
#include "match/fieldmarks.h"

#include <gtest/gtest.h>

#include "core/buildkind.h"
#include "core/files/pack.h"
#include "match/stadium.h"
#include "render/images/picobject.h"
#include "render/textures/texman.h"
#include "tests/match/matchfx_fixture.h"
#include "tests/support/tga.h"
#include "tools/mkdata/formats/smallpictures.h"

namespace {

using namespace matchfx;

// One whole field unit in 16.16 fixed point. FMARK_zone and FMARK_add take positions scaled by it,
// while a stored mark keeps whole units.
constexpr std::int32_t U = 65536;

// A test may open a pack and point the picture bank at it. Both are global state, so the fixture
// remembers the old bank and undoes the rest when the test ends.
class Marks : public MatchFxTest {
 protected:
  void SetUp() override {
    MatchFxTest::SetUp();
    savedbank = PIC_getbank();
  }
  // The order matters: FMARK_exit ends the marks first, then the bank goes back to the saved
  // value, and the pack is closed last, so the bank is not left naming a closed pack.
  void TearDown() override {
    FMARK_exit();
    PIC_setbank(savedbank);
    if (pack != PACK_NONE) PACK_close(pack);
    MatchFxTest::TearDown();
  }
  void usetable(int sky) {
    int n = 0;
    const FieldMarkZone* z = SCENE_zonetable(sky, &n);
    FMARK_setzones(z, n);
  }
  // A picture pack whose entries 27-34 are the slot pictures given.
  void slotpack(const std::vector<Bytes>& slots) {
    // One-byte fillers take the entries below FMARK_FIRSTENTRY, so slots[i] lands on entry
    // FMARK_FIRSTENTRY + i, the place of slot i.
    std::vector<Bytes> entries(FMARK_FIRSTENTRY, Bytes{0});
    entries.insert(entries.end(), slots.begin(), slots.end());
    putpack("marks.dat", entries);
    pack = PACK_open("marks.dat", static_cast<std::uint32_t>(12 * entries.size()));
    ASSERT_NE(pack, PACK_NONE);
    PIC_setbank(pack);
  }
  std::uint16_t savedbank = 0;
  std::uint16_t pack = PACK_NONE;
};

// The table is searched from the front, so a point inside several zones gets the lowest index. At
// (60, 60) the circle's distance is 60 + 60 / 2 = 90 and zone 0 matches; at (70, 70) it is 70 + 35
// = 105, beyond the radius, and the search goes on to zone 3.
TEST_F(Marks, ZonesMatchInOrder) {
  usetable(208);
  const FieldMarkZone* zones = FMARK_zones();
  struct Case {
    int x, y;
    int zone;  // -1 none
  } cases[] = {
      {0, 0, 0},   {60, 60, 0},   {-96, 0, 0},  {70, 70, 3},  // max + min / 2 against the radius
      {0, 500, 1}, {0, -500, 2},  {100, 300, 1}, {350, 0, 4},
      {-400, 960, 4}, {401, 0, -1}, {0, -961, -1},
  };
  for (const Case& c : cases) {
    const FieldMarkZone* z = FMARK_zone(c.x * U, c.y * U);
    EXPECT_EQ(z ? static_cast<int>(z - zones) : -1, c.zone) << c.x << "," << c.y;
  }
  const FieldMarkZone outside[1] = {{0, 0, 10, 10, 2, 0, {}}};
  FMARK_setzones(outside, 1);
  // The zone reaches 10 units each way from the origin and its kind is 2, so the origin fails and
  // x = 11, one unit past the edge, matches.
  EXPECT_EQ(FMARK_zone(0, 0), nullptr) << "an outside zone does not match inside";
  EXPECT_EQ(FMARK_zone(11 * U, 0), &outside[0]);
}

// FMARK_add draws in a fixed order: the threshold draw, the turn, then the column and row of the
// variant. A draw must be below a slot's threshold, so 101 takes slot 0, 102 takes slot 1 and 127
// takes none.
TEST_F(Marks, ThresholdsPickASlotAndNoMarkGivesTheRecordBack) {
  FMARK_init();
  usetable(208);
  gameclock = 77;
  // Zone 3 of 208: slot 0 below 102, slot 1 below 127, none after.
  struct Case {
    int x, y;
    std::uint32_t r;
    int slot;  // -1 none
  } cases[] = {
      {0, 200, 101, 0}, {0, 200, 102, 1}, {0, 200, 126, 1}, {0, 200, 127, -1}, {0, -200, 254, -1},
      {0, 0, 0, -1},     // the midfield circle
      {0, 2000, 0, -1},  // no zone
      {0, 500, 126, 1},
  };
  std::size_t made = 0;
  for (const Case& c : cases) {
    SYS_scriptrandrange({c.r, 3, 0, 0});
    FMARK_add(c.x * U + 0x8000, c.y * U, 9);
    if (c.slot < 0) {
      EXPECT_EQ(FMARK_marks().size(), made) << c.x << "," << c.y << " r " << c.r;
      continue;
    }
    ASSERT_EQ(FMARK_marks().size(), ++made);
    const FieldMark& m = FMARK_marks().back();
    EXPECT_EQ(m.slot, c.slot);
    EXPECT_EQ(m.x, c.x);
    EXPECT_EQ(m.y, c.y);
    EXPECT_EQ(m.size, 9);
    EXPECT_EQ(m.orientation, 3);
    EXPECT_EQ(m.time, 77u);
    EXPECT_EQ(m.order, FMARK_ORDER);
  }
}

TEST_F(Marks, TheTableHoldsAt127AndTable214NeverMarks) {
  const FieldMarkZone all[1] = {{0, 0, 2000, 2000, 1, 1, {{0, 255}}}};
  FMARK_init();  // no zones yet: no pictures to load
  FMARK_setzones(all, 1);
  // Of 130 marks the first 127 stay and the last three are refused, so the newest one kept has x =
  // 126; older marks are not pushed out.
  for (int i = 0; i < 130; i++) FMARK_add(i * U, 0, 6);
  EXPECT_EQ(FMARK_marks().size(), 127u);
  EXPECT_EQ(FMARK_marks().back().x, 126);
  FMARK_exit();
  EXPECT_EQ(FMARK_zonecount(), 0) << "the end forgets the zone table";
  FMARK_add(0, 0, 6);
  EXPECT_TRUE(FMARK_marks().empty()) << "no table, no mark";
  usetable(214);
  FMARK_init();
  for (int x = -400; x <= 400; x += 50)
    for (int y = -960; y <= 960; y += 120) FMARK_add(x * U, y * U, 6);
  EXPECT_TRUE(FMARK_marks().empty());
}

TEST_F(Marks, SlotPicturesAreCheckedAndGiveFourByTwoVariants) {
  // Slots 0-3: 4, 8 and 16 bits, then a 4-bit picture missing its palette.
  slotpack({picture(64, 32, 4, 16), picture(64, 32, 8, 256), picture(32, 16, 16, 0), picture(64, 32, 4, 15)});
  const FieldMarkZone zones[1] = {{0, 0, 2000, 2000, 1, 4, {{0, 60}, {1, 120}, {2, 180}, {3, 255}}}};
  // The zones must be set before FMARK_init, which loads pictures just for the slots that the
  // current zones name.
  FMARK_setzones(zones, 1);
  diagnostics.clear();
  FMARK_init();
  for (int s = 0; s < 3; s++) {
    ASSERT_NE(FMARK_slot(s)->texture, nullptr) << s;
    EXPECT_EQ(FMARK_slot(s)->u, FMARK_slot(s)->texture->x);
  }
  EXPECT_GE(FMARK_slot(0)->palette, 0);
  EXPECT_GE(FMARK_slot(1)->palette, 0);
  EXPECT_EQ(FMARK_slot(2)->palette, -1) << "16 bits need no palette";
  EXPECT_EQ(FMARK_slot(3)->texture, nullptr);
  EXPECT_TRUE(said("FMARK_init")) << "the short picture is reported";
  EXPECT_EQ(FMARK_slot(4)->texture, nullptr) << "slots no zone names stay unloaded";
  // Variant (3, 1) of slot 0: a quarter of the width and half the height on.
  SYS_scriptrandrange({10, 0, 3, 1});
  FMARK_add(0, 0, 6);
  const MarkSlot& s0 = *FMARK_slot(0);
  ASSERT_EQ(FMARK_marks().size(), 1u);
  EXPECT_EQ(FMARK_marks()[0].u, s0.u + 3 * 16);
  EXPECT_EQ(FMARK_marks()[0].v, s0.v + 16);
  // The draw 130 is below 180 but not below 120, so slot 2 is taken. Its picture is 32 wide, and
  // column 1 starts at 32 / 4 = 8.
  SYS_scriptrandrange({130, 0, 1, 0});
  FMARK_add(0, 0, 6);
  EXPECT_EQ(FMARK_marks()[1].u, FMARK_slot(2)->u + 8);
  EXPECT_EQ(FMARK_marks()[1].v, FMARK_slot(2)->v);
}

TEST_F(Marks, DrawingRangeAndTurnedCorners) {
  struct Case {
    std::int32_t d[4];
    bool ok;
  } cases[] = {
      {{14745599, 14745600, 14745600, 14745600}, false},  // 58982399
      {{14745600, 14745600, 14745600, 14745600}, true},
      {{251658240, 251658240, 251658240, 251658243}, true},  // 1006632963
      {{251658240, 251658240, 251658240, 251658244}, false},
      {{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, false},  // no wrap
  };
  // The mean of the four depths decides, with both ends included: 225 << 16 is 14745600 and 3840
  // << 16 is 251658240. A sum 3 over four times the upper limit still divides down to it; a sum 4
  // over does not.
  for (const Case& c : cases) EXPECT_EQ(FMARK_depthok(c.d), c.ok) << c.d[3];

  MarkSlot slot;
  slot.width = 64;
  slot.height = 32;
  FieldMark m;
  m.u = 16;
  m.v = 100;
  // The rectangle 17..31 by 101..115, from the (-x, -y) corner around.
  const std::uint16_t cu[4] = {17, 31, 31, 17}, cv[4] = {101, 101, 115, 115};
  // A 64 by 32 picture holds variants of 16 by 16, and the corners lie one texel inside: 16 + 1 =
  // 17 to 16 + 15 = 31. Each turn shifts the corners by one, so with o = 1 corner 0 gets (31, 101)
  // and corner 3 wraps round to (17, 101).
  for (int o = 0; o < 4; o++) {
    m.orientation = static_cast<std::uint8_t>(o);
    std::uint16_t u[4], v[4];
    FMARK_texcorners(m, slot, u, v);
    for (int i = 0; i < 4; i++) {
      EXPECT_EQ(u[i], cu[(i + o) & 3]) << o << " " << i;
      EXPECT_EQ(v[i], cv[(i + o) & 3]) << o << " " << i;
    }
  }
}

TEST_F(Marks, AReplayHidesMarksMadeAfterTheReplayedMoment) {
  const FieldMarkZone all[1] = {{0, 0, 2000, 2000, 1, 1, {{0, 255}}}};
  FMARK_init();  // no zones yet: no pictures to load
  FMARK_setzones(all, 1);
  gameclock = 100;
  FMARK_add(0, 0, 6);
  gameclock = 200;
  FMARK_add(0, 0, 6);
  const auto marks = FMARK_marks();
  ASSERT_EQ(marks.size(), 2u);
  FMARK_setreplaytime(true, 150);
  EXPECT_TRUE(FMARK_visible(marks[0]));
  EXPECT_FALSE(FMARK_visible(marks[1]));
  // A mark made at the replayed tick itself shows; the hiding starts with later ones.
  FMARK_setreplaytime(true, 200);
  EXPECT_TRUE(FMARK_visible(marks[1]));
  FMARK_setreplaytime(false, 0);
  EXPECT_TRUE(FMARK_visible(marks[0]));
  EXPECT_TRUE(FMARK_visible(marks[1])) << "outside a replay every mark shows";
}

TEST_F(Marks, DrawnFlatWithinRangeTurnedAndHiddenInAnEarlierReplay) {
  slotpack({picture(64, 32, 16, 0)});
  const FieldMarkZone all[1] = {{0, 0, 2000, 2000, 1, 1, {{0, 255}}}};
  FMARK_setzones(all, 1);
  FMARK_init();
  ASSERT_NE(FMARK_slot(0)->texture, nullptr);
  gameclock = 50;
  SYS_scriptrandrange({0, 1, 2, 1});  // slot 0, a quarter turn, variant (2, 1)
  FMARK_add(10 * U, 0, 6);
  ASSERT_EQ(FMARK_marks().size(), 1u);
  const FieldMark& m = FMARK_marks()[0];
  // The field plane set square to the camera at a distance: all four
  // corners at the same depth.
  struct Case {
    std::int32_t depth;
    bool drawn;
  } cases[] = {{225 << 16, true}, {(225 << 16) - 1, false}, {3840 << 16, true}, {(3840 << 16) + 1, false}};
  // The depth limits of the range test are met again, now through the drawing itself. startframe
  // gives each case an empty bucket, so a size of 0 or 1 speaks for that case alone.
  for (const Case& c : cases) {
    startframe();
    const std::int32_t at[3] = {0, 0, c.depth};
    MAT_translate(at);
    FMARK_drawall();
    EXPECT_EQ(bucket(FMARK_ORDER).size(), c.drawn ? 1u : 0u) << c.depth;
  }
  startframe();
  const std::int32_t at[3] = {0, 0, 1000 << 16};
  MAT_translate(at);
  FMARK_drawall();
  ASSERT_EQ(bucket(FMARK_ORDER).size(), 1u);
  const auto* q = reinterpret_cast<const PktTexGouraudQuad*>(bucket(FMARK_ORDER)[0]);
  ASSERT_EQ(q->h.ptype, 20);
  EXPECT_EQ(q->page, FMARK_slot(0)->texture->page);
  EXPECT_LT(q->t[0].x, q->t[1].x);
  EXPECT_EQ(q->t[0].y, q->t[1].y);
  EXPECT_LT(q->t[0].y, q->t[2].y);
  std::uint16_t u[4], v[4];
  FMARK_texcorners(m, *FMARK_slot(0), u, v);
  EXPECT_EQ(u[0], m.u + 16 - 1) << "a quarter turn starts at the second corner";
  // Around the quad, as the batch draws it: (0, 1, 2) and (3, 0, 2).
  EXPECT_EQ(q->t[3].x, q->t[0].x);
  EXPECT_EQ(q->t[3].y, q->t[2].y);
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(q->t[i].u, u[i]) << i;
    EXPECT_EQ(q->t[i].v, v[i]) << i;
    EXPECT_EQ(q->c[i].a, FMARK_ALPHA);
  }
  FMARK_setreplaytime(true, 49);
  startframe();
  MAT_translate(at);
  FMARK_drawall();
  EXPECT_TRUE(bucket(FMARK_ORDER).empty()) << "made after the replayed moment";
}

TEST_F(Marks, TheSoftwareProgramsFieldIsFourUnitsAFieldUnit) {
  slotpack({picture(64, 32, 16, 0)});
  const FieldMarkZone all[1] = {{0, 0, 2000, 2000, 1, 1, {{0, 255}}}};
  FMARK_setzones(all, 1);
  FMARK_init();
  SYS_scriptrandrange({0, 0, 0, 0});
  FMARK_add(10 * U, 0, 6);
  ASSERT_EQ(FMARK_marks().size(), 1u);
  // The centre's offset and the width on screen, by program.
  double centre[2] = {}, width[2] = {};
  // Both programs draw the same mark at the same depth, with results at index 0 for Direct3D and 1
  // for Software. Screen x is 16.16 fixed point, and 320 is taken off to measure from the middle.
  for (BuildKind kind : {BuildKind::Direct3D, BuildKind::Software}) {
    buildkind = kind;
    startframe();
    const std::int32_t at[3] = {0, 0, 1000 << 16};
    MAT_translate(at);
    FMARK_drawall();
    const auto packets = bucket(FMARK_ORDER);
    ASSERT_EQ(packets.size(), 1u);
    const auto* q = reinterpret_cast<const PktTexGouraudQuad*>(packets[0]);
    const int k = kind == BuildKind::Software;
    centre[k] = (q->t[0].x + q->t[1].x) / 2.0 / 65536.0 - 320.0;
    width[k] = (q->t[1].x - q->t[0].x) / 65536.0;
  }
  buildkind = BuildKind::Direct3D;
  // The width must be several pixels, or rounding could swamp the tolerance of 0.02 around 4.0 /
  // 4.8 = 0.833.
  ASSERT_GT(width[0], 4.0);
  EXPECT_NEAR(width[1] / width[0], 4.0 / 4.8, 0.02);
  EXPECT_NEAR(centre[1] / centre[0], 4.0 / 4.8, 0.02);
}

TEST_F(Marks, TheFieldLayersHookQueuesTheMarksOnTheFieldPass) {
  startframe();
  FMARK_fieldhook(layer);
  for (std::uint32_t p = 0; p < view->table->passcount; p++) EXPECT_EQ(view->table->passes[p].callbacks, nullptr);
  slotpack({picture(64, 32, 16, 0)});
  const FieldMarkZone all[1] = {{0, 0, 2000, 2000, 1, 1, {{0, 255}}}};
  FMARK_setzones(all, 1);
  FMARK_init();
  SYS_scriptrandrange({0, 0, 0, 0});
  FMARK_add(0, 0, 6);
  startframe();
  const std::int32_t at[3] = {0, 0, 1000 << 16};
  MAT_translate(at);
  FMARK_fieldhook(layer);
  // A table with fewer passes than FMARK_PASS asks for gets the marks on its last pass.
  const std::uint32_t pass = std::min(FMARK_PASS, view->table->passcount - 1);
  const DrawCallback* cb = view->table->passes[pass].callbacks;
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->next, nullptr) << "one callback for all marks";
  EXPECT_TRUE(bucket(FMARK_ORDER).empty()) << "nothing drawn before the pass";
  cb->routine(cb->data);
  EXPECT_EQ(bucket(FMARK_ORDER).size(), 1u);
}

TEST_F(Marks, MarksOfThreeZonesOnTheFieldGolden) {
  // The sample data's mark pictures; three zones side by side, each
  // leaving the marks of one picture (4, 8 and 16 bits).
  std::vector<Bytes> pictures;
  for (int n = 0; n < MKSMALL_MARKS; n++) pictures.push_back(MKSMALL_mark(n));
  slotpack(pictures);
  // A half width of 19 around -40, 0 and 40 keeps the zones apart: -59 to -21, -19 to 19 and 21 to
  // 59. So a mark finds one zone, and that zone's single slot, 0, 3 or 6, fixes its picture.
  const FieldMarkZone zones[3] = {{-40, 0, 19, 40, 1, 1, {{0, 255}}},
                                  {0, 0, 19, 40, 1, 1, {{3, 255}}},
                                  {40, 0, 19, 40, 1, 1, {{6, 255}}}};
  FMARK_setzones(zones, 3);
  FMARK_init();
  for (int z = 0; z < 3; z++)
    for (int k = 0; k < 3; k++) {
      // Any threshold; turn, column and row of the variant.
      SYS_scriptrandrange({0, static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(z + k),
                           static_cast<std::uint32_t>(k % 2)});
      // For z = 0 the marks stand at x = -48, -44 and -40 and y = -20, 0 and 20, with sizes 6, 8
      // and 10, all inside the zone around -40.
      FMARK_add((40 * z - 48 + 4 * k) * U, (20 * k - 20) * U, 6 + 2 * k);
    }
  ASSERT_EQ(FMARK_marks().size(), 9u);
  // The field square to the camera at a distance, drawn by the layer's
  // hook.
  OBJ_setlayerhooks(
      layer,
      [](DisplayLayer* l) {
        const std::int32_t at[3] = {0, 0, 1000 << 16};
        MAT_loadmathlib();
        MAT_translate(at);
        FMARK_fieldhook(l);
      },
      nullptr);
  EXPECT_EQ(tgatest::check_golden("fieldmarks_zones", frame()), "");
  OBJ_setlayerhooks(layer, nullptr, nullptr);
}

}  // namespace

