// Scoring celebrations over a fake animation layer (the bank arrives when
// the test says so, animation 59 runs until the test ends it): the banks of
// the variants in turn, the way back to rest, the time-out of a
// celebration that never starts, the shared load-busy bit, and messages 42
// and 43 byte by byte, on a host, off the network and hostile.
#include "match/celeb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/gameclock.h"
#include "core/proc.h"
#include "audio/speech.h"
#include "core/seams/matchpresent_seam.h"
#include "core/seams/moves_seam.h"
#include "match/seams/playcall_seam.h"
#include "net/netgame.h"
#include "gamemenus/halftime.h"
#include "gamemenus/pause.h"
#include "sim/ai.h"
#include "sim/control.h"
#include "match/closeup.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/netfake.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The fake layer: what it was asked, and whether the bank is there.
struct FakeLayer {
  bool arrived = true;
  std::vector<std::uint32_t> loaded, released;
  std::vector<int> played;  // animation ids started
  int holds = 0, advanced = 0;
};
FakeLayer fake;

const CelebLayer fakelayer{
    [](std::uint32_t entry) -> std::uint32_t {
      fake.loaded.push_back(entry);
      return 1;
    },
    [](std::uint32_t entry) { fake.released.push_back(entry); },
    [](FieldPlayer* p, int id) -> int {
      DisplayObject* m = p->model;
      if (m->flags & CELEB_HOLD) return 1;  // held to its animation
      if (id == CELEB_ANIM && !fake.arrived) return 3;
      p->animid = id;
      fake.played.push_back(id);
      if (id == CELEB_ANIM) m->flags |= CELEB_RUNNING;
      return 0;
    },
    [](DisplayObject*, std::int32_t time) { fake.advanced += time; },
    [](DisplayObject*) { fake.holds++; },
};

std::vector<Bytes> broadcastsheard;

class Celeb : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    PROC_init(8);
    fake = FakeLayer{};
    CELEB_clear();
    CELEB_setlayer(&fakelayer);
    loadflags = 0;
    broadcastsheard.clear();
    NETG_setbroadcasthook([](const std::uint8_t* m, int n, std::uint32_t mask) {
      EXPECT_EQ(mask, CELEB_NETMASK);
      broadcastsheard.emplace_back(m, m + n);
    });
    p = P(0, 3);
  }
  void TearDown() override {
    NETG_setbroadcasthook(nullptr);
    netfake::endgame();
    CELEB_clear();
    INJ_resetscene();
    PROC_shutdown();
    loadflags = 0;
    SimTest::TearDown();
  }
  // Runs a started celebration through its animation to rest.
  void playthrough() {
    CELEB_update();  // the bank is there: 59 starts
    ASSERT_TRUE(CELEB_started());
    CELEB_update();  // still running
    ASSERT_TRUE(CELEB_active());
    p->model->flags &= ~CELEB_RUNNING;  // the animation has played
    CELEB_update();
  }
  // The state a hostile message must leave alone.
  struct Snapshot {
    int active;
    std::uint16_t variant;
    std::size_t loads;
    std::size_t procs;
    bool operator==(const Snapshot&) const = default;
  };
  static Snapshot snapshot() {
    std::size_t n = 0;
    for (Process* q = PROC_first(); q; q = q->next) n++;
    return {CELEB_active(), celebvariant, fake.loaded.size(), n};
  }
  FieldPlayer* p = nullptr;
};

TEST_F(Celeb, VariantsTakeTheirBanksInTurnAndEndAtRest) {
  celebvariant = 9;
  for (int round = 0; round < 3; round++) {
    CELEB_start(p);
    EXPECT_TRUE(CELEB_active());
    EXPECT_EQ(CELEB_subject(), p);
    EXPECT_TRUE(loadflags & backgroundloadflag) << "the bank is loading";
    EXPECT_TRUE(p->model->flags & CELEB_HOLD);
    EXPECT_FALSE(p->model->flags & CELEB_GRAVITY);
    CELEB_update();
    EXPECT_EQ(p->animid, CELEB_ANIM);
    EXPECT_FALSE(loadflags & backgroundloadflag) << "cleared once the celebration plays";
    EXPECT_TRUE(p->model->flags & CELEB_HOLD) << "held again after the start";
    CELEB_update();
    EXPECT_TRUE(CELEB_active()) << "waits while the animation runs";
    p->model->flags &= ~CELEB_RUNNING;
    CELEB_update();
    EXPECT_FALSE(CELEB_active());
    EXPECT_EQ(CELEB_subject(), nullptr);
    EXPECT_EQ(p->animid, CELEB_RESTANIM);
    EXPECT_FALSE(p->model->flags & CELEB_HOLD);
    EXPECT_TRUE(p->model->flags & CELEB_GRAVITY);
  }
  EXPECT_EQ(fake.loaded, (std::vector<std::uint32_t>{62, 64, 53}));
  EXPECT_EQ(fake.released, fake.loaded);
  EXPECT_EQ(fake.holds, 3);
  EXPECT_EQ(fake.advanced, 3 * 480);
  EXPECT_EQ(celebvariant, 1);
  EXPECT_TRUE(broadcastsheard.empty()) << "no messages off the network";
}

TEST_F(Celeb, TheEndMovesToTheNextVariant) {
  struct Case {
    std::uint16_t variant;
    int next;  // -1: a random one of 0-10
  };
  for (const Case c : {Case{0, 1}, Case{5, 6}, Case{9, 10}, Case{10, 0}, Case{11, -1}}) {
    celebvariant = c.variant;
    CELEB_start(p);
    ASSERT_EQ(fake.loaded.back(), CELEB_BANKS[c.variant]);
    CELEB_end();
    if (c.next >= 0) EXPECT_EQ(celebvariant, c.next) << c.variant;
    else EXPECT_LT(celebvariant, CELEB_VARIANTS) << c.variant;
  }
}

TEST_F(Celeb, ACelebrationThatNeverStartsEndsAfterTheTimeOut) {
  struct Case {
    const char* what;
    bool arrives;
    std::uint32_t flags;  // held on the model all along
  };
  const Case cases[] = {{"the bank never arrives", false, 0},
                        {"the scorer never reaches his spot", true, CELEB_TOSPOT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake = FakeLayer{};
    fake.arrived = c.arrives;
    diagnostics.clear();
    CELEB_start(p);
    p->model->flags |= c.flags;
    for (int i = 0; i < CELEB_TIMEOUT; i++) CELEB_update();
    EXPECT_TRUE(CELEB_active());
    EXPECT_TRUE(loadflags & backgroundloadflag);
    EXPECT_FALSE(said("CELEBRATION ENDED"));
    CELEB_update();
    EXPECT_FALSE(CELEB_active());
    EXPECT_TRUE(said("CELEBRATION ENDED"));
    EXPECT_FALSE(loadflags & backgroundloadflag);
    EXPECT_EQ(fake.released, fake.loaded);
    EXPECT_EQ(p->animid, CELEB_RESTANIM);
    EXPECT_FALSE(p->model->flags & CELEB_TOSPOT);
  }
}

TEST_F(Celeb, TheRunToTheSpotHoldsTheCelebrationBackUntilHeIsThere) {
  // Variants 4 and 5 send the scorer to a spot first; his behaviour marks
  // the run on his model and the celebration does not start 59 before the
  // mark is gone.
  struct Case {
    std::uint16_t variant;
    std::int32_t spotx, spoty;  // the target (16.16) without the match set-up's flag
  };
  ASSERT_NE(BALL_create(world.fieldlayer, nullptr), nullptr);
  const std::uint32_t ticks = frameticks;
  frameticks = 1;
  matchflag = 0;
  for (const Case c : {Case{4, UNITS(32), static_cast<std::int32_t>(939.2 * 65536)},
                       Case{5, static_cast<std::int32_t>(-1.6 * 65536), UNITS(1008)}}) {
    SCOPED_TRACE(c.variant);
    fake = FakeLayer{};
    CELEB_clear();
    CELEB_setlayer(&fakelayer);
    p->position = 14;
    playover = 1;
    SimWorld::place(p, 0, 400);
    celebvariant = c.variant;
    AI_clearcommands(p);
    const AiCommand scorer{CMD_SCORER, 0, 0, 0};
    AI_putcommand(p, &scorer);
    AI_dispatch(p);
    ASSERT_TRUE(CELEB_active());
    EXPECT_TRUE(p->model->flags & CELEB_TOSPOT);
    for (int i = 0; i < 5; i++) AI_step(p);  // far from the spot: still running
    EXPECT_TRUE(p->model->flags & CELEB_TOSPOT);
    EXPECT_FALSE(CELEB_started());
    EXPECT_EQ(std::count(fake.played.begin(), fake.played.end(), CELEB_ANIM), 0);
    // His spot: variant 4 32 units either side of the middle at 939.2,
    // variant 5 at (-1.6, 1008) without the match set-up's flag.
    const std::int32_t tx = p->scratch[0], ty = p->scratch[1];
    EXPECT_EQ(std::abs(tx), std::abs(c.spotx));
    EXPECT_EQ(ty, c.spoty);
    SimWorld::place(p, tx / 65536, ty / 65536);
    AI_step(p);
    EXPECT_FALSE(p->model->flags & CELEB_TOSPOT);
    AI_step(p);  // the next step starts the celebration itself
    EXPECT_TRUE(CELEB_started());
    EXPECT_EQ(p->animid, CELEB_ANIM);
    CELEB_stop();
  }
  playover = 0;
  frameticks = ticks;
}

TEST_F(Celeb, StopEndsARunningCelebrationAndOtherwiseOnlyClearsTheFlag) {
  celebvariant = 4;
  CELEB_stop();
  EXPECT_EQ(celebvariant, 4);
  EXPECT_TRUE(fake.played.empty());
  EXPECT_TRUE(fake.released.empty());
  CELEB_start(p);  // stopped while the bank loads: the pause menus and the match end
  CELEB_stop();
  EXPECT_FALSE(CELEB_active());
  EXPECT_FALSE(loadflags & backgroundloadflag);
  EXPECT_EQ(fake.released, (std::vector<std::uint32_t>{57}));
  EXPECT_EQ(celebvariant, 5);
}

TEST_F(Celeb, ThePauseAndHalftimeMenusEndARunningCelebration) {
  std::uint8_t list[17];
  std::copy(std::begin(matchcontrollers), std::end(matchcontrollers), list);
  struct Case {
    const char* what;
    bool halftime;
    std::uint8_t firstcontroller;  // 0xFF: nobody plays
    bool ends;
  };
  const Case cases[] = {
      {"the pause menu", false, 0, true},
      {"the post-game menu with nobody playing", false, 0xFF, true},
      {"halftime with a human playing", true, 0, true},
      {"halftime with nobody playing does nothing", true, 0xFF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake = FakeLayer{};
    CELEB_clear();
    CELEB_setlayer(&fakelayer);
    matchcontrollers[0] = c.firstcontroller;
    matchcontrollers[1] = 0xFF;
    celebvariant = 2;
    CELEB_start(p);  // the bank still loading
    ASSERT_TRUE(loadflags & backgroundloadflag);
    IGM_reset();
    IGM_setrunner([](ScreenDesc*) {});  // nobody chooses anything: the menu closes
    if (c.halftime)
      IGM_runhalftime();
    else
      IGM_runpausemenu(2, 255);
    IGM_setrunner(nullptr);
    IGM_reset();
    EXPECT_EQ(CELEB_active() == 0, c.ends);
    EXPECT_EQ((loadflags & backgroundloadflag) == 0, c.ends);
    EXPECT_EQ(fake.released.size(), c.ends ? 1u : 0u);
    CELEB_stop();
    EXPECT_FALSE(loadflags & backgroundloadflag);
  }
  std::copy(std::begin(list), std::end(list), matchcontrollers);
  PCSEAM_takecalls();
  PRESENTSEAM_takecalls();
}

TEST_F(Celeb, TheHostSendsStartAndEnd) {
  NetPlayer* me = netfake::pretendgame(NETP_HOST, true);
  ASSERT_NE(me, nullptr);
  netfake::clearbroadcasts();
  auto heard = [] {
    std::vector<Bytes> out;
    for (const netfake::Sent& b : netfake::broadcasts()) {
      EXPECT_EQ(b.mask, CELEB_NETMASK);
      out.push_back(b.bytes);
    }
    return out;
  };
  celebvariant = 10;
  CELEB_start(P(1, 7));
  std::vector<Bytes> broadcastsheard = heard();
  ASSERT_EQ(broadcastsheard.size(), 1u);
  EXPECT_EQ(broadcastsheard[0], (Bytes{42, 1, 7, 10, 0}));
  CELEB_end();
  EXPECT_EQ(heard().size(), 1u) << "43 only when the host's player holds 0x100000";
  me->flags |= CELEB_ENDFLAG;
  CELEB_start(p);
  CELEB_end();
  broadcastsheard = heard();
  ASSERT_EQ(broadcastsheard.size(), 3u);
  EXPECT_EQ(broadcastsheard[1], (Bytes{42, 0, 3, 0, 0}));
  EXPECT_EQ(broadcastsheard[2], (Bytes{43}));
  std::uint8_t out[CELEB_STARTBYTES];
  CELEB_startmessage(out, 1, 10, 0x0102);
  EXPECT_EQ(Bytes(out, out + CELEB_STARTBYTES), (Bytes{42, 1, 10, 0x02, 0x01}));
}

TEST_F(Celeb, AClientPlaysTheHostsCelebration) {
  netfake::pretendgame(NETP_CLIENT, true);
  const NetConnection* host = &netfake::peer()->link;
  // Written byte by byte: type, team 0, slot 3, variant 10 (low byte first).
  const Bytes start{0x2A, 0x00, 0x03, 0x0A, 0x00};
  ASSERT_EQ(CELEB_netstart(host, start), 1);
  EXPECT_TRUE(CELEB_active());
  EXPECT_EQ(CELEB_subject(), p);
  EXPECT_EQ(fake.loaded, (std::vector<std::uint32_t>{64}));
  EXPECT_EQ(INJ_sceneplayer(), p->model) << "the camera follows the scorer";
  ASSERT_NE(PROC_first(), nullptr) << "the client steps the celebration itself";
  PROC_first()->routine(PROC_first());
  EXPECT_TRUE(CELEB_started());
  // A second start ends the first, releasing its bank.
  ASSERT_EQ(CELEB_netstart(host, Bytes{42, 1, 2, 0, 0}), 1);
  EXPECT_EQ(fake.released, (std::vector<std::uint32_t>{64}));
  EXPECT_EQ(CELEB_subject(), P(1, 2));
  ASSERT_EQ(CELEB_netend(host, Bytes{0x2B}), 1);
  EXPECT_FALSE(CELEB_active());
  EXPECT_EQ(PROC_first(), nullptr);
  EXPECT_EQ(fake.released, (std::vector<std::uint32_t>{64, 53}));
  EXPECT_TRUE(netfake::broadcasts().empty()) << "a client sends nothing";
}

TEST_F(Celeb, HostileMessagesChangeNothing) {
  struct Case {
    const char* what;
    bool host;      // received on the host
    bool fromhost;  // sent by the host (else by nobody known)
    Bytes m;
  };
  const Case cases[] = {
      {"a short start", false, true, {42, 0, 3, 0}},
      {"a long start", false, true, {42, 0, 3, 0, 0, 0}},
      {"team 2", false, true, {42, 2, 3, 0, 0}},
      {"slot 11", false, true, {42, 0, 11, 0, 0}},
      {"slot 255", false, true, {42, 1, 255, 0, 0}},
      {"variant 12", false, true, {42, 0, 3, 12, 0}},
      {"variant 256", false, true, {42, 0, 3, 0, 1}},
      {"a start from nobody", false, false, {42, 0, 3, 0, 0}},
      {"a start on the host", true, true, {42, 0, 3, 0, 0}},
      {"a long end", false, true, {43, 0}},
      {"an end from nobody", false, false, {43}},
      {"an end on the host", true, true, {43}},
      {"a start read as an end", false, true, {43, 0, 3, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    netfake::pretendgame(c.host ? NETP_HOST : NETP_CLIENT, true);
    const NetConnection* from = c.fromhost ? &netfake::peer()->link : nullptr;
    if (c.host) from = &NETG_localplayer()->link;  // the host's own copy
    celebvariant = 6;
    if (c.m[0] == 43) CELEB_start(p);
    broadcastsheard.clear();
    const Snapshot before = snapshot();
    diagnostics.clear();
    const int taken = c.m[0] == 42 ? CELEB_netstart(from, c.m) : CELEB_netend(from, c.m);
    EXPECT_EQ(taken, 0);
    EXPECT_TRUE(said("DROPPED"));
    EXPECT_TRUE(snapshot() == before);
    CELEB_clear();
    CELEB_setlayer(&fakelayer);
    netfake::endgame();
  }
}

}  // namespace
