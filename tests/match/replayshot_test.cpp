// The instant replay's machine-test shot and its 56-byte view records, the
// practice replay's first frame on the ball spot, the match camera put back
// on the ball when the replay ends, and the recorded men seated for a
// replay (no word to the peer, the live men back exactly).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "core/random.h"
#include "frontend/femain.h"
#include "frontend/lobby.h"
#include "league/matchteam.h"
#include "league/records.h"
#include "match/camera.h"
#include "match/camerapresets.h"
#include "match/labelreplay.h"
#include "match/replay.h"
#include "match/replayplay.h"
#include "platform/window.h"
#include "render/objmotion.h"
#include "render/views.h"
#include "sim/ball.h"
#include "sim/fieldplayer.h"
#include "sim/vocab.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/input_fixture.h"
#include "tests/support/netfake.h"

namespace {

// ---- The view records -----------------------------------------------------------------

TEST(ReplayShotViews, ARecordIsReadAndWrittenAtItsOffsets) {
  // Written byte by byte from the record's table.
  const std::vector<std::uint8_t> bytes = {
      0x03, 0x00, 0x00, 0x00,                          // 0: name 3
      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF,  // 4: eye x 1.0, y -1.0
      0x00, 0x00, 0x20, 0x00, 0x78, 0x56, 0x34, 0x12,  //    z 32.0, spare
      0x00, 0x80, 0x02, 0x00, 0x00, 0x00, 0xF0, 0xFF,  // 20: target x 2.5, y -16.0
      0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00,  //     z 24.0, spare 0
      0x00, 0x05, 0x01, 0x00, 0x00, 0x08, 0x07, 0x00,  // 36: pitch 1280, roll 1, yaw 2048, spare 7
      0x00, 0x00, 0x40, 0x01,                          // 44: distance 320.0
      0x34, 0x12, 0x00, 0x00,                          // 48: position 0x1234
      0x00, 0x00, 0x80, 0x3E,                          // 52: weight 0.25
  };
  // The size is asserted first because the final comparison walks as many bytes of this vector as
  // the written record has.
  ASSERT_EQ(bytes.size(), CAM_TESTVIEWBYTES);
  TestView v;
  ASSERT_TRUE(CAM_readtestview(bytes, v));
  EXPECT_EQ(v.name, 3u);
  // Positions are 16.16 fixed point, low byte first: 00 00 01 00 reads as 0x00010000, which is
  // 65536 or 1.0, and 00 00 FF FF as 0xFFFF0000, which is -1.0.
  EXPECT_EQ(v.eye[0], 65536);
  EXPECT_EQ(v.eye[1], -65536);
  EXPECT_EQ(v.eye[2], 32 * 65536);
  // The spare word holds four different bytes, so a wrong byte order or a dropped spare shows here
  // and again in the write-back.
  EXPECT_EQ(v.eye[3], 0x12345678);
  // 00 80 02 00 is 0x00028000: 2 whole units and 0x8000 of 0x10000, hence 2.5.
  EXPECT_EQ(v.target[0], 0x28000);
  EXPECT_EQ(v.target[1], -16 * 65536);
  EXPECT_EQ(v.target[2], 24 * 65536);
  EXPECT_EQ(v.angles[0], 1280);
  EXPECT_EQ(v.angles[1], 1);
  EXPECT_EQ(v.angles[2], 2048);
  EXPECT_EQ(v.angles[3], 7);
  EXPECT_EQ(v.distance, 320 * 65536);
  EXPECT_EQ(v.position, 0x1234);
  // 0.25 has an exact float form (0x3E800000), so plain equality is enough.
  EXPECT_EQ(v.weight, 0.25f);
  std::array<std::uint8_t, CAM_TESTVIEWBYTES> out{};
  CAM_writetestview(v, out);
  // All the bytes must match, so the writer has to put the spare fields back too, not only those
  // the camera uses.
  EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin()));
}

// The sizes tried are an empty record and one byte to either side of the right 56. Each must fail,
// leave the caller's view as it was and report once.
TEST(ReplayShotViews, ARecordOfAnotherSizeIsRefused) {
  std::vector<std::string> said;
  // The sink holds a reference to the local list, so it has to be taken off again before the test
  // returns.
  DEBUG_setsink([&](std::string_view t) { said.emplace_back(t); });
  for (std::size_t size : {std::size_t{0}, std::size_t{55}, std::size_t{57}}) {
    const std::vector<std::uint8_t> bytes(size, 0x11);
    TestView v;
    // 99 is a marker: it survives only if the refused read never writes the name.
    v.name = 99;
    EXPECT_FALSE(CAM_readtestview(bytes, v)) << size;
    EXPECT_EQ(v.name, 99u) << size << ": nothing taken";
  }
  DEBUG_setsink(nullptr);
  EXPECT_EQ(said.size(), 3u);
  // With nothing reported the expression gives npos, so the check fails instead of indexing an
  // empty list.
  EXPECT_NE(said.empty() ? std::string::npos : said[0].find("CAM_readtestview"), std::string::npos);
}

// Checks the built-in table as a whole: each record's name is its own index, its weight is the
// listed one, and its eye, target and distance agree with each other. A changed view must keep all
// of these in step.
TEST(ReplayShotViews, TheEightViewsOfTheTestScene) {
  // The wide shots count twice in the rate; the weights make one.
  const float weights[CAM_TESTVIEWS] = {0.2f, 0.1f, 0.1f, 0.1f, 0.2f, 0.1f, 0.1f, 0.1f};
  std::vector<std::string> names;
  for (int i = 0; i < CAM_TESTVIEWS; i++) {
    TestView v;
    ASSERT_TRUE(CAM_readtestview(CAM_testview(i), v)) << i;
    EXPECT_EQ(v.name, static_cast<std::uint32_t>(i));
    EXPECT_EQ(v.weight, weights[i]) << i;
    names.emplace_back(CAM_testviewname(v.name));
    EXPECT_FALSE(names.back().empty()) << i;
    // The eye stands the view's distance off where it looks (whole units).
    const double dx = (v.eye[0] - v.target[0]) / 65536.0, dy = (v.eye[1] - v.target[1]) / 65536.0,
                 dz = (v.eye[2] - v.target[2]) / 65536.0;
    // Differences are brought from 16.16 to whole units before the length is taken. The tolerance
    // of one unit leaves room for rounded coordinates.
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), v.distance / 65536.0, 1.0) << i;
    EXPECT_GT(v.eye[2], 0) << i << ": above the field";
  }
  // unique only joins equal neighbours, so the names must be sorted before duplicates can be
  // found.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "each view has a name of its own";
  // A name past the last gives empty text, whereas a view index past the last is clamped to view
  // 7.
  EXPECT_EQ(std::string(CAM_testviewname(CAM_TESTVIEWS)), "");
  // Views beyond the last give the last; before the first, the first.
  const auto same = [](int a, int b) {
    const auto x = CAM_testview(a), y = CAM_testview(b);
    return std::equal(x.begin(), x.end(), y.begin());
  };
  EXPECT_TRUE(same(12, 7));
  EXPECT_TRUE(same(-3, 0));
  // Two different views must differ, or the clamping checks above would pass for a table of
  // identical records.
  EXPECT_FALSE(same(3, 4));
}

// ---- The instant replay's loop --------------------------------------------------------

class ReplayShotLoop : public InputTest {
 protected:
  // The globals are saved after the resets and before this fixture overwrites them. The replay
  // then runs with a fixed step of one unit, and the live ball is a fixture object at x 77, a
  // place no recording here uses, so a ball that is not put back is noticed.
  void SetUp() override {
    InputTest::SetUp();
    RPLY_reset();
    RPLY_playreset();
    LOBBY_reset();
    savedstatus = appstatus.load();
    savedstep = {fixedstepmode, fixedstepunits};
    fixedstepmode = 1;
    fixedstepunits = 1;
    savedmode = FE_gamemode;
    savedcamera = matchcamera;
    savedpreset = camerapreset;
    savedspot = {scrimmagex, scrimmagey};
    matchcamera = GameCamera{};
    for (DisplayObject& d : objects) d = DisplayObject{};
    ballobject = &objects[0];
    ballobject->x = 77 * 65536;
    ballobject->flags = OBJF_VISIBLE;
    ballcarrier = nullptr;
  }
  // The tests also call this between their cases, followed by SetUp, so the pair must balance and
  // leave nothing of one case to the next.
  void TearDown() override {
    RPLY_playreset();
    RPLY_reset();
    LOBBY_reset();
    appstatus.store(savedstatus);
    fixedstepmode = savedstep[0];
    fixedstepunits = savedstep[1];
    FE_gamemode = savedmode;
    matchcamera = savedcamera;
    camerapreset = savedpreset;
    scrimmagex = savedspot[0];
    scrimmagey = savedspot[1];
    // The ball object lives inside the fixture, which is destroyed after the test, so the global
    // pointer must not outlive it.
    ballobject = nullptr;
    ballcarrier = nullptr;
    InputTest::TearDown();
  }

  // A keyboard in slot 0; the match recorder holds `frames` frames of 2
  // ticks with the ball at (ballx, bally) whole units.
  void begin(int frames, std::int16_t ballx = 0, std::int16_t bally = 0) {
    startslots("");
    RPLY_alloc();
    ReplayRecorder& r = RPLY_recorder();
    r.start(ReplayStart{});
    FieldFrame f;
    f.header.ballx = ballx;
    f.header.bally = bally;
    f.header.ballvisible = true;
    // Each frame lasts 2 ticks, so the recording is twice `frames` long: begin(200) gives 400
    // ticks and begin(4) gives 8.
    for (int i = 0; i < frames; i++) r.record(2, f);
    r.stop(ReplayBanks{});
    VIEW_renderframe();
    frameticks = 1;
  }
  // Runs the instant replay: `look` sees each pass before its controls;
  // the replay is asked to close at pass `passes`.
  template <class Look>
  void play(int passes, Look look) {
    // Passes count from 0. The close request comes after `look`, so play(4, ...) still shows pass
    // 4 to `look`, and it is stored again on each later pass.
    RPLY_setframehook([&, passes](int n) {
      plat::window_frame_paced(++frames);
      look(n);
      if (n >= passes) appstatus.store(APP_CLOSEREQUESTED);
      // A failed ASSERT only leaves this lambda; it reports a replay that runs on but does not
      // stop it.
      ASSERT_LT(n, passes + 10) << "the replay did not end";
    });
    RPLY_play();
    // The hook refers to this call's locals, so it is removed before they go.
    RPLY_setframehook(nullptr);
    // Takes the close request back, which would otherwise still stand when the next replay starts.
    appstatus.store(savedstatus);
  }

  // The first object is the live ball; the second serves as something else for the match camera to
  // follow.
  std::array<DisplayObject, 3> objects{};
  std::uint32_t savedstatus = 0;
  std::array<std::uint32_t, 2> savedstep{};
  std::uint16_t savedmode = 0;
  GameCamera savedcamera;
  std::uint8_t savedpreset = 0;
  std::array<std::int32_t, 2> savedspot{};
};

TEST_F(ReplayShotLoop, TheTestShotStandsFrozenOnTheCurrentView) {
  struct Case {
    int view, record;  // the view asked for, the record it reads
  };
  // Views 12 and -3 lie outside the table and must show records 7 and 0, the nearest ends.
  for (const Case& c : {Case{0, 0}, Case{4, 4}, Case{7, 7}, Case{12, 7}, Case{-3, 0}}) {
    SCOPED_TRACE(c.view);
    begin(200);  // 400 ticks: every view's moment lies inside
    RPLY_setmachinetest(true);
    RPLY_settestview(c.view);
    GameCamera seen;
    std::int32_t position = -1;
    int speed = -1;
    play(4, [&](int n) {
      // Pass 3 is sampled, the last one before the close is asked for at pass 4, so the shot has
      // had several passes in which it could have drifted.
      if (n != 3) return;
      seen = RPLY_camera();
      position = RPLY_view().position;
      speed = RPLY_moved();
    });
    TestView want;
    ASSERT_TRUE(CAM_readtestview(CAM_testview(c.record), want));
    EXPECT_EQ(speed, RPLY_TESTSHOT);
    EXPECT_TRUE(seen.flags & CAMF_FROZEN);
    // Only the first three entries are compared; the fourth of each is the record's spare.
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(seen.pos[i], want.eye[i]) << i;
      EXPECT_EQ(seen.target[i], want.target[i]) << i;
      EXPECT_EQ(seen.angles[i], want.angles[i]) << i;
      // Angles and target angles must both be the view's, so the camera has no turn left to make.
      EXPECT_EQ(seen.targetangles[i], want.angles[i]) << i;
    }
    EXPECT_EQ(seen.distance, want.distance);
    EXPECT_EQ(position, want.position) << "the replay stands at the view's moment";
    TearDown();
    SetUp();
  }
}

TEST_F(ReplayShotLoop, InPracticeTheReplayOpensWithTheBallOnTheBallSpot) {
  struct Case {
    const char* what;
    std::uint16_t mode;
    bool reversed;
    std::int32_t x, y;  // where the ball and the cursor stand first (whole units)
  };
  const Case cases[] = {
      {"practice", FEMODE_PRACTICE, false, 12, -200},
      {"practice on a reversed view", FEMODE_PRACTICE, true, -12, 200},
      {"an exhibition: the recorded ball", FEMODE_EXHIBITION, false, 30, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorded ball at (30, 40) differs from both the ball spot (12, -200) and the live ball,
    // so the first frame tells which of the three was used. On the reversed view both signs of the
    // spot flip, giving (-12, 200).
    begin(4, 30, 40);
    FE_gamemode = c.mode;
    scrimmagex = 12 * 65536;
    scrimmagey = -200 * 65536;
    // A height of 5 lets the practice case prove that the ball is put on the ground, and that the
    // live height returns afterwards.
    ballobject->z = 5 * 65536;
    View view{};
    View* const keptview = fieldview;
    if (c.reversed) {
      fieldview = &view;
      VIEW_setreversed(&view);
    }
    std::array<std::int32_t, 5> first{};
    play(2, [&](int n) {
      // Only pass 0 counts: the opening frame is what is under test, and later passes may move the
      // ball along the recording.
      if (n == 0) first = {ballobject->x, ballobject->y, ballobject->z, RPLY_view().cursorx, RPLY_view().cursory};
    });
    if (c.reversed) {
      EXPECT_TRUE(VIEW_isreversed(&view)) << "the view is reversed again";
    }
    // Put back before the local view goes out of scope.
    fieldview = keptview;
    EXPECT_EQ(first[0], c.x * 65536);
    EXPECT_EQ(first[1], c.y * 65536);
    EXPECT_EQ(first[3], c.x * 65536) << "the cursor starts on the ball";
    EXPECT_EQ(first[4], c.y * 65536);
    if (c.mode == FEMODE_PRACTICE) {
      EXPECT_EQ(first[2], 0) << "on the ground";
    }
    EXPECT_EQ(ballobject->x, 77 * 65536) << "the live ball is back";
    EXPECT_EQ(ballobject->z, 5 * 65536);
    TearDown();
    SetUp();
  }
}

TEST_F(ReplayShotLoop, TheMatchCameraFramesTheBallAgainInItsPresetAfterwards) {
  struct Case {
    const char* what;
    std::int16_t mode;  // the match camera's before the replay (-1 none live)
    std::uint8_t preset;
    std::int16_t after;
    bool onball;
  };
  const Case cases[] = {
      {"a live camera on another object", 7, 2, static_cast<std::int16_t>(CAM_presetrow(2)->mode), true},
      {"a live camera, the ball preset", 4, 10, 2, true},
      {"no live match camera: left alone", -1, 2, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    begin(4);
    matchcamera.mode = c.mode;
    // Both focus pointers start on an object that is not the ball, so a camera that was reframed
    // can be told from one left alone.
    matchcamera.focus = matchcamera.basefocus = &objects[1];
    camerapreset = c.preset;
    play(3, [](int) {});
    // For preset 2 the expected mode comes from the preset's own row; for preset 10 it is the
    // written value 2, differing from the 4 set before the replay.
    EXPECT_EQ(matchcamera.mode, c.after);
    EXPECT_EQ(matchcamera.focus, c.onball ? ballobject : &objects[1]);
    EXPECT_EQ(matchcamera.basefocus, c.onball ? ballobject : &objects[1]);
    EXPECT_EQ(camerapreset, c.preset);
    TearDown();
    SetUp();
  }
}

// ---- The recorded men seated for a replay ---------------------------------------------

class ReplayShotSeating : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    RPLY_reset();
    RPLY_playreset();
    // Whole teams are copied, since the tests overwrite records and seats in them.
    kept[0] = matchteams[0];
    kept[1] = matchteams[1];
  }
  void TearDown() override {
    RPLY_playreset();
    RPLY_reset();
    // Runs after the one-machine case as well, where no network game was begun.
    netfake::endgame();
    matchteams[0] = kept[0];
    matchteams[1] = kept[1];
    SimTest::TearDown();
  }
  MatchTeam kept[2];
};

// Everything the seating writes into a field player, and his model's mass.
std::vector<int> seatingvalues(const FieldPlayer& f) {
  // Gathered into one list so that a single comparison covers every value. The last entry is -1
  // for a man without a model, which keeps the null pointer from being followed.
  return {f.position,   f.weight,      f.height,       f.handedness,    f.strength,   f.agility,
          f.awareness,  f.catching,    f.carrying,     f.throwpower,    f.throwaccuracy,
          f.kickpower,  f.kickaccuracy, f.breaktackle, f.tackling,      f.impactblock,
          f.passblock,  f.runblock,    f.durability,   f.speed,         f.acceleration,
          f.model ? OBJ_motion(f.model).mass : -1};
}

PlayerRecord& seatingrecord(int slot, std::uint8_t position, std::uint8_t rating, const char* name) {
  PlayerRecord& r = matchteams[0].records[static_cast<std::size_t>(slot)];
  // Cleared first, so nothing of the slot's former man remains beside the values set here.
  r = PlayerRecord{};
  REC_settext(r.name, name);
  r.position = position;
  r.jersey = static_cast<std::uint8_t>(slot);
  r.ratings.fill(rating);
  // Must follow the fill. Handedness takes the rating's low bit: 140 gives 0 and 61 gives 1, so
  // the two men differ in it.
  r.ratings[COL_HND] = rating & 1;
  return r;
}

TEST_F(ReplayShotSeating, TheRecordedMenTakeTheirPlacesAndTheLiveOnesComeBack) {
  struct Case {
    const char* what;
    bool host;
  };
  for (const Case& c : {Case{"one machine", false}, Case{"a network host", true}}) {
    SCOPED_TRACE(c.what);
    // Field position 3 of team 0: roster slot 12 (a tackle) in the live
    // line-up, slot 20 (a receiver) when the play was recorded.
    seatingrecord(12, POS_LT, 140, "A. Stone");
    seatingrecord(20, POS_WR, 61, "Brook");
    LINEUP_setfieldplayer(0, 3, 12);
    FieldPlayer* f = P(0, 3);
    ASSERT_NE(f, nullptr);
    // These two values differ from the 140 in the man's record, so seating him afresh from the
    // record would not bring them back; they must be saved and restored.
    f->speed = -40;       // worn down by a long run
    f->durability = 17;   // lowered by contacts
    const std::vector<int> live = seatingvalues(*f);
    if (c.host) {
      ASSERT_NE(netfake::pretendgame(0x1, true), nullptr);
    }
    // Takes away what was sent while setting up, so the later check sees only the seating's
    // messages.
    netfake::takesends();

    RPLY_alloc();
    ReplayRecorder& r = RPLY_recorder();
    ReplayStart from;
    // Seats run flat from 0 to 21, eleven to a team: entry 14 is team 1, position 3.
    for (std::size_t i = 0; i < from.seats.size(); i++) from.seats[i] = matchteams[i / 11].seat[i % 11];
    // Entry 3 is team 0, position 3, the one place where the recording differs from the live
    // line-up.
    from.seats[3] = 20;
    r.start(from);
    // Set by hand because the replay loop does not run here; it is cleared again after the men are
    // restored.
    r.playing = 1;
    // The live men have to be saved before the recorded ones are seated over them.
    RPLY_saveplayers();
    const std::uint32_t seed = randseed;
    RPLY_placechains();
    EXPECT_EQ(randseed, seed) << "the game's random sequence is left as it was";
    EXPECT_EQ(matchteams[0].seat[3], 20);
    EXPECT_EQ(f->position, POS_WR);
    EXPECT_EQ(f->handedness, 1);
    EXPECT_EQ(RPLY_labeltext(f, 3), REC_positionname(POS_WR)) << "a label by position names the recorded man's";
    // The length is tested before the first byte is read, so an empty message does no harm.
    for (const netfake::Sent& s : netfake::takesends())
      EXPECT_FALSE(!s.bytes.empty() && s.bytes[0] == 40) << "a replay's seating goes to no peer";

    RPLY_restoreplayers();
    r.playing = 0;
    EXPECT_EQ(matchteams[0].seat[3], 12);
    // Compares the full list, including the worn speed of -40 and durability of 17.
    EXPECT_EQ(seatingvalues(*f), live) << "the live man's values come back exactly";
    RPLY_free();
    TearDown();
    SetUp();
  }
}

}  // namespace
