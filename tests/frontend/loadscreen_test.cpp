// The loading screen on the recording display driver: every frame is drawn
// by the game thread, the shade over the part not yet loaded, the bar at
// 100 on stopping, the layouts, the blink under the virtual clock, damaged
// and unusable loaddata.dat entries, and the switch to the user's screen
// size when a match follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "core/appstate.h"
#include "core/files/pack.h"
#include "core/gamemain.h"
#include "core/hardware.h"
#include "core/random.h"
#include "match/savedgame.h"
#include "match/game.h"
#include "frontend/femain.h"
#include "frontend/loadscreen.h"
#include "frontend/settings.h"
#include "platform/clock.h"
#include "render/rend.h"
#include "render/textures/texman.h"
#include "render/views.h"
#include "tests/support/files_fixture.h"
#include "tests/support/recording_backend.h"

namespace {

// A picture record as loaddata.dat holds one: u32 pixel bytes, u16 width,
// u16 height, u16 depth, the pixels, and for depth 8 a palette of 256
// "a1 r5 g5 b5" words.
Bytes record(int w, int h, int depth, std::uint16_t colour, int claimedw = -1) {
  Bytes b;
  const int rowbytes = w * depth / 8;
  le32(b, static_cast<std::uint32_t>(rowbytes * h));
  const int cw = claimedw < 0 ? w : claimedw;
  b.push_back(static_cast<std::uint8_t>(cw));
  b.push_back(static_cast<std::uint8_t>(cw >> 8));
  b.push_back(static_cast<std::uint8_t>(h));
  b.push_back(static_cast<std::uint8_t>(h >> 8));
  b.push_back(static_cast<std::uint8_t>(depth));
  b.push_back(0);
  for (int i = 0; i < w * h; i++) {
    if (depth == 16) {
      b.push_back(static_cast<std::uint8_t>(colour));
      b.push_back(static_cast<std::uint8_t>(colour >> 8));
    } else if (depth == 8) {
      b.push_back(1);
    } else if (i % 2 == 0) {
      b.push_back(0x11);
    }
  }
  if (depth == 8 || depth == 4) {
    const int colours = depth == 8 ? 256 : 16;
    for (int i = 0; i < colours; i++) {
      const std::uint16_t c = i == 1 ? colour : 0;
      b.push_back(static_cast<std::uint8_t>(c));
      b.push_back(static_cast<std::uint8_t>(c >> 8));
    }
  }
  return b;
}

// loaddata.dat: 228 entries of 12 bytes {offset, size, stored 0}, then the
// records; the entries not given are empty.
Bytes loaddata(const std::vector<std::pair<int, Bytes>>& entries) {
  std::vector<Bytes> data(LOAD_ENTRIES);
  for (const auto& [n, b] : entries) data[static_cast<std::size_t>(n)] = b;
  Bytes out;
  std::uint32_t at = LOAD_INDEXBYTES;
  for (const Bytes& d : data) {
    le32(out, at);
    le32(out, static_cast<std::uint32_t>(d.size()));
    le32(out, 0);
    at += static_cast<std::uint32_t>((d.size() + 3) & ~std::size_t{3});
  }
  for (const Bytes& d : data) {
    out.insert(out.end(), d.begin(), d.end());
    while (out.size() % 4) out.push_back(0);
  }
  return out;
}

constexpr std::uint16_t kRed = 0xFC00, kGreen = 0x83E0, kBlue = 0x801F, kWhite = 0xFFFF;

class LoadScreen : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    rectest::recorder() = rectest::Recorder{};
    previous_ = REND_setbackendtable(2, &rectest::recordingbackend);
    frameflag = 1;
    ASSERT_EQ(REND_init(2), 1);
    ASSERT_EQ(TEX_init(TEX_BUDGET), 1);
    ASSERT_EQ(REND_setmode(DisplayMode{1, 640, 480, 16}), 1);
    SYS_setdisplaymode(640, 480, 16);
    ASSERT_EQ(VIEW_init(&VIEW_defaultconfig), 1);
    std::vector<std::pair<int, Bytes>> e;
    for (int t = 0; t < 8; t++) e.push_back({8 + t, record(160, 240, 8, kBlue)});
    e.push_back({114, record(96, 24, 16, kGreen)});
    e.push_back({118, record(96, 24, 16, kRed)});
    e.push_back({116, record(96, 24, 4, kGreen)});          // set 2's blink A: 4 bits, no texture
    e.push_back({120, record(96, 24, 16, kRed, 400)});       // set 2's blink B claims more than it holds
    e.push_back({123, record(192, 24, 16, kWhite)});
    e.push_back({122, record(246, 11, 16, kWhite)});
    e.push_back({112, record(52, 12, 16, kGreen)});
    e.push_back({113, record(52, 12, 16, kRed)});
    put("loaddata.dat", loaddata(e));
    startio();
    PACK_init(32);
    appmode.current = FE_main;
    FE_gamemode = 0;
    usersettings = FE_defaultsettings();
    rectest::recorder().clear();
  }
  void TearDown() override {
    if (LOAD_active()) LOAD_stop();
    appmode.current = nullptr;
    FE_gamemode = 0;
    SYS_scriptrandrange({});
    PACK_init(32);
    VIEW_shutdown();
    REND_shutdown();
    TEX_shutdown();
    REND_setbackendtable(2, previous_);
    SYS_setdisplaymode(640, 480, 16);
    FE_resetsettings();
    FilesTest::TearDown();
  }
  static rectest::Recorder& rec() { return rectest::recorder(); }
  // The left edge of the shade in the draws since the last clear (-1: none
  // drawn).
  static int shadex() {
    float x = -1;
    for (const rectest::Call& c : rec().of("draw"))
      for (const Vertex& v : c.vertices)
        if (v.colour == 0x80000000u) x = x < 0 ? v.sx : std::min(x, v.sx);
    return static_cast<int>(x);
  }
  const RenderBackEnd* previous_ = nullptr;
};

TEST_F(LoadScreen, TheShadeCoversWhatIsNotYetLoadedInBothLayouts) {
  struct Row {
    LoadLayout layout;
    int percent, x0, x1, y, h;
  };
  const Row rows[] = {
      {LoadLayout::Plain, 0, 238, 402, 388, 11},   {LoadLayout::Plain, 40, 303, 402, 388, 11},
      {LoadLayout::Plain, 100, 402, 402, 388, 11}, {LoadLayout::Match, 0, 173, 419, 254, 11},
      {LoadLayout::Match, 40, 271, 419, 254, 11},  {LoadLayout::Match, 100, 419, 419, 254, 11},
  };
  for (const Row& r : rows) {
    const LoadShade s = LOAD_shade(r.layout, r.percent);
    EXPECT_EQ(s.x0, r.x0) << r.percent;
    EXPECT_EQ(s.x1, r.x1);
    EXPECT_EQ(s.y, r.y);
    EXPECT_EQ(s.height, r.h);
  }
  // Drawn: after four steps the shade starts at 40 percent.
  SYS_scriptrandrange({0});
  LOAD_start();
  for (int i = 0; i < 3; i++) LOAD_step();
  rec().clear();
  LOAD_step();
  EXPECT_EQ(shadex(), 303);
  // Stopping at 40 draws the bar at 100: no shade is left.
  rec().clear();
  LOAD_stop();
  EXPECT_EQ(LOAD_drawnprogress.load(), 100);
  EXPECT_GE(rec().count("present"), 1);
  EXPECT_EQ(shadex(), -1);
}

TEST_F(LoadScreen, EveryFrameIsDrawnByTheGameThread) {
  SYS_scriptrandrange({0});
  const int before = LOAD_redraws();
  LOAD_start();
  for (int i = 0; i < 10; i++) {
    plat::clock_advance(100);
    LOAD_step();
  }
  LOAD_stop();
  EXPECT_GE(LOAD_redraws() - before, 3 + 10 + 1) << "the background three times, each step and the stop";
  ASSERT_GT(rec().count("draw"), 0);
  for (const rectest::Call& c : rec().calls) EXPECT_EQ(c.thread, std::this_thread::get_id()) << c.what;
}

TEST_F(LoadScreen, TheBlinkFollowsTheClock) {
  SYS_scriptrandrange({0});
  LOAD_start();
  // It starts at -45 units of 16 ms; drawing the background three times
  // took three frames of the clock.
  EXPECT_GE(LOAD_blinkclock.load(), -45);
  EXPECT_LT(LOAD_blinkclock.load(), -40);
  EXPECT_EQ(LOAD_blinkflag.load(), 0);
  plat::clock_advance(16 * 80);
  LOAD_step();
  EXPECT_EQ(LOAD_blinkflag.load(), 0) << "the clock has not passed 45";
  EXPECT_GT(LOAD_blinkclock.load(), 30);
  plat::clock_advance(16 * 10);
  LOAD_step();
  EXPECT_EQ(LOAD_blinkflag.load(), 1);
  EXPECT_EQ(LOAD_blinkclock.load(), 0) << "the clock starts again";
  plat::clock_advance(16 * 46);
  LOAD_step();
  EXPECT_EQ(LOAD_blinkflag.load(), 0) << "and back";
  // A paused screen keeps its state but draws nothing.
  EXPECT_EQ(LOAD_pause(0), 1);
  const int redraws = LOAD_redraws();
  LOAD_step();
  EXPECT_EQ(LOAD_redraws(), redraws);
  EXPECT_EQ(LOAD_pause(1), 0);
}

TEST_F(LoadScreen, PracticeUsesThePlainLayoutAndAMatchTheOther) {
  appmode.current = GAME_start;
  FE_gamemode = FEMODE_EXHIBITION;
  EXPECT_EQ(LOAD_layoutnow(), LoadLayout::Match);
  FE_gamemode = FEMODE_PRACTICE;
  EXPECT_EQ(LOAD_layoutnow(), LoadLayout::Plain);
  appmode.current = SVGM_continue;
  FE_gamemode = FEMODE_SAVEDGAME;
  EXPECT_EQ(LOAD_layoutnow(), LoadLayout::Match);
  appmode.current = FE_main;
  EXPECT_EQ(LOAD_layoutnow(), LoadLayout::Plain);
}

TEST_F(LoadScreen, DamagedAndFourBitEntriesMakeNoTexture) {
  SYS_scriptrandrange({2});
  LOAD_start();
  EXPECT_TRUE(said("loaddata.dat entry 120 is not a picture"));
  for (int i = 0; i < 3; i++) LOAD_step();
  LOAD_stop();
  EXPECT_FALSE(LOAD_active());
}

TEST_F(LoadScreen, AMatchStartsAtTheUsersScreenSize) {
  usersettings.width = 1024;
  usersettings.height = 768;
  // The front end stays at 640 x 480.
  LOAD_start();
  LOAD_stop();
  EXPECT_EQ(SYS_screenwidth(), 640);
  // A match follows: its screen size after the loading screen.
  appmode.current = GAME_start;
  FE_gamemode = FEMODE_EXHIBITION;
  LOAD_start();
  rec().clear();
  LOAD_stop();
  ASSERT_EQ(rec().count("setmode"), 1);
  EXPECT_EQ(rec().of("setmode")[0].a, 1024u);
  EXPECT_EQ(SYS_screenwidth(), 1024);
  EXPECT_EQ(SYS_screenheight(), 768);
  // The front end comes back at 640 x 480.
  appmode.current = FE_main;
  LOAD_start();
  EXPECT_EQ(SYS_screenwidth(), 640);
  LOAD_stop();
  // A size the display refuses: 640 x 480, and the resolutions are probed
  // again.
  appmode.current = GAME_start;
  rec().setmodescript = {0, 1};
  LOAD_start();
  LOAD_stop();
  EXPECT_EQ(SYS_screenwidth(), 640);
  EXPECT_EQ(usersettings.width, 640);
  EXPECT_EQ(usersettings.height, 480);
  EXPECT_EQ(usersettings.widest, -1);
}

}  // namespace
