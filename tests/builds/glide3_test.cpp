// The later 3D board's layer over the recording facade.
#include "builds/glide3/glide3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/gmem.h"
#include "render/glide2/glidedriver.h"
#include "render/rend.h"
#include "tests/support/recording_board3d3.h"

namespace b3 = plat::board3d;
using boardtest::board;
using boardtest::board3;
using G3Calls = std::vector<std::string>;

namespace {

// State values travel as 32-bit words, so a float is passed by its bit pattern: 0.5f becomes
// 0x3F000000. memcpy does this without breaking the aliasing rules.
std::uint32_t g3bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// The calls that are not queries.
G3Calls g3calls() {
  // Searching backwards from position 0 can match only at the very start, so a call is dropped
  // just when its text begins with "get ".
  G3Calls out;
  for (const std::string& c : board().calls)
    if (c.rfind("get ", 0) != 0) out.push_back(c);
  return out;
}

// The layer keeps its state in globals such as glide3, so the fixture unloads it before and after
// each test. The recording facade is a member and is thus installed before SetUp runs. Board facts
// must be set before start() or open(), because the layer reads them when it is initialised.
class Glide3 : public ::testing::Test {
 protected:
  void SetUp() override {
    GLIDE3_unload();
    heap_ = gmemheap0;
    GMEM_init(&heap_);
  }
  void TearDown() override {
    // Teardown runs in the reverse of SetUp, so the layer is unloaded while the heap is still up.
    GLIDE3_unload();
    GMEM_shutdown();
  }
  // Bound and started (with the board's facts as the test set them).
  void start() {
    ASSERT_EQ(GLIDE3_load(), 1);
    ASSERT_EQ(GLIDE3_init(), 1);
  }
  // Started, 640 x 480 open, recorder cleared.
  void open() {
    // A failed ASSERT leaves only the helper it stands in. The test that called open() carries on,
    // so look at the first failure reported.
    start();
    ASSERT_EQ(GLIDE3_opendisplay(640, 480), 1);
    board().clear();
  }
  // Call this before open(), which reads the number of units. The second unit gets 2 MB of its
  // own.
  void twounits() {
    board3().units = 2;
    board3().unitmemory[1] = 2u << 20;
  }
  boardtest::InstallBoard3 install_;
  HeapDesc heap_{};
};

TEST_F(Glide3, LoadNeedsAFacadeWithEveryRoutineAndNeverCallsAHalfFilledOne) {
  // Installing a library returns the one it replaces. It is kept here to be put back at the end.
  const b3::Library3* mine = b3::install_library3(nullptr);
  EXPECT_EQ(GLIDE3_load(), 0);
  EXPECT_EQ(GLIDE3_init(), 0);
  int routines = 0;
// Each expansion copies the complete recording library, clears a single pointer and expects the
// load to fail. This first macro covers the routines held in the library's common part, the second
// those held in the library itself.
#define G3_MISSING_COMMON(name)                              \
  {                                                          \
    SCOPED_TRACE(#name);                                     \
    b3::Library3 lacking = boardtest::recordinglibrary3();   \
    lacking.common.name = nullptr;                           \
    b3::install_library3(&lacking);                          \
    EXPECT_EQ(GLIDE3_load(), 0);                             \
    EXPECT_EQ(GLIDE3_facade(), nullptr);                     \
    routines++;                                              \
  }
#define G3_MISSING(name)                                     \
  {                                                          \
    SCOPED_TRACE(#name);                                     \
    b3::Library3 lacking = boardtest::recordinglibrary3();   \
    lacking.name = nullptr;                                  \
    b3::install_library3(&lacking);                          \
    EXPECT_EQ(GLIDE3_load(), 0);                             \
    EXPECT_EQ(GLIDE3_init(), 0);                             \
    routines++;                                              \
  }
  BOARD3D_ROUTINES(G3_MISSING_COMMON)
  BOARD3D3_ROUTINES(G3_MISSING)
#undef G3_MISSING_COMMON
#undef G3_MISSING
  EXPECT_EQ(routines, 55);
  // A lacking library must be recognised from its null pointer alone, before any of its routines
  // is used.
  EXPECT_TRUE(board().calls.empty());  // nothing was called through any of them
  b3::install_library3(mine);
  EXPECT_EQ(GLIDE3_load(), 1);
  EXPECT_FALSE(b3::probe_older_library());
}

TEST_F(Glide3, InitReadsTheBoardOnceInMegabytesAndFailsWithoutABoard) {
  // The facts are in bytes while the glide3 fields are in megabytes: 4 << 20 reads back as 4.
  // Three units are offered to check the limit of two.
  board3().fbmemory = 4u << 20;
  board3().fbcount = 1;
  board3().units = 3;
  board3().unitmemory[0] = 4u << 20;
  board3().unitmemory[1] = 2u << 20;
  start();
  EXPECT_EQ(glide3.fbmemory, 4u);
  EXPECT_EQ(glide3.units, 2u);  // clamped
  EXPECT_EQ(glide3.unitmemory[0], 4u);
  EXPECT_EQ(glide3.unitmemory[1], 2u);
  EXPECT_EQ(glide3.wdepthmax, 0xFFF0u);
  EXPECT_NE(glide3.fogbuffer, nullptr);
  EXPECT_EQ(glide3.context, 0u);
  board().clear();
  EXPECT_EQ(GLIDE3_init(), 1);  // already started: nothing asked
  EXPECT_TRUE(board().calls.empty());
  GLIDE3_shutdown();

  // After a shutdown the library is still loaded, so GLIDE3_init can be tried again directly with
  // the new facts.
  board3().boards = 0;
  board().clear();
  EXPECT_EQ(GLIDE3_init(), 0);
  // The board is started before it can be asked for its count, so finding none has to end with a
  // shutdown that balances the start.
  EXPECT_EQ(board().calls, (G3Calls{"start", "get 0", "shutdown"}));
  EXPECT_FALSE(glide3.started);
}

TEST_F(Glide3, OpenChoosesColourBuffersAndRefusesSizesOutsideItsTable) {
  struct Case {
    std::uint32_t fbmb;
    int width, height;
    int ok;
    int buffers;
  };
  // The quotient is the framebuffer memory divided by width * height * 2 bytes, and the buffer
  // count is that quotient held between 2 and 3: 6 gives 3, while 1 still gives 2. The last two
  // sizes are refused although the memory would be ample.
  const Case cases[] = {
      {4, 640, 480, 1, 3},   // 4 MB / 614,400 = 6
      {2, 1024, 768, 1, 2},  // 2 MB / 1,572,864 = 1
      {2, 800, 600, 1, 2},   // 2 MB / 960,000 = 2
      {4, 512, 384, 1, 3},
      {4, 720, 480, 0, 0},
      {4, 640, 400, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    board3().fbmemory = c.fbmb << 20;
    start();
    board().clear();
    EXPECT_EQ(GLIDE3_opendisplay(c.width, c.height), c.ok);
    const G3Calls opens = board().of("winopen");
    if (c.ok) {
      ASSERT_EQ(opens.size(), 1u);
      // The recorded text ends in the colour buffer count and a 1, so its last three characters
      // are enough to compare.
      EXPECT_EQ(opens[0].substr(opens[0].size() - 3), std::to_string(c.buffers) + " 1");
      // The clip edges are inclusive, 639 for a width of 640. The fixed-point copy holds the same
      // edge times 65536, so height 480 gives 479 * 65536.
      EXPECT_EQ(glide3.clip[2], c.width - 1);
      EXPECT_EQ(glide3.fixedclip[1], (c.height - 1) * 65536);
    } else {
      EXPECT_TRUE(opens.empty());
    }
    // An initialised layer does not ask the board again, so it is unloaded for the next case's
    // memory size to be read. The assertion also shows that unloading leaves the facade installed.
    GLIDE3_unload();
    ASSERT_EQ(b3::install_library3(&boardtest::recordinglibrary3()), &boardtest::recordinglibrary3());
  }
}

TEST_F(Glide3, OpenSendsItsSequenceAndAFailedSizeKeepsTheOpenDisplay) {
  start();
  board().clear();
  ASSERT_EQ(GLIDE3_opendisplay(640, 480), 1);
  // The whole sequence is compared, so order counts as well as content. Queries are filtered out
  // because they change nothing on the board.
  EXPECT_EQ(g3calls(), (G3Calls{
                           "winopen 7 0 0 0 3 1",
                           "windowcoords",
                           "vertexlayout xy 0 1",
                           "vertexlayout q 8 1",
                           "vertexlayout argb 12 1",
                           "vertexlayout st0 16 1",
                           "depthbuffermode w",
                           "gamma 1.2 1.2 1.2",
                           "texcombine 0 local zero local zero 0 0",
                           "constantcolour FFFFFFFF",
                           "alphatestfunction always",
                           "chromakeymode 0",
                           "texfiltermode 0 bilinear bilinear",
                           "fogcolour FF807070",
                       }));
  EXPECT_EQ(glide3.options, 6);
  const std::uint32_t context = glide3.context;
  board().clear();
  // An unknown size is refused before anything is closed, so the open display and its context
  // survive.
  EXPECT_EQ(GLIDE3_opendisplay(720, 480), 0);
  EXPECT_TRUE(board().calls.empty());
  EXPECT_EQ(glide3.context, context);
  // A second open (after a suspension) closes the first and turns bilinear
  // filtering off again.
  ASSERT_EQ(GLIDE3_opendisplay(640, 480), 1);
  // The close names the context saved above and must be the first call, ahead of the new open.
  EXPECT_EQ(board().calls.front(), "winclose " + std::to_string(context));
  EXPECT_EQ(board().of("texfiltermode"), (G3Calls{"texfiltermode 0 point point"}));
  // The recorder now answers an open with context 0, which the layer has to take as failure.
  board3().context = 0;
  board().clear();
  EXPECT_EQ(GLIDE3_opendisplay(640, 480), 0);  // the board refused: the old one was closed first
  EXPECT_EQ(board().count("winclose"), 1);
  EXPECT_EQ(glide3.context, 0u);
  // Closing with no display open still counts as success.
  EXPECT_EQ(GLIDE3_closedisplay(), 1);
}

TEST_F(Glide3, TwoUnitsGetTheirOwnCombineAtOpen) {
  twounits();
  start();
  board().clear();
  ASSERT_EQ(GLIDE3_opendisplay(800, 600), 1);
  EXPECT_EQ(board().of("texcombine"),
            (G3Calls{"texcombine 0 local zero local zero 0 0", "texcombine 1 local zero local zero 0 0"}));
}

TEST_F(Glide3, ClearMasksWhatItLeavesAlone) {
  struct Case {
    std::uint32_t flags;
    bool depthwrites;
    G3Calls calls;
  };
  // Bit 0 of the flags clears colour and bit 1 clears depth. A clear writes both, so the one not
  // asked for is masked off around the call and then restored. With depth writes already off no
  // mask is needed, and it must not be switched on afterwards. The colour's top byte is forced to
  // FF, and 65520 is the 0xFFF0 in wdepthmax.
  const Case cases[] = {
      {0, true, {}},
      {3, true, {"bufferclear FF123456 255 65520"}},
      {2, true, {"colourmask 0 0", "bufferclear FF123456 255 65520", "colourmask 1 1"}},
      {1, true, {"depthmask 0", "bufferclear FF123456 255 65520", "depthmask 1"}},
      {1, false, {"bufferclear FF123456 255 65520"}},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    GLIDE3_setstate(57, c.depthwrites ? 1 : 0);
    board().clear();
    GLIDE3_clear(0xAB123456u, c.flags);
    EXPECT_EQ(board().calls, c.calls);
  }
}

TEST_F(Glide3, StateCodesBecomeBoardCalls) {
  struct Case {
    std::uint32_t code, value;
    G3Calls calls;
  };
  // An empty list means that the value is ignored. Some codes use only the low bits of their
  // value: 0x1A0 gives an alpha reference of 0xA0 = 160, and 0x10005 gives a depth bias of 5.
  // Float values arrive as bit patterns.
  const Case cases[] = {
      {0, 0, {"texclampmode 0 clamp clamp"}},
      {4, 1, {"texclampmode 0 wrap wrap"}},
      {0, 2, {}},  // mirroring: nothing
      {12, 5, {"alphatestfunction lequal"}},
      {12, 8, {}},
      {16, 0x1A0, {"alphatestreference 160"}},
      {20, 0, {"colourcombine local zero iterated constant 0", "alphacombine local zero iterated texture 0",
               "alphablendfunction srcalpha 1-srcalpha one zero"}},
      {20, 2, {}},
      {24, g3bits(0.5f), {"texlodbias 0 0.5"}},
      {32, 0, {"texfiltermode 0 point point"}},
      {33, 2, {"texfiltermode 1 bilinear bilinear"}},
      {32, 3, {}},
      {44, g3bits(256.0f), {}},
      {54, 0, {"dithermode off"}},
      {54, 7, {"dithermode 4x4"}},
      {56, 0x10005, {"depthbiaslevel 5"}},
      {57, 1, {"depthmask 1"}},
      {58, 6, {"depthbufferfunction greater"}},
      {60, 0xFF010203u, {"fogcolour FF010203"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.value));
    // Each case gets a freshly opened display, so its calls cannot depend on what an earlier case
    // set.
    open();
    GLIDE3_setstate(c.code, c.value);
    EXPECT_EQ(board().calls, c.calls);
    GLIDE3_unload();
    b3::install_library3(&boardtest::recordinglibrary3());
  }
  open();
  // None of these codes may reach the board, whatever the value.
  for (std::uint32_t code : {1u, 8u, 28u, 40u, 52u, 53u, 55u})
    for (std::uint32_t value : {0u, 1u, 2u}) GLIDE3_setstate(code, value);
  EXPECT_TRUE(board().calls.empty());
  // Codes 44 and 48 only store the texture scales. They take effect when vertices are drawn, so no
  // call is expected here.
  GLIDE3_setstate(44, g3bits(128.0f));
  GLIDE3_setstate(48, g3bits(64.0f));
  EXPECT_EQ(glide3.sscale, 128.0f);
  EXPECT_EQ(glide3.tscale, 64.0f);
  EXPECT_TRUE(board().calls.empty());
}

TEST_F(Glide3, ComparisonsMapInTheirOrder) {
  open();
  // The position in this array is the state value. Code 58 for depth and code 12 for alpha have to
  // share the same mapping, 0 for never up to 7 for gequal.
  const char* const names[] = {"never", "always", "equal", "notequal", "less", "lequal", "greater", "gequal"};
  for (std::uint32_t v = 0; v < 8; v++) {
    board().clear();
    GLIDE3_setstate(58, v);
    GLIDE3_setstate(12, v);
    EXPECT_EQ(board().calls, (G3Calls{std::string("depthbufferfunction ") + names[v],
                                      std::string("alphatestfunction ") + names[v]}));
  }
}

TEST_F(Glide3, FogTableStartsFromZeroAndFogStaysOffWithoutATable) {
  open();
  GLIDE3_setstate(61, g3bits(0.25f));
  EXPECT_EQ(glidefog.start, 0.0f);  // the computation puts the start back
  GLIDE3_setstate(59, 2);
  EXPECT_EQ(board().of("fogmode"), (G3Calls{"fogmode table"}));
  // Switching table fog on must also have sent the table, and just once.
  EXPECT_EQ(board().count("fogtable"), 1);
  board().clear();
  GLIDE3_setstate(59, 2);  // unchanged: nothing
  // A value the layer does not know leaves the mode as it was.
  GLIDE3_setstate(59, 4);
  EXPECT_TRUE(board().of("fogmode").empty());
  GLIDE3_setstate(59, 0);
  EXPECT_EQ(board().of("fogmode"), (G3Calls{"fogmode off"}));
  GLIDE3_unload();

  b3::install_library3(&boardtest::recordinglibrary3());
  // The fact is set before open(), since the layer decides at initialisation whether it has a fog
  // buffer.
  board3().fogentries = 0;  // no table to compute into
  open();
  EXPECT_EQ(glide3.fogbuffer, nullptr);
  GLIDE3_setstate(59, 2);
  // Neither a later fog value nor a present may send a table that was never computed, and the mode
  // has to stay 0.
  GLIDE3_setstate(62, g3bits(0.9f));
  GLIDE3_present();
  EXPECT_TRUE(board().of("fogmode").empty());
  EXPECT_EQ(board().count("fogtable"), 0);
  EXPECT_EQ(glidefog.mode, 0);
}

// Textures.

Glide3Page g3page(std::uint32_t slot, std::uint32_t w, std::uint32_t h, std::uint32_t flags = 0) {
  // Only the size, slot, flags and format are filled in. A test that downloads must also supply
  // pixels and bytes.
  Glide3Page p;
  p.slot = slot;
  p.width = w;
  p.height = h;
  p.flags = flags;
  p.format = b3::kFmtArgb1555;
  return p;
}

TEST_F(Glide3, PagesGetTheirLevelsAspectAndUnits) {
  struct Case {
    std::uint32_t units, w, h, flags;
    int largelod, smalllod, aspect;
    std::uint32_t evenunit, oddunit;
    int layout;
  };
  // A level number is the base-2 logarithm of the longer side, 256 giving 8. The aspect is the
  // logarithm of width over height: 64 x 256 gives -2. On two units a mip chain is split by even
  // and odd levels, with the largest level on unit 1: level 8 puts the even levels there, level 7
  // the odd ones.
  const Case cases[] = {
      {1, 256, 128, 0, 8, 8, 1, 0, 0, 1},
      {1, 64, 256, 0, 8, 8, -2, 0, 0, 1},
      {1, 256, 256, G3P_MIPCHAIN, 8, 0, 0, 0, 0, 1},
      {2, 256, 256, G3P_MIPCHAIN, 8, 0, 0, 1, 0, 5},
      {2, 128, 64, G3P_MIPCHAIN, 7, 0, 1, 0, 1, 4},
      {2, 128, 128, G3P_MIPCHAIN | G3P_ONEUNIT, 7, 0, 0, 0, 0, 1},
      {2, 64, 64, 0x100, 6, 6, 0, 1, 1, 2},
      {2, 32, 32, 0, 5, 5, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.units) + " units " + std::to_string(c.w) + "x" + std::to_string(c.h));
    if (c.units == 2) twounits();
    open();
    ASSERT_EQ(GLIDE3_texturememory(g3page(7, c.w, c.h, c.flags)), 1);
    EXPECT_EQ(GLIDE3_texturememory(g3page(7, c.w, c.h, c.flags)), 0);  // already resident
    const Glide3TexRecord* r = GLIDE3_record(7);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->evenunit, c.evenunit);
    EXPECT_EQ(r->oddunit, c.oddunit);
    EXPECT_EQ(r->info[c.evenunit].largelod, c.largelod);
    EXPECT_EQ(r->info[c.evenunit].smalllod, c.smalllod);
    EXPECT_EQ(r->info[c.evenunit].aspect, c.aspect);
    GLIDE3_setstate(36, 7);
    EXPECT_EQ(glide3.layout, c.layout);
    // A page on a single unit needs one source call, a split page one for each unit.
    EXPECT_EQ(board().count("texsource3"), c.evenunit == c.oddunit ? 1 : 2);
    GLIDE3_unload();
    b3::install_library3(&boardtest::recordinglibrary3());
    // The facts outlive an unload, so the two-unit setting is put back to the defaults for the
    // next case.
    board3() = boardtest::Board3Facts{};
  }
}

TEST_F(Glide3, FormatsFollowThePixelLayout) {
  // The same description is changed step by step. The masks of the 4444 case are still set when
  // bits becomes 8, so the depth has to be looked at before the masks.
  PixelFormat f{};
  f.bits = 16;
  f.alphamask = 0x8000;
  f.redmask = 0x7C00;
  EXPECT_EQ(GLIDE3_format(f), b3::kFmtArgb1555);
  f.alphamask = 0;
  f.redmask = 0xF800;
  EXPECT_EQ(GLIDE3_format(f), b3::kFmtRgb565);
  f.alphamask = 0xF000;
  f.redmask = 0x0F00;
  EXPECT_EQ(GLIDE3_format(f), b3::kFmtArgb4444);
  // At eight bits only the palette flag tells P8 from RGB332.
  f.bits = 8;
  f.flags = PIXF_PALETTISED;
  EXPECT_EQ(GLIDE3_format(f), b3::kFmtP8);
  f.flags = 0;
  EXPECT_EQ(GLIDE3_format(f), b3::kFmtRgb332);
}

TEST_F(Glide3, AFullUnitGivesBackTheOtherUnitsRangeAndAPageWithoutRecordIsLeftAlone) {
  twounits();
  // This overrides the 2 MB from twounits(). The even levels of a 256 x 256 chain belong on unit 1
  // and cannot be placed, while the odd ones still fit on unit 0.
  board3().unitmemory[1] = 0;  // unit 1 present but without memory
  board3().units = 2;
  open();
  EXPECT_EQ(GLIDE3_texturememory(g3page(3, 256, 256, G3P_MIPCHAIN)), 0);
  EXPECT_EQ(GLIDE3_record(3), nullptr);
  // Unit 0 has all its memory back.
  EXPECT_EQ(RANGE_largestfree(GLIDE3_unitranges(0)), 2u << 20);
  board().clear();
  // Selecting and downloading a slot without a record must both do nothing, even with valid pixels
  // supplied.
  GLIDE3_setstate(36, 3);
  std::vector<std::uint8_t> pixels(256 * 256 * 2, 1);
  Glide3Page p = g3page(3, 256, 256);
  p.pixels = pixels.data();
  p.bytes = pixels.size();
  GLIDE3_downloadtexture(p, 0, 256);
  EXPECT_TRUE(board().calls.empty());
  EXPECT_EQ(glide3.layout, G3L_NONE);
  // Bad sizes are refused.
  EXPECT_EQ(GLIDE3_texturememory(g3page(4, 256, 16)), 0);
  EXPECT_EQ(GLIDE3_texturememory(g3page(4, 100, 100)), 0);
  EXPECT_EQ(GLIDE3_texturememory(g3page(GLIDE3_RECORDS, 8, 8)), 0);
}

TEST_F(Glide3, PartialDownloadsHalveTheRowsPerLevel) {
  open();
  // A 4-level 32 x 32 .. 4 x 4 page of 8-bit texels; each byte tells which
  // 32 bytes it sits in, so the first byte passed shows where a download
  // starts.
  Glide3Page p = g3page(5, 32, 32, G3P_MIPCHAIN);
  p.bits = 8;
  p.levels = 4;
  p.format = b3::kFmtP8;
  std::vector<std::uint8_t> pixels(32 * 32 + 16 * 16 + 8 * 8 + 4 * 4);
  // Level 0 has 32-byte rows, so row 10 starts with the value 10. Level 1 begins at byte 1024 and
  // its 16-byte row 5 at 1104, and 1104 / 32 gives 34. In the same way level 2 starts at byte
  // 1296, giving 40, and level 3 at 1348, giving 42.
  for (std::size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<std::uint8_t>(i / 32);
  p.pixels = pixels.data();
  p.bytes = pixels.size();
  ASSERT_EQ(GLIDE3_texturememory(p), 1);
  board().clear();
  // The first row and the row count are each halved per level, rounding down: 10 and 10, 5 and 5,
  // 2 and 2, 1 and 1. Level 2 therefore ends at row 3.
  GLIDE3_downloadtexture(p, 10, 10);
  // rows 10..19, 5..9, 2..3 and 1..1; the pixels start at each level's first
  // row; the levels of a page on one unit are counted as one chain
  EXPECT_EQ(board().calls, (G3Calls{
                               "texdownloadpartial 0 0 5 5 0 5 both 10 19 10",
                               "texdownloadpartial 0 0 4 5 0 5 both 5 9 34",
                               "texdownloadpartial 0 0 3 5 0 5 both 2 3 40",
                               "texdownloadpartial 0 0 2 5 0 5 both 1 1 42",
                           }));
  // A page whose pixels end early downloads nothing past them.
  p.bytes = 32 * 32;
  board().clear();
  GLIDE3_downloadtexture(p, 0, 32);
  // 32 * 32 bytes hold exactly the largest level, so only that one can be sent.
  EXPECT_EQ(board().calls.size(), 1u);
  // One level: rows outside the page are refused.
  Glide3Page one = g3page(6, 16, 16);
  std::vector<std::uint8_t> px(16 * 16 * 2, 9);
  one.pixels = px.data();
  one.bytes = px.size();
  ASSERT_EQ(GLIDE3_texturememory(one), 1);
  board().clear();
  GLIDE3_downloadtexture(one, 4, 4);
  // Rows 10 to 19 do not fit a 16-row page. The request is refused as a whole and not cut to fit.
  GLIDE3_downloadtexture(one, 10, 10);
  EXPECT_EQ(board().of("texdownloadpartial").size(), 1u);
  EXPECT_NE(board().calls[0].find(" both 4 7 "), std::string::npos);
}

TEST_F(Glide3, SplitPagesDownloadEachLevelToItsUnitWithItsParity) {
  twounits();
  open();
  // 32 x 32 down to 4 x 4: the largest level (5) is odd, so even levels go
  // to unit 0 and odd ones to unit 1.
  Glide3Page p = g3page(7, 32, 32, G3P_MIPCHAIN);
  p.bits = 8;
  p.levels = 4;
  p.format = b3::kFmtP8;
  std::vector<std::uint8_t> pixels(32 * 32 + 16 * 16 + 8 * 8 + 4 * 4);
  p.pixels = pixels.data();
  p.bytes = pixels.size();
  ASSERT_EQ(GLIDE3_texturememory(p), 1);
  board().clear();
  GLIDE3_downloadtexture(p, 0, 32);
  const auto calls = board().of("texdownloadpartial");
  ASSERT_EQ(calls.size(), 4u);
  // The levels go out largest first, 5, 4, 3, 2, so the units alternate from 1 and the parities
  // from odd.
  const char* want[4] = {"texdownloadpartial 1 ", "texdownloadpartial 0 ", "texdownloadpartial 1 ",
                         "texdownloadpartial 0 "};
  for (std::size_t i = 0; i < 4; i++) {
    EXPECT_EQ(calls[i].rfind(want[i], 0), 0u) << calls[i];
    EXPECT_NE(calls[i].find(i % 2 == 0 ? " odd " : " even "), std::string::npos) << calls[i];
  }
}

TEST_F(Glide3, PaletteEntryZeroIsTransparentAndRangesPast255AreRefused) {
  open();
  std::vector<std::uint8_t> rgb(256 * 3);
  // The bytes count up and wrap at 256. Entry 1 is made of 3, 4, 5, and entry 255 of 765 to 767,
  // which wrap to FD, FE, FF.
  for (std::size_t i = 0; i < rgb.size(); i++) rgb[i] = static_cast<std::uint8_t>(i);
  GLIDE3_downloadpalette(0, 256, rgb.data());
  // The recorder shows the first and last entry in hex without leading zeros. 102 is thus
  // 0x00000102, with zero alpha, while the last entry is opaque.
  EXPECT_EQ(board().calls, (G3Calls{"texdownloadtablepartial 0 255 102 fffdfeff"}));
  EXPECT_EQ(GLIDE3_palette()[0], 0x00000102u);
  EXPECT_EQ(GLIDE3_palette()[1], 0xFF030405u);
  board().clear();
  // 200 + 57 = 257 runs one entry past the table and is refused whole, as is a negative start.
  GLIDE3_downloadpalette(200, 57, rgb.data());
  GLIDE3_downloadpalette(-1, 2, rgb.data());
  EXPECT_TRUE(board().calls.empty());
}

class Glide3Draw : public Glide3 {
 protected:
  // Three vertices whose s differs, 1, 2 and 3, while t stays at 2. Scaled results can then be
  // worked out by hand.
  std::vector<Glide3Vertex> triangle() {
    std::vector<Glide3Vertex> v(3);
    for (int i = 0; i < 3; i++) v[i] = Glide3Vertex{10.0f * i, 5.0f, 0.5f, 0xFF00FF00u, 1.0f + i, 2.0f, 0.5f};
    return v;
  }
  StateSet states_{};
};

TEST_F(Glide3Draw, OneUnitDrawsThroughAddressesAndScalesCoordinates) {
  open();
  ASSERT_EQ(GLIDE3_texturememory(g3page(2, 64, 64)), 1);
  GLIDE3_setstate(36, 2);
  GLIDE3_setstate(44, g3bits(64.0f));
  GLIDE3_setstate(48, g3bits(32.0f));
  board().clear();
  std::vector<Glide3Vertex> v = triangle();
  // The second argument counts triangles, so 1 stands for three vertices.
  GLIDE3_drawvertices(v.data(), 1);
  EXPECT_EQ(board().of("drawvertexarray"), (G3Calls{"drawvertexarray 3"}));
  EXPECT_EQ(board().of("vertexlayout"), (G3Calls{"vertexlayout st1 16 0", "vertexlayout st0 16 1"}));
  // Drawing scales the caller's vertices in place: the state's scale times 0.5 times the original
  // 2 gives 64 for s and 32 for t.
  EXPECT_EQ(v[1].s, 64.0f * 0.5f * 2.0f);
  EXPECT_EQ(v[1].t, 32.0f * 0.5f * 2.0f);
  ASSERT_EQ(board3().drawn.size(), 3u * 28);
}

TEST_F(Glide3Draw, DetailCoordinatesAreSevenTimesAndAPlainDrawAfterwardsMatchesItsVertices) {
  twounits();
  open();
  // The draw looks up state 52 in this list, so the test can turn detail on by writing the value
  // there, without a GLIDE3_setstate call.
  glide3.statelist = &states_;
  ASSERT_EQ(GLIDE3_texturememory(g3page(2, 64, 64)), 1);
  GLIDE3_setstate(36, 2);
  states_.values[52] = 2;
  board().clear();
  std::vector<Glide3Vertex> v = triangle();
  GLIDE3_drawvertices(v.data(), 1);
  EXPECT_EQ(board().of("drawvertexarraycontiguous"), (G3Calls{"drawvertexarraycontiguous 3 40"}));
  EXPECT_EQ(board().of("vertexlayout"), (G3Calls{"vertexlayout st0 16 1", "vertexlayout st1 28 1"}));
  // A dual vertex is the 28-byte plain vertex followed by s1, t1 and q3, 40 bytes in all. This is
  // why the second coordinate set is laid out at offset 28.
  ASSERT_EQ(board3().drawn.size(), 3u * 40);
  for (int i = 0; i < 3; i++) {
    Glide3DualVertex d;
    std::memcpy(&d, board3().drawn.data() + 40 * i, sizeof d);
    EXPECT_EQ(d.s1, 7.0f * d.v.s);
    EXPECT_EQ(d.t1, 7.0f * d.v.t);
    EXPECT_EQ(d.q3, d.v.q2);
  }
  EXPECT_EQ(glide3.layout, G3L_DETAIL);
  states_.values[52] = 0;
  board().clear();
  // The first draw scaled the vertices in place, so a new triangle is needed.
  v = triangle();
  GLIDE3_drawvertices(v.data(), 1);
  EXPECT_EQ(board().of("drawvertexarraycontiguous"), (G3Calls{"drawvertexarraycontiguous 3 28"}));
  // The second coordinate set has to be switched off again. Left on, the board would read it at
  // offset 28, which in 28-byte vertices already belongs to the next one.
  EXPECT_EQ(board().of("vertexlayout"), (G3Calls{"vertexlayout st1 16 0", "vertexlayout st0 16 1"}));
}

TEST_F(Glide3Draw, SplitLevelsBlendBetweenUnitsWithTheSameCoordinates) {
  twounits();
  open();
  ASSERT_EQ(GLIDE3_texturememory(g3page(2, 256, 256, G3P_MIPCHAIN)), 1);
  GLIDE3_setstate(36, 2);
  EXPECT_EQ(glide3.layout, G3L_SPLIT1);
  board().clear();
  std::vector<Glide3Vertex> v = triangle();
  GLIDE3_drawvertices(v.data(), 1);
  // Unit 1 passes its own texel on and unit 0 blends it with its own by the level fraction,
  // because neighbouring levels lie on different units.
  EXPECT_EQ(board().of("texcombine"), (G3Calls{"texcombine 0 blend 1-lodfraction local zero 0 0",
                                               "texcombine 1 local zero local zero 0 0"}));
  EXPECT_EQ(board().of("texmipmapmode"), (G3Calls{"texmipmapmode 0 nearest 1", "texmipmapmode 1 nearest 1"}));
  EXPECT_EQ(board().of("drawvertexarraycontiguous"), (G3Calls{"drawvertexarraycontiguous 3 40"}));
  Glide3DualVertex d;
  std::memcpy(&d, board3().drawn.data(), sizeof d);
  EXPECT_EQ(d.s1, d.v.s);
  EXPECT_EQ(d.t1, d.v.t);
  // Too many vertices for one batch: nothing is drawn.
  board().clear();
  // Three extra vertices keep the request over the limit even if the limit is no multiple of
  // three: the division rounds down, but still leaves at least one vertex too many.
  std::vector<Glide3Vertex> many(GLIDE3_DUALVERTICES + 3);
  GLIDE3_drawvertices(many.data(), static_cast<int>(many.size() / 3));
  EXPECT_TRUE(board().calls.empty());
}

}  // namespace
