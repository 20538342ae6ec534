// Replay playback: where a playback position falls in the ring, the speed
// buttons, the animation weights, the camera's zoom limits and turn, the
// cursor's pick, the replay's keys, the automatic replay's shots, and the
// modal loops of the instant and automatic replays, which leave the field,
// the speed and the user's keys as they found them on every way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/3d/playermodel.h"
#include "core/appstate.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "core/input/ctrl.h"
#include "core/input/ctrlconfig.h"
#include "core/buildkind.h"
#include "core/fixed.h"
#include "core/seams/camera_seam.h"
#include "gamemenus/pause.h"
#include "core/seams/scenemesh_seam.h"
#include "match/seams/matchstart_seam.h"
#include "frontend/femain.h"
#include "frontend/lobby.h"
#include "league/matchteam.h"
#include "league/stadium.h"
#include "match/camera.h"
#include "match/fieldmarks.h"
#include "match/game.h"
#include "match/label.h"
#include "match/labelreplay.h"
#include "match/replay.h"
#include "match/replayplay.h"
#include "match/replaynet.h"
#include "match/camerapresets.h"
#include "render/2d/presenthelp.h"
#include "match/stadium.h"
#include "net/netgame.h"
#include "platform/input.h"
#include "render/objects.h"
#include "render/views.h"
#include "render/3d/weather.h"
#include "sim/ball.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/motion.h"
#include "sim/officials.h"
#include "sim/overlay.h"
#include "sim/vocab.h"
#include "tests/support/input_fixture.h"
#include "tests/support/netfake.h"
#include "tests/support/sprite_fixture.h"

namespace {

// A recording whose frames stand for `ticks` each; object 0 shows the
// animations of `anims` (sequence, flag) frame by frame.
struct Anim {
  std::uint16_t sequence;
  std::uint8_t flag;
};
void recordticks(ReplayRecorder& r, const std::vector<int>& ticks, const std::vector<Anim>& anims = {}) {
  r.alloc();
  r.start(ReplayStart{});
  for (std::size_t n = 0; n < ticks.size(); n++) {
    FieldFrame f;
    f.objects[0].x = static_cast<std::int16_t>(n);
    if (n < anims.size()) {
      f.objects[0].sequence = anims[n].sequence;
      f.objects[0].animflag = anims[n].flag;
    }
    r.record(static_cast<std::uint32_t>(ticks[n]), f);
  }
}

// Overwrites a recorded frame's tick count (a buffer from a file may hold 0).
void setticks(ReplayRecorder& r, int frame, int ticks) {
  std::uint8_t& b = r.bytes()[RPLY_HEADERSAT + 16 * static_cast<std::size_t>(frame) + 7];
  b = static_cast<std::uint8_t>((b & ~0x1E) | (ticks & 15) << 1);
}

class ReplayPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    RPLY_reset();
    RPLY_playreset();
  }
  void TearDown() override {
    RPLY_playreset();
    RPLY_reset();
  }
};

TEST_F(ReplayPlay, LocateFindsTheFramesAroundAPosition) {
  ReplayRecorder r;
  recordticks(r, {2, 4, 3});  // frames 0-2: 512, 1024 and 768 in 1/256 ticks
  ReplayTrack t;
  t.load(r);
  struct Case {
    std::int32_t position;
    ReplaySpot spot;  // a, b, fraction, position, held
  };
  const Case cases[] = {
      {-300, {0, 0, 0, 0, false}},     // before the start: held at 0
      {0, {0, 0, 0, 0, false}},
      {256, {0, 1, 128, 256, false}},  // half of frame 0
      {512, {0, 1, 256, 512, false}},  // on the boundary: the picture is frame 1
      {513, {1, 2, 0, 513, false}},
      {1024, {1, 2, 128, 1024, false}},
      {1536, {1, 2, 256, 1536, false}},
      {1600, {2, 2, 0, 2304, false}},  // inside the last frame: its end
      {2304, {2, 2, 0, 2304, false}},
      {9000, {2, 2, 0, 2304, true}},   // past the end: held there
  };
  for (const Case& c : cases) EXPECT_EQ(t.locate(c.position), c.spot) << c.position;

  ReplayRecorder empty;
  empty.alloc();
  ReplayTrack none;
  none.load(empty);
  EXPECT_EQ(none.locate(1000), (ReplaySpot{0, 0, 0, 0, true}));
}

TEST_F(ReplayPlay, LocateWalksRoundTheRing) {
  ReplayRecorder r;
  recordticks(r, std::vector<int>(600, 2));  // next 8, oldest 16: frames 16-591 then 0-7
  ASSERT_EQ(r.oldest(), 16);
  ASSERT_EQ(r.next(), 8);
  ReplayTrack t;
  t.load(r);
  const std::int32_t to591 = 575 * 512;  // the start of frame 591
  EXPECT_EQ(t.locate(to591 + 256), (ReplaySpot{591, 0, 128, to591 + 256, false}));
  EXPECT_EQ(t.locate(to591 + 512), (ReplaySpot{591, 0, 256, to591 + 512, false}));
  EXPECT_EQ(t.locate(to591 + 768), (ReplaySpot{0, 1, 128, to591 + 768, false}));
  EXPECT_EQ(t.locate(1 << 30), (ReplaySpot{7, 7, 0, 584 * 512, true}));
}

TEST_F(ReplayPlay, FramesOfNoTicksDivideNothingByZero) {
  ReplayRecorder r;
  recordticks(r, {2, 2, 2, 2}, {{5, 1}, {5, 1}, {6, 1}, {6, 1}});
  for (int i = 0; i < 4; i++) setticks(r, i, 0);
  ReplayTrack t;
  t.load(r);
  EXPECT_EQ(t.locate(100), (ReplaySpot{3, 3, 0, 0, true}));
  ReplayPairs pairs{};
  for (const ReplaySpot& s : {ReplaySpot{0, 1, 0, 0, false}, ReplaySpot{1, 2, 0, 0, false}}) {
    FieldFrame fa = t.frame(s.a), fb = t.frame(s.b);
    t.animpairs(s, fa, fb, pairs);
    EXPECT_EQ(pairs[0][0], 0);
  }
}

TEST_F(ReplayPlay, AnimationWeightsFollowTheRecordedPace) {
  ReplayRecorder r;
  // Object 0: sequence 5 for frames 0-3, 6 for 4-5, then not playing.
  recordticks(r, {2, 2, 2, 2, 2, 2, 2, 2}, {{5, 1}, {5, 1}, {5, 1}, {5, 1}, {6, 1}, {6, 1}, {7, 0}, {7, 0}});
  ReplayTrack t;
  t.load(r);
  struct Case {
    int a, b;
    std::array<std::uint16_t, 2> pair;
    std::uint16_t asequence, bsequence;  // the rebuilt records afterwards
  };
  const Case cases[] = {
      // 2 ticks before, 2 of a, 4 after until sequence 6, which b carries.
      {1, 2, {1024, 2048}, 5, 6},
      // b starts another sequence: what a has played of its own.
      {3, 4, {3072, 4096}, 5, 6},
      // b not playing: a takes b's sequence, the first weight stays.
      {5, 6, {3072, 4096}, 7, 7},
  };
  ReplayPairs pairs{};
  for (const Case& c : cases) {
    FieldFrame fa = t.frame(c.a), fb = t.frame(c.b);
    t.animpairs(ReplaySpot{c.a, c.b, 128, 0, false}, fa, fb, pairs);
    EXPECT_EQ(pairs[0], c.pair) << c.a;
    EXPECT_EQ(fa.objects[0].sequence, c.asequence) << c.a;
    EXPECT_EQ(fb.objects[0].sequence, c.bsequence) << c.a;
    EXPECT_EQ(pairs[1][1], 4096) << "an object that does not play";
  }
}

TEST_F(ReplayPlay, SpeedButtonsPressedAndReleased) {
  const std::uint32_t FF = RPLYB_FASTFORWARD, RW = RPLYB_REWIND, PL = RPLYB_PLAY, SL = RPLYB_SLOW;
  struct Step {
    std::uint32_t pressed, released;
    int speed;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;  // from pause
  };
  const Case cases[] = {
      {"fast forward while held", {{FF, 0, RPLY_FASTFORWARD}, {0, 0, RPLY_FASTFORWARD}, {0, FF, RPLY_PAUSE}}},
      {"rewind while held", {{RW, 0, RPLY_REWIND}, {0, RW, RPLY_PAUSE}}},
      {"play stays on", {{PL, 0, RPLY_PLAY}, {0, PL, RPLY_PLAY}, {0, 0, RPLY_PLAY}}},
      {"slow from pause until released", {{SL, 0, RPLY_SLOW}, {0, SL, RPLY_PAUSE}}},
      {"slow during play pauses", {{PL, 0, RPLY_PLAY}, {SL, 0, RPLY_PAUSE}}},
      {"slow during fast forward pauses", {{FF, 0, RPLY_FASTFORWARD}, {SL, 0, RPLY_PAUSE}}},
      {"play over fast forward", {{FF | PL, 0, RPLY_PLAY}}},
      {"rewind wins over fast forward", {{FF | RW, 0, RPLY_REWIND}}},
      {"releasing fast forward during play pauses", {{PL, 0, RPLY_PLAY}, {0, FF, RPLY_PAUSE}}},
  };
  for (const Case& c : cases) {
    int speed = RPLY_PAUSE;
    for (const Step& s : c.steps) {
      speed = RPLY_nextspeed(speed, s.pressed, s.released, false);
      EXPECT_EQ(speed, s.speed) << c.what;
    }
  }
  EXPECT_EQ(RPLY_nextspeed(RPLY_PLAY, PL, 0, true), RPLY_TESTSHOT);

  struct Move {
    int speed;
    std::uint32_t ticks;
    std::int32_t position;
  };
  for (const Move& m : {Move{RPLY_PAUSE, 3, 1000}, Move{RPLY_PLAY, 3, 1768}, Move{RPLY_FASTFORWARD, 2, 2536},
                        Move{RPLY_REWIND, 2, -536}, Move{RPLY_SLOW, 5, 1064}})
    EXPECT_EQ(RPLY_advance(m.speed, 1000, m.ticks), m.position) << m.speed;
}

TEST_F(ReplayPlay, ZoomTurnAndCursorLimits) {
  struct Zoom {
    std::int32_t x, y;
    bool practice;
    std::int32_t limit;  // whole units
  };
  const Zoom zooms[] = {
      {0, 0, false, 800},     {-260, 0, false, 650},  {0, 580, false, 600},  {2000, 2000, false, 288},
      {0, 0, true, 640},      {180, 0, true, 490},    {0, -500, true, 440},  {2000, 0, true, 288},
      {161, 0, false, 798},   // 1.5 units of a unit over: whole halves are kept
  };
  for (const Zoom& z : zooms)
    EXPECT_EQ(RPLY_zoomlimit(z.x, z.y, z.practice), z.limit * 65536 + (z.x == 161 ? 32768 : 0)) << z.x << " " << z.y;
  EXPECT_EQ(RPLY_zoomdistance(10 * 65536, 800 * 65536), 48 * 65536);
  EXPECT_EQ(RPLY_zoomdistance(1000 * 65536, 650 * 65536), 650 * 65536);
  EXPECT_EQ(RPLY_zoomdistance(320 * 65536, 650 * 65536), 320 * 65536);

  // A full deflection at four or more ticks a frame is clamped, not wrapped.
  struct Turn {
    int direction;
    std::uint32_t ticks;
    int turn;
  };
  for (const Turn& t : {Turn{32, 6, 127}, Turn{-32, 6, -128}, Turn{32, 4, 127}, Turn{10, 20, 60}, Turn{-5, 1, -5},
                        Turn{16, 0, 0}})
    EXPECT_EQ(RPLY_turn(t.direction, t.ticks), t.turn) << t.direction << " " << t.ticks;

  EXPECT_EQ(RPLY_buttonangle(RPLYB_UP), 0);
  EXPECT_EQ(RPLY_buttonangle(RPLYB_RIGHT | RPLYB_DOWN), 1536);
  EXPECT_EQ(RPLY_buttonangle(RPLYB_LEFT | RPLYB_UP), 3584);
  EXPECT_EQ(RPLY_buttonangle(0), -1);
}

TEST_F(ReplayPlay, TheCursorPicksBallFirstThenTeamZero) {
  ReplayPickField f;
  f.ballx = 100;
  f.bally = 100;
  const auto put = [&](int i, int x, int y) {
    f.present[static_cast<std::size_t>(i)] = true;
    f.players[static_cast<std::size_t>(i)] = {x, y};
  };
  put(2, 0, 3);        // team 0 slot 2
  put(11 + 1, 0, -2);  // team 1 slot 1, nearer
  put(11 + 5, 50, 0);  // team 1 slot 5
  put(7, 53, 0);       // team 0 slot 7
  put(11 + 9, -50, 0); // team 1 slot 9 alone
  put(3, 100, 104);    // team 0 next to the ball
  struct Case {
    std::int32_t x, y;
    int picked;
  };
  const Case cases[] = {
      {100, 100, RPLY_PICKBALL},  // the ball before the player beside it
      {103, 96, RPLY_PICKBALL},   // 4 + 3/2 = 5 units
      {0, 0, 2},                  // team 0's slot 2 although team 1's slot 1 is nearer
      {51, 0, 7},                 // team 0's later slot 7 replaces team 1's slot 5
      {-50, 2, 20},               // team 1 alone
      {-56, 0, RPLY_PICKNONE},    // exactly 6 away: out of reach
      {300, 300, RPLY_PICKNONE},
  };
  for (const Case& c : cases) EXPECT_EQ(RPLY_pick(c.x, c.y, f), c.picked) << c.x << " " << c.y;
}

TEST_F(ReplayPlay, TheReplayKeysUseTheControllerLayersKeyNumbers) {
  struct Key {
    unsigned scancode;
    std::uint32_t bit;
  };
  // PC scan codes (0xE0nn the extended keys) and their buttons.
  const Key keys[CTRL_BINDINGS] = {
      {0xE04B, 0x800000},   {0xE04D, 0x200000},   {0xE048, 0x100000},   {0xE050, 0x400000},
      {0x50, 0x40000000},   {0x4F, 0x80000000u},  {0x51, 0x20000000},   {0x4B, 0x10000000},
      {0x4C, 0x8000000},    {0x4D, 0x1000000},    {0x47, 0x2000000},    {0x48, 0x4000000},
      {0x01, 0x80000},      {0x4E, 0x10000},      {0xE01C, 0x80000},    {0x03, 0x40000000},
      {0x02, 0x80000000u},  {0x04, 0x20000000},   {0x05, 0x10000000},   {0x06, 0x8000000},
      {0x07, 0x1000000},    {0x08, 0x2000000},    {0x09, 0x4000000},    {0x1C, 0x40000000},
  };
  const ControlConfig& c = RPLY_keyconfig();
  EXPECT_TRUE(CTRL_configvalid(c));
  for (std::size_t i = 0; i < CTRL_BINDINGS; i++) {
    EXPECT_EQ(c.bindings[i].source, BIND_KEY) << i;
    EXPECT_EQ(c.bindings[i].bit, plat::key_from_scancode(keys[i].scancode)) << i;
    EXPECT_EQ(c.bindings[i].flag, keys[i].bit) << i;
  }
}

TEST_F(ReplayPlay, TheAutomaticShotByHighlight) {
  struct Case {
    int team, highlight;
    std::uint32_t draw;
    bool reversed;
    ReplayShot shot;  // kind, direction, shift, base, team, end side, tripod y
  };
  const Case cases[] = {
      {0, 47, 0, false, {3, 1, 14, 0, -1, 0, 1184}},              // the tripod
      {1, 0x100 | 47, 0, true, {3, 1, 14, 0, -1, 1, -1184}},       // low byte only; reversed
      {0, 8, 0, false, {2, 1, 14, 2048, 1, 1, 0}},                 // the other side ends it
      {1, 8, 0x121, false, {2, -1, 15, 0, 1, 0, 0}},
      {0, 20, 0x100, false, {2, 1, 14, 0, 1, 0, 0}},
      {1, 27, 0x21, false, {1, -1, 15, 2048, 1, 1, 0}},
      {0, 36, 0x100, false, {5, 1, 14, 2048, 1, 0, 0}},            // plain view: base 2048 whatever was drawn
      {0, 36, 0, true, {5, 1, 14, 0, 1, 0, 0}},
      {0, 41, 1, false, {4, 1, 17, 2048, -1, 0, 0}},               // no team; shift + 2
      {0, 52, 0, true, {4, 1, 16, 0, -1, 0, 0}},
      {0, 3, 0, false, {0, 1, 14, 2048, 1, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RPLY_shotfor(c.team, c.highlight, c.draw, c.reversed, 1), c.shot) << c.highlight << " " << c.draw;

  ReplayShot s = RPLY_shotfor(0, 3, 0x20, false, 1);
  EXPECT_EQ(RPLY_autoyaw(s, 64 * 65536), (2048 - 256) & 0xFFF);
  EXPECT_EQ(RPLY_autoyaw(s, -64 * 65536), (2048 - 256) & 0xFFF);

  // A change of possession turns the camera half a turn, once, except for
  // kind 1.
  RPLY_possession(s, 1);
  EXPECT_EQ(s.yawbase, 2048);
  RPLY_possession(s, 0);
  EXPECT_EQ(s.yawbase, 0);
  EXPECT_EQ(s.team, 0);
  RPLY_possession(s, 0);
  EXPECT_EQ(s.yawbase, 0);
  ReplayShot one = RPLY_shotfor(0, 1, 0, false, 1);
  RPLY_possession(one, 0);
  EXPECT_EQ(one.yawbase, 2048);
  ReplayShot none = RPLY_shotfor(0, 40, 0, false, 1);
  RPLY_possession(none, 0);
  EXPECT_EQ(none.yawbase, 0);
  EXPECT_EQ(none.team, 0);
}

TEST_F(ReplayPlay, SpriteAnimationsRestartAndShowTheirPosesAgain) {
  // Three sprites of the player layer and one of the field layer: rows
  // running part-way, one that ran out, and a shadow linked to another.
  struct Case {
    const char* what;
    std::int32_t ticks;  // run before the restart
    bool linked;
    std::int32_t pose;   // after the restart
  } cases[] = {
      {"part-way through its second pose", 7, false, 1},
      {"part-way through its third pose", 12, false, 1},
      {"a row that ran out keeps its last pose", 40, false, 3},
      {"a linked shadow plays nothing of its own", 7, true, 2},
  };
  std::array<spritetest::StubSprite, 4> sprites;
  DisplayLayer players{}, field{};
  for (std::size_t k = 0; k < sprites.size(); k++) {
    spritetest::StubSprite& sp = sprites[k];
    ASSERT_TRUE(sp.valid);
    sp.run(cases[k].ticks);
    if (cases[k].linked) sp.instance.flags |= SPRF_LINKED;
    sp.instance.frame = 0x777;
    DisplayLayer& layer = k < 3 ? players : field;
    sp.object.prev = layer.newest;
    layer.newest = &sp.object;
  }
  DisplayLayer* const kept[2] = {playerlayer, fieldlayer};
  playerlayer = &players;
  fieldlayer = &field;
  RPLY_restartsprites();
  playerlayer = kept[0];
  fieldlayer = kept[1];
  for (std::size_t k = 0; k < sprites.size(); k++) {
    const Case& c = cases[k];
    const spritetest::StubSprite& sp = sprites[k];
    EXPECT_EQ(sp.object.value, c.pose) << c.what;
    EXPECT_EQ(sp.instance.frame, c.linked ? 0x777 : 0x10 + c.pose) << c.what << ": the frame of the pose";
  }
}

// ---- The modal loops ---------------------------------------------------------------

class ReplayLoop : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    RPLY_reset();
    RPLY_playreset();
    LOBBY_reset();
    savedstatus = appstatus.load();
    savedperiod = period;
    // Every drawn frame moves the game clock one unit.
    savedstep = {fixedstepmode, fixedstepunits};
    fixedstepmode = 1;
    fixedstepunits = 1;
    for (DisplayObject& d : objects) d = DisplayObject{};
    ballobject = &objects[0];
    ballobject->x = 77 * 65536;
    ballobject->flags = OBJF_VISIBLE;
    ballcarrier = nullptr;
  }
  void TearDown() override {
    RPLY_playreset();
    RPLY_reset();
    LOBBY_reset();
    IGM_reset();
    period = savedperiod;
    appstatus.store(savedstatus);
    fixedstepmode = savedstep[0];
    fixedstepunits = savedstep[1];
    ballobject = nullptr;
    ballcarrier = nullptr;
    appmode.current = nullptr;
    InputTest::TearDown();
  }

  // A keyboard in slot 0 pressing the scan codes at the frames given; the
  // match recorder holds `frames` frames of 2 ticks.
  void start(const std::string& keys, int frames, std::uint32_t clock = 0) {
    start(keys, std::vector<FieldFrame>(static_cast<std::size_t>(frames)), clock);
  }
  void start(const std::string& keys, const std::vector<FieldFrame>& frames, std::uint32_t clock = 0) {
    startslots(keys);
    RPLY_alloc();
    ReplayRecorder& r = RPLY_recorder();
    ReplayStart from{};
    from.clock = clock;
    r.start(from);
    for (const FieldFrame& f : frames) r.record(2, f);
    r.stop(ReplayBanks{});
    VIEW_renderframe();  // the clock of the frames drawn starts here
    frameticks = 1;
  }
  // The script's next frame (the loops draw theirs, a clock unit each).
  void pace() { plat::window_frame_paced(++frames); }

  std::array<DisplayObject, 2> objects{};
  std::uint32_t savedstatus = 0;
  std::uint16_t savedperiod = 0;
  std::array<std::uint32_t, 2> savedstep{};
};

TEST_F(ReplayLoop, EveryWayOutPutsTheKeysAndTheFieldBack) {
  enum Out { EXIT, CLOSE, LINK };
  for (Out out : {EXIT, CLOSE, LINK}) {
    // The exit key (Escape) goes down at frame 6.
    start(out == EXIT ? "frame 6 key 0x01 down\n" : "", 4);
    ASSERT_EQ(CTRL_devicekind(0), INPUT_KEYBOARD);
    const int soundsbefore = GFX_selectsounds();
    const ControlConfig before = *CTRL_config(0, CTRL_slotmode(0));
    std::vector<bool> replaykeys;
    int speedinside = -1;
    RPLY_setframehook([&](int n) {
      pace();
      const ControlConfig* now = CTRL_config(0, CTRL_slotmode(0));
      replaykeys.push_back(now->bindings[0].bit == 0xCB && now->bindings[0].flag == RPLYB_LEFT);
      speedinside = RPLY_moved();
      if (n == 8 && out == CLOSE) appstatus.store(APP_CLOSEREQUESTED);
      if (n == 8 && out == LINK) {
        igmstate.replayrequest = 1;
        appmode.current = nullptr;
        std::uint8_t message[2] = {0, 1};
        LOBBY_onleave(nullptr, message, 2);
      }
      ASSERT_LT(n, 40) << "the replay did not end";
    });
    RPLY_play();
    EXPECT_EQ(speedinside, RPLY_PAUSE) << out;
    EXPECT_TRUE(replaykeys.size() > 2 && replaykeys[1]) << out;
    const ControlConfig after = *CTRL_config(0, CTRL_slotmode(0));
    for (std::size_t i = 0; i < CTRL_BINDINGS; i++)
      EXPECT_TRUE(after.bindings[i].source == before.bindings[i].source && after.bindings[i].bit == before.bindings[i].bit &&
                  after.bindings[i].flag == before.bindings[i].flag)
          << out << " binding " << i;
    EXPECT_EQ(RPLY_moved(), 0) << out;
    EXPECT_EQ(RPLY_movedtime(), -1) << out;
    EXPECT_EQ(RPLY_playing(), 0) << out;
    EXPECT_EQ(replaywatched, 1) << out;
    EXPECT_EQ(ballobject->x, 77 * 65536) << out << ": the live ball is back";
    EXPECT_EQ(ballobject->flags, OBJF_VISIBLE) << out;
    EXPECT_EQ(GFX_selectsounds() - soundsbefore, out == EXIT ? 1 : 0) << out << ": only the exit key clicks";
    TearDown();
    SetUp();
  }
}

TEST_F(ReplayLoop, PlayRunsIntoTheEndAndFallsBackToPause) {
  // Play (numeric pad 2) at frame 4, Escape much later.
  start("frame 4 key 0x50 down\nframe 5 key 0x50 up\nframe 30 key 0x01 down\n", 3);
  std::vector<int> speeds;
  std::vector<std::int32_t> positions;
  RPLY_setframehook([&](int n) {
    pace();
    speeds.push_back(RPLY_moved());
    positions.push_back(RPLY_view().position);
    ASSERT_LT(n, 60);
  });
  RPLY_play();
  // Three frames of 2 ticks: 1536; played at 256 a tick, held at the end.
  ASSERT_GT(speeds.size(), 20u);
  EXPECT_NE(std::find(speeds.begin(), speeds.end(), RPLY_PLAY), speeds.end());
  EXPECT_EQ(positions.back(), 1536);
  EXPECT_EQ(speeds.back(), RPLY_PAUSE);
}

TEST_F(ReplayLoop, MarksMadeAfterTheReplayedMomentAreHidden) {
  // A play of 10 frames of 2 ticks recorded from game clock 5000; marks
  // made 4 and 12 ticks into it and one made after the play.
  FieldMark early, late, after;
  early.time = 5004;
  late.time = 5012;
  after.time = 5100;
  struct Seen {
    std::int32_t position;
    bool early, late, after;
  };
  for (bool automatic : {false, true}) {
    // The instant replay: play at frame 4 until the end, Escape at 40.
    start(automatic ? "" : "frame 4 key 0x50 down\nframe 5 key 0x50 up\nframe 40 key 0x01 down\n", 10, 5000);
    std::vector<Seen> seen;
    RPLY_setframehook([&](int n) {
      pace();
      // The frame on screen is the one of the position as it stands.
      seen.push_back({RPLY_view().position, FMARK_visible(early), FMARK_visible(late), FMARK_visible(after)});
      ASSERT_LT(n, 1000);
    });
    if (automatic) RPLY_run(0, 3, 4);
    else RPLY_play();
    ASSERT_GT(seen.size(), 20u) << automatic;
    bool between = false;
    for (const Seen& s : seen) {
      const std::int32_t moment = 5000 + s.position / 256;
      EXPECT_EQ(s.early, moment >= 5004) << automatic << " at " << s.position;
      EXPECT_EQ(s.late, moment >= 5012) << automatic << " at " << s.position;
      EXPECT_FALSE(s.after) << automatic << " at " << s.position;
      between = between || (s.early && !s.late);
    }
    EXPECT_FALSE(seen.front().early) << automatic << ": the replay starts at the play's start";
    EXPECT_TRUE(between) << automatic;
    EXPECT_TRUE(seen.back().late) << automatic << ": the play was shown to its end";
    // Back in the match every mark shows again.
    EXPECT_TRUE(FMARK_visible(early) && FMARK_visible(late) && FMARK_visible(after)) << automatic;
    TearDown();
    SetUp();
  }
}

// A field layer that can hold labels: the in-game display configuration
// with the label class. open() makes the display pools from the game heap
// that stands (a round's, after the fixture's set-up) and a fresh field
// layer; close() shuts the pools and puts the match's field layer back, as
// does the guard's end, whatever happened.
class LabelFieldLayer {
 public:
  LabelFieldLayer() : config_(ingameconfig), kept_(fieldlayer) { LABEL_installclass(&config_); }
  ~LabelFieldLayer() { close(); }
  LabelFieldLayer(const LabelFieldLayer&) = delete;
  LabelFieldLayer& operator=(const LabelFieldLayer&) = delete;
  bool open() {
    if (OBJ_init(&config_) != 1) return false;
    fieldlayer = OBJ_createlayer(0, 0, nullptr);
    return fieldlayer != nullptr;
  }
  void close() {
    OBJ_shutdown();
    fieldlayer = kept_;
  }

 private:
  DisplayConfig config_;
  DisplayLayer* kept_;
};

TEST_F(ReplayLoop, ThePickedPlayerWearsALabelUnlessHeCarriesTheBall) {
  // A field layer that can hold a label, and four players of team 0
  // standing 8 units from the ball (at the middle of the field) on four
  // sides, so that the cursor's first jump lands on one of them.
  LabelFieldLayer labels;
  // Whatever happens, the players, the team block and the overlay kind are
  // put back.
  struct Restore {
    ~Restore() {
      for (int i = 0; i < 4; i++) fieldplayers[0][i] = nullptr;
      matchteams[0] = MatchTeam{};
      overlaytype = 0;
    }
  } restore;
  std::array<DisplayObject, 4> models{};
  std::array<FieldPlayer, 4> players{};
  FieldFrame frame;
  const int spots[4][2] = {{0, 8}, {8, 0}, {0, -8}, {-8, 0}};
  for (int i = 0; i < 4; i++) {
    FieldPlayer& p = players[static_cast<std::size_t>(i)];
    p.team = 0;
    p.slot = static_cast<std::uint8_t>(i);
    p.model = &models[static_cast<std::size_t>(i)];
    fieldplayers[0][i] = &p;
    matchteams[0].seat[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    matchteams[0].records[static_cast<std::size_t>(i)].jersey = static_cast<std::uint8_t>(80 + i);
    frame.objects[static_cast<std::size_t>(i)].x = static_cast<std::int16_t>(spots[i][0]);
    frame.objects[static_cast<std::size_t>(i)].y = static_cast<std::int16_t>(spots[i][1]);
  }
  overlaytype = 1;  // numbers
  struct Seen {
    int target;
    bool made, shown;
    const DisplayObject* owner;
  };
  int picked = -1;
  for (bool carrying : {false, true}) {
    // The cursor button (numeric pad 5) held from frame 4; Up pressed at
    // frame 40 for one frame; Play at frame 44 (to the end of the four
    // recorded frames); Escape at frame 60. In the second round the player
    // picked in the first catches the ball in the last two frames.
    std::vector<FieldFrame> frames(4, frame);
    if (carrying) {
      for (std::size_t k : {2u, 3u}) {
        frames[k].carrier = CarrierByte{0, static_cast<std::uint8_t>(picked)};
        frames[k].header.ballx = frame.objects[static_cast<std::size_t>(picked)].x;
        frames[k].header.bally = frame.objects[static_cast<std::size_t>(picked)].y;
      }
    }
    start("frame 4 key 0x4C down\nframe 40 key 0xE048 down\nframe 41 key 0xE048 up\n"
          "frame 44 key 0x50 down\nframe 45 key 0x50 up\nframe 60 key 0x01 down\n",
          frames);
    CTRL_setedgemask(0x90000);  // the match's: the cursor button counts while held
    // The display pools come from the game heap of this round.
    ASSERT_TRUE(labels.open());
    std::vector<Seen> seen;
    RPLY_setframehook([&](int n) {
      pace();
      const DisplayObject* o = RPLY_labelobject();
      const LabelState* s = LABEL_state(const_cast<DisplayObject*>(o));
      seen.push_back({RPLY_view().target, o != nullptr, o && (o->flags & OBJF_VISIBLE), s ? s->owner : nullptr});
      ASSERT_LT(n, 100);
    });
    RPLY_play();
    EXPECT_TRUE(RPLY_view().spot.held || RPLY_view().position > 0) << carrying << ": played to the end";
    ASSERT_GT(seen.size(), 55u) << carrying;
    // The first pass is before the replay's first frame; then the label
    // lives the whole replay, hidden while the ball is the target.
    for (std::size_t k = 1; k < seen.size(); k++) {
      EXPECT_TRUE(seen[k].made) << carrying << " pass " << k;
      if (seen[k].target == RPLY_PICKBALL) {
        EXPECT_FALSE(seen[k].shown) << carrying << " pass " << k;
      }
    }
    const Seen& last = seen.back();
    if (!carrying) picked = last.target;
    ASSERT_GE(picked, 0) << "the cursor picked a player";
    ASSERT_LT(picked, 4);
    EXPECT_EQ(last.target, picked) << carrying;
    EXPECT_EQ(last.shown, !carrying) << carrying << ": the carrier in the frame on screen wears none";
    if (!carrying) {
      EXPECT_EQ(last.owner, &models[static_cast<std::size_t>(picked)]);
    }
    // Every way out destroys it.
    EXPECT_EQ(RPLY_labelobject(), nullptr) << carrying;
    EXPECT_EQ(fieldlayer->newest, nullptr) << carrying << ": the layer is empty again";
    labels.close();
    TearDown();
    SetUp();
  }
}

TEST_F(ReplayLoop, TheAutomaticReplaysPickedPlayerWearsALabel) {
  // Team 0's slot 4 (the player the highlight names) wears jersey 84 and
  // carries the ball in the last two of four frames.
  LabelFieldLayer labels;
  DisplayObject model{};
  FieldPlayer scorer{};
  scorer.team = 0;
  scorer.slot = 4;
  scorer.model = &model;
  struct Restore {
    ~Restore() {
      fieldplayers[0][4] = nullptr;
      matchteams[0] = MatchTeam{};
      overlaytype = 0;
    }
  } restore;
  fieldplayers[0][4] = &scorer;
  matchteams[0].seat[4] = 4;
  matchteams[0].records[4].jersey = 84;
  overlaytype = 1;  // numbers
  std::vector<FieldFrame> frames(4);
  for (std::size_t k : {2u, 3u}) frames[k].carrier = CarrierByte{0, 4};
  start("", frames);
  ASSERT_TRUE(labels.open());
  struct Seen {
    std::int32_t position;
    bool shown;
    const DisplayObject* owner;
  };
  std::vector<Seen> seen;
  RPLY_setframehook([&](int n) {
    pace();
    DisplayObject* o = RPLY_labelobject();
    const LabelState* s = LABEL_state(o);
    seen.push_back({RPLY_view().position, o && (o->flags & OBJF_VISIBLE) != 0, s ? s->owner : nullptr});
    ASSERT_LT(n, 1000);
  });
  RPLY_run(0, 3, 4);
  ASSERT_GT(seen.size(), 240u);
  bool labelled = false, hidden = false;
  for (std::size_t k = 1; k < seen.size(); k++) {
    // Frames 2 and 3 start 4 ticks in: from there he carries the ball.
    const bool carrying = seen[k].position >= 4 * 256;
    if (seen[k].shown) {
      EXPECT_FALSE(carrying) << "pass " << k << ": the carrier wears none";
      EXPECT_EQ(seen[k].owner, &model) << "pass " << k;
      labelled = true;
    }
    hidden = hidden || (carrying && !seen[k].shown);
  }
  EXPECT_TRUE(labelled && hidden);
  EXPECT_EQ(RPLY_labelobject(), nullptr) << "gone with the replay";
  EXPECT_EQ(fieldlayer->newest, nullptr) << "the layer is empty again";
}

TEST_F(ReplayLoop, TheAutomaticReplayRestsAtBothEnds) {
  start("", 10);  // 20 ticks of play
  int passes = 0;
  RPLY_setframehook([&](int n) {
    pace();
    passes = n + 1;
    EXPECT_TRUE(RPLY_view().automatic);
    ASSERT_LT(n, 1000);
  });
  RPLY_run(0, 3, 4);
  // A little over 120 ticks at each end and the 20 of the play, a tick a
  // frame.
  EXPECT_GE(passes, 20 + 2 * 120);
  EXPECT_LE(passes, 20 + 2 * 120 + 6);
  EXPECT_EQ(RPLY_moved(), 0);
  EXPECT_FALSE(RPLY_view().automatic);
  EXPECT_EQ(ballobject->x, 77 * 65536);
  EXPECT_EQ(RPLY_runsasked(), (std::array<int, 4>{1, 0, 3, 4}));
  EXPECT_EQ(replaywatched, 0) << "the automatic replay does not count as watched";
}

TEST_F(ReplayLoop, TheAutomaticReplayRestartsTheSpriteAnimations) {
  spritetest::StubSprite sprite;
  ASSERT_TRUE(sprite.valid);
  sprite.run(12);
  ASSERT_EQ(sprite.object.value, 3);
  DisplayLayer layer{};
  layer.newest = &sprite.object;
  DisplayLayer* const kept = fieldlayer;
  fieldlayer = &layer;
  start("", 4);
  std::int32_t first = -1;
  RPLY_setframehook([&](int n) {
    pace();
    if (n == 0) first = sprite.object.value;
    if (n == 2) appstatus.store(APP_CLOSEREQUESTED);
    ASSERT_LT(n, 10);
  });
  RPLY_run(0, 3, 4);
  fieldlayer = kept;
  EXPECT_EQ(first, 1) << "the row from its first pose";
}

TEST_F(ReplayLoop, BothLoopsFadeTheFieldSidePropsTwiceAFrame) {
  for (bool automatic : {false, true}) {
    start("", 4);
    const unsigned before = SIDE_propfades();
    RPLY_setframehook([&](int n) {
      pace();
      if (n == 5) appstatus.store(APP_CLOSEREQUESTED);
      ASSERT_LT(n, 10);
    });
    if (automatic) RPLY_run(0, 3, 4);
    else RPLY_play();
    EXPECT_EQ(SIDE_propfades() - before, 2u * 5) << automatic << ": five frames drawn";
    TearDown();
    SetUp();
  }
}

TEST_F(ReplayLoop, AButtonCutsTheAutomaticReplayShort) {
  // In the demo (game mode 4) the button abandons the match as well.
  for (std::uint16_t gamemode : {0, 4}) {
    const std::uint16_t keptmode = FE_gamemode, keptperiod = period;
    FE_gamemode = gamemode;
    period = 2;
    start("frame 10 key 0x01 down\n", 10);
    int passes = 0;
    RPLY_setframehook([&](int n) {
      pace();
      passes = n + 1;
      ASSERT_LT(n, 1000);
    });
    RPLY_run(1, 47, 0);
    EXPECT_LT(passes, 20) << gamemode;
    EXPECT_EQ(RPLY_view().shot.kind, 3) << gamemode;
    EXPECT_EQ(period, gamemode == 4 ? 7 : 2) << gamemode;
    FE_gamemode = keptmode;
    period = keptperiod;
    TearDown();
    SetUp();
  }
}

TEST_F(ReplayLoop, WithPeopleOnBothSidesOnlyTheEndingSideMayCutItShort) {
  // The keyboard (slot 0) presses Escape at frame 10; slot 1 is the other
  // side's controller. After a highlight 8 of team 0 only team 1 may end
  // the replay, after any other highlight only team 0.
  struct Case {
    int highlight;
    std::uint8_t keyboardteam;
    bool cut;
  } cases[] = {{8, 1, true}, {8, 0, false}, {3, 0, true}, {3, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "highlight " << c.highlight << " keyboard on team " << int(c.keyboardteam));
    const auto keptlist = std::to_array(matchcontrollers);
    const auto keptteams = std::to_array(controllerteam);
    start("frame 10 key 0x01 down\n", 10);
    CTRL_setslotmode(0, 0);  // the match's keys: Escape is the exit button
    std::fill(std::begin(matchcontrollers), std::end(matchcontrollers), 0xFF);
    matchcontrollers[0] = 0;
    matchcontrollers[1] = 1;
    controllerteam[0] = c.keyboardteam;
    controllerteam[1] = c.keyboardteam ^ 1;
    int passes = 0;
    RPLY_setframehook([&](int n) {
      pace();
      passes = n + 1;
      ASSERT_LT(n, 1000);
    });
    RPLY_run(0, c.highlight, 4);
    if (c.cut) EXPECT_LT(passes, 20);
    else EXPECT_GE(passes, 20 + 2 * 120);
    std::copy(keptlist.begin(), keptlist.end(), std::begin(matchcontrollers));
    std::copy(keptteams.begin(), keptteams.end(), std::begin(controllerteam));
    TearDown();
    SetUp();
  }
}

TEST_F(ReplayLoop, TheChainsAndSeatsOfTheRecordingShowAndTheLiveOnesComeBack) {
  constexpr std::int32_t U = 65536;
  for (bool reversed : {false, true}) {
    for (bool automatic : {false, true}) {
      SCOPED_TRACE(std::string(reversed ? "reversed " : "plain ") + (automatic ? "automatic" : "instant"));
      startslots("");
      RPLY_alloc();
      ReplayRecorder& r = RPLY_recorder();
      ReplayStart from{};
      from.reversed = reversed;
      from.scrimmage = 90 * U;
      from.linetogain = 100 * U;
      from.seats.fill(0xFFFF);  // none recorded: the live seat stays
      from.seats[3] = 12;
      from.seats[11 + 4] = 30;
      r.start(from);
      for (int n = 0; n < 4; n++) r.record(2, FieldFrame{});
      r.stop(ReplayBanks{});
      // The live field: the chains somewhere else, seats of its own.
      const std::array<std::int32_t, 8> live = {1, 2, 3, 4, 5, 6, 7, 8};
      chainpositions = live;
      downmarkerx = 9;
      downmarkery = 10;
      const MatchTeam kept[2] = {matchteams[0], matchteams[1]};
      matchteams[0].seat.fill(1);
      matchteams[1].seat.fill(2);
      std::array<std::int32_t, 10> inside{};
      std::array<std::uint16_t, 4> seatsinside{};
      RPLY_setframehook([&](int n) {
        if (n == 2) {
          std::copy(chainpositions.begin(), chainpositions.end(), inside.begin());
          inside[8] = downmarkerx;
          inside[9] = downmarkery;
          seatsinside = {matchteams[0].seat[3], matchteams[0].seat[4], matchteams[1].seat[4], matchteams[1].seat[0]};
          appstatus.store(APP_CLOSEREQUESTED);
        }
        ASSERT_LT(n, 10);
      });
      if (automatic) RPLY_run(0, 3, 4);
      else RPLY_play();
      // The recording's lines are on the plain view its frames use: a
      // reversed one stored them negated, and the trailing chain man stands
      // beyond the line to gain.
      const std::int32_t l = reversed ? -100 * U : 100 * U, s = reversed ? -90 * U : 90 * U;
      const std::int32_t trail = reversed ? l + 160 * U : l - 160 * U;
      const std::int32_t x414 = -static_cast<std::int32_t>(414.4 * U), x404 = -static_cast<std::int32_t>(404.8 * U);
      EXPECT_EQ(inside, (std::array<std::int32_t, 10>{-428 * U, l, 428 * U, l, x414, s, -428 * U, trail, x404, l}));
      EXPECT_EQ(seatsinside, (std::array<std::uint16_t, 4>{12, 1, 30, 2}));
      EXPECT_EQ(chainpositions, live);
      EXPECT_EQ(downmarkerx, 9);
      EXPECT_EQ(downmarkery, 10);
      EXPECT_EQ(matchteams[0].seat[3], 1);
      EXPECT_EQ(matchteams[1].seat[4], 2);
      matchteams[0] = kept[0];
      matchteams[1] = kept[1];
      chainpositions = {};
      downmarkerx = downmarkery = 0;
      TearDown();
      SetUp();
    }
  }
}

TEST_F(ReplayLoop, TheRecordedControllersMarkTheirPlayersAndTheLiveOnesComeBack) {
  // Controller slot 3 drives team 0's slot 0 in the live match; the
  // recording says the first controller of the list drove slot 2 and the
  // field cursor showed controller 5's colour.
  std::array<DisplayObject, 3> models{};
  std::array<FieldPlayer, 3> players{};
  for (int i = 0; i < 3; i++) {
    FieldPlayer& q = players[static_cast<std::size_t>(i)];
    q.team = 0;
    q.slot = static_cast<std::uint8_t>(i);
    q.model = &models[static_cast<std::size_t>(i)];
    fieldplayers[0][i] = &q;
  }
  const auto keptlist = std::to_array(matchcontrollers);
  const auto keptcolour = cursorcolour;
  struct Restore {
    std::array<std::uint8_t, 17> list;
    std::array<std::uint8_t, 3> colour;
    ~Restore() {
      std::copy(list.begin(), list.end(), std::begin(matchcontrollers));
      for (FieldPlayer*& q : controlledplayers) q = nullptr;
      for (int i = 0; i < 3; i++) fieldplayers[0][i] = nullptr;
      cursorcolour = colour;
      markers = {};
    }
  } restore{keptlist, keptcolour};
  FieldFrame frame;
  frame.header.controlled.fill(FF_NOBODY);
  frame.header.controlled[0] = 2;
  frame.header.cursor = 5;
  struct Case {
    bool automatic;
    const char* keys;
  } cases[] = {{false, "frame 12 key 0x01 down\n"}, {true, "frame 12 key 0x01 down\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.automatic ? "automatic" : "instant");
    start(c.keys, std::vector<FieldFrame>(4, frame));
    std::fill(std::begin(matchcontrollers), std::end(matchcontrollers), 0xFF);
    matchcontrollers[0] = 3;
    controlledplayers[3] = &players[0];
    cursorcolour = controllercolours[8];
    markers[0].colour = {1, 2, 3};
    const FieldPlayer* inside = nullptr;
    std::array<std::uint8_t, 3> colourinside{}, markerinside{};
    RPLY_setframehook([&](int n) {
      pace();
      if (n == 3) {
        inside = controlledplayers[3];
        colourinside = cursorcolour;
        markerinside = markers[0].colour;
      }
      ASSERT_LT(n, 1000);
    });
    if (c.automatic) RPLY_run(0, 3, 4);
    else RPLY_play();
    EXPECT_EQ(inside, &players[2]) << "the recorded controller's player";
    EXPECT_EQ(colourinside, controllercolours[5]);
    EXPECT_EQ(markerinside, controllercolours[0]) << "the first marker in the first controller's colour";
    EXPECT_EQ(controlledplayers[3], &players[0]) << "the live controller's player is back";
    EXPECT_EQ(cursorcolour, controllercolours[8]);
    EXPECT_EQ(markers[0].colour, (std::array<std::uint8_t, 3>{1, 2, 3}));
    TearDown();
    SetUp();
  }
}

TEST_F(ReplayLoop, TheCameraFollowsTheCursorMarkerAwayFromEveryPlayer) {
  // A field layer that can hold labels and a field with only the ball (at
  // the middle): the cursor button held from frame 4 and Up from frame 8
  // to 40 take the cursor away from the ball; Escape at frame 50.
  LabelFieldLayer labels;
  start("frame 4 key 0x4C down\nframe 8 key 0xE048 down\nframe 40 key 0xE048 up\nframe 50 key 0x01 down\n", 4);
  CTRL_setedgemask(0x90000);  // the match's: the cursor button counts while held
  ASSERT_TRUE(labels.open());
  struct Seen {
    int target;
    const DisplayObject* cursor;
    const DisplayObject* focus;
    bool shown, placed;
  };
  std::vector<Seen> seen;
  RPLY_setframehook([&](int n) {
    pace();
    const DisplayObject* o = RPLY_cursorobject();
    const ReplayView& v = RPLY_view();
    seen.push_back({v.target, o, RPLY_camera().focus, o && (o->flags & OBJF_VISIBLE) != 0,
                    o && o->x == v.cursorx && o->y == v.cursory});
    ASSERT_LT(n, 100);
  });
  RPLY_play();
  ASSERT_GT(seen.size(), 45u);
  int oncursor = 0;
  for (std::size_t k = 1; k < seen.size(); k++) {
    const Seen& s = seen[k];
    ASSERT_NE(s.cursor, nullptr) << "pass " << k;
    EXPECT_TRUE(s.placed) << "pass " << k << ": the marker stands where the cursor is";
    if (s.target == RPLY_PICKBALL) {
      EXPECT_FALSE(s.shown) << "pass " << k << ": the cursor rests hidden on the ball";
      continue;
    }
    ASSERT_EQ(s.target, RPLY_TARGETCURSOR) << "pass " << k;
    EXPECT_TRUE(s.shown) << "pass " << k;
    EXPECT_EQ(s.focus, s.cursor) << "pass " << k << ": the camera follows the cursor";
    oncursor++;
  }
  EXPECT_GT(oncursor, 5) << "the cursor left the ball";
  EXPECT_GT(RPLY_view().cursory, 8 * 65536) << "moved up the field";
  EXPECT_EQ(RPLY_cursorobject(), nullptr);
  EXPECT_EQ(fieldlayer->newest, nullptr) << "the layer is empty again";
}

}  // namespace

namespace {

// The scene's first sky model made by a builder that notes the scales set.
struct SkyScales {
  std::array<DisplayObject, 4> made{};
  std::size_t used = 0;
  std::vector<std::pair<const DisplayObject*, float>> scales;
};
SkyScales skyscales;

const SceneBuilder kSkyNoter = {
    [](DisplayLayer*, const SceneModel&) {
      return skyscales.used < skyscales.made.size() ? &skyscales.made[skyscales.used++] : nullptr;
    },
    [](DisplayObject* o, float s) { skyscales.scales.emplace_back(o, s); },
    [](DisplayLayer*, const WeatherCreate&) -> DisplayObject* { return nullptr; },
    [](int) {},
    [](std::uint8_t, std::uint8_t, std::uint8_t) {},
    [](DisplayLayer*) -> DisplayObject* { return nullptr; },
    [](DisplayLayer*, DisplayLayer** nested) -> DisplayObject* {
      *nested = nullptr;
      return nullptr;
    },
    []() -> TexHandle* { return nullptr; },
    [](TexHandle*) {},
    []() {},
    [](int, int) {},
    [](const char*, std::uint32_t) -> std::uint16_t { return 0; },
    []() {},
};

// A stadium backdrop made through the noting builder by a program that
// draws the sky model; the scene, the builder and the program kind are put
// back when it goes.
struct SkyNotingScene {
  BuildKind keptkind = buildkind;
  SkyNotingScene() {
    buildkind = BuildKind::Direct3D;
    SCENE_reset();
    SCENEMESH_reset();
    for (int id = 0; id < STAD_ROWS; id++) SCENEMESH_answers().rows.push_back({id, StadiumRow{7, 1}});
    SCENE_setbuilder(&kSkyNoter);
    SCENE_backdrop(nullptr);
    skyscales.scales.clear();
  }
  ~SkyNotingScene() {
    SCENE_reset();
    SCENEMESH_reset();
    SCENE_setbuilder(nullptr);
    FMARK_setzones(nullptr, 0);
    footing = 0x10000;
    buildkind = keptkind;
    skyscales = SkyScales{};
  }
  SkyNotingScene(const SkyNotingScene&) = delete;
  SkyNotingScene& operator=(const SkyNotingScene&) = delete;
};

TEST_F(ReplayLoop, BothLoopsSwellTheSkyWithTheReplayCamerasHeading) {
  // The replay camera turns 100 steps a pass (the tests draw no view, so
  // the hook turns it). Every pass that draws sets the sky's scale from the
  // replay camera's heading of that pass; the match camera looks another
  // way throughout.
  for (bool automatic : {false, true}) {
    SCOPED_TRACE(automatic);
    const SkyNotingScene scene;
    const DisplayObject* sky = SCENE_objects().sky;
    ASSERT_NE(sky, nullptr);
    const std::uint16_t keptyaw = matchcamera.angles[2];
    matchcamera.angles[2] = 1024;
    start(automatic ? "" : "frame 40 key 0x01 down\n", 6);
    std::vector<std::uint16_t> yaws;
    RPLY_setframehook([&](int n) {
      pace();
      RPLY_camera().angles[2] = static_cast<std::uint16_t>(100 * n & 4095);
      yaws.push_back(RPLY_camera().angles[2]);
      if (automatic && n == 40) appstatus.store(APP_CLOSEREQUESTED);
      ASSERT_LT(n, 100);
    });
    if (automatic) RPLY_run(0, 3, 4);
    else RPLY_play();
    matchcamera.angles[2] = keptyaw;
    ASSERT_GT(yaws.size(), 30u);
    ASSERT_EQ(skyscales.scales.size(), yaws.size() - 1) << "every pass but the one that leaves";
    for (std::size_t k = 0; k < skyscales.scales.size(); k++) {
      EXPECT_EQ(skyscales.scales[k].first, sky);
      const float want = SCENE_pulsescale(std::abs(FIXED_sin(yaws[k] & 4095)));
      EXPECT_NEAR(skyscales.scales[k].second, want, 0.001f) << "pass " << k << " yaw " << yaws[k];
    }
    TearDown();
    SetUp();
  }
}

TEST_F(ReplayLoop, TheClientViewSwellsTheSkyUnlessTheSoftwareProgramDraws) {
  // A network client's view sets the sky's scale from the replay camera's
  // heading each time it is set up (the match camera looks elsewhere); the
  // software program draws no sky model, and without a network game the
  // view hook does nothing.
  struct Case {
    BuildKind kind;
    bool networked;
    bool pulses;
  };
  const std::uint16_t keptyaws[2] = {matchcamera.angles[2], RPLY_camera().angles[2]};
  for (const Case& c : {Case{BuildKind::Direct3D, true, true}, Case{BuildKind::Software, true, false},
                        Case{BuildKind::Direct3D, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.kind) * 10 + c.networked);
    const SkyNotingScene scene;
    buildkind = c.kind;
    struct EndGame {
      ~EndGame() { netfake::endgame(); }
    } endgame;
    if (c.networked) {
      ASSERT_NE(netfake::pretendgame(NETP_CLIENT, true), nullptr);
    }
    matchcamera.angles[2] = 0;
    RPLY_camera().angles[2] = 1024;  // a quarter turn: the fullest swell
    RPLY_clientview();
    if (c.pulses) {
      ASSERT_EQ(skyscales.scales.size(), 1u);
      EXPECT_EQ(skyscales.scales[0].first, SCENE_objects().sky);
      EXPECT_NEAR(skyscales.scales[0].second, -4.0f, 0.001f);
    } else {
      EXPECT_TRUE(skyscales.scales.empty());
    }
  }
  matchcamera.angles[2] = keptyaws[0];
  RPLY_camera().angles[2] = keptyaws[1];
}

TEST_F(ReplayLoop, TheHelmetViewsDetailSwitchesAndHiddenPlayerAroundTheInstantReplay) {
  // The figures' near limit starts lifted; the helmet preset puts it back
  // while the replay shows and lifts it again afterwards; other presets
  // leave it alone.
  struct Case {
    std::uint8_t preset;
    bool subject;
    std::uint32_t during;
  };
  const std::uint8_t keptpreset = camerapreset;
  DisplayObject* const keptsubject = helmetsubject;
  for (const Case& c : {Case{5, true, MDL_NEARLIMIT}, Case{5, false, MDL_NEARLIMIT}, Case{0, false, 0}, Case{3, true, 0}}) {
    SCOPED_TRACE(c.preset);
    DisplayObject hidden{};
    camerapreset = c.preset;
    helmetsubject = c.subject ? &hidden : nullptr;
    start("frame 5 key 0x01 down\n", 4);
    CAMSEAM_reset();
    MDL_resetlodswitches();
    bool shownduring = false;
    std::uint32_t during = 1;
    RPLY_setframehook([&](int n) {
      pace();
      if (n == 2) {
        shownduring = (hidden.flags & OBJF_VISIBLE) != 0;
        during = MDL_threshold(0, 5);
      }
      ASSERT_LT(n, 20);
    });
    RPLY_play();
    EXPECT_EQ(during, c.during) << "the near limit while the replay shows";
    EXPECT_EQ(MDL_threshold(0, 5), 0u) << "and after it";
    MDL_fulldetail();
    EXPECT_EQ(shownduring, c.subject) << "the player the helmet view sat in shows";
    camerapreset = keptpreset;
    helmetsubject = keptsubject;
    CAMSEAM_reset();
    TearDown();
    SetUp();
  }
}

TEST_F(ReplayLoop, FocusBallPutsTheMatchCameraBackOnTheBallInItsPreset) {
  // Whatever the match camera followed before, it follows the ball again in
  // the mode of the preset chosen (10 the preset of its own, mode 2).
  struct Case {
    std::uint8_t preset;
    std::int16_t mode;
  };
  const GameCamera keptcamera = matchcamera;
  const std::uint8_t keptpreset = camerapreset;
  for (const Case& c : {Case{0, static_cast<std::int16_t>(CAM_presetrow(0)->mode)},
                        Case{2, static_cast<std::int16_t>(CAM_presetrow(2)->mode)}, Case{10, 2}}) {
    SCOPED_TRACE(c.preset);
    matchcamera = GameCamera{};
    matchcamera.focus = matchcamera.basefocus = &objects[1];
    matchcamera.mode = 7;
    camerapreset = c.preset;
    RPLY_focusball();
    EXPECT_EQ(matchcamera.focus, ballobject);
    EXPECT_EQ(matchcamera.basefocus, ballobject);
    EXPECT_EQ(matchcamera.mode, c.mode);
    EXPECT_EQ(camerapreset, c.preset);
  }
  matchcamera = keptcamera;
  camerapreset = keptpreset;
}

}  // namespace
