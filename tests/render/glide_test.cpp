// The board display driver over a recording board library.
#include "render/glide2/glidedriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/gmem.h"
#include "render/3d/playermodel.h"
#include "softrender/rasm.h"
#include "render/rend.h"
#include "render/textures/texman.h"
#include "tests/support/recording_board3d.h"

namespace b3 = plat::board3d;
using boardtest::board;
using Calls = std::vector<std::string>;

namespace {

// Float-valued states such as codes 24, 44 and 48 travel in the same 32-bit argument as the
// integer ones, so the tests pass the bit pattern of the float, not its converted value.
std::uint32_t bitsof(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Fixture for the driver tests. The driver keeps its state in globals, so whatever a test points
// at its own data has to be undone in TearDown. Tests that need a running board call open(); the
// others bind and start it step by step themselves.
class Board : public ::testing::Test {
 protected:
  void SetUp() override { GMEM_init(&gmemheap0); }
  // modelskin may point at a local of the test body, which is already gone here, so it is cleared
  // before anything else is shut down. The texture manager goes down while the heap is still up.
  void TearDown() override {
    modelskin = nullptr;
    GLIDE_settexlookup(nullptr);
    TEX_shutdown();
    GMEM_shutdown();
  }
  // Bound, started and with a 640 x 480 display open; the recorder cleared.
  void open(int units = 1) {
    // The configuration is set before GLIDE_init because the start reads it through the hardware
    // query. Unit 1 gets 2 MB only when there are two units.
    board().config.textureunits = units;
    board().config.unitmemory[1] = units > 1 ? 2 : 0;
    ASSERT_EQ(GLIDE_load(), 1);
    ASSERT_EQ(GLIDE_init(), 1);
    ASSERT_EQ(GLIDE_opendisplay(640, 480), 1);
    board().clear();
  }
  // As a member it is constructed before SetUp and destroyed after TearDown, so the recorder
  // stands in for the board library during both.
  boardtest::InstallBoard install_;
};

TEST(BoardBinding, NoLibraryMeansNoDriverAndEveryMissingRoutineFailsTheBinding) {
  // Drops any earlier binding, so that the failing load below cannot be mistaken for one that
  // still holds. The library that was installed is kept in previous and put back at the end.
  GLIDE_unload();
  const b3::Library* previous = b3::install_library(nullptr);
  EXPECT_EQ(GLIDE_load(), 0);
  EXPECT_FALSE(GLIDE_bound());
  EXPECT_EQ(GLIDE_init(), 0);  // nothing to start

  // Counts the expansions, so that a routine added to or dropped from the list is noticed here.
  int routines = 0;
// Expanded once for each routine in the list: a full copy of the recording library with just that
// one pointer null. One gap is enough for the load to fail and leave nothing bound.
#define ONE_MISSING(name)                                        \
  {                                                              \
    SCOPED_TRACE(#name);                                         \
    b3::Library lacking = boardtest::recordinglibrary();         \
    lacking.name = nullptr;                                      \
    b3::install_library(&lacking);                               \
    EXPECT_EQ(GLIDE_load(), 0);                                  \
    EXPECT_FALSE(GLIDE_bound());                                 \
    routines++;                                                  \
  }
  BOARD3D_ROUTINES(ONE_MISSING)
#undef ONE_MISSING
  EXPECT_EQ(routines, 40);
  // The last installed table was a local of its macro block, so a complete, lasting one has to
  // replace it before the next load.
  b3::install_library(&boardtest::recordinglibrary());
  EXPECT_EQ(GLIDE_load(), 1);
  GLIDE_unload();
  b3::install_library(previous);
}

// Each row gives the recorder a board to report and lists the exact calls of the start. A board
// refused after the library was started is followed by a shutdown; with no board at all the start
// ends at the first query.
TEST_F(Board, StartTakesWhatTheBoardReportsAndRefusesTooLittleTextureMemory) {
  struct Case {
    const char* what;
    int boards, queryresult;
    b3::BoardConfig config;
    int result;
    // Compared only in rows whose result is 1; a refused start is judged by its return value, its
    // calls and the up flag. Memory is in megabytes.
    std::uint32_t units, unit0, unit1;
    Calls calls;
  };
  // The calls shared by the rows that find a board. The option has to come before start, and the
  // exact comparison of the list holds that order.
  const Calls started = {"queryboards", "setoption SST_SLIDETECT 0", "start", "queryhardware"};
  // Takes the first list by value, so the shared prefix is not changed by the rows built from it.
  auto with = [](Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"first kind, two units", 1, 1, {0, 4, 2, {2, 4}}, 1, 2, 2, 4, with(started, {"selectboard 0"})},
      {"a 4 MB unit is taken as 2", 1, 1, {0, 4, 1, {4, 0}}, 1, 1, 2, 0, with(started, {"selectboard 0"})},
      {"second kind reads unit 0 only", 1, 1, {1, 2, 2, {2, 4}}, 1, 2, 2, 0, with(started, {"selectboard 0"})},
      {"a later board is refused", 1, 1, {3, 12, 2, {4, 4}}, 0, 0, 0, 0, with(started, {"shutdown"})},
      {"unit 0 below 2 MB", 1, 1, {0, 4, 1, {1, 0}}, 0, 1, 1, 0, with(started, {"shutdown"})},
      {"no board", 0, 1, {0, 4, 1, {2, 0}}, 0, 0, 0, 0, {"queryboards"}},
      {"the hardware query fails", 1, 0, {0, 4, 1, {2, 0}}, 0, 0, 0, 0, with(started, {"shutdown"})},
  };
  ASSERT_EQ(GLIDE_load(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row begins with empty driver state and a fresh recorder, so no unit count or call of
    // the row before carries over. The binding made above the loop survives this, as it is not
    // kept in glideboard.
    glideboard = {};
    board() = boardtest::BoardRecorder{};
    board().boards = c.boards;
    board().queryresult = c.queryresult;
    board().config = c.config;
    EXPECT_EQ(GLIDE_init(), c.result);
    EXPECT_EQ(board().calls, c.calls);
    EXPECT_EQ(glideboard.up, c.result == 1);
    if (c.result == 1) {
      EXPECT_EQ(glideboard.units, c.units);
      EXPECT_EQ(glideboard.unitmemory[0], c.unit0);
      EXPECT_EQ(glideboard.unitmemory[1], c.unit1);
      EXPECT_EQ(glideboard.texalign, 8u);
      EXPECT_EQ(glideboard.flags, GLIDEF_BILINEAR | GLIDEF_DITHER);
      EXPECT_EQ(glideboard.fbcount, 0u);
      // Up: a second start asks nothing.
      board().clear();
      EXPECT_EQ(GLIDE_init(), 1);
      EXPECT_TRUE(board().calls.empty());
      GLIDE_shutdown();
    }
  }
}

TEST_F(Board, TheStartSettingGoesToTheLibraryAndNotIntoTheEnvironment) {
  ::unsetenv("SST_SLIDETECT");
  open();
  // The option is given during the start, before open() clears the recorder; the options list
  // survives that clear, the call list does not.
  EXPECT_EQ(board().options, std::vector<std::string>{"SST_SLIDETECT=0"});
  EXPECT_EQ(std::getenv("SST_SLIDETECT"), nullptr);
}

// A library that is bound but not started gets no calls at shutdown. Once it is up, the window is
// closed first and the library shut down after it.
TEST_F(Board, ShutdownClosesOnlyWhatIsUp) {
  ASSERT_EQ(GLIDE_load(), 1);
  board().clear();
  GLIDE_shutdown();
  EXPECT_TRUE(board().calls.empty());
  open();
  GLIDE_shutdown();
  EXPECT_EQ(board().calls, (Calls{"closewindow", "shutdown"}));
  EXPECT_FALSE(glideboard.up);
}

// The start leaves fbcount at 0, which alone makes the answer no. With a count of 1 and 4 MB the
// size decides: 640 x 480 x 2 bytes x 3 buffers is 1,843,200 and fits. Depths other than 16 are
// refused although three 8-bit buffers would need only 921,600 bytes.
TEST_F(Board, TheModeTestAnswersNoWhileTheFrameBufferCountIsZero) {
  open();
  for (int w : {512, 640, 800}) EXPECT_EQ(GLIDE_modeavailable(w, w * 3 / 4, 16), 0) << w;
  // A binding that reports a count: three 16-bit buffers must fit.
  glideboard.fbmemory = 4;
  glideboard.fbcount = 1;
  EXPECT_EQ(GLIDE_modeavailable(640, 480, 16), 1);
  EXPECT_EQ(GLIDE_modeavailable(800, 600, 16), 1);    // 2,880,000 of 4,194,304 bytes
  EXPECT_EQ(GLIDE_modeavailable(1024, 768, 16), 0);   // 4,718,592
  EXPECT_EQ(GLIDE_modeavailable(640, 480, 32), 0);
  EXPECT_EQ(GLIDE_modeavailable(640, 480, 8), 0);
}

TEST_F(Board, DisplayOpenKnowsFourSizesAndSetsTheBoardUp) {
  board().config.textureunits = 2;
  board().config.unitmemory[1] = 2;
  ASSERT_EQ(GLIDE_load(), 1);
  ASSERT_EQ(GLIDE_init(), 1);
  board().clear();
  // Width and height must both match a known size, so 640 x 481 fails like 1024 x 768, and the
  // refusal comes before the board is touched.
  EXPECT_EQ(GLIDE_opendisplay(1024, 768), 0);
  EXPECT_EQ(GLIDE_opendisplay(640, 481), 0);
  EXPECT_TRUE(board().calls.empty());
  EXPECT_EQ(GLIDE_setmode(DisplayMode{1, 640, 480, 16}), 1);
  // Both units have their combine reset, but only unit 0 gets its filter here. That is why state
  // 32 with value 2 later makes no call while state 33 with value 1 does.
  EXPECT_EQ(board().calls,
            (Calls{"depthbuffermode w", "texcombine 0 local zero local zero 0 0", "texcombine 1 local zero local zero 0 0",
                   "texfiltermode 0 bilinear bilinear", "fogcolour FF807070"}));
  EXPECT_EQ(glidefog.mode, 0);
  EXPECT_EQ(glidefog.colour, 0xFF807070u);
  // The fog table test depends on this end value, as it sets mode, density and start but not end.
  EXPECT_FLOAT_EQ(glidefog.end, 0.8f);
  for (auto [w, h] : {std::pair{512, 384}, {800, 600}, {640, 400}}) EXPECT_EQ(GLIDE_opendisplay(w, h), 1) << w;
}

TEST_F(Board, StateCodesReachTheBoardAsTheirCalls) {
  struct Case {
    std::uint32_t code, value;
    int units;
    Calls calls;
  };
  // An empty list means that the code, or that value of it, makes no board call. Clamp and bias
  // states are repeated for each unit present. Some values are narrowed first: 0x1A5 keeps its low
  // byte, 0xA5 or 165, as alpha reference, and 0xFFFE is read as a signed 16-bit number, giving a
  // depth bias of -2.
  const Case cases[] = {
      {0, 0, 1, {"texclampmode 0 clamp clamp"}},
      {4, 1, 1, {"texclampmode 0 wrap wrap"}},
      {0, 1, 2, {"texclampmode 0 wrap wrap", "texclampmode 1 wrap wrap"}},
      {4, 2, 2, {}},  // no mirroring
      {12, 0, 1, {"alphatestfunction never"}},
      {12, 1, 1, {"alphatestfunction always"}},
      {12, 3, 1, {"alphatestfunction notequal"}},
      {12, 4, 1, {"alphatestfunction less"}},
      {12, 5, 1, {"alphatestfunction lequal"}},
      {12, 7, 1, {"alphatestfunction gequal"}},
      {16, 0x1A5, 1, {"alphatestreference 165"}},
      {20, 0, 1,
       {"colourcombine local zero iterated constant 0", "alphacombine local zero iterated texture 0",
        "alphablendfunction srcalpha 1-srcalpha one zero"}},
      {20, 1, 1,
       {"alphacombine scaleother local iterated texture 0", "colourcombine scaleother local iterated texture 0",
        "alphablendfunction srcalpha 1-srcalpha one zero"}},
      {24, bitsof(-0.5f), 2, {"texlodbias 0 -0.5", "texlodbias 1 -0.5"}},
      {32, 0, 1, {"texfiltermode 0 point point"}},
      {32, 2, 1, {}},  // bilinear already since the display opened
      {33, 0, 1, {}},  // no second unit
      {33, 1, 2, {"texfiltermode 1 bilinear bilinear"}},
      {44, bitsof(256.0f), 1, {}},
      {54, 0, 1, {"dithermode off"}},
      {54, 1, 1, {"dithermode 4x4"}},
      {55, 1, 1, {}},  // culling: nothing
      {56, 0xFFFE, 1, {"depthbiaslevel -2"}},
      {57, 0, 1, {"depthmask 0"}},
      {58, 5, 1, {"depthbufferfunction lequal"}},
      {58, 9, 1, {}},
      {63, 1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.code << " value " << c.value << " units " << c.units);
    // Unloading makes open() start the board again with this row's unit count, since a start while
    // the board is up asks nothing. It comes before the recorder is replaced, so its calls do not
    // land in the new log.
    GLIDE_unload();
    board() = boardtest::BoardRecorder{};
    open(c.units);
    GLIDE_setstate(c.code, c.value);
    EXPECT_EQ(board().calls, c.calls);
  }
  // Codes 44 and 48 make no board call; they set the scales that the vertex conversion multiplies
  // texture coordinates by.
  GLIDE_setstate(44, bitsof(256.0f));
  GLIDE_setstate(48, bitsof(128.0f));
  EXPECT_EQ(glideuscale, 256.0f);
  EXPECT_EQ(glidevscale, 128.0f);
  GLIDE_setstate(54, 0);
  EXPECT_EQ(glideboard.flags, GLIDEF_BILINEAR);
}

TEST_F(Board, EachPresetReachesTheBoardOnceAndDisplayOpenForgetsThemAll) {
  open();
  // One frame's worth of states. The last call wants the alpha test at always, which the pair
  // before it has already set, so it adds only the chroma key mode to the log.
  auto frame = [] {
    GLIDE_blendmode(3);
    GLIDE_texcombinemode(2);
    GLIDE_combinemode(11);
    GLIDE_statepair(b3::kAlways, 0);
    GLIDE_statevalue(0xFF000000u);
    GLIDE_keyfromslot(0, 0);  // opaque: keying off, alpha test always
  };
  frame();
  const Calls first = {"alphablendfunction srcalpha one one zero",
                       "alphacombine scaleother one constant iterated 0",
                       "colourcombine blend 1-localalpha iterated texture 0",
                       "alphatestfunction always",
                       "constantcolour FF000000",
                       "chromakeymode 0"};
  EXPECT_EQ(board().calls, first);
  board().clear();
  frame();
  frame();
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(board().calls.empty()) << board().calls.front();
  // A new display: the first frame sets every state again, the ones whose
  // values happen to equal the reset ones included.
  ASSERT_EQ(GLIDE_opendisplay(640, 480), 1);
  board().clear();
  frame();
  EXPECT_EQ(board().calls, first);
}

// The last step shows that the 7 given with always is not remembered: going back to greater with
// 100 sends the function alone, because the cached reference is still 100. Had 7 been stored, 100
// would have been sent again.
TEST_F(Board, TheAlphaTestPairSkipsTheReferenceWhileTheTestAlwaysPasses) {
  open();
  GLIDE_statepair(b3::kGreater, 160);
  GLIDE_statepair(b3::kGreater, 160);
  GLIDE_statepair(b3::kGreater, 100);
  GLIDE_statepair(b3::kAlways, 7);
  GLIDE_statepair(b3::kGreater, 100);
  EXPECT_EQ(board().calls, (Calls{"alphatestfunction greater", "alphatestreference 160", "alphatestreference 100",
                                  "alphatestfunction always", "alphatestfunction greater"}));
}

// Each of the three functions has its own numbering: 9 is unknown as a blend mode but known as a
// texture combine mode. An unknown number makes no call, and a known one after it still reaches
// the board.
TEST_F(Board, UnknownPresetsOnlyMoveTheCache) {
  open();
  GLIDE_blendmode(9);
  GLIDE_combinemode(1);
  GLIDE_texcombinemode(12);
  EXPECT_TRUE(board().calls.empty());
  GLIDE_blendmode(2);
  GLIDE_combinemode(2);
  GLIDE_texcombinemode(9);
  EXPECT_EQ(board().calls,
            (Calls{"alphablendfunction one zero one zero", "colourcombine local zero constant constant 0",
                   "alphacombine scaleother one iterated texture 0"}));
}

// Bit 0 of the flags asks for the colour buffer and bit 1 for depth. The board clears both in one
// call, so the one not asked for is masked around it. With depth writes already off, a colour
// clear needs no mask and must not switch them on afterwards.
TEST_F(Board, ClearsMaskWhatIsNotClearedAndPutTheMasksBack) {
  struct Case {
    std::uint32_t flags;
    bool depthwrites;
    Calls calls;
  };
  // The colour is passed as 0x7F112233, so the FF shows that its alpha byte is replaced by full
  // opacity. Depth is cleared to the farthest 16-bit value.
  const std::string clear = "bufferclear FF112233 255 65535";
  const Case cases[] = {
      {0, true, {}},
      {0, false, {}},
      {1, true, {"depthmask 0", clear, "depthmask 1"}},
      {1, false, {clear}},
      {2, true, {"colourmask 0 0", clear, "colourmask 1 0"}},
      {2, false, {"colourmask 0 0", clear, "colourmask 1 0"}},
      {3, true, {clear}},
      {3, false, {clear}},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flags " << c.flags << " depth writes " << c.depthwrites);
    // Set before the recorder is cleared, so this state's own depthmask call stays out of the
    // compared list.
    GLIDE_setstate(57, c.depthwrites ? 1 : 0);
    board().clear();
    GLIDE_clear(0x7F112233u, c.flags);
    EXPECT_EQ(board().calls, c.calls);
  }
}

TEST_F(Board, PresentSwapsAtTheRetraceAndBuildsTheFogTable) {
  open();
  GLIDE_present();
  EXPECT_EQ(board().calls, (Calls{"bufferswap 1", "fogcolour FF807070"}));  // fog off: no table

  // Squared exponential: the library's own table.
  board().clear();
  glidefog.mode = 3;
  glidefog.density = 0.25f;
  GLIDE_present();
  EXPECT_EQ(board().calls, (Calls{"bufferswap 1", "fogcolour FF807070", "foggenerateexp2 0.25", "fogtable"}));

  // Exponential over the range 0..0.8 of the table's w span (64 entries,
  // w from 1 to 64, so entry i stands at i / 63).
  board().clear();
  glidefog.mode = 2;
  glidefog.density = 2.0f;
  glidefog.start = 0.5f;  // the table starts at 0 whatever was set
  GLIDE_present();
  ASSERT_EQ(board().fogtable.size(), 64u);
  const auto& t = board().fogtable;
  EXPECT_EQ(t[0], 0);
  // Entries are cut down to whole numbers, not rounded: 83.5 gives 83 here and 219.9 gives 219
  // below.
  EXPECT_EQ(t[10], 83);   // 255 (1 - e^(-2 x 0.1587 / 0.8)) = 83.5
  EXPECT_EQ(t[50], 219);  // the last entry below the end: 219.9
  // Entry 51 stands at 51 / 63 = 0.8095, past the end of 0.8, so from there on the value of entry
  // 50 is held.
  for (int i = 51; i < 64; i++) EXPECT_EQ(t[static_cast<std::size_t>(i)], 219) << i;
  for (int i = 1; i < 64; i++) EXPECT_GE(t[static_cast<std::size_t>(i)], t[static_cast<std::size_t>(i - 1)]) << i;
  EXPECT_EQ(glidefog.start, 0.0f);

  // A table whose ends meet, and one larger than the driver's, are not
  // divided by zero or overrun.
  board().fogstep = 0.0f;
  // With a step of 0 every entry has the same w and the span is zero. The old table is emptied
  // first, so the 64 zeros must come from this present.
  board().fogtable.clear();
  GLIDE_present();
  EXPECT_EQ(board().fogtable, std::vector<std::uint8_t>(64, 0));
  // For a table of this size no table is sent at all, rather than a shortened one.
  board().fogsize = 4096;
  board().clear();
  GLIDE_present();
  EXPECT_EQ(board().count("fogtable"), 0);
}

TEST_F(Board, VerticesSnapToEighthsInSinglePrecisionAndScaleTheirTextureCoordinates) {
  glideuscale = 256.0f;
  glidevscale = 128.0f;
  b3::Vertex v[4] = {};
  const float xs[4] = {100.03f, 10.97f, 0.5625f, 639.99f};
  for (int i = 0; i < 4; i++) {
    // The y values are the x values in reverse order, so a mix-up of the two coordinates would
    // show.
    v[i].x = xs[i];
    v[i].y = xs[3 - i];
    v[i].oow = 0.5f;
    v[i].unit[0] = {0.25f, 0.5f, 0.5f};
    v[i].unit[1] = {0.25f, 0.5f, 0.5f};
  }
  // The return value points just past the last converted vertex.
  EXPECT_EQ(RASM_glide2vertices(v, 4), v + 4);
  // The nearest eighth (ties to even: 0.5625 lies halfway and goes to 0.5):
  // exact in single precision, where double precision would leave the
  // values as they were.
  const float snapped[4] = {100.0f, 11.0f, 0.5f, 640.0f};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(v[i].x, snapped[i]) << i;
    EXPECT_EQ(v[i].y, snapped[3 - i]) << i;
    // Coordinates are multiplied by oow and then by the scale: 0.25 x 0.5 x 256 = 32, and 0.5 x
    // 0.5 x 128 = 32 for tow.
    EXPECT_EQ(v[i].unit[0].sow, 0.25f * 0.5f * 256.0f);
    EXPECT_EQ(v[i].unit[0].tow, 0.5f * 0.5f * 128.0f);
    EXPECT_EQ(v[i].unit[1].sow, 0.25f);  // unit 1 untouched
  }
  GLIDE_unload();
}

TEST_F(Board, TheFrontsTrianglesAreDrawnOneCallEach) {
  open();
  glideuscale = glidevscale = 1.0f;
  Vertex front[6] = {};
  for (int i = 0; i < 6; i++) {
    front[i].sx = 10.01f + static_cast<float>(i);
    front[i].sy = 20.0f;
    front[i].sz = 0.5f;
    front[i].rhw = 0.25f;
    front[i].colour = 0x80C0A010u;
    front[i].tu = 8.0f;
    front[i].tv = 4.0f;
  }
  GLIDE_backend.drawtriangles(front, 2);
  EXPECT_EQ(board().count("drawtriangle"), 2);
  ASSERT_EQ(board().drawn.size(), 6u);
  // The middle vertex of the second triangle. Its x of 14.01 snaps to 14, the colour 0x80C0A010
  // splits into alpha 128, red 192, green 160 and blue 16, and tu 8 times rhw 0.25 gives 2.
  const b3::Vertex& d = board().drawn[4];
  EXPECT_EQ(d.x, 14.0f);
  EXPECT_EQ(d.y, 20.0f);
  EXPECT_EQ(d.r, 192.0f);
  EXPECT_EQ(d.g, 160.0f);
  EXPECT_EQ(d.b, 16.0f);
  EXPECT_EQ(d.a, 128.0f);
  EXPECT_EQ(d.oow, 0.25f);
  EXPECT_EQ(d.unit[0].sow, 2.0f);
  EXPECT_EQ(d.unit[0].tow, 1.0f);
}

// The page lookup handed to the driver. The first two numbers of a record are the units holding
// the even and the odd mipmap levels; when they are equal, one unit holds both. The records are
// static so that the returned pointer outlives the call, and pages from 4 up have none.
const GlideTexRecord* pagerecord(std::uint32_t page) {
  static GlideTexRecord records[4];
  records[0] = {0, 1, {{1, 8, 0, b3::kTexArgb1555, nullptr}, {1, 7, 0, b3::kTexArgb1555, nullptr}}, {0x1000, 0x2000}};
  records[1] = {1, 0, {{1, 6, 0, b3::kTexArgb1555, nullptr}, {1, 5, 0, b3::kTexArgb1555, nullptr}}, {0x3000, 0x4000}};
  records[2] = {0, 0, {{1, 4, 0, b3::kTexPaletted8, nullptr}, {}}, {0x5000, 0}};
  records[3] = {1, 1, {{1, 3, 0, b3::kTexPaletted8, nullptr}, {}}, {0x6000, 0}};
  return page < 4 ? &records[page] : nullptr;
}

// Code 36 selects for unit 0 and code 37 for unit 1. A split texture makes two calls, even levels
// first, and its selector is 4 or 5 by whether unit 0 or unit 1 holds the even ones. An unsplit
// texture makes one call, with selector 1 when it lies in the code's own unit.
TEST_F(Board, ATexturePageBindsItsBoardTextureByTheUnitsThatHoldIt) {
  struct Case {
    std::uint32_t code, page;
    Calls calls;
    int selector;
  };
  const Case cases[] = {
      {36, 0, {"texsource 0 4096 even 8", "texsource 1 8192 odd 7"}, 4},
      {36, 1, {"texsource 1 12288 even 6", "texsource 0 16384 odd 5"}, 5},
      {36, 2, {"texsource 0 20480 both 4"}, 1},
      {36, 3, {"texsource 1 24576 both 3"}, 2},  // the code's unit 0 is below the record's unit 1
      {37, 3, {"texsource 1 24576 both 3"}, 1},
      {36, 9, {}, -1},  // no board texture: a diagnostic
  };
  open(2);
  GLIDE_settexlookup(pagerecord);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.code << " page " << c.page);
    board().clear();
    // Preset to a value outside the table's selectors, so that page 9 can be seen to leave it
    // alone while glidepage still changes.
    glidetexselector = -1;
    GLIDE_setstate(c.code, c.page);
    EXPECT_EQ(board().calls, c.calls);
    EXPECT_EQ(glidepage, static_cast<std::int32_t>(c.page));
    EXPECT_EQ(glidetexselector, c.selector);
  }
  // -1: the model skin's page, when there is a model skin.
  board().clear();
  GLIDE_setstate(36, 0xFFFFFFFFu);
  EXPECT_TRUE(board().calls.empty());
  EXPECT_EQ(glidepage, -1);
  // The last field is the page, so -1 now resolves to record 2 at 0x5000, which is 20480.
  TexHandle skin{0, 0, 16, 16, -1, 2};
  modelskin = &skin;
  GLIDE_setstate(36, 0xFFFFFFFFu);
  EXPECT_EQ(board().calls, (Calls{"texsource 0 20480 both 4"}));
  EXPECT_EQ(glidepage, 2);
}

TEST_F(Board, TransparentPrimitivesKeyPalettedSlotsAndAlphaTestTheOthers) {
  open();
  const b3::TexInfo info{1, 8, 0, b3::kTexPaletted8, nullptr};
  // The second argument decides the format: 1 keeps the paletted one, 2 turns it into 1555. Slots
  // are laid end to end, so the second starts at 0x100 + 0x1000 = 0x1100.
  ASSERT_EQ(GLIDE_textureslot(0, 1, info, 4096), 1);
  ASSERT_EQ(GLIDE_textureslot(1, 2, info, 4096), 1);
  EXPECT_EQ(GLIDE_slot(0)->info.format, b3::kTexPaletted8);
  EXPECT_EQ(GLIDE_slot(1)->info.format, b3::kTexArgb1555);
  EXPECT_EQ(GLIDE_slot(0)->start, 0x100u);
  EXPECT_EQ(GLIDE_slot(1)->start, 0x1100u);
  const std::uint8_t black[3] = {0x10, 0x20, 0x30};
  // Entry 0 of the palette is the transparent colour, and its bytes come back as the chroma key
  // value 00102030.
  GLIDE_palettewrite(0, 1, black);
  board().clear();
  GLIDE_keyfromslot(0, 0x02);
  GLIDE_keyfromslot(1, 0x02);
  GLIDE_keyfromslot(1, 0x12);  // flag 0x10: drawn opaque
  EXPECT_EQ(board().calls, (Calls{"chromakeymode 1", "chromakeyvalue 00102030", "chromakeymode 0",
                                  "alphatestfunction greater", "alphatestreference 160", "alphatestfunction always"}));
  // A slot that does not fit the unit's memory is refused.
  board().texmax = 0x3000;
  // The third slot would start at 0x2100 and end at 0x3100, past the limit of 0x3000; a refused
  // slot also reads back as null.
  EXPECT_EQ(GLIDE_textureslot(2, 2, info, 4096), 0);
  EXPECT_EQ(GLIDE_slot(2), nullptr);
}

TEST_F(Board, PaletteEntriesAreOpaqueButTheFirstAndAreReadBack) {
  open();
  std::uint8_t rgb[6] = {1, 2, 3, 4, 5, 6};
  GLIDE_palettedownload(0, 2, rgb);
  GLIDE_palettedownload(255, 5, rgb);  // clipped to the last entry
  // The log shows first entry, last entry and the colour of the first one. Entry 0 has alpha 0,
  // the others FF; five entries from 255 on are cut to one.
  EXPECT_EQ(board().calls, (Calls{"texdownloadtable 0 0 1 00010203", "texdownloadtable 0 255 255 FF010203"}));
  std::uint8_t back[6] = {};
  GLIDE_paletteread(0, 2, back);
  EXPECT_EQ(std::vector<std::uint8_t>(back, back + 6), std::vector<std::uint8_t>(rgb, rgb + 6));
}

// Some arguments change on the way. GLIDE_swap(1) swaps with interval 0 and GLIDE_swap(0) waits
// for one retrace. The clip window's inclusive corner 629, 469 becomes the exclusive 630, 470. The
// second GLIDE_bilinear(false) changes nothing and makes no call.
TEST_F(Board, TheUtilitiesCallTheirRoutines) {
  open();
  b3::LfbInfo lfb;
  EXPECT_EQ(GLIDE_lfblock(&lfb), 1);
  GLIDE_lfbunlock();
  GLIDE_bufferclear(1, 2, 3, 4, 5);
  GLIDE_swap(1);
  GLIDE_swap(0);
  GLIDE_clipwindow(10, 20, 629, 469);
  GLIDE_bilinear(false);
  GLIDE_bilinear(false);
  GLIDE_filterfromflags(0x1000);
  EXPECT_EQ(board().calls,
            (Calls{"lfblock", "lfbunlock", "bufferclear 04010203 4 5", "bufferswap 0", "bufferswap 1",
                   "clipwindow 10 20 630 470", "texfiltermode 0 point point", "texfiltermode 0 bilinear bilinear"}));
}

TEST_F(Board, TheRenderFrontRunsTheDriverAsBackEndTwo) {
  ASSERT_EQ(GLIDE_load(), 1);
  ASSERT_EQ(REND_init(2), 1);
  ASSERT_EQ(REND_setmode(DisplayMode{1, 640, 480, 16}), 1);
  // Ready: every state went to the driver once, so the board heard the
  // presets of the render front's defaults.
  EXPECT_EQ(board().count("depthbuffermode"), 1);
  // Only a lower bound, since how often a preset is sent depends on the render front's defaults;
  // the depth buffer mode is set once for each display opened.
  EXPECT_GE(board().count("alphablendfunction"), 1);
  EXPECT_GE(board().count("texclampmode"), 1);
  board().clear();
  REND_shutdown();
  EXPECT_EQ(board().calls, (Calls{"closewindow", "shutdown"}));
}

}  // namespace
