// The slider: the knob's place for a value and the value for a knob place
// (ends, empty ranges, reversed sliders), and a vertical slider on a
// screen object written byte by byte, worked through its pointer routines.
#include <gtest/gtest.h>

#include <vector>

#include "tests/render/2d/prm_fixture.h"
#include "ui/pointer.h"
#include "ui/screen.h"
#include "ui/slider.h"

namespace {

struct KnobCase {
  int value, minimum, maximum, first, last, knob;
};

TEST(SliderArithmetic, TheKnobForAValue) {
  const KnobCase cases[] = {
      {0, 0, 100, 10, 110, 10},    {100, 0, 100, 10, 110, 110}, {50, 0, 100, 10, 110, 60},
      {-5, -10, 10, 0, 200, 50},   {3, 3, 3, 10, 110, 10},      // an empty range: the first end
      {3, 5, 2, 10, 110, 10},      // minimum above the maximum: the first end too
      {1, 0, 3, 100, 0, 66},       // reversed: the shift rounds down (-33.2 -> -34)
      {32767, -32768, 32767, 0, 255, 255},
  };
  for (const KnobCase& c : cases)
    EXPECT_EQ(SLIDER_knobfor(c.value, c.minimum, c.maximum, c.first, c.last), c.knob)
        << c.value << " in " << c.minimum << ".." << c.maximum;
}

TEST(SliderArithmetic, TheValueForAKnob) {
  const KnobCase cases[] = {
      {0, 0, 100, 10, 110, 10},   {100, 0, 100, 10, 110, 110}, {75, 0, 100, 10, 110, 85},
      {3, 3, 3, 10, 110, 60},     // an empty range gives its one value
      {5, 5, 9, 40, 40, 40},      // ends on one place: no division by zero, the minimum
      {-1, -4, 4, 0, 100, 45},    // a range below zero
      {0, 0, 3, 100, 0, 67},
  };
  for (const KnobCase& c : cases)
    EXPECT_EQ(SLIDER_valuefor(c.knob, c.minimum, c.maximum, c.first, c.last), c.value)
        << "knob " << c.knob << " between " << c.first << " and " << c.last;
}

std::vector<int>* g_changes = nullptr;
void changed(Slider* s, void*) { g_changes->push_back(*s->value); }

}  // namespace

class SliderTest : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    using namespace prmtest;
    // Item 0: the first end mark (sub-prim 8) at (10, 10), the knob (9) at
    // (10, 110), a sub-prim without picture (11), all on item 0 of the
    // second package (a 6 x 6 shape with a marker box).
    const Bytes second = package({headed(list({cat({{0x00}, rgb(1, 2, 3), rect(0, 0, 6, 6)})}), {{5, 0, 0, 6, 6}}),
                                  list({})});
    const Bytes sheet = list({cat({{12, 0, 8}, w16(10), w16(10)}), cat({{12, 0, 9}, w16(10), w16(110)}),
                              cat({{12, 1, 11}, w16(50), w16(50)})});
    use(package({sheet}), second);
    PTR_init();
    PTR_setflags(PTRS_VISIBLE, PTRS_DORMANT);
    sheet_ = make(0);
    OBJ_show(sheet_);
    g_changes = &changes_;
  }
  void TearDown() override {
    SLIDER_destroy(slider_);
    PTR_shutdown();
    g_changes = nullptr;
    PrmTest::TearDown();
  }
  Slider* build(std::int16_t minimum, std::int16_t maximum, std::uint16_t flags, std::int32_t step = 1) {
    SliderSpec desc{sheet_, 8, 9, step, &value_, minimum, maximum, flags, changed, nullptr};
    slider_ = SLIDER_create(&desc);
    return slider_;
  }
  int knoby() { return prmSubPrimFind(prmInstance(sheet_), 9)->y; }
  HotSpotRoutines routines(int ref) {
    HotSpotRoutines r{};
    EXPECT_TRUE(PTR_routinesof(prmInstance(sheet_), ref, &r));
    return r;
  }
  void pointer(int y, std::uint8_t buttons) {
    PTR_setposition(12, static_cast<std::int16_t>(y));
    PTR_current->buttons = buttons;
  }

  DisplayObject* sheet_ = nullptr;
  Slider* slider_ = nullptr;
  std::int16_t value_ = 0;
  std::vector<int> changes_;
};

TEST_F(SliderTest, MissingPartsMakeNoSlider) {
  SliderSpec desc{sheet_, 8, 10, 1, &value_, 0, 10, SLIDERF_VERTICAL, changed, nullptr};
  EXPECT_EQ(SLIDER_create(&desc), nullptr);  // no sub-prim 10
  desc.knob = 11;
  EXPECT_EQ(SLIDER_create(&desc), nullptr);  // a knob without picture elements
  HotSpotRoutines r{};
  ASSERT_TRUE(PTR_routinesof(prmInstance(sheet_), 8, &r));
  EXPECT_EQ(r.press, nullptr) << "no routines left behind";
}

TEST_F(SliderTest, UpdateClampsTheValueAndPlacesTheKnob) {
  value_ = -7;
  build(0, 100, SLIDERF_VERTICAL);
  EXPECT_EQ(value_, 0);
  EXPECT_EQ(knoby(), 10);
  value_ = 25;
  SLIDER_update(slider_);
  EXPECT_EQ(knoby(), 35);
  value_ = 250;
  SLIDER_update(slider_);
  EXPECT_EQ(value_, 100);
  EXPECT_EQ(knoby(), 110);
  EXPECT_TRUE(changes_.empty());
}

TEST_F(SliderTest, TrackPressesStepTowardsThePointer) {
  value_ = 50;
  build(0, 100, SLIDERF_VERTICAL | SLIDERF_STEP, 5);
  const HotSpotRoutines track = routines(8);
  pointer(100, 0);  // below the knob (at 60)
  EXPECT_EQ(track.press(8, 5, track.user), 0);
  EXPECT_EQ(value_, 55);
  pointer(20, 0);
  track.press(8, 5, track.user);
  track.press(8, 5, track.user);
  EXPECT_EQ(value_, 45);
  EXPECT_EQ(changes_, (std::vector<int>{55, 50, 45}));
  // At the end the step is clamped; without pointer handlers presses are
  // ignored.
  value_ = 98;
  SLIDER_update(slider_);
  pointer(200, 0);
  track.press(8, 5, track.user);
  EXPECT_EQ(value_, 100);
  slider_->flags |= SLIDERF_NOPOINTER;
  pointer(20, 0);
  track.press(8, 5, track.user);
  EXPECT_EQ(value_, 100);
}

TEST_F(SliderTest, AJumpingTrackMovesTheKnobToThePointerAndAtLeastOne) {
  value_ = 50;
  build(0, 100, SLIDERF_VERTICAL | SLIDERF_JUMP);
  const HotSpotRoutines track = routines(8);
  pointer(85, 0);
  track.press(8, 5, track.user);
  EXPECT_EQ(value_, 75);
  EXPECT_EQ(knoby(), 85);
  // A press on the knob's own place still moves one.
  pointer(85, 0);
  track.press(8, 5, track.user);
  EXPECT_EQ(value_, 74);
  EXPECT_EQ(changes_, (std::vector<int>{75, 74}));
}

TEST_F(SliderTest, TheKnobIsDraggedWhileButtonOneIsDown) {
  value_ = 50;
  build(0, 100, SLIDERF_VERTICAL);
  const HotSpotRoutines knob = routines(9);
  SCR_pointerhelp = 1;
  pointer(62, PTRB_1 | PTRB_1CHANGED);  // two pixels into the knob
  knob.press(9, 5, knob.user);
  EXPECT_EQ(PTR_captured(), 1);
  EXPECT_EQ(SCR_pointerhelp, 0);
  EXPECT_TRUE(changes_.empty());
  for (int y : {87, 300, -50, 37}) {
    pointer(y, PTRB_1);
    EXPECT_EQ(PTR_current->capture(0, 0, PTR_current->capturedata, PTR_current), 0);
  }
  EXPECT_EQ(changes_, (std::vector<int>{75, 100, 0, 25}));
  EXPECT_EQ(knoby(), 35);
  pointer(37, PTRB_1CHANGED);
  EXPECT_EQ(PTR_current->capture(0, 0, PTR_current->capturedata, PTR_current), 1);
  EXPECT_EQ(PTR_captured(), 0);
}

TEST_F(SliderTest, AnEmptyRangeShowsTheKnobAtTheFirstEnd) {
  value_ = 9;
  build(4, 4, SLIDERF_VERTICAL);
  EXPECT_EQ(value_, 4);
  EXPECT_EQ(knoby(), 10);
  const HotSpotRoutines knob = routines(9), track = routines(8);
  knob.enter(9, 5, knob.user);
  EXPECT_EQ(PTR_image(), 2);
  knob.leave(9, 5, knob.user);
  EXPECT_EQ(PTR_image(), 0);
  pointer(80, PTRB_1 | PTRB_1CHANGED);
  knob.press(9, 5, knob.user);
  pointer(80, PTRB_1CHANGED);
  PTR_current->capture(0, 0, PTR_current->capturedata, PTR_current);
  EXPECT_EQ(knoby(), 10);
  track.press(8, 5, track.user);
  EXPECT_EQ(value_, 4);
  EXPECT_EQ(knoby(), 10);
}

TEST_F(SliderTest, ADisabledKnobIsNoHotSpot) {
  build(0, 10, SLIDERF_VERTICAL | SLIDERF_DISABLED);
  EXPECT_EQ(routines(9).flags & PTRF_ACTIVE, 0u);
  SLIDER_destroy(slider_);
  slider_ = nullptr;
  EXPECT_EQ(routines(9).press, nullptr);  // destroying takes the routines away
  build(0, 10, SLIDERF_VERTICAL);
  EXPECT_EQ(routines(9).flags & PTRF_ACTIVE, PTRF_ACTIVE);
}
