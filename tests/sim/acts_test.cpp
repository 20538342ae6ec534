// The scorer's celebration, the penalty acts, the short end-zone run and
// the pre-snap flinch.
#include "sim/acts.h"

#include <vector>

#include "audio/speech.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/seams/moves_seam.h"
#include "league/matchteam.h"
#include "match/celeb.h"
#include "render/3d/anim.h"
#include "sim/penalty.h"
#include "tests/sim/ball_fixture.h"

namespace {

class Acts : public BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    frameticks = 1;
    p = P(0, 3);
    p->flags |= PL_OFFENSE;
    p->position = 14;
    SimWorld::place(p, 0, 810);
    matchteams[0].info.number = 1;
    matchteams[1].info.number = 2;
  }
  void TearDown() override {
    matchteams[0] = MatchTeam{};
    matchteams[1] = MatchTeam{};
    BallTest::TearDown();
  }
  static void give(FieldPlayer* f, AiCommand cmd) {
    AI_clearcommands(f);
    AI_putcommand(f, &cmd);
    AI_dispatch(f);
  }
  FieldPlayer* p = nullptr;
};

TEST_F(Acts, TheCelebrationStartsOnlyWhenAllowed) {
  struct Case {
    const char* what;
    int position, team, whistle;
    bool celebrates;
  };
  const Case cases[] = {
      {"a back after the whistle", 14, 1, 1, true},
      {"the quarterback himself", 0, 1, 1, false},
      {"before the whistle", 14, 1, 0, false},
      {"a team that never celebrates", 14, 17, 1, false},
      {"a team of 30-43", 14, 40, 1, false},
  };
  // The commentary player is idle here (nothing opened it); that it reports
  // a streaming sample is the speech player's own test.
  ASSERT_EQ(SPEECH_busy(), 0);
  for (const Case& k : cases) {
    p->position = static_cast<std::uint8_t>(k.position);
    matchteams[0].info.number = static_cast<std::uint8_t>(k.team);
    playover = static_cast<std::int16_t>(k.whistle);
    CELEB_clear();
    give(p, {CMD_SCORER, 0, 0, 0});
    const bool started = CELEB_active() && CELEB_subject() == p;
    EXPECT_EQ(started, k.celebrates) << k.what;
    EXPECT_EQ(AI_running(p) == CMD_SCORER, k.celebrates) << k.what;
  }
}

TEST_F(Acts, NoCelebrationWithoutRoomInHeapZero) {
  playover = 1;
  // Fill heap 0 until its largest free block is below the celebration's need.
  std::vector<void*> held;
  while (GMEM_largestfree(0) >= CELEB_MINFREE) {
    void* b = GMEM_heapalloc(static_cast<std::size_t>(std::min<std::int64_t>(GMEM_largestfree(0), 4096)));
    ASSERT_NE(b, nullptr);
    held.push_back(b);
  }
  give(p, {CMD_SCORER, 0, 0, 0});
  EXPECT_NE(AI_running(p), CMD_SCORER);
  EXPECT_FALSE(CELEB_active());
  for (void* b : held) GMEM_heapfree(b);
  ASSERT_GE(GMEM_largestfree(0), CELEB_MINFREE);
  give(p, {CMD_SCORER, 0, 0, 0});
  EXPECT_EQ(AI_running(p), CMD_SCORER);
  // It runs while the celebration does, then hands back with collisions on
  // and the scorer at rest.
  int ticks = 0;
  while (AI_running(p) == CMD_SCORER && ticks < 50) {
    AI_step(p);
    ANIM_step(p->model, 1);  // the frame's animation step plays the celebration
    ticks++;
  }
  EXPECT_LT(ticks, 50);
  EXPECT_TRUE(p->model->flags & DF_COLLIDES);
  EXPECT_FALSE(p->flags & PL_INACTIVE);
  EXPECT_FALSE(CELEB_active());
  EXPECT_EQ(p->animid, CELEB_RESTANIM);
}

TEST_F(Acts, PenaltyActThrowsByContactTotal) {
  // Kind 1 at level 5: word 2 is 3; 13-23 throws kind 15, 24 and up kind 1,
  // 12 or less nothing.
  PEN_setlevel(1, 5);
  ASSERT_EQ(8 - PEN_getlevel(1), 3);
  down = 1;
  landingspot = Vector{0, UNITS(200)};
  FieldPlayer* o = P(1, 4);
  struct Case {
    int impact, kind;  // kind 0: no flag asked
  };
  for (const Case k : {Case{12, 0}, Case{13, 15}, Case{23, 15}, Case{24, 1}}) {
    int thrown = 0;
    for (int tries = 0; tries < 400 && !thrown; tries++) {
      PEN_resetall();
      PEN_setlevel(1, 5);
      give(p, {CMD_PENALTYACT, 1, 0, 0});
      p->partner = o;
      AI_step(p);  // the delay (0) has run out
      p->impact = static_cast<std::int16_t>(k.impact);
      p->partner = o;
      AI_step(p);
      if (PEN_pending()) thrown = PEN_current().kind;
      if (k.kind == 0) break;
    }
    EXPECT_EQ(thrown, k.kind) << k.impact;
  }
  landingspot = Vector{static_cast<std::int32_t>(0x7FFFFFFF), 0};
}

TEST_F(Acts, APenaltyActWithoutContactEndsAfterItsWindow) {
  down = 1;
  PEN_setlevel(0, 5);
  give(p, {CMD_PENALTYACT, 0, 0, 0});
  int ticks = 0;
  while (AI_running(p) == CMD_PENALTYACT && ticks < 100) {
    AI_step(p);
    ticks++;
  }
  EXPECT_EQ(ticks, 41);
  EXPECT_FALSE(PEN_pending());
  // On a kick-off or a try it ends at once.
  for (int d : {-1, 0}) {
    down = static_cast<std::int16_t>(d);
    give(p, {CMD_PENALTYACT, 0, 0, 0});
    EXPECT_NE(AI_running(p), CMD_PENALTYACT);
  }
}

TEST_F(Acts, TheCentreNeverFlinchesNorAnyoneAtLevelZero) {
  struct Case {
    int position, level;
    bool stays;
  };
  for (const Case k : {Case{7, 7, false}, Case{5, 0, false}}) {
    PEN_setlevel(7, k.level);
    for (int i = 0; i < 50; i++) {
      p->position = static_cast<std::uint8_t>(k.position);
      give(p, {CMD_FLINCH, 0, 0, 0});
      EXPECT_EQ(AI_running(p) == CMD_FLINCH, k.stays) << k.position << " " << k.level;
    }
  }
  // A guard at level 7 mostly stays in the flinch row, and with the cadence
  // running he may draw the false start.
  PEN_setlevel(7, 7);
  p->position = 5;
  int stayed = 0;
  for (int i = 0; i < 70; i++) {
    give(p, {CMD_FLINCH, 0, 0, 0});
    if (AI_running(p) == CMD_FLINCH) stayed++;
  }
  EXPECT_GT(stayed, 45);
}

TEST_F(Acts, TheShortRunEndsAfterSixtyTicksOrPastY880) {
  SimWorld::place(p, 0, 700);
  give(p, {CMD_CELEBRUN, 0, 0, 0});
  EXPECT_TRUE(p->flags & PL_INACTIVE);
  int ticks = 0;
  while (AI_running(p) == CMD_CELEBRUN && ticks < 100) {
    SimWorld::place(p, 0, 700);
    AI_step(p);
    ticks++;
  }
  EXPECT_EQ(ticks, 61);
  EXPECT_FALSE(p->flags & PL_INACTIVE);
  give(p, {CMD_CELEBRUN, 0, 0, 0});
  SimWorld::place(p, 0, 881);
  AI_step(p);
  EXPECT_NE(AI_running(p), CMD_CELEBRUN);
}

}  // namespace
