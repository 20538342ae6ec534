// Bitmap windows and the shared row table.
#include "render/images/bitmapwin.h"

#include "tests/render/images/image_fixture.h"

// Fixture with a row table of default size. Windows made through make() are released at the end,
// so tests need not free them even when a check fails early.
class BitmapWindows : public GameHeapTest {
 protected:
  void SetUp() override {
    GameHeapTest::SetUp();
    // initrow() takes the table's size from this variable, so it is set first; TearDown resets it
    // because some tests change it.
    rowtablesize = ROW_DEFAULTSIZE;
    ASSERT_NE(initrow(), nullptr);
  }
  void TearDown() override {
    // Windows go before the row table, since releasing one hands its runs back to that table.
    for (BitmapWindow* w : made_) destroy(w);
    removerowtable();
    rowtablesize = ROW_DEFAULTSIZE;
    GameHeapTest::TearDown();
  }
  BitmapWindow* make(int width, int height, int depth) {
    BitmapWindow* w = createwindow(width, height, depth, 0, 1);
    if (w) made_.push_back(w);
    return w;
  }
  // A run may be shared with other windows, so this gives up one reference to each before freeing
  // the window's own block.
  static void destroy(BitmapWindow* w) {
    removewindow(w->rows);
    removewindow(w->columns);
    GMEM_free(0, w);
  }
  std::vector<BitmapWindow*> made_;
};

TEST_F(BitmapWindows, AWindowHasItsHeaderRowsAndColumns) {
  BitmapWindow* w = make(640, 480, 16);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->magic, WIND_MAGIC);
  EXPECT_EQ(w->stride, 1280u);
  EXPECT_EQ(w->kind, 120);
  EXPECT_EQ(w->clipwidth, 640u);
  EXPECT_EQ(w->bitmap[0], 120);
  EXPECT_EQ(w->bitmap[4] | w->bitmap[5] << 8, 640);
  EXPECT_EQ(w->bitmap[6] | w->bitmap[7] << 8, 480);
  EXPECT_EQ(w->rows[0], 16u);
  // Row entries are byte offsets that include the 16-byte header. The last byte is 16 + 479 x 1280
  // + 639 x 2 + 1 = 614415, in a block of 614416.
  EXPECT_EQ(w->rows[479], 16u + 479 * 1280);
  EXPECT_EQ(w->columns[639], 639u * 2);
  // The last pixel's byte lies inside the block.
  w->bitmap[w->rows[479] + w->columns[639] + 1] = 0xAB;
  struct Case {
    int width, depth;
    std::uint32_t stride;
    std::uint8_t kind;
  };
  // The stride is rounded up to whole bytes and no further: 9 pixels take 2 bytes at 1 bit and 5
  // at 4 bits, and 27 bytes at 24 bits stay 27. Depth 0 is stored with 2 bytes per pixel.
  for (const Case c : {Case{9, 1, 2, 121}, Case{9, 4, 5, 122}, Case{9, 8, 9, 123}, Case{9, 0, 18, 126},
                       Case{9, 24, 27, 127}, Case{9, 32, 36, 125}}) {
    SCOPED_TRACE(c.depth);
    BitmapWindow* v = make(c.width, 2, c.depth);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->stride, c.stride);
    EXPECT_EQ(v->kind, c.kind);
  }
}

// A request can use the front part of a longer run with the same values: 640 columns fit in the
// 800 made first, 100 rows in the 480. The 500 rows need more than the 480 present and get their
// own run.
TEST_F(BitmapWindows, EqualTablesAreSharedBetweenWindows) {
  BitmapWindow* wide = make(800, 10, 15);
  BitmapWindow* screen = make(640, 480, 16);
  EXPECT_EQ(screen->columns, wide->columns) << "16 bits per pixel and at least 640 wide";
  BitmapWindow* shorter = make(640, 100, 16);
  EXPECT_EQ(shorter->rows, screen->rows);
  BitmapWindow* taller = make(640, 500, 16);
  EXPECT_NE(taller->rows, screen->rows);
  // 1-bit and 4-bit columns agree in their first two entries only.
  BitmapWindow* one = make(16, 1, 1);
  BitmapWindow* four = make(16, 1, 4);
  EXPECT_NE(four->columns, one->columns);
  EXPECT_EQ(four->columns[2], 1u);
  EXPECT_EQ(one->columns[9], 1u);
}

TEST_F(BitmapWindows, SizesAndDepthsOutsideTheLimitsAreRefused) {
  removerowtable();
  rowtablesize = 30000;  // room for 16384 columns and 8192 rows
  initrow();
  EXPECT_NE(make(WIND_MAXWIDTH, 1, 1), nullptr);
  EXPECT_NE(make(1, WIND_MAXHEIGHT, 1), nullptr);
  EXPECT_EQ(make(WIND_MAXWIDTH + 1, 1, 1), nullptr);
  EXPECT_TRUE(said("createwindow - INVALID WINDOW DIMENSIONS\nrequested: 16385x1x1 maximum: 16384x8192\n"));
  EXPECT_EQ(make(1, WIND_MAXHEIGHT + 1, 1), nullptr);
  EXPECT_EQ(make(-1, 1, 1), nullptr);
  EXPECT_EQ(make(8, 8, 12), nullptr);
  EXPECT_TRUE(said("createwindow - INVALID DEPTH"));
  // Emptied so that the check below speaks for the quiet variant alone.
  diagnostics_.clear();
  EXPECT_EQ(createwindowquiet(8, 8, 12, 0), nullptr);
  EXPECT_TRUE(diagnostics_.empty());
}

TEST_F(BitmapWindows, WithoutARowTableOrRowSpaceNoWindowIsMade) {
  removerowtable();
  EXPECT_EQ(make(8, 8, 8), nullptr);
  EXPECT_TRUE(said("ROW TABLE MANAGER NOT INITIALIZED"));
  // Room for the 8 columns but not for the 400 rows, so the window fails partway.
  std::uint32_t small[300];
  initrowbuffer(small, 300);
  EXPECT_EQ(make(8, 400, 8), nullptr);
  EXPECT_TRUE(said("createwindowblock - OUT OF ROW SPACE\nrequested: 8x400\n"));
  std::uint32_t runs = 0, freeruns = 0;
  ROW_census(&runs, &freeruns);
  EXPECT_EQ(runs, 1u) << "the runs taken before the failure went back";
  EXPECT_EQ(freeruns, 1u);
  // Takes the local array out of use before initrow() tries a table of its own.
  initrowbuffer(nullptr, 0);
  rowtablesize = 100;
  initrow();
  EXPECT_TRUE(said("initrow - INSUFFICIENT ROW TABLE SPACE (100)\nMUST BE AT LEAST 204.\n"));
}

TEST_F(BitmapWindows, ReleasedRunsMergeWithFreeNeighbours) {
  std::uint32_t* a = allocrows(0, 1, 0, 10);
  std::uint32_t* b = allocrows(100, 1, 0, 10);
  std::uint32_t* c = allocrows(200, 1, 0, 10);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(allocrows(100, 1, 0, 5), b) << "a run holding the same values is shared";
  std::uint32_t runs = 0, freeruns = 0;
  ROW_census(&runs, &freeruns);
  // Three runs in use and the free remainder; the shared request added none.
  EXPECT_EQ(runs, 4u);
  removewindow(b);  // one of two references
  removewindow(a);
  removewindow(c);
  ROW_census(&runs, &freeruns);
  // The first run is free on its own, the third has joined the remainder, and the middle one is
  // still held by its second reference.
  EXPECT_EQ(runs, 3u);
  EXPECT_EQ(freeruns, 2u);
  removewindow(b);  // the middle run, free on both sides
  ROW_census(&runs, &freeruns);
  EXPECT_EQ(runs, 1u);
  EXPECT_EQ(freeruns, 1u);
  std::uint32_t stray = 0;
  // An address that does not belong to a run is reported.
  removewindow(&stray);
  EXPECT_TRUE(said("removewindow - ROW SPACE CORRUPTED\n"));
}
