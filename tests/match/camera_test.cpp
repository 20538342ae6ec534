// The game cameras: easing, mode switches, the orbit turn at a change of
// ends, the modes' targets, the tripod and the script camera, presets and
// focus codes, and the camera messages 64 and 73.
#include "render/3d/playermodel.h"
#include "match/camera.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/debug.h"
#include "frontend/lobby.h"
#include "core/gameclock.h"
#include "core/seams/camera_seam.h"
#include "match/cameramodes.h"
#include "match/camerapresets.h"
#include "net/netgame.h"
#include "render/objects.h"
#include "render/views.h"
#include "sim/ball.h"
#include "sim/control.h"
#include "sim/playeranim.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/netfake.h"

namespace {

constexpr std::int32_t U(std::int32_t u) { return u * 65536; }
using Bytes = std::vector<std::uint8_t>;

// A camera with a plain view and a focus object of its own; the module
// back to its start around each test.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DEBUG_setsink([this](std::string_view t) { diagnostics.emplace_back(t); });
    CAM_shutdown();
    CAMSEAM_reset();
    frameticks = 1;
    focus.x = U(10);
    focus.y = U(-200);
    focus.z = U(4);
    cam.view = &view;
    cam.mode = 0;
    CAM_register(&cam);
    CAM_setbasefocus(&cam, &focus);
  }
  void TearDown() override {
    CAM_shutdown();
    CAMSEAM_reset();
    frameticks = 1;
    DEBUG_setsink(nullptr);
  }
  bool said(const std::string& text) const {
    for (const std::string& d : diagnostics)
      if (d.find(text) != std::string::npos) return true;
    return false;
  }
  GameCamera cam;
  View view{};
  DisplayObject focus{};
  std::vector<std::string> diagnostics;
};

// ---- Easing ---------------------------------------------------------------------------------

TEST_F(CameraTest, EasingCases) {
  struct Case {
    const char* what;
    std::int32_t from[3], to[3];
    std::uint16_t afrom[3], ato[3];
    int ticks;
    bool arrived;
    std::int32_t expect[3];  // position after the ticks
  };
  const Case cases[] = {
      {"reached target", {U(0), U(0), U(30)}, {U(0), U(0), U(30)}, {100, 0, 5}, {100, 0, 5}, 1, true, {U(0), U(0), U(30)}},
      {"x clamped to the bound", {U(500), U(0), U(30)}, {U(900), U(0), U(30)}, {}, {}, 400, true, {U(528), U(0), U(30)}},
      {"y clamped below", {U(0), U(-1000), U(30)}, {U(0), U(-5000), U(30)}, {}, {}, 400, true, {U(0), U(-1024), U(30)}},
      {"z at least 20", {U(0), U(0), U(30)}, {U(0), U(0), U(2)}, {}, {}, 400, true, {U(0), U(0), U(20)}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 3; i++) {
      cam.pos[i] = c.from[i];
      cam.target[i] = c.to[i];
      cam.angles[i] = c.afrom[i];
      cam.targetangles[i] = c.ato[i];
      cam.speed[i] = cam.anglespeed[i] = 0;
      cam.limitshift[i] = cam.anglelimit[i] = 4;
      cam.pullshift[i] = cam.anglepull[i] = 6;
    }
    cam.flags = CAMF_SETTLING | CAMF_MOVING;
    for (int t = 0; t < c.ticks && (cam.flags & CAMF_SETTLING); t++) CAM_easestep(&cam);
    EXPECT_EQ((cam.flags & CAMF_SETTLING) == 0, c.arrived) << c.what;
    for (int i = 0; i < 3; i++) EXPECT_EQ(cam.pos[i], c.expect[i]) << c.what << " axis " << i;
  }
}

TEST_F(CameraTest, AnglesGoTheShortWayAndSnapOnOvershoot) {
  struct Case {
    std::uint16_t from, to;
    int firststep;  // sign of the first move
  } cases[] = {{1, 4095, -1}, {4095, 1, +1}, {100, 300, +1}, {300, 100, -1}, {0, 2000, +1}};
  for (const Case& c : cases) {
    std::uint16_t a = c.from;
    std::int16_t s = 0;
    CAM_easeangle(&a, &s, c.to, 4, 6);
    const int moved = CAM_foldangle(static_cast<int>(a) - c.from);
    EXPECT_EQ(moved > 0 ? 1 : -1, c.firststep) << c.from << "->" << c.to;
    int guard = 0;
    bool passedhalf = false;
    while (!CAM_easeangle(&a, &s, c.to, 4, 6) && guard++ < 5000)
      if (c.from == 1 && a > 100 && a < 4000) passedhalf = true;
    EXPECT_EQ(a, c.to);
    EXPECT_EQ(s, 0);
    EXPECT_FALSE(passedhalf) << "1 to 4095 goes through 0, not through 2048";
  }
}

TEST_F(CameraTest, MinimumSpeedAndFrameTicks) {
  // A pull that alone would creep: with the minimum speed every moving
  // axis makes at least 0x4000 a tick.
  cam.pos[1] = 0;
  cam.target[1] = U(10);
  cam.pos[2] = cam.target[2] = U(30);
  for (int i = 0; i < 3; i++) cam.limitshift[i] = 4, cam.pullshift[i] = 20;
  cam.flags2 = CAMF2_MINSPEED;
  CAM_easestep(&cam);
  EXPECT_EQ(cam.pos[1], 0x4000);
  cam.flags2 = 0;
  cam.pos[1] = 0;
  cam.speed[1] = 0;
  CAM_easestep(&cam);
  EXPECT_LT(cam.pos[1], 0x4000);

  // frameticks 3: the view callback eases three times before the view is
  // given the eye.
  GameCamera a = cam, b = cam;
  a.mode = b.mode = -1;
  a.pos[1] = b.pos[1] = 0;
  a.speed[1] = b.speed[1] = 0;
  a.pullshift[1] = b.pullshift[1] = 6;
  for (int t = 0; t < 3; t++) CAM_easestep(&b);
  view.cameradata = &a;
  frameticks = 3;
  CAM_viewcallback(&view);
  EXPECT_EQ(a.pos[1], b.pos[1]);
  EXPECT_EQ(view.position[1], b.pos[1] >> 16);
}

TEST_F(CameraTest, TheOrbitTurnCirclesTheFocusAtTheShotsDistance) {
  // Mode 0 behind the focus, then a change of ends: through the whole
  // turn the eye stays the shot's 206 units off the focus, never on it.
  CAM_setmodesnap(&cam, 0, 0, 0);
  EXPECT_EQ(cam.distance, U(206));
  VIEW_setreversed(&view);
  CAM_runends(&cam);
  ASSERT_TRUE(cam.flags & CAMF_ORBIT);
  int ticks = 0;
  while ((cam.flags & CAMF_ORBIT) && ticks++ < 200) {
    CAM_orbitstep(&cam);
    const std::int32_t off = CAM_hypot(cam.pos[0] - focus.x, cam.pos[1] - focus.y);
    EXPECT_NEAR(off, 206, 2) << "tick " << ticks;  // whole units, rounded down
  }
  EXPECT_LT(ticks, 200);
  EXPECT_EQ(cam.angles[2], 2047);
  EXPECT_NEAR((cam.pos[1] - focus.y) / 65536, -206, 1) << "ends behind the focus as the reversed view sees it";
}

TEST_F(CameraTest, FlowHoldKeepsTheMatchCameraOnItsShot) {
  // The match camera follows the focus; a hold of 15 ticks at frameticks 3
  // keeps its target for five frames, the sixth follows again. Another
  // camera is not held.
  CAM_unregister(&cam);
  matchcamera = cam;
  matchcamera.view = &view;
  view.cameradata = &matchcamera;
  CAM_register(&matchcamera);
  CAM_setmodesnap(&matchcamera, 0, 0, 0);
  CAM_startflowhold(15);
  EXPECT_EQ(CAM_holding(), 1);
  const std::int32_t held = matchcamera.target[1];
  focus.y += U(100);
  frameticks = 3;
  for (int f = 0; f < 5; f++) {
    CAM_viewcallback(&view);
    EXPECT_EQ(matchcamera.target[1], held) << "frame " << f;
  }
  EXPECT_EQ(CAM_holding(), 0);
  CAM_viewcallback(&view);
  EXPECT_EQ(matchcamera.target[1], focus.y - U(206)) << "the hold over, the camera follows";

  View other{};
  other.cameradata = &cam;
  cam.view = &other;
  CAM_setmodesnap(&cam, 0, 0, 0);
  CAM_startflowhold(15);
  focus.y += U(100);
  CAM_viewcallback(&other);
  EXPECT_EQ(cam.target[1], focus.y - U(206));
  EXPECT_EQ(CAM_holding(), 1) << "only the match camera's frames count the hold down";
  CAM_startflowhold(-4);
  EXPECT_EQ(CAM_holding(), 0);
  CAM_startflowhold(15);
  CAM_shutdown();
  EXPECT_EQ(CAM_holding(), 0);
}

TEST_F(CameraTest, WithoutAViewTheMatchFrameRunsTheMatchCamera) {
  // A headless match has no view to run the camera: the match frame's
  // CAM_headlessframe does, hold and easing alike. With a view it leaves
  // the camera to the view, and a detached camera stays as it is.
  CAM_unregister(&cam);
  matchcamera = cam;
  matchcamera.view = nullptr;
  CAM_register(&matchcamera);
  CAM_setmodesnap(&matchcamera, 0, 0, 0);
  focus.y += U(100);
  CAM_headlessframe();
  EXPECT_EQ(matchcamera.target[1], focus.y - U(206)) << "the mode's update ran";
  const std::int32_t eye = matchcamera.pos[1];
  CAM_headlessframe();
  EXPECT_GT(matchcamera.pos[1], eye) << "the eye eases toward the target";
  CAM_startflowhold(1);
  focus.y += U(100);
  const std::int32_t held = matchcamera.target[1];
  CAM_headlessframe();
  EXPECT_EQ(matchcamera.target[1], held);
  EXPECT_EQ(CAM_holding(), 0) << "the hold counts down in headless frames too";

  matchcamera.view = &view;
  const GameCamera before = matchcamera;
  focus.y += U(100);
  CAM_headlessframe();
  EXPECT_EQ(matchcamera.target[1], before.target[1]) << "a view runs it";
  EXPECT_EQ(matchcamera.pos[1], before.pos[1]);
  matchcamera.view = nullptr;
  CAM_detach(&matchcamera);
  const std::int32_t detached = matchcamera.pos[1];
  CAM_headlessframe();
  EXPECT_EQ(matchcamera.pos[1], detached);
}

TEST_F(CameraTest, SetModeEasesInTwoPhasesSetModeSnapJumps) {
  cam.pos[0] = U(300);
  cam.pos[1] = U(500);
  cam.pos[2] = U(300);
  CAM_setmode(&cam, 7, 0, 0);
  EXPECT_EQ(cam.tag, 7);
  EXPECT_EQ(cam.pos[0], U(300)) << "the eye starts where it was";
  EXPECT_EQ(cam.flags & (CAMF_SETTLING | CAMF_CHANGED | CAMF_MOVING), CAMF_SETTLING | CAMF_CHANGED | CAMF_MOVING);
  EXPECT_EQ(cam.pullshift[0], 6);
  const std::int32_t target1 = cam.target[1];
  EXPECT_EQ(target1, focus.y - U(206)) << "mode 0, row 0: 206 behind";
  // While settling a moving focus is not followed.
  focus.y += U(50);
  view.cameradata = &cam;
  CAM_viewcallback(&view);
  EXPECT_EQ(cam.target[1], target1);
  for (int f = 0; f < 2000 && (cam.flags & CAMF_SETTLING); f++) CAM_viewcallback(&view);
  EXPECT_FALSE(cam.flags & CAMF_SETTLING);
  CAM_viewcallback(&view);
  EXPECT_EQ(cam.target[1], focus.y - U(206)) << "after arriving the update follows";

  GameCamera snap = cam;
  CAM_setmodesnap(&snap, 1, 13, 0);
  EXPECT_EQ(snap.pos[0], 0);
  EXPECT_EQ(snap.pos[1], focus.y);
  EXPECT_EQ(snap.pos[2], U(200));
  EXPECT_EQ(snap.angles[0], 1080);
  EXPECT_EQ(snap.flags & (CAMF_SETTLING | CAMF_MOVING | CAMF_CHANGED), 0);
  EXPECT_EQ(snap.bounds[1], U(688)) << "full bounds";
}

// ---- Orbit at a change of ends ----------------------------------------------------------

TEST_F(CameraTest, OrbitTurnEndsForSmallAndLargeDifferences) {
  for (int diff = -4000; diff <= 4000; diff += (diff > -40 && diff < 40) ? 1 : 397) {
    GameCamera c = cam;
    c.angles[2] = 2048;
    c.targetangles[2] = static_cast<std::uint16_t>((2048 + diff) & 0xFFFF);
    if (2048 + diff < 0 || 2048 + diff > 4095) continue;
    c.anglespeed[2] = static_cast<std::int16_t>(diff >> 5);
    c.flags = CAMF_ORBIT;
    c.distance = U(200);
    int ticks = 0;
    while ((c.flags & CAMF_ORBIT) && ticks < 100) {
      CAM_orbitstep(&c);
      ticks++;
    }
    EXPECT_FALSE(c.flags & CAMF_ORBIT) << "difference " << diff;
    EXPECT_EQ(c.angles[2], c.targetangles[2]) << diff;
    EXPECT_EQ(c.anglespeed[2], 0) << diff;
    if (diff >= 0 && diff < 32) {
      EXPECT_EQ(ticks, 1) << "speed 0 ends the turn at once";
    }
  }
}

TEST_F(CameraTest, OrbitPlacesTheEyeAboutTheFocus) {
  cam.angles[2] = 0;
  cam.targetangles[2] = 1000;
  cam.anglespeed[2] = 1000 >> 5;
  cam.distance = U(200);
  cam.flags = CAMF_ORBIT;
  cam.pos[2] = U(77);
  CAM_orbitstep(&cam);
  const std::int32_t dx = cam.pos[0] - focus.x, dy = cam.pos[1] - focus.y;
  EXPECT_NEAR(CAM_hypot(dx, dy), 200, 1);
  EXPECT_EQ(cam.pos[2], U(77)) << "height does not move";
}

// ---- Modes ------------------------------------------------------------------------------------

TEST_F(CameraTest, ModeTargetsFromTheShotTables) {
  struct Case {
    int mode, code;
    bool reversed;
    std::int32_t dy;  // target y - focus y, whole units
    std::int32_t z;
    std::uint16_t pitch, yaw;
  } cases[] = {
      {0, 0, false, -206, 84, 1260, 0},   {0, 0, true, -206, 84, 1260, 2047}, {1, 1, false, -354, 110, 1266, 0},
      {3, 5, false, -104, 50, 1220, 0},   {4, 2, false, -176, 112, 1376, 0},  {8, 3, false, -208, 417, 1552, 0},
      {9, 0, true, -272, 110, 1266, 2047}, {0, 4, false, -80, 33, 1104, 0},  {3, 4, false, -80, 33, 1104, 0},
  };
  for (const Case& c : cases) {
    if (c.reversed) VIEW_setreversed(&view);
    else VIEW_clearreversed(&view);
    cam.mode = static_cast<std::int16_t>(c.mode);
    cam.focuscode = static_cast<std::uint16_t>(c.code);
    CAM_runupdate(&cam);
    EXPECT_EQ(cam.target[1] - focus.y, U(c.dy)) << c.mode << "/" << c.code;
    EXPECT_EQ(cam.target[0], focus.x) << c.mode << "/" << c.code;
    EXPECT_EQ(cam.target[2], U(c.z)) << c.mode << "/" << c.code;
    EXPECT_EQ(cam.targetangles[0], c.pitch) << c.mode << "/" << c.code;
    EXPECT_EQ(cam.targetangles[2], c.yaw) << c.mode << "/" << c.code;
  }
  // Code 4 after the snap, past the line: the camera tilts toward the focus.
  playflags |= PF_PASTLINE;
  cam.mode = 0;
  cam.focuscode = 4;
  cam.pos[1] = focus.y - U(272);
  cam.pos[2] = U(132);
  CAM_runupdate(&cam);
  EXPECT_EQ(cam.target[1] - focus.y, -U(272)) << "row 4's distance";
  EXPECT_GE(cam.targetangles[0], 1024);
  playflags = 0;
  // Code 14: the orbit shot, yaw 400 plain and 2447 reversed.
  for (bool rev : {false, true}) {
    if (rev) VIEW_setreversed(&view);
    else VIEW_clearreversed(&view);
    cam.focuscode = 14;
    CAM_runupdate(&cam);
    EXPECT_EQ(cam.targetangles[2], rev ? 2447 : 400);
    EXPECT_NEAR(CAM_hypot(cam.target[0] - focus.x, cam.target[1] - focus.y + U(192) / 8), 192, 2);
  }
  // Every shot table has exactly 16 rows; a code outside them has none.
  for (int m : {0, 1, 2, 3, 4, 6, 7, 8, 9, 14}) {
    EXPECT_NE(CAM_shot(m, 15), nullptr);
    EXPECT_EQ(CAM_shot(m, 16), nullptr);
  }
  EXPECT_EQ(CAM_shot(5, 0), nullptr);
}

// A short pass in the air turns the behind-the-play shot toward the ball,
// unless the player camera option keeps the camera on its locked player.
TEST_F(CameraTest, ThePlayerCameraOptionStopsTheAimTurnOfAPass) {
  DisplayObject ball{};
  ball.x = U(60);
  ball.y = U(-150);
  DisplayObject* const keptball = ballobject;
  const Vector keptspot = landingspot;
  const std::int32_t keptline = scrimmagey;
  const std::uint16_t keptstate = ballstate;
  ballobject = &ball;
  landingspot = {U(30), U(-100)};
  scrimmagey = U(-180);
  ballstate = BS_PASS;
  VIEW_clearreversed(&view);
  struct Case {
    std::uint8_t option;
    std::uint16_t yaw;
  } cases[] = {{0, 60}, {1, 0}};
  for (const Case& c : cases) {
    playercamera = c.option;
    cam.mode = 0;
    cam.focuscode = 0;
    cam.pos[0] = 0;
    CAM_runupdate(&cam);
    EXPECT_EQ(cam.targetangles[2], c.yaw) << "player camera option " << int{c.option};
  }
  playercamera = 0;
  ballobject = keptball;
  landingspot = keptspot;
  scrimmagey = keptline;
  ballstate = keptstate;
}

TEST_F(CameraTest, TripodWithZeroDivisorsCountsThemAsOne) {
  cam.tripod[0] = U(300);
  cam.tripod[1] = U(-400);
  cam.tripod[2] = U(60);
  cam.mode = 12;
  cam.modeword[0] = 0;  // slide limit
  cam.modeword[1] = 0;  // slide divisor, as modes 5 and 11 leave it
  cam.modeword[2] = 0;  // angle divisor
  CAM_runenter(&cam);
  EXPECT_EQ(cam.pos[0], U(300));
  EXPECT_TRUE(cam.flags & CAMF_TRIPODINIT);
  focus.y = U(-100);
  CAM_runupdate(&cam);  // no division fault
  EXPECT_TRUE(said("divisor 0 counts as 1"));
  EXPECT_EQ(cam.pos[1], U(-100) + 0) << "divisor 1: the eye slides all the way (in whole 256ths)";

  // The angle smoothing goes the short way over the 0/4095 seam.
  GameCamera t = cam;
  t.modeword[2] = 4;
  t.savedangles[2] = 4090;
  t.flags |= CAMF_TRIPODX;
  t.pos[0] = focus.x;
  t.pos[1] = focus.y - U(200);  // the focus straight ahead (+y): yaw 0
  CAM_runupdate(&t);
  EXPECT_EQ(t.targetangles[2], 4091) << "4090 + (4096 - 4090) / 4, not 4090 - 4090 / 4";
}

TEST_F(CameraTest, ScriptOperationsTimeBaseAndMissingEnd) {
  auto head = [](Bytes& b, std::int32_t x, std::int32_t y, std::int32_t z, std::uint16_t p, std::uint16_t r,
                 std::uint16_t yaw) {
    b.assign(24, 0);
    auto w32 = [&](int at, std::int32_t v) {
      for (int i = 0; i < 4; i++) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    };
    auto w16 = [&](int at, std::uint16_t v) {
      b[at] = static_cast<std::uint8_t>(v);
      b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    w32(0, x), w32(4, y), w32(8, z), w16(16, p), w16(18, r), w16(20, yaw);
  };
  auto step = [](Bytes& b, std::uint8_t frame, std::uint8_t op, std::int16_t value) {
    b.insert(b.end(), {frame, op, static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)});
  };
  Bytes s;
  head(s, U(1), U(2), U(30), 1100, 0, 500);
  step(s, 0, 0, 256);  // x += 256 * 256 = 1 unit
  step(s, 2, 3, 1200);
  step(s, 2, 6, 1);  // time base += 256
  step(s, 3, 5, 700);  // fires at 256 + 3
  step(s, 4, 7, 0);
  step(s, 5, 1, 999);  // after the end: never applied
  cam.mode = 10;
  ASSERT_EQ(CAM_startscript(&cam, s), 1);
  EXPECT_EQ(cam.pos[0], U(1));
  EXPECT_EQ(cam.angles[2], 500);
  EXPECT_TRUE(cam.flags & CAMF_FROZEN);
  CAM_updatescript(&cam);
  EXPECT_EQ(cam.pos[0], U(2));
  for (int f = 0; f < 3; f++) CAM_updatescript(&cam);
  EXPECT_EQ(cam.angles[0], 1200);
  EXPECT_EQ(cam.angles[2], 500) << "the time base moved the yaw step 256 frames on";
  frameticks = 15;
  for (int f = 0; f < 40 && cam.speed[0] >= 0; f++) CAM_updatescript(&cam);
  EXPECT_EQ(cam.angles[2], 700);
  EXPECT_EQ(cam.speed[0], -1);
  EXPECT_TRUE(cam.flags2 & CAMF2_SCRIPTEND);
  EXPECT_EQ(cam.pos[1], U(2)) << "no step after the end";

  // No end step: the script ends after its last step instead of running on.
  Bytes open;
  head(open, 0, 0, U(30), 0, 0, 0);
  step(open, 1, 2, 256);
  frameticks = 1;
  ASSERT_EQ(CAM_startscript(&cam, open), 1);
  for (int f = 0; f < 5; f++) CAM_updatescript(&cam);
  EXPECT_EQ(cam.pos[2], U(31));
  EXPECT_EQ(cam.speed[0], -1);
  EXPECT_TRUE(cam.flags2 & CAMF2_SCRIPTEND);

  // Shorter than the head: refused, the camera as it was.
  const GameCamera before = cam;
  EXPECT_EQ(CAM_startscript(&cam, std::span<const std::uint8_t>(open.data(), 23)), 0);
  EXPECT_TRUE(said("shorter than its head"));
  EXPECT_EQ(cam.pos[2], before.pos[2]);
  EXPECT_EQ(cam.script.data(), before.script.data());
}

// ---- Presets and focus codes -------------------------------------------------------------

TEST_F(CameraTest, PresetsAndFocusCodes) {
  struct Row {
    int preset, mode, parameter;
  } rows[] = {{0, 0, 0}, {2, 2, 3071}, {6, 6, 3583}, {7, 7, 1535}, {9, 9, 0}};
  for (const Row& r : rows) {
    CAM_setpreset(&cam, r.preset);
    EXPECT_EQ(CAM_getpreset(), r.preset);
    EXPECT_EQ(cam.mode, r.mode);
    EXPECT_EQ(cam.presetmode, r.mode);
    EXPECT_EQ(cam.presetparam, r.parameter);
  }
  // Preset 10 follows the ball with the sideline mode but keeps the
  // user's preset mode for the next focus code.
  CAM_setpreset(&cam, 1);
  CAM_setpreset(&cam, 10);
  EXPECT_EQ(cam.mode, 2);
  EXPECT_EQ(cam.focuscode, 11);
  EXPECT_EQ(cam.presetmode, 1);
  CAM_setfocuscode(3);
  EXPECT_EQ(cam.mode, 1);
  EXPECT_EQ(cam.focus, &focus) << "back to the default focus object";

  // A focus object of kind 2 switches to the diagonal until the next code.
  DisplayObject other{};
  CAM_setfocusobject(14, &other, 2);
  EXPECT_EQ(cam.mode, 6);
  EXPECT_EQ(cam.modeparam, 3327);
  EXPECT_EQ(cam.focus, &other);
  EXPECT_EQ(cam.basefocus, &focus);
  // The same code again still resets object, mode and parameter.
  cam.modeword[3] = 55;
  CAM_setfocuscode(14);
  EXPECT_EQ(cam.mode, 1);
  EXPECT_EQ(cam.focus, &focus);
  EXPECT_EQ(cam.modeword[3], 0);
  // A code outside the tables is refused.
  CAM_setfocuscode(16);
  EXPECT_EQ(cam.focuscode, 14);

  // Leaving the helmet preset shows the hidden player before the new mode.
  DisplayObject hidden{};
  CAM_setpreset(&cam, 5);
  EXPECT_EQ(MDL_threshold(0, 5), 0u) << "the helmet preset lifts the figures' near limit";
  EXPECT_EQ(MDL_threshold(3, 5), 0u);
  helmetsubject = &hidden;
  hidden.flags = 0;
  CAM_setpreset(&cam, 0);
  EXPECT_TRUE(hidden.flags & OBJF_VISIBLE);
  EXPECT_EQ(MDL_threshold(0, 5), MDL_NEARLIMIT) << "and leaving it puts the limit back";

  // A third camera is driven by its view but not seen by the focus codes.
  GameCamera second, third;
  CAM_register(&second);
  CAM_register(&third);
  CAM_setfocuscode(2);
  EXPECT_EQ(second.focuscode, 2);
  EXPECT_EQ(third.focuscode, 0);
}

TEST_F(CameraTest, ManualYawAndZoom) {
  cam.mode = 0;
  cam.presetmode = 0;
  cam.focuscode = 9;
  cam.modeword[0] = 0;  // turning one way
  cam.modeword[1] = 2;  // controller slot
  CAM_playinputs().camerabuttons[2] = 1;
  frameticks = 2;
  CAM_manualyaw(&cam, 238, 17);
  EXPECT_EQ(cam.modeword[2], -34);
  for (int i = 0; i < 20; i++) CAM_manualyaw(&cam, 238, 17);
  EXPECT_EQ(cam.modeword[2], -238) << "held at the limit";
  CAM_playinputs().camerabuttons[2] = 0;
  CAM_manualyaw(&cam, 238, 17);
  EXPECT_EQ(cam.modeword[0], 2) << "released: returning";
  for (int i = 0; i < 20 && cam.focuscode == 9; i++) CAM_manualyaw(&cam, 238, 17);
  EXPECT_EQ(cam.modeword[2], 0);
  EXPECT_EQ(cam.focuscode, 0) << "the manual shot ends";

  // The zoom: the state word itself, and a release ends the shot at once.
  CAM_setfocuscode(9);
  cam.mode = 6;
  cam.modeparam = 3583;
  cam.modeword[0] = 1;
  CAM_playinputs().camerabuttons[2] = 2;
  CAM_runupdate(&cam);
  const std::int32_t zoomed = cam.target[1];
  EXPECT_EQ(cam.focuscode, 9);
  CAM_playinputs().camerabuttons[2] = 0;
  CAM_runupdate(&cam);
  EXPECT_EQ(cam.focuscode, 0);
  EXPECT_NE(cam.target[1], zoomed);
}

// ---- The messages ------------------------------------------------------------------------

}  // namespace

class CameraField : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    CAM_register(&matchcamera);
  }
};

TEST_F(CameraField, MirrorFieldTurnsEverythingOnTheField) {
  FieldPlayer* a = P(0, 3);
  FieldPlayer* b = P(1, 7);
  SimWorld::place(a, 100, -50);
  SimWorld::place(b, -30, 222);
  OBJ_motion(a->model).vx = 5;
  OBJ_motion(a->model).vy = -7;
  PLYR_setfacing(a, 100);
  landingspot = {U(40), U(300)};
  scrimmagey = U(-120);
  linetogain = U(40);
  View v{};
  matchcamera.view = &v;
  matchcamera.mode = 2;
  matchcamera.pos[0] = U(12);
  matchcamera.pos[1] = U(-34);
  EVT_clear();
  matchcamera.focus = a->model;
  CAM_mirrorfield();
  EXPECT_EQ(a->model->x, -U(100));
  EXPECT_EQ(a->model->y, U(50));
  EXPECT_EQ(OBJ_motion(a->model).vx, -5);
  EXPECT_EQ(OBJ_motion(a->model).vy, 7);
  EXPECT_EQ(PLYR_getfacing(a), 2148);
  EXPECT_EQ(b->model->y, -U(222));
  EXPECT_EQ(landingspot.x, -U(40));
  EXPECT_EQ(landingspot.y, -U(300));
  EXPECT_EQ(scrimmagey, U(120));
  EXPECT_EQ(linetogain, -U(40));
  ASSERT_GE(EVT_count(), 1);
  EXPECT_EQ(EVT_get(EVT_count() - 1)->kind, EVK_ENDSCHANGED);
  EXPECT_EQ(matchcamera.focus, ballobject) << "the ball becomes the focus";
  EXPECT_TRUE(VIEW_isreversed(&v)) << "the live camera's view flipped";
  EXPECT_EQ(matchcamera.pos[0], -U(12)) << "the sideline mirrors its eye";
  EXPECT_EQ(matchcamera.pos[1], U(34));
  // A camera in no slot is not flipped.
  View w{};
  GameCamera loose;
  loose.view = &w;
  CAM_mirrorfield();
  EXPECT_FALSE(VIEW_isreversed(&v));
  EXPECT_FALSE(VIEW_isreversed(&w));
  EXPECT_EQ(a->model->x, U(100)) << "twice is the field as it was";
}

TEST_F(CameraField, MirrorFieldOnAHostSendsMessage23) {
  netfake::pretendgame(NETP_HOST | LOBBYP_VIEWSYNC, true);
  netfake::takesends();
  CAM_mirrorfield();
  bool sent23 = false;
  for (const netfake::Sent& s : netfake::takesends())
    if (!s.bytes.empty() && s.bytes[0] == 23) sent23 = true;
  EXPECT_TRUE(sent23);
  netfake::endgame();
  netfake::pretendgame(NETP_CLIENT, true);
  netfake::takesends();
  CAM_mirrorfield();
  for (const netfake::Sent& s : netfake::takesends()) EXPECT_NE(s.bytes.empty() ? 0 : s.bytes[0], 23);
  netfake::endgame();
}

TEST_F(CameraField, FocusPlayerByReference) {
  // A close shot named by team x 256 + slot; references off the field
  // change nothing.
  FieldPlayer* p = P(1, 4);
  CAM_focusplayer(1 * 256 + 4, 14);
  EXPECT_EQ(matchcamera.focus, p->model);
  EXPECT_EQ(matchcamera.focuscode, 14);
  for (int bad : {-1, 2 * 256, 11, 256 + 200, 0x7FFFFFFF}) {
    CAM_focusplayer(bad, 3);
    EXPECT_EQ(matchcamera.focus, p->model) << bad;
    EXPECT_EQ(matchcamera.focuscode, 14) << bad;
  }
}

TEST_F(CameraField, BreakawayTest) {
  FieldPlayer* carrier = P(offenseteam, 2);
  ballcarrier = carrier;
  scrimmagey = 0;
  playflags = PF_PASTLINE;
  struct Case {
    int controllers;
    int presetmode;
    std::int32_t x, y;
    bool designated;
    bool expect;
  } cases[] = {
      {1, 0, 0, 129, false, true},  {1, 0, 0, 127, false, false}, {1, 3, 0, 33, false, true},
      {1, 0, 160, 0, true, true},   {1, 0, 150, 500, true, false},
  };
  auto setcontrollers = [](int n) {
    for (int i = 0; i < n; i++) matchcontrollers[i] = static_cast<std::uint8_t>(i);
    matchcontrollers[n] = 0xFF;
  };
  for (const Case& c : cases) {
    setcontrollers(c.controllers);
    CAM_playinputs().designated = c.designated ? P(offenseteam, 5) : nullptr;
    matchcamera.presetmode = static_cast<std::uint16_t>(c.presetmode);
    carrier->model->x = U(c.x);
    carrier->model->y = U(c.y);
    EXPECT_EQ(CAM_carrierbreakaway(&matchcamera), c.expect) << c.controllers << " " << c.x << " " << c.y;
  }
  // Two controllers: a defender just behind him spoils it.
  setcontrollers(2);
  CAM_playinputs().designated = nullptr;
  for (int s = 0; s < 11; s++) P(defenseteam, s)->model->y = U(-900);
  carrier->model->y = U(300);
  EXPECT_TRUE(CAM_carrierbreakaway(&matchcamera));
  P(defenseteam, 4)->model->y = U(250);
  EXPECT_FALSE(CAM_carrierbreakaway(&matchcamera));
  ballcarrier = nullptr;
  EXPECT_FALSE(CAM_carrierbreakaway(&matchcamera));
}

TEST_F(CameraField, Message64BothFormsRoundTrip) {
  netfake::pretendgame(NETP_HOST, true);
  netfake::takesends();
  // The host sends the short form on a change of code only.
  matchcamera.focuscode = 0;
  CAM_setfocuscode(5);
  CAM_setfocuscode(5);
  std::vector<netfake::Sent> sends = netfake::takesends();
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].bytes, (Bytes{64, 255, 5, 0}));
  EXPECT_EQ(sends[0].mask, 0x100002u);
  // The long form names the player whose model is the focus.
  CAM_setfocusobject(14, P(1, 4)->model, 1);
  sends = netfake::takesends();
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].bytes, (Bytes{64, 1, 14, 0, 4, 1, 0, 0}));
  // Kind 255 would read as the short form's mark: sent as 0.
  CAM_setfocusobject(10, ballobject, 255);
  sends = netfake::takesends();
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].bytes, (Bytes{64, 0, 10, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  // A host never sends 73.
  matchcamera.angles[2] = 999;
  CAM_sendyaw(&matchcamera);
  EXPECT_TRUE(netfake::takesends().empty());
  EXPECT_EQ(CAM_netreceivefocus(netfake::peer()->conn, Bytes{64, 255, 2, 0}), 0) << "a host takes no 64";
  netfake::endgame();

  // The client takes what the host sent, field by field.
  netfake::pretendgame(NETP_CLIENT, true);
  netfake::takesends();
  const NetConnection* host = netfake::peer()->conn;
  ASSERT_EQ(CAM_netreceivefocus(host, Bytes{64, 255, 7, 0}), 1);
  EXPECT_EQ(matchcamera.focuscode, 7);
  ASSERT_EQ(CAM_netreceivefocus(host, Bytes{64, 2, 14, 0, 4, 1, 0, 0}), 1);
  EXPECT_EQ(matchcamera.focuscode, 14);
  EXPECT_EQ(matchcamera.focus, P(1, 4)->model);
  EXPECT_EQ(matchcamera.mode, 6);
  // -1 keeps the focus object.
  ASSERT_EQ(CAM_netreceivefocus(host, Bytes{64, 0, 13, 0, 0xFF, 0xFF, 0xFF, 0xFF}), 1);
  EXPECT_EQ(matchcamera.focus, P(1, 4)->model);
  EXPECT_EQ(matchcamera.focuscode, 13);
  // A client never sends 64.
  CAM_setfocuscode(3);
  CAM_setfocusobject(10, ballobject, 1);
  for (const netfake::Sent& s : netfake::takesends()) EXPECT_NE(s.bytes.empty() ? 0 : s.bytes[0], 64);
  netfake::endgame();
}

TEST_F(CameraField, Message73RoundTripAndDirection) {
  netfake::pretendgame(NETP_CLIENT | LOBBYP_DUE, true);  // the yaw goes out when a peer is due
  netfake::takesends();
  View v{};
  matchcamera.view = &v;
  matchcamera.mode = 0;
  matchcamera.focuscode = 0;
  matchcamera.angles[2] = 0x0ABC;
  CAM_sendyaw(&matchcamera);
  std::vector<netfake::Sent> sends = netfake::takesends();
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].bytes, (Bytes{73, 0xBC, 0x0A}));
  CAM_sendyaw(&matchcamera);
  EXPECT_TRUE(netfake::takesends().empty()) << "only a changed yaw goes out";
  for (int mode : {10, 13, 15, 16}) {
    matchcamera.mode = static_cast<std::int16_t>(mode);
    matchcamera.angles[2] = static_cast<std::uint16_t>(mode);
    CAM_sendyaw(&matchcamera);
    EXPECT_TRUE(netfake::takesends().empty()) << mode;
  }
  EXPECT_EQ(CAM_netsetcode(netfake::peer()->conn, Bytes{73, 1, 2}), 0) << "a client takes no 73";
  netfake::endgame();

  netfake::pretendgame(NETP_HOST, true);
  const NetConnection* client = netfake::peer()->conn;
  ASSERT_EQ(CAM_netsetcode(client, Bytes{73, 0xBC, 0x0A}), 1);
  EXPECT_EQ(peeryaw, 0x0ABC);
  netfake::endgame();
}

TEST_F(CameraField, HostileMessagesChangeNothing) {
  netfake::pretendgame(NETP_CLIENT, true);
  const NetConnection* host = netfake::peer()->conn;
  matchcamera.focuscode = 2;
  matchcamera.focus = ballobject;
  const Bytes hostile64[] = {
      {},
      {64},
      {64, 255, 2},
      {64, 255, 16, 0},              // code outside the tables
      {64, 255, 2, 0, 0},            // 5 bytes
      {64, 1, 3, 0},                 // short without its mark
      {64, 255, 3, 0, 0, 0, 0, 0},   // long with the short form's mark
      {64, 1, 3, 0, 11, 0, 0, 0},    // slot 11
      {64, 1, 3, 0, 0, 2, 0, 0},     // team 2
      {64, 1, 3, 0, 0xFE, 0xFF, 0xFF, 0xFF},
      {64, 1, 3, 0, 0, 0, 0, 1},
      {63, 255, 3, 0},
  };
  for (const Bytes& m : hostile64) {
    EXPECT_EQ(CAM_netreceivefocus(host, m), 0) << m.size();
    EXPECT_EQ(matchcamera.focuscode, 2);
    EXPECT_EQ(matchcamera.focus, ballobject);
  }
  EXPECT_EQ(CAM_netreceivefocus(nullptr, Bytes{64, 255, 3, 0}), 0) << "from no link";
  netfake::endgame();

  netfake::pretendgame(NETP_HOST, true);
  const NetConnection* client = netfake::peer()->conn;
  peeryaw = 5;
  for (const Bytes& m : {Bytes{}, Bytes{73}, Bytes{73, 1}, Bytes{73, 1, 2, 3}, Bytes{74, 1, 2}}) {
    EXPECT_EQ(CAM_netsetcode(client, m), 0);
    EXPECT_EQ(peeryaw, 5);
  }
  EXPECT_EQ(CAM_netsetcode(nullptr, Bytes{73, 1, 2}), 0);
  EXPECT_EQ(peeryaw, 5);
  netfake::endgame();
}

// ---- The helmet camera -----------------------------------------------------------------

// The helmet camera rides in the head of the first controlled player, else
// the ball carrier, and hides that player's model while it does; another
// rider shows the last one again, and so does leaving the preset.
TEST_F(CameraField, HelmetRidesWithItsSubjectAndHidesOnlyHim) {
  FieldPlayer* carrier = P(1, 7);
  FieldPlayer* steered = P(0, 3);
  SimWorld::place(carrier, -30, 222);
  SimWorld::place(steered, 100, -50);
  ASSERT_EQ(carrier->model->classid, 7);
  DisplayObject ball{};
  ballobject = &ball;
  CAM_setbasefocus(&matchcamera, &ball);
  CAM_setpreset(&matchcamera, 5);
  CAMSEAM_takecalls();

  // Nobody to ride with: the wide shot, nothing hidden.
  CAM_runupdate(&matchcamera);
  EXPECT_EQ(helmetsubject, nullptr);
  EXPECT_EQ(matchcamera.flags2 & CAMF2_EYE, 0);

  // The carrier: his head, his model hidden, the ball no longer collides.
  ballcarrier = carrier;
  PLYR_setfacing(carrier, 700);
  CAM_runupdate(&matchcamera);
  EXPECT_EQ(matchcamera.focus, carrier->model);
  EXPECT_EQ(helmetsubject, carrier->model);
  EXPECT_EQ(carrier->model->flags & OBJF_VISIBLE, 0u);
  EXPECT_NE(matchcamera.flags2 & CAMF2_EYE, 0);
  EXPECT_EQ(matchcamera.targetangles[0], 1024);
  EXPECT_EQ(matchcamera.targetangles[2], 700) << "he looks where he faces";
  EXPECT_EQ(CAMSEAM_takecalls(), (std::vector<std::string>{"BALL_setcollidable 0"}));
  // The eye point settles on his head part, 3.2 units up, never below 16.
  for (int f = 0; f < 60; f++) CAM_runupdate(&matchcamera);
  const std::int32_t* eye = CAM_eyepoint();
  EXPECT_NEAR(eye[0], carrier->model->x, 256);
  EXPECT_NEAR(eye[1], carrier->model->y, 256);
  EXPECT_NEAR(eye[2], std::max(carrier->model->z + U(24) + U(3) + U(1) / 5, U(16)), 256);
  EXPECT_EQ(matchcamera.target[1], eye[1]);

  // A steered player takes over: the carrier shows again.
  controlledplayers[0] = steered;
  CAM_runupdate(&matchcamera);
  EXPECT_EQ(helmetsubject, steered->model);
  EXPECT_NE(carrier->model->flags & OBJF_VISIBLE, 0u);
  EXPECT_EQ(steered->model->flags & OBJF_VISIBLE, 0u);

  // While the match starts the camera stays on the hidden rider.
  CAM_playinputs().matchstarting = 1;
  CAM_runupdate(&matchcamera);
  EXPECT_EQ(matchcamera.focus, steered->model);

  // Leaving the preset shows him and puts the ball back in focus.
  CAM_setpreset(&matchcamera, 0);
  EXPECT_NE(steered->model->flags & OBJF_VISIBLE, 0u);
  EXPECT_EQ(matchcamera.focus, &ball);
  controlledplayers[0] = nullptr;
  ballcarrier = nullptr;
  ballobject = nullptr;
}

// ---- The match camera through a match ----------------------------------------------------

// Started on the user's preset, the match camera is driven by its view:
// it eases to the shot and follows the ball; at a change of ends the
// behind-the-play presets turn about the ball (and the turn ends), the
// sideline mirrors, and each comes to rest on the other side.
TEST_F(CameraField, TheMatchCameraFollowsThePlayAndTurnsAtTheChangeOfEnds) {
  struct Case {
    int preset;
    bool orbit;
  } cases[] = {{0, true}, {3, true}, {8, true}, {2, false}, {6, false}};
  View view{};
  DisplayObject ball{};
  ballobject = &ball;
  for (const Case& c : cases) {
    ballobject->x = U(40);
    ballobject->y = U(-300);
    ballobject->z = 0;
    VIEW_clearreversed(&view);
    CAM_matchstart(&view, ballobject, c.preset);
    EXPECT_EQ(camslots[0], &matchcamera) << c.preset;
    EXPECT_EQ(view.cameradata, &matchcamera);
    EXPECT_EQ(matchcamera.presetmode, CAM_presetrow(c.preset)->mode);
    EXPECT_NE(matchcamera.flags & CAMF_SETTLING, 0) << "eases to the first shot";
    auto settle = [&] {
      int frames = 0;
      do CAM_viewcallback(&view);
      while (++frames < 400 && (matchcamera.flags & (CAMF_SETTLING | CAMF_ORBIT | CAMF_MOVING)));
      return frames;
    };
    auto arrived = [&] {
      for (int i = 0; i < 3; i++)
        if (matchcamera.pos[i] != matchcamera.target[i] || matchcamera.angles[i] != (matchcamera.targetangles[i] & 4095))
          return false;
      return true;
    };
    EXPECT_LT(settle(), 400) << c.preset;
    EXPECT_TRUE(arrived()) << c.preset;
    const std::int32_t before = matchcamera.pos[1] - ballobject->y;
    if (c.orbit) {
      EXPECT_LT(before, 0) << c.preset << ": behind the ball, looking up the field";
    }
    // The ball moves: the camera follows it.
    ballobject->y = U(-100);
    EXPECT_LT(settle(), 400) << c.preset;
    EXPECT_EQ(matchcamera.pos[1] - ballobject->y, before) << c.preset;
    // The change of ends.
    CAM_mirrorfield();
    EXPECT_TRUE(VIEW_isreversed(&view));
    EXPECT_EQ((matchcamera.flags & CAMF_ORBIT) != 0, c.orbit) << c.preset;
    EXPECT_LT(settle(), 400) << c.preset << ": the turn ends";
    EXPECT_TRUE(arrived()) << c.preset;
    if (c.orbit) {
      EXPECT_EQ(matchcamera.angles[2], 2047) << c.preset << ": looking down the field";
      EXPECT_EQ(matchcamera.pos[1] - ballobject->y, before) << c.preset << ": the same shot, seen from the other end";
    }
    CAM_matchend();
    EXPECT_EQ(view.cameradata, nullptr);
    EXPECT_EQ(matchcamera.mode, -1);
    EXPECT_EQ(camslots[0], nullptr);
  }
  ballobject = nullptr;
}

// The camera lock of the settings and the officials' close shots.
TEST_F(CameraField, CameraLockAndCloseShots) {
  struct Case {
    std::uint8_t mode, slot;
    std::uint32_t flags;
    int locked, on;
  } cases[] = {
      {1, 4, PF_HUMANOFFENSE, 4, 1}, {1, 4, 0, 4, 0},          {0, 4, PF_HUMANOFFENSE, -1, 0},
      {1, CAM_NOSLOT, PF_HUMANOFFENSE, -1, 0}, {1, 11, PF_HUMANOFFENSE, -1, 0},
  };
  for (const Case& c : cases) {
    camerasettings[0] = c.mode;
    camerasettings[1] = c.slot;
    playflags = c.flags;
    EXPECT_EQ(CAM_lockedslot(), c.locked) << int(c.mode) << " " << int(c.slot);
    EXPECT_EQ(CAM_lockedonplayer(), c.on) << int(c.mode) << " " << int(c.slot);
  }
  camerasettings[0] = 1;
  camerasettings[1] = 4;
  CAM_clearlock();
  EXPECT_EQ(CAM_lockedslot(), -1);
  EXPECT_EQ(camerasettings[0], 1) << "the lock mode stays";
  playflags = 0;

  // A close shot frames the official and leaves the ball the default focus;
  // its end returns to the ball placed for the next play.
  DisplayObject ball{};
  CAM_setbasefocus(&matchcamera, &ball);
  FieldPlayer* official = P(0, 1);
  CAM_focusshot(12, official);
  EXPECT_EQ(CAM_getfocuscode(), 12);
  EXPECT_EQ(matchcamera.focus, official->model);
  EXPECT_EQ(matchcamera.basefocus, &ball);
  CAM_focusshot(13, nullptr);
  EXPECT_EQ(CAM_getfocuscode(), 12) << "no player, no shot";
  CAM_endfocusshot();
  EXPECT_EQ(CAM_getfocuscode(), 2);
  EXPECT_EQ(matchcamera.focus, &ball);
}
