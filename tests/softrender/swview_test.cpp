// The software program's draw-callback list and debug text overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debug.h"
#include "softrender/overlay.h"
#include "softrender/swcallbacks.h"
#include "tests/softrender/raster_fixture.h"
#include "tests/support/tga.h"

namespace {

// Checks the draw-callback list by its order, its return values and its debug messages, then the
// text overlay by the pixels it leaves. The callback fixture makes a new node pool for each test
// and gathers debug output in a string. Callbacks report through a global log pointer, which has
// to be set before any active node runs. The overlay tests set a small made-up font, queue texts,
// and draw them all with one call that also empties the queue.
class SwCallbacks : public ::testing::Test {
 protected:
  void SetUp() override {
    SWV_createcallbacks();
    oldsink_ = DEBUG_setsink([this](std::string_view s) { said_ += std::string(s); });
  }
  void TearDown() override {
    // PoolIsBounded has already destroyed the pool by itself, so this call has to bear being the
    // second one.
    SWV_destroycallbacks();
    // The test's sink holds a pointer to this fixture, so the old sink must be back before the
    // fixture goes.
    DEBUG_setsink(oldsink_);
  }
  std::string said_;

 private:
  DebugSink oldsink_;
};

// A callback gets nothing but its data pointer, so the log has to be reached through a global.
std::vector<int>* swvt_log = nullptr;
// The data pointer carries a small number, not an address; it must not be followed.
void swvt_record(void* data) { swvt_log->push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(data))); }

std::vector<std::int16_t> swvt_order() {
  std::vector<std::int16_t> out;
  for (SwvCallbackNode* n = SWV_callbackhead(); n; n = n->next) out.push_back(n->priority);
  return out;
}

TEST_F(SwCallbacks, OrderSortAndRemove) {
  SwvCallbackNode* a = SWV_newcallback(swvt_record, reinterpret_cast<void*>(1), 5);
  SwvCallbackNode* b = SWV_newcallback(swvt_record, reinterpret_cast<void*>(2), 9);
  SwvCallbackNode* c = SWV_newcallback(swvt_record, reinterpret_cast<void*>(3), 5);
  ASSERT_TRUE(a && b && c);
  // The priorities are 5, 9 and 5, and the highest goes first: b, a, c.
  EXPECT_EQ(SWV_callbackhead(), b);
  EXPECT_EQ(b->next, a) << "equal priorities keep the order they came in";
  EXPECT_EQ(a->next, c);
  // Only active nodes run, in list order.
  std::vector<int> log;
  swvt_log = &log;
  a->active = b->active = c->active = 1;
  EXPECT_EQ(SWV_drawcallbacks(), 3);
  EXPECT_EQ(log, (std::vector<int>{2, 1, 3}));
  // New priorities, re-sorted.
  a->priority = 100;
  c->priority = 300;
  // Writing a priority does not move the node. Until this call the list still reads 9, 100, 300.
  SWV_sortcallbacks();
  EXPECT_EQ(swvt_order(), (std::vector<std::int16_t>{300, 100, 9}));
  SWV_removecallback(c);
  EXPECT_EQ(swvt_order(), (std::vector<std::int16_t>{100, 9}));
  EXPECT_EQ(SWV_callbackcount(), 2);
  log.clear();
  b->active = 0;
  // The result is the number of callbacks run, not the length of the list: b is still linked but
  // inactive.
  EXPECT_EQ(SWV_drawcallbacks(), 1);
  EXPECT_EQ(log, (std::vector<int>{1}));
  // The log is a local of this test, so the pointer must not outlive it.
  swvt_log = nullptr;
}

TEST_F(SwCallbacks, PoolIsBounded) {
  // These nodes are never made active, so the null data and the unset log do no harm.
  for (int i = 0; i < SWV_CALLBACKNODES; i++) ASSERT_NE(SWV_newcallback(swvt_record, nullptr, 1), nullptr) << i;
  EXPECT_EQ(SWV_newcallback(swvt_record, nullptr, 1), nullptr);
  EXPECT_NE(said_.find("SWV_newcallback - all 106 callback nodes in use"), std::string::npos);
  SWV_removecallback(SWV_callbackhead());
  EXPECT_NE(SWV_newcallback(swvt_record, nullptr, 1), nullptr) << "a freed node is taken again";
  SWV_destroycallbacks();
  EXPECT_EQ(SWV_newcallback(swvt_record, nullptr, 1), nullptr) << "no pool, no node";
}

// A font entry of 32 x 2 cells of 3 x 5 pixels: each cell's ink is its top
// row plus a column at its left, so glyphs are easy to find.
std::vector<std::uint8_t> swvt_font() {
  const int w = 96, h = 10;
  // Ten bytes of header, then one byte for each pixel: 970 bytes in all.
  std::vector<std::uint8_t> e(10 + w * h, 0);
  e[4] = w;
  e[6] = h;
  for (int cy = 0; cy < 2; cy++)
    for (int cx = 0; cx < 32; cx++)
      for (int y = 0; y < 5; y++)
        for (int x = 0; x < 3; x++) {
          // The third condition adds dots that shift from cell to cell, so neighbouring glyphs
          // differ.
          const bool ink = y == 0 || x == 0 || (cx + cy + y + x) % 3 == 0;
          // A pixel row runs across all 32 cells, so one step down is 96 bytes. Cell 1 of the
          // second row, pixel (0, 2), is at 10 + 7 * 96 + 3 = 685.
          e[10 + (cy * 5 + y) * w + cx * 3 + x] = ink;
        }
  return e;
}

class SwOverlay : public srtest::RasterTest {
 protected:
  void TearDown() override {
    // Drops the font and any queued text, so the next test starts without either.
    SWV_resetoverlay();
    RasterTest::TearDown();
  }
};

TEST_F(SwOverlay, Formatter) {
  struct Case {
    const char* format;
    std::vector<SwvArg> args;
    const char* want;
  };
  // Width and precision are read over, %x always gives eight digits, and an unknown letter is
  // printed without its percent sign. A missing argument, a null string or one of the wrong kind
  // prints nothing.
  const Case cases[] = {
      {"%d frames", {42}, "42 frames"},
      {"%5.2ld|%i", {7L, -3}, "7|-3"},
      {"%x", {255}, "000000ff"},
      {"name %s!", {"tolvar"}, "name tolvar!"},
      {"100%% %q", {}, "100% q"},
      {"%d %d", {1}, "1 "},
      {"%s", {nullptr}, ""},
      {"%d", {"text"}, ""},
      {"%ld (%ld/30) sec.", {12L, 15L}, "12 (15/30) sec."},
  };
  for (const Case& c : cases) EXPECT_EQ(SWV_overlayformat(c.format, c.args), c.want) << c.format;
}

TEST_F(SwOverlay, QueueDrawAndClip) {
  srtest::Canvas cv(40, 30, 8);
  cv.bind();
  const std::vector<std::uint8_t> font = swvt_font();
  EXPECT_FALSE(SWV_setoverlayfont(std::span(font).first(100), 8)) << "short entry";
  // Only 8 and 16 are used as depths here; 24 has to be turned down even with a whole font entry.
  EXPECT_FALSE(SWV_setoverlayfont(font, 24));
  ASSERT_TRUE(SWV_setoverlayfont(font, 8));
  // The y given lies 8 below the top of the glyphs: 20 - 8 = 12, and five rows of ink end at 16.
  SWV_overlayprintf(10, 20, "a");
  EXPECT_EQ(SWV_overlaycount(), 1);
  EXPECT_EQ(SWV_drawoverlay(), 1);
  EXPECT_EQ(SWV_overlaycount(), 0);
  // "a" is drawn as "A" (cell 0 of the second row) with its top at 12.
  EXPECT_EQ(cv.at(10, 11), 0u);
  EXPECT_EQ(cv.at(10, 12), 1u);
  EXPECT_EQ(cv.at(12, 12), 1u);
  EXPECT_EQ(cv.at(10, 16), 1u);
  EXPECT_EQ(cv.at(10, 17), 0u);
  // Glyphs running off the right and bottom edges are cut there; a text
  // starting right of the frame buffer draws nothing.
  SWV_overlayprintf(37, 34, "AB\nC");
  SWV_overlayprintf(40, 10, "A");
  SWV_drawoverlay();
  // The top is 34 - 8 = 26. "A" fills columns 37 to 39, the last of the 40, and its fifth row
  // would be row 30, just past the bottom.
  EXPECT_EQ(cv.at(37, 26), 1u);
  EXPECT_TRUE(cv.guardintact());
  // Without a font the queue is still emptied.
  SWV_resetoverlay();
  SWV_overlayprintf(0, 8, "X");
  // The result counts texts drawn, not texts taken off the queue.
  EXPECT_EQ(SWV_drawoverlay(), 0);
  EXPECT_EQ(SWV_overlaycount(), 0);
}

TEST_F(SwOverlay, GoldenText16) {
  srtest::Canvas cv(96, 32, 16);
  cv.bind();
  ASSERT_TRUE(SWV_setoverlayfont(swvt_font(), 16));
  SWV_overlayprintf(4, 12, "score %d:%d", {21, 7});
  SWV_overlayprintf(4, 22, "tolvar\n%x", {0xBEEF});
  SWV_starttime(100);
  // Queues the third text, after the two printed above.
  SWV_showtime(100 + 61 * 60 + 30);
  EXPECT_EQ(SWV_drawoverlay(), 3);
  tgatest::Image img{96, 32, {}};
  // Any ink becomes white and the rest black, so the picture compares the shapes of the glyphs and
  // not their colour.
  for (std::uint32_t p : cv.pixels(0, 0, 96, 32)) img.pixels.push_back(static_cast<std::uint16_t>(p ? 0xFFFF : 0x8000));
  EXPECT_EQ(tgatest::check_golden("swoverlay_text", img), "");
}

}  // namespace
