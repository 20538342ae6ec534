// Pass coverage: man coverage with its techniques and help, the zones,
// the mirror and the jam.
#include "sim/coverage.h"

#include "sim/seams/defense_seam.h"
#include "render/objmotion.h"
#include "sim/fieldgeom.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/playscript.h"
#include "tests/sim/play_bytes.h"
#include "tests/sim/sim_fixture.h"
#include "sim/lineup.h"

namespace {

// The line of scrimmage in the whole units SimWorld::place takes. Depths are written as kLine + n
// at 16 units to the yard, so n = 112 is 7 yards. Larger y is downfield, and facing 0 points that
// way.
constexpr int kLine = 100;

class Coverage : public SimTest {
 protected:
  std::vector<std::uint8_t> bytes;  // the defense's play data while a test runs
  void SetUp() override {
    SimTest::SetUp();
    playflags = PF_LIVE;
    ballstate = BS_SNAP;  // situation 0: keep covering
    scrimmagex = 0;
    scrimmagey = UNITS(kLine);
    // Entry k holds slot k + 1, so receiver 1 is O(1), and the two lists start out equal.
    for (int k = 0; k < 5; k++) playai.receivers[k] = playai.receivercopy[k] = static_cast<std::uint8_t>(k + 1);
    playai.resorttimer = 1;  // past the snap: no jams
    AI_setzones();
  }
  static FieldPlayer* D(int slot) { return P(1, slot); }
  static FieldPlayer* O(int slot) { return P(0, slot); }
  // Giving the command already fills the defender's scratch, so a test can read the starting
  // values before any tick.
  static FieldPlayer* cover(int slot, AiCommand c) {
    FieldPlayer* d = D(slot);
    AI_setcommand(d, &c);
    return d;
  }
  // One re-plan of a coverage behaviour now.
  static void replan(FieldPlayer* d) {
    // scratch[5] counts down to the next plan in man and zone coverage alike. Zeroing it makes the
    // tick below plan at once instead of carrying on with the last plan.
    d->scratch[5] = 0;
    if (AI_running(d) == CMD_MANCOVER)
      MAN_tick(d);
    else
      ZONE_tick(d);
  }
  // Sets the model's velocity in 16.16 fixed point, so -1 is stored as -65536. It doesn't move the
  // player.
  static void run(FieldPlayer* r, double vx, double vy) {
    OBJ_motion(r->model).vx = static_cast<std::int32_t>(vx * 65536);
    OBJ_motion(r->model).vy = static_cast<std::int32_t>(vy * 65536);
  }
  // Replaces the whole list. The count is reset first because it is also the write index, and an
  // empty list leaves nobody eligible.
  static void eligible(std::initializer_list<int> slots) {
    eligiblereceivers.count = 0;
    for (int s : slots) eligiblereceivers.slots[eligiblereceivers.count++] = static_cast<std::uint8_t>(s);
  }
};

TEST_F(Coverage, HelpPicksUpAReceiverSevenYardsDownfield) {
  struct Case {
    const char* what;
    int depth1;     // receiver 1's depth beyond the line
    int facing1;
    int want;       // slot picked up, -1 none
  } cases[] = {
      {"receiver 1, the nearest", 120, 0, 1},
      {"the deepest only 7 yards out: nobody yet", 112, 0, -1},
      {"receiver 1 faces away: receiver 2", 120, 2048, 2},
  };
  for (const Case& c : cases) {
    SimWorld::place(O(1), 100, kLine + c.depth1);
    PLYR_setfacing(O(1), c.facing1);
    SimWorld::place(O(2), -100, kLine + 60);
    SimWorld::place(O(5), -300, kLine + 20);
    // Names receiver 1 as the deepest by hand. The 7 yard limit is strict: a depth of 112 picks up
    // nobody, while 120 (7.5 yards) does.
    playai.depthorder[0] = 1;
    FieldPlayer* d = cover(6, {CMD_MANCOVER, 0, 0, 0});
    // From here receiver 1 at (100, 120) is about 128 units away, receiver 2 at (-100, 60) about
    // 172 and receiver 5 at (-300, 20) about 350. That makes receiver 1 the nearest, and receiver
    // 2 next once receiver 1 faces away.
    SimWorld::place(d, 0, kLine + 200);
    EXPECT_EQ(d->scratch[4], -1);
    replan(d);
    EXPECT_EQ(d->scratch[4], c.want < 0 ? -1 : PLYR_ref(O(c.want))) << c.what;
  }
}

TEST_F(Coverage, TechniqueFiveShadowsAtFullSpeed) {
  SimWorld::place(O(1), 0, kLine + 20);
  FieldPlayer* d = cover(6, {CMD_MANCOVER, 1, 0, 5});
  SimWorld::place(d, 30, kLine + 150);
  replan(d);
  EXPECT_EQ(d->scratch[1], 0) << "technique 5 ends at once";
  EXPECT_EQ(d->scratch[5], 0) << "so he re-plans on the next tick";
  // A plain tick, not replan(): the countdown is already 0, so this tick plans by itself. The
  // speed it leaves in scratch[6], 65536, is 1.0 in 16.16.
  MAN_tick(d);
  EXPECT_EQ(d->scratch[6], 65536);
  EXPECT_GE(d->scratch[3], 0);
  // A technique past the table runs as 5, with a diagnostic.
  FieldPlayer* e = cover(7, {CMD_MANCOVER, 1, 0, 9});
  // The replacement happens when the command is given, before any tick.
  EXPECT_EQ(e->scratch[2], 5);
  EXPECT_TRUE(said("technique 9"));
}

// The front values are the gap in y between defender and receiver. 6 yards is 96 units, so 95
// still gives heading 0, back downfield, and 96 gives -1, no heading. The technique stays in step
// 1 in all four cases.
TEST_F(Coverage, TrailBackPedalsWhileTheReceiverIsLessThanSixYardsInFront) {
  SimWorld::place(O(1), 0, kLine + 20);
  PLYR_setfacing(O(1), 0);  // straight downfield
  struct Case {
    int front;
    int heading;
  } cases[] = {{80, 0}, {95, 0}, {96, -1}, {112, -1}};
  for (const Case& c : cases) {
    // A new command for each case restarts the technique, so no step or heading carries over from
    // the case before.
    FieldPlayer* d = cover(6, {CMD_MANCOVER, 1, 0, 0});
    SimWorld::place(d, 10, kLine + 20 + c.front);
    replan(d);
    EXPECT_EQ(d->scratch[1], 1) << c.front;
    EXPECT_EQ(d->scratch[3], c.heading) << c.front << " units in front";
  }
}

TEST_F(Coverage, DeepZoneWithNobodyInside) {
  eligible({1});
  SimWorld::place(O(1), 300, kLine - 40);  // outside zone 0
  struct Case {
    int late;
    std::int32_t speed;
  } cases[] = {{100, 39321}, {151, 26214}};
  // The speeds are fractions of 65536: 39321 is 0.6 and 26214 is 0.4. A zone keeps its speed in
  // scratch[4], where man coverage without a receiver keeps the one it picked up.
  for (const Case& c : cases) {
    playai.lateresort = static_cast<std::int16_t>(c.late);
    FieldPlayer* d = cover(6, {CMD_ZONE, 0, 0, 0});
    SimWorld::place(d, -184, kLine + 100);  // under the middle of the left half
    replan(d);
    EXPECT_EQ(d->scratch[4], c.speed) << "tick " << c.late;
    EXPECT_EQ(d->scratch[3], 0);
  }
  // 20 yards early, 15 after tick 150: from 17 yards he turns back.
  playai.lateresort = 151;
  FieldPlayer* d = cover(6, {CMD_ZONE, 0, 0, 0});
  // 272 units are 17 yards, short of the early depth of 20 (320) but past the late one of 15
  // (240). Heading 2048 is half a turn, straight back toward the line.
  SimWorld::place(d, -184, kLine + 272);
  replan(d);
  EXPECT_EQ(d->scratch[3], 2048);
}

TEST_F(Coverage, ADeepZoneGivenTheDefendersOwnZone) {
  eligible({});
  FieldPlayer* d = cover(6, {CMD_ZONE, 0, ZONE_PERSONAL, 0});
  SimWorld::place(d, 77, kLine + 100);
  // Run after he is placed, because the start reads his position for the drop x.
  ZONE_start(d);
  EXPECT_EQ(d->scratch[1], UNITS(77)) << "his drop x is where he stands";
  replan(d);
  EXPECT_EQ(d->scratch[3], 0) << "straight back under his own spot";
  EXPECT_FALSE(said("taken as his own zone"));
  // The number 13 brings a diagnostic. The silent case is checked before it, while no such message
  // has been written.
  cover(7, {CMD_ZONE, 0, 13, 0});
  replan(D(7));
  EXPECT_TRUE(said("zone 13"));
}

TEST_F(Coverage, TheJamFiresOnlyAtTheSnap) {
  FieldPlayer* d = D(5);
  d->strength = 200;
  FieldPlayer* r = O(2);
  // The two calls differ only in this timer, so it alone decides between refusal and jam. On
  // success the jam goes to the front of the defender's queue with the receiver's slot as its
  // first argument.
  playai.resorttimer = 1;
  EXPECT_EQ(AI_jamcheck(d, 2, 100, 1), 0);
  playai.resorttimer = 0;
  EXPECT_EQ(AI_jamcheck(d, 2, 100, 1), 1);
  EXPECT_EQ(d->queue[0], (AiCommand{CMD_JAM, 2, 1, 0}));
  // A receiver far stronger than him is not jammed.
  r->strength = 255;
  r->speed = 300;
  r->acceleration = 300;
  // The timer is still 0 here, so the refusal doesn't come from the timing.
  EXPECT_EQ(AI_jamcheck(D(6), 2, 100, 0), 0);
}

TEST_F(Coverage, HookZoneFollowsOnlyWithExactlyTwoDeepZones) {
  FieldPlayer* w = O(1);
  SimWorld::place(w, 20, kLine + 60);
  run(w, 0, 1);
  for (int deep = 1; deep <= 3; deep++) {
    std::vector<playbytes::Script> slots(11);
    // Scripts a deep zone for slots 4 up to 4 + deep - 1. The hook defender's rule depends on how
    // many the play data holds, not on where those players stand.
    for (int s = 0; s < deep; s++) slots[static_cast<std::size_t>(4 + s)] = {{CMD_ZONE, 0, 1, 0}};
    bytes = playbytes::play(slots);
    // Assigning to bytes can move its storage, so the play data is set again on each pass. The
    // vector belongs to the fixture so that it outlives the loop body.
    AI_setplaydata(defenseteam, bytes);
    FieldPlayer* d = cover(2, {CMD_HOOKZONE, 1, 0, 0});
    SimWorld::place(d, 0, kLine + 120);
    ZONE_start(d);
    replan(d);
    EXPECT_EQ(d->scratch[2], deep == 2 ? PLYR_ref(w) : -1) << deep << " deep zones";
  }
}

TEST_F(Coverage, FlatZoneRunsFacingTheOffense) {
  eligible({1});
  SimWorld::place(O(1), 300, kLine + 40);
  FieldPlayer* d = cover(6, {CMD_FLATZONE, 1, 12, 0});
  SimWorld::place(d, 100, kLine + 150);
  d->scratch[0] = 60;
  replan(d);
  // One below the 65536 of the deep zone further down. The flat defender at this speed keeps
  // facing the offense, the deep one turns to his heading.
  EXPECT_EQ(d->scratch[4], 65535);
  // He turns over several ticks, so the facing is checked after 40 of them, within 200 of the 4096
  // in a full turn (about 18 degrees).
  for (int i = 0; i < 40; i++) ZONE_tick(d);
  EXPECT_LT(std::abs(FIX_turn(PLYR_getfacing(d), 2047)), 200) << "faces the offense while he runs";
  // A deep zone at full speed faces where he runs.
  eligible({1});
  SimWorld::place(O(1), -150, kLine + 250);
  FieldPlayer* z = cover(7, {CMD_ZONE, 0, 0, 0});
  SimWorld::place(z, -150, kLine + 230);
  replan(z);
  EXPECT_EQ(z->scratch[4], 65536);
  for (int i = 0; i < 40; i++) ZONE_tick(z);
  EXPECT_LT(std::abs(FIX_turn(PLYR_getfacing(z), z->scratch[3])), 200);
}

TEST_F(Coverage, ShortZoneSlidesAcrossWhileHisReceiverIsAtTheLine) {
  eligible({1});
  FieldPlayer* w = O(1);
  SimWorld::place(w, 200, kLine + 8);
  PLYR_setfacing(w, 0);
  FieldPlayer* d = cover(3, {CMD_SHORTZONE, 1, 10, 0});
  SimWorld::place(d, 100, kLine + 50);
  replan(d);
  EXPECT_EQ(d->scratch[3], 1024) << "straight across, no change in depth";
  EXPECT_EQ(d->scratch[4], 39321);
  // Once he is a yard past the line the defender takes him from outside,
  // never coming forward of where he stands.
  SimWorld::place(w, 200, kLine + 20);
  replan(d);
  // His target is a yard outside the receiver, at (216, kLine + 20). From kLine + 50 that would
  // bring him forward, so only the sideways part, 1024, remains.
  EXPECT_EQ(d->scratch[3], 1024);
  EXPECT_EQ(d->scratch[4], 52428);
  SimWorld::place(d, 100, kLine + 10);
  replan(d);
  // From kLine + 10 the same target lies deeper than he stands, so he heads straight for it.
  EXPECT_EQ(d->scratch[3], FIX_headingto(UNITS(100), UNITS(kLine + 10), UNITS(216), UNITS(kLine + 20)));
}

TEST_F(Coverage, MirrorAndJamLimits) {
  FieldPlayer* c = O(3);
  ballcarrier = c;
  SimWorld::place(c, -50, kLine);
  run(c, -1, 0);
  FieldPlayer* d = cover(8, {CMD_MIRROR, 0, 0, 0});
  SimWorld::place(d, 0, kLine + 40);
  MIRROR_tick(d);
  // 3072 is toward smaller x, the way the carrier runs. The mirror writes the player's own
  // heading, not a scratch value.
  EXPECT_EQ(d->heading, 3072);
  // The jam ends once the receiver is 4.5 yards past the line.
  ballcarrier = nullptr;
  FieldPlayer* j = cover(5, {CMD_JAM, 2, 0, 0});
  SimWorld::place(j, 0, kLine + 80);
  SimWorld::place(O(2), 0, kLine + 73);
  // 4.5 yards are 72 units: at 73 the tick returns 1, finished, and at 70 it returns 0 and the jam
  // goes on.
  EXPECT_EQ(JAM_tick(j), 1);
  SimWorld::place(O(2), 0, kLine + 70);
  EXPECT_EQ(JAM_tick(j), 0);
}

}  // namespace
