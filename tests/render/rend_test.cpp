/*
 * Checks the renderer's start-up ladder and its handling of states, clears and frame ends against
 * a recording driver. The Ladder tests climb from no driver through driver up, textures started
 * and mode set to ready, make single steps fail, and check both the state reached and the calls
 * made on the way. The States tests start from a renderer that is already up and tell apart the
 * pending values, which REND_setstate changes, from what the driver has been sent. Calls pile up
 * in the recorder, so tests clear it before the part they want to count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/hardware.h"
#include "platform/clock.h"
#include "platform/dbgout.h"
#include "tests/support/render_fixture.h"

namespace {

using rectest::recorder;

class Ladder : public ::testing::Test {
 protected:
  void SetUp() override {
    GMEM_init(&gmemheap0);
    // Disarms a restore failure that an earlier test may have left pending.
    TEX_failrestore(0);
  }
  void TearDown() override {
    // The renderer goes down before the memory heap it was started on.
    REND_shutdown();
    GMEM_shutdown();
  }
  // State writes are left out because a mode set sends 64 of them, which would bury the sequence
  // of the other calls.
  static std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& c : recorder().calls)
      if (c.what != "setstate") out.push_back(c.what);
    return out;
  }
  // As a member it is installed before SetUp and removed after TearDown, so the final
  // REND_shutdown still reaches the recorder.
  rectest::InstallRecorder install_;
};

// The two modes differ only in size, so keptmode.width tells which one is in force.
const DisplayMode k640{1, 640, 480, 16};
const DisplayMode k800{1, 800, 600, 16};

TEST_F(Ladder, StartAndFirstModeClimbToReadyAndSendEveryState) {
  ASSERT_EQ(REND_init(2), 1);
  EXPECT_EQ(renderstate, RS_DRIVERUP);
  ASSERT_EQ(REND_setmode(k640), 1);
  EXPECT_EQ(renderstate, RS_READY);
  // The textures are started by the first mode set, not by REND_init, and shutdown undoes the
  // steps in reverse order.
  EXPECT_EQ(names(), (std::vector<std::string>{"init", "starttextures", "setmode"}));
  EXPECT_EQ(recorder().count("setstate"), 64);
  EXPECT_TRUE(TEX_deviceup());
  EXPECT_EQ(keptmode.width, 640u);
  recorder().clear();
  REND_shutdown();
  EXPECT_EQ(renderstate, RS_NONE);
  EXPECT_EQ(names(), (std::vector<std::string>{"closemode", "closetextures", "shutdown"}));
  EXPECT_FALSE(TEX_deviceup());
}

TEST_F(Ladder, AFailingDriverInitLeavesNothingRunning) {
  recorder().initresult = 0;
  EXPECT_EQ(REND_init(2), 0);
  EXPECT_EQ(renderstate, RS_NONE);
  // With no driver up, a mode set is refused and does not start one.
  EXPECT_EQ(REND_setmode(k640), 0);
  EXPECT_EQ(REND_init(0), 0);  // the empty row
  EXPECT_EQ(REND_init(7), 0);  // no such row
}

TEST_F(Ladder, ARefusedModeSwitchFromReadyStopsAtTexturesStartedAndCanBeRetried) {
  ASSERT_EQ(REND_init(2), 1);
  ASSERT_EQ(REND_setmode(k640), 1);
  // The script holds one result, so the next mode set fails and the retry below succeeds.
  recorder().setmodescript = {0};
  EXPECT_EQ(REND_setmode(k800), 0);
  EXPECT_EQ(renderstate, RS_TEXTURESSTARTED);
  // The old mode is already closed, but this is not the suspended state, so there is nothing to
  // resume.
  EXPECT_EQ(REND_resume(), 0);
  EXPECT_EQ(REND_setmode(k800), 1);
  EXPECT_EQ(renderstate, RS_READY);
  EXPECT_EQ(keptmode.width, 800u);
}

TEST_F(Ladder, AFailedTextureRestoreWindsBackSoALaterModeSetWorks) {
  ASSERT_EQ(REND_init(2), 1);
  // Arms a single failure: the driver opens the mode, the restore then fails, and the mode is
  // closed again. The next attempt succeeds without disarming anything.
  TEX_failrestore(1);
  EXPECT_EQ(REND_setmode(k640), 0);
  EXPECT_EQ(renderstate, RS_TEXTURESSTARTED);
  EXPECT_EQ(recorder().count("closemode"), 1);
  EXPECT_EQ(REND_setmode(k640), 1);
  EXPECT_EQ(renderstate, RS_READY);

  // The same from the ready state, switching modes.
  TEX_failrestore(1);
  EXPECT_EQ(REND_setmode(k800), 0);
  EXPECT_EQ(renderstate, RS_TEXTURESSTARTED);
  EXPECT_EQ(REND_setmode(k800), 1);
}

TEST_F(Ladder, SuspendAndResumeReleaseAndReopenTheKeptMode) {
  EXPECT_EQ(REND_resume(), 0);  // nothing suspended
  ASSERT_EQ(REND_init(2), 1);
  EXPECT_EQ(REND_resume(), 0);
  EXPECT_EQ(renderstate, RS_DRIVERUP);
  ASSERT_EQ(REND_setmode(k800), 1);
  recorder().clear();
  EXPECT_EQ(REND_suspend(), 1);
  EXPECT_EQ(renderstate, RS_SUSPENDED);
  // Suspending closes the mode alone; the textures and the driver stay up, so resuming has no need
  // to start them again.
  EXPECT_EQ(names(), (std::vector<std::string>{"closemode"}));
  EXPECT_EQ(REND_suspend(), 1);  // already suspended: nothing more
  EXPECT_EQ(recorder().count("closemode"), 1);
  recorder().clear();
  EXPECT_EQ(REND_resume(), 1);
  EXPECT_EQ(renderstate, RS_READY);
  const auto modes = recorder().of("setmode");
  ASSERT_EQ(modes.size(), 1u);
  EXPECT_EQ(modes[0].a, 800u);
  // The reopened mode gets all states again, not just those changed since the suspend.
  EXPECT_EQ(recorder().count("setstate"), 64);
}

TEST_F(Ladder, AResumeWhoseTextureRestoreFailsCanStillSetAMode) {
  ASSERT_EQ(REND_init(2), 1);
  ASSERT_EQ(REND_setmode(k640), 1);
  REND_suspend();
  TEX_failrestore(1);
  EXPECT_EQ(REND_resume(), 0);
  // Unlike a failed mode set, a failed resume stays at mode set instead of winding back to
  // textures started. REND_setmode has to cope with both.
  EXPECT_EQ(renderstate, RS_MODESET);
  EXPECT_EQ(REND_setmode(k640), 1);
  EXPECT_EQ(renderstate, RS_READY);
}

TEST_F(Ladder, ShutdownWhileSuspendedStillReleasesTheDriver) {
  ASSERT_EQ(REND_init(2), 1);
  ASSERT_EQ(REND_setmode(k640), 1);
  REND_suspend();
  recorder().clear();
  REND_shutdown();
  // No closemode here, since the suspend has already closed the mode.
  EXPECT_EQ(names(), (std::vector<std::string>{"closetextures", "shutdown"}));
  EXPECT_EQ(renderstate, RS_NONE);
}

class States : public RenderFrontTest {
 protected:
  int sent() { return rec().count("setstate"); }
  // Pending states are sent when triangles are drawn, so this pushes them out. The flush is needed
  // because a committed batch may still be waiting.
  void drawone() {
    Vertex* w = REND_beginbatch(BATCH_TRIANGLE);
    for (int i = 0; i < 3; i++) w[i] = Vertex{10.0f + i * 5, 10.0f + (i == 2) * 5, 0.1f, 1, 0xFFFFFFFFu, 0, 0, 0};
    REND_commitbatch();
    REND_flush();
  }
};

TEST_F(States, OnlyChangedStatesReachTheDriverWhenTrianglesNeedThem) {
  REND_setstate(ST_CULL, 2);
  REND_setstate(ST_CULL, 2);
  EXPECT_EQ(sent(), 0);  // nothing until triangles need it
  drawone();
  const auto s = rec().of("setstate");
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].a, ST_CULL);
  EXPECT_EQ(s[0].b, 2u);
  rec().clear();
  REND_setstate(ST_CULL, 2);
  drawone();
  EXPECT_EQ(sent(), 0);
  REND_setstate(ST_CULL, 1);
  // The detour over 1 leaves the pending value equal to the one last sent, so the comparison at
  // draw time finds nothing to send.
  REND_setstate(ST_CULL, 2);  // back to what the driver has
  rec().clear();
  drawone();
  EXPECT_EQ(sent(), 0);
}

// The checksum is the XOR of all pending values, so each write must take the old value out and put
// the new one in. For 5 and 3 it is 6; replacing 3 by 7 gives 6 ^ 3 ^ 7 = 2, the same as 5 ^ 7.
// Float writes have to keep it too.
TEST_F(States, TheChecksumFollowsEveryWrite) {
  std::uint32_t x = 0;
  for (std::uint32_t v : pendingstates.values) x ^= v;
  EXPECT_EQ(pendingstates.checksum, x);
  REND_setstate(ST_ZBIAS, 77);
  REND_setstatefloat(ST_FOGSTART, 0.25f);
  x = 0;
  for (std::uint32_t v : pendingstates.values) x ^= v;
  EXPECT_EQ(pendingstates.checksum, x);
}

TEST_F(States, TexturePageSetsTheCoordinateScale) {
  ASSERT_EQ(TEX_init(TEX_BUDGET), 1);
  TexHandle* t = TEX_create(200, 128, 0, &PIXF_format1555());  // a page 256 wide and 128 high
  ASSERT_NE(t, nullptr);
  const std::uint32_t u = pendingstates.values[ST_USCALE];
  // This value stands for no page, so the scale of the last page stays.
  REND_setstate(ST_TEXPAGE, 0xFFFFFFFFu);
  EXPECT_EQ(pendingstates.values[ST_USCALE], u);
  REND_setstate(ST_TEXPAGE, t->page);
  float fu, fv;
  // States are 32-bit words; the scales are stored as float bits and copied out, not converted.
  std::memcpy(&fu, &pendingstates.values[ST_USCALE], 4);
  std::memcpy(&fv, &pendingstates.values[ST_VSCALE], 4);
  EXPECT_FLOAT_EQ(fu, 1.0f / 256);
  EXPECT_FLOAT_EQ(fv, 1.0f / 128);
  TEX_shutdown();
}

TEST_F(States, StagesPushUpToFourAndPopDownToOne) {
  REND_setstate(ST_ADDRESSU, 2);
  REND_setstate(ST_FILTER, 0);
  REND_pushstage();
  EXPECT_EQ(pendingstates.values[ST_STAGES], 2u);
  EXPECT_EQ(pendingstates.values[ST_ADDRESSU + 1], 2u);
  EXPECT_EQ(pendingstates.values[ST_FILTER + 1], 0u);
  // A push shifts the stages up by one. The 0 set here moves to stage 1, and the 2 that was there
  // moves on to stage 2.
  REND_setstate(ST_ADDRESSU, 0);
  REND_pushstage();
  EXPECT_EQ(pendingstates.values[ST_ADDRESSU + 2], 2u);
  EXPECT_EQ(pendingstates.values[ST_ADDRESSU + 1], 0u);
  REND_pushstage();
  REND_pushstage();  // four active: nothing
  EXPECT_EQ(pendingstates.values[ST_STAGES], 4u);
  // Three pops lead from four stages down to one; the other two change nothing.
  for (int i = 0; i < 5; i++) REND_popstage();
  EXPECT_EQ(pendingstates.values[ST_STAGES], 1u);
}

TEST_F(States, DepthClearWithDepthWritesOffSwitchesThemOnFirst) {
  REND_setstate(ST_ZWRITE, 0);
  // Sends the switched-off depth writes to the driver, so the clear has something to undo. The
  // second clear finds them on and sends no state.
  drawone();
  rec().clear();
  REND_clear(2, 0);
  ASSERT_EQ(rec().calls.size(), 2u);
  EXPECT_EQ(rec().calls[0].what, "setstate");
  EXPECT_EQ(rec().calls[0].a, ST_ZWRITE);
  EXPECT_EQ(rec().calls[0].b, 1u);
  EXPECT_EQ(rec().calls[1].what, "clear");
  rec().clear();
  REND_clear(2, 0);
  EXPECT_EQ(rec().count("setstate"), 0);
}

TEST_F(States, EndFramePresentsAndReportsTheFrameRate) {
  plat::clock_use_virtual(1000);
  std::vector<std::string> lines;
  plat::set_debug_output_sink([&](std::string_view t) { lines.emplace_back(t); });
  EXPECT_FLOAT_EQ(REND_fps(600), 0.0f);
  EXPECT_FLOAT_EQ(REND_fps(0), 0.0f);
  for (int i = 0; i < 30; i++) {
    // The clock moves 20 ms per frame, and 1000 / 20 gives the 50.0 reported once within these 30
    // frames.
    REND_endframe();
    plat::clock_advance(20);
  }
  EXPECT_EQ(rec().count("present"), 30);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "fps: 50.0\n");
  REND_endframe();
  REND_endframe();  // two frames in the same millisecond
  // An interval of 0 ms counts as 1 ms, which avoids a division by zero and gives 1000.
  EXPECT_FLOAT_EQ(REND_fps(1), 1000.0f);
  // With the flag at 0 the frame ends without a present, so the count stays at 30 + 2.
  frameflag = 0;
  REND_endframe();
  frameflag = 1;
  EXPECT_EQ(rec().count("present"), 32);
  // The sink refers to the local lines, so it must be removed before that vector goes away.
  plat::set_debug_output_sink(nullptr);
  plat::clock_use_real();
}

}  // namespace
