// In-game injuries: the chances, the end of a play, the period countdown,
// message 70; and the season injury list read from a SINJ body written
// byte by byte from its table.
#include "sim/injury.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/gmem.h"
#include "core/save/bram.h"
#include "frontend/femain.h"
#include "frontend/pak.h"
#include "net/netgame.h"
#include "sim/injurycart.h"
#include "league/depth.h"
#include "match/fieldtext.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/netfake.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Calls = std::vector<std::string>;

class Injury : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    for (int t = 0; t < 2; t++)
      for (int i = 0; i < ROSTER_SLOTS; i++) {
        matchteams[t].ids[static_cast<std::size_t>(i)] = static_cast<PlayerId>(1000 * (t + 1) + i);
        if (i < FIELD_PLAYERS) matchteams[t].seat[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
      }
    p = P(0, 3);
    p->position = 5;
    p->durability = 80;
    p->impact = 0;
    savedmode = FE_gamemode;
    FE_gamemode = FEMODE_EXHIBITION;
  }
  void TearDown() override {
    SYS_scriptrandrange({});
    FE_gamemode = savedmode;
    MATCHTEAM_reset();
    SimTest::TearDown();
  }
  static PlayerId idof(int team, int slot) { return matchteams[team].ids[static_cast<std::size_t>(slot)]; }
  static InjurySlot& slot(int team, int i) { return matchteams[team].injuries[static_cast<std::size_t>(i)]; }
  // One contact chance with the draws given (range, class, kind).
  int chance(FieldPlayer* q, std::vector<std::uint32_t> draws) {
    SYS_scriptrandrange(draws);
    const int r = INJ_contactchance(q);
    EXPECT_EQ(SYS_scriptedleft(), 0u);
    SYS_scriptrandrange({});
    return r;
  }
  FieldPlayer* p = nullptr;
  std::uint16_t savedmode = 0;
};

TEST_F(Injury, AFreshPlayerIsSafeUntilHisImpactPasses52) {
  for (int impact : {0, 30, 52}) {
    p->impact = static_cast<std::int16_t>(impact);
    for (int i = 0; i < 300; i++) ASSERT_EQ(INJ_contactchance(p), -1) << impact;
  }
  EXPECT_EQ(INJ_freeslot(0), 0);
  p->impact = 53;  // range 243: only the draw 242 hurts him
  EXPECT_EQ(chance(p, {241}), -1);
  EXPECT_EQ(chance(p, {242, 60, 0}), 1);
  EXPECT_EQ(slot(0, 0), (InjurySlot{idof(0, 3), 0, INJ_FRESH}));
  EXPECT_EQ(injurypending, 1);
  EXPECT_EQ(INJ_isinjured(p), 1);
  EXPECT_EQ(INJ_canplay(0, 3), 0);
  EXPECT_EQ(INJ_canplay(0, 4), 1);
  // One injury per play: a second knock-down, even of another man, draws
  // nothing.
  FieldPlayer* q = P(0, 4);
  q->impact = 80;
  q->durability = 0;
  EXPECT_EQ(chance(q, {}), -1);
  EXPECT_EQ(INJ_freeslot(0), 1);
}

TEST_F(Injury, KickersPuntersAndTheUnbreakableAreNeverHurt) {
  p->impact = 80;
  p->durability = 0;
  for (int pos : {21, 22, 21 | 0x80}) {
    p->position = static_cast<std::uint8_t>(pos);
    EXPECT_EQ(chance(p, {}), 0) << pos;
  }
  p->position = 5;
  p->durability = 255;
  EXPECT_EQ(chance(p, {}), -1);
  EXPECT_EQ(INJ_freeslot(0), 0);
}

TEST_F(Injury, TheClassDrawOverEveryValue) {
  p->impact = 80;
  p->durability = 0;
  auto expected = [](int r, bool two) {
    const int top = two ? 2 : 6;
    int c = top;
    const int bounds6[6] = {57, 22, 12, 5, 1, 0};  // smallest r of classes 0..5
    const int bounds2[2] = {35, 0};
    for (c = 0; c < top; c++)
      if (r >= (two ? bounds2[c] : bounds6[c])) return c;
    return c;
  };
  for (int mode : {int(FEMODE_EXHIBITION), int(FEMODE_TOURNAMENT), int(FEMODE_FANTASY)}) {
    FE_gamemode = static_cast<std::uint16_t>(mode);
    const bool two = mode != FEMODE_EXHIBITION;
    for (int r = 0; r < (two ? 78 : 99); r++) {
      INJ_reset();
      // The highest kind the class can draw.
      const int want = expected(r, two);
      const InjuryClass& k = injuryclasses[want];
      ASSERT_EQ(chance(p, {279, static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(k.lastkind - k.firstkind - 1)}), 1);
      const int kind = slot(0, 0).kind;
      EXPECT_EQ(INJ_kindclass(kind), want) << "r " << r << " mode " << mode;
      EXPECT_EQ(kind, k.lastkind - 1);
      EXPECT_TRUE(kind != 15 && kind != 29 && kind != 45 && kind != 60 && kind < INJ_KINDS);
      if (two) {
        EXPECT_LE(want, 1);
      }
    }
  }
  // The weights themselves: 43, 35, 10, 7, 4, 1 out of 99 (and 100).
  EXPECT_EQ(expected(56, false), 1);
  EXPECT_EQ(expected(98, false), 0);
}

TEST_F(Injury, AFifthInjuryAndInjuriesOffRecordNothing) {
  for (int i = 0; i < 4; i++) slot(0, i) = InjurySlot{idof(0, 20 + i), 1, 0x21};
  p->impact = 80;
  p->durability = 0;
  EXPECT_EQ(chance(p, {279, 60, 0}), -1);
  EXPECT_EQ(injurypending, 0);
  EXPECT_EQ(INJ_isinjured(p), 0);
  INJ_reset();
  INJ_disable();
  EXPECT_EQ(chance(p, {279, 60, 0}), -1) << "the draws are made all the same";
  EXPECT_EQ(INJ_freeslot(0), 0);
  EXPECT_EQ(INJ_recordslot(1, 2, 5), -1);
}

TEST_F(Injury, DurationsAndQueries) {
  InjurySlot s{idof(1, 7), 47, INJ_FRESH};
  SYS_scriptrandrange({1});
  INJ_setduration(&s);
  EXPECT_EQ(s.state, 0x45);
  s.kind = 5;
  INJ_setduration(&s);
  EXPECT_EQ(s.state, 0x21) << "one code: nothing drawn";
  EXPECT_EQ(INJ_kindclass(15), 0);
  EXPECT_EQ(INJ_kindclass(80), 5);
  EXPECT_EQ(INJ_kindclass(81), 6);
  slot(1, 2) = InjurySlot{idof(1, 7), 65, 0x48};
  slot(1, 3) = InjurySlot{idof(1, 8), 2, INJ_HEALED};
  EXPECT_EQ(INJ_collect(1, 0, 0), 7);  // KNEE
  EXPECT_EQ(INJ_collect(1, 0, 1), 65);
  EXPECT_STREQ(INJ_kindname(INJ_collect(1, 0, 2)), "KNEE CARTILAGE TEAR");
  EXPECT_EQ(INJ_collect(1, 0, 3), idof(1, 7));
  EXPECT_EQ(INJ_collect(1, 0, 4), 0x48);
  EXPECT_EQ(INJ_collect(1, 0, 5), 4);
  EXPECT_EQ(INJ_collect(1, 0, 6), INJ_NONE);
  EXPECT_EQ(INJ_collect(1, 1, 1), INJ_NONE) << "a healed slot is not listed";
  EXPECT_EQ(INJ_canplay(1, 8), 1);
  EXPECT_EQ(INJ_injuredcount(1), 1);
}

// ---- The end of a play ----------------------------------------------------------
class InjuryEndPlay : public Injury {
 protected:
  // An injury of kind `kind` to player (0, 3), recorded as the contact
  // chance leaves it.
  void hurt(int kind) {
    p->impact = 80;
    p->durability = 0;
    ASSERT_EQ(INJ_recordslot(0, 3, kind), 0);
    injurypending = 1;
    FLOWSEAM_takecalls();
  }
  void SetUp() override {
    Injury::SetUp();
    FTXT_resetqueue();
  }
  void TearDown() override {
    FTXT_resetqueue();
    FLOW_resetcart();
    Injury::TearDown();
  }
  // The report, the timeout and the substitution queued for the field
  // text, as "injury team roster roster wait", "timeout team left 0 wait"
  // and "sub team in out wait"; the queue is emptied.
  static Calls textcalls() {
    Calls out;
    for (int i = 0; i < FTXT_queuecount(); i++) {
      const FieldTextMessage* m = FTXT_queuedmessage(i);
      const char* what = m->routine == FieldRoutine::InjuryLine         ? "injury"
                         : m->routine == FieldRoutine::SubstitutionLine ? "sub"
                         : m->routine == FieldRoutine::TimeoutLine      ? "timeout"
                                                                        : nullptr;
      if (what)
        out.push_back(std::string(what) + " " + std::to_string(m->a) + " " + std::to_string(m->b) + " " +
                      std::to_string(m->c) + " " + std::to_string(m->done));
    }
    FTXT_resetqueue();
    return out;
  }
  // The sentence of the substitution: the roster slot that came in for
  // roster slot 3.
  static std::string sub(int wait) { return "sub 0 " + std::to_string(ROSTER_lastsub(0)) + " 3 " + std::to_string(wait); }
};

TEST_F(InjuryEndPlay, LightAndSeriousReportsAndTheWalkOff) {
  hurt(12);
  INJ_endplay();
  EXPECT_EQ(textcalls(), (Calls{"injury 0 3 3 175", sub(175)}));
  EXPECT_EQ(injuryserious, 0);
  EXPECT_EQ(injurypending, 0);
  EXPECT_EQ(playclockpending, 25);
  EXPECT_EQ(cartstate, 8) << "a light injury calls no cart";
  EXPECT_EQ(injurymarked, 0) << "no cart waits for a light injury's line";
  // A serious one: locally the cart comes, and the report waits for it.
  INJ_reset();
  hurt(40);
  INJ_endplay();
  EXPECT_EQ(textcalls(), (Calls{"injury 0 3 3 0", sub(175)}));
  EXPECT_EQ(injuryserious, 1);
  EXPECT_EQ(cartstate, 0);
  EXPECT_EQ(FLOW_injuredplayer(), p);
  EXPECT_EQ(injurymarked, 0) << "the cart waits until the report has been shown";
  FLOW_resetcart();
  // In a network match there is no cart: the report shows for 175 ticks.
  INJ_reset();
  netfake::pretendgame(NETP_HOST, true);
  hurt(40);
  INJ_endplay();
  EXPECT_EQ(textcalls(), (Calls{"injury 0 3 3 175", sub(175)}));
  EXPECT_EQ(cartstate, 8);
  EXPECT_EQ(FLOW_startinjurycart(1, p), 0);
  netfake::endgame();
}

// The report is a message of the field text's queue: the cart that comes
// for a serious injury stays at the sideline until the report has run, and
// the queue then shows the substitution.
TEST_F(InjuryEndPlay, TheCartWaitsForTheReportToRunFromTheQueue) {
  FLOW_resetcart();
  hurt(40);
  INJ_endplay();
  ASSERT_EQ(cartstate, 0);
  ASSERT_EQ(FTXT_queuecount(), 2);
  for (int i = 0; i < 3; i++) FLOW_carttick(nullptr);
  EXPECT_EQ(cartstate, 1) << "no report shown yet";
  EXPECT_EQ(FTXT_queuedmessage(0)->routine, FieldRoutine::InjuryLine);
  EXPECT_EQ(FTXT_runnextmessage(), 0) << "the report waits for the cart, not for a timer";
  EXPECT_EQ(injurymarked, 1);
  FLOW_carttick(nullptr);
  EXPECT_EQ(cartstate, 2) << "the report is up: the cart drives on";
  FTXT_setcurrent(0);
  EXPECT_EQ(FTXT_queuedmessage(0)->routine, FieldRoutine::SubstitutionLine);
  EXPECT_EQ(FTXT_runnextmessage(), 175);
  EXPECT_FALSE(FTXT_queuepending());
}

TEST_F(InjuryEndPlay, TheInjuryTimeoutInTheLastTwoMinutesOfAHalf) {
  struct Case {
    int period, seconds, timeouts;
    bool clock;
    int timeoutsafter, injurytimeout;
    bool stopped;
  };
  for (const Case& c : {Case{2, 120, 2, true, 1, 1, true}, Case{4, 1, 1, true, 0, 1, true}, Case{4, 60, 0, true, 0, 0, true},
                        Case{1, 60, 2, true, 2, 0, true}, Case{2, 121, 2, true, 2, 0, true}, Case{2, 60, 2, false, 2, 0, false}}) {
    INJ_reset();
    FLOW_reset();
    period = static_cast<std::uint16_t>(c.period);
    clockseconds = static_cast<std::uint16_t>(c.seconds);
    matchteams[0].timeouts = static_cast<std::uint16_t>(c.timeouts);
    playflags = c.clock ? PF_GAMECLOCK : 0;
    hurt(3);
    INJ_endplay();
    EXPECT_EQ(matchteams[0].timeouts, c.timeoutsafter) << c.period << " " << c.seconds;
    EXPECT_EQ(injurytimeout, c.injurytimeout) << c.period << " " << c.seconds;
    EXPECT_EQ((playflags & PF_GAMECLOCK) == 0, c.stopped || !c.clock);
    if (c.clock) {
      // Without a timeout the clock stops at level 2 and stays stopped.
      const bool nott = c.timeouts == 0 && (c.period == 2 || c.period == 4) && c.seconds <= 120;
      EXPECT_EQ(stoplevel, nott ? 2 : 3);
    }
    // The substitution follows the injury timeout's line.
    Calls want{"injury 0 3 3 175"};
    if (c.injurytimeout) want.push_back("timeout 0 " + std::to_string(c.timeoutsafter) + " 0 175");
    want.push_back(sub(175));
    EXPECT_EQ(textcalls(), want) << c.period << " " << c.seconds;
  }
}

TEST_F(InjuryEndPlay, FreshSlotsAreConfirmedByTwoDraws) {
  slot(0, 0) = InjurySlot{idof(0, 1), 0, INJ_FRESH};
  slot(1, 0) = InjurySlot{idof(1, 1), 45, INJ_FRESH};
  // Team 0's slot: the first draw passes (0 < 45); the second is the
  // generator's own.
  const std::uint32_t seed = randseed;
  const bool second = (SYS_random() & 0xC0) == 0;
  randseed = seed;
  SYS_scriptrandrange({45, 45});
  INJ_endplay();
  EXPECT_EQ(slot(0, 0).state, second ? 0x21 : INJ_FRESH);
  EXPECT_EQ(slot(1, 0).state, INJ_FRESH) << "kind 45 never passes the first draw";
  // Many plays confirm a light one at last.
  for (int i = 0; i < 200 && slot(0, 0).state == INJ_FRESH; i++) INJ_endplay();
  EXPECT_EQ(slot(0, 0).state, 0x21);
}

TEST_F(Injury, PeriodEndsCountDown) {
  slot(0, 0) = InjurySlot{idof(0, 1), 2, 0x21};
  slot(0, 1) = InjurySlot{idof(0, 2), 20, 0x22};
  slot(0, 2) = InjurySlot{idof(0, 3), 35, 0x41};
  slot(1, 0) = InjurySlot{idof(1, 1), 79, INJ_FRESH};
  slot(1, 1) = InjurySlot{idof(1, 2), 10, INJ_FRESH};
  SYS_scriptrandrange({0, 0});  // 46 > 79 fails; 46 > 10 passes
  INJ_periodupdate();
  EXPECT_EQ(slot(0, 0).player, PID_EMPTY);
  EXPECT_EQ(slot(0, 1).state, 0x21);
  EXPECT_EQ(slot(0, 2).state, 0x41) << "weeks do not count down in a match";
  EXPECT_EQ(slot(1, 0).state, INJ_FRESH);
  EXPECT_EQ(slot(1, 1).state, 0x21);
  INJ_periodupdate();
  EXPECT_EQ(slot(0, 1).player, PID_EMPTY);
}

// ---- Message 70 -------------------------------------------------------------------
TEST_F(Injury, Message70RoundTripsAndTheHostSendsItWithTheDuration) {
  const Bytes bytes{70, 1, 2, 0x34, 0x12, 47, 0x45};
  injuryteam = 1;
  injuryslotindex = 2;
  slot(1, 2) = InjurySlot{0x1234, 47, 0x45};
  EXPECT_EQ(INJ_slotmessage(), bytes);
  INJ_reset();
  netfake::pretendgame(NETP_CLIENT);
  ASSERT_EQ(INJ_netreceiveslot(bytes), 1);
  EXPECT_EQ(slot(1, 2), (InjurySlot{0x1234, 47, 0x45}));
  EXPECT_EQ(injuryteam, 1);
  EXPECT_EQ(injuryslotindex, 2);
  netfake::endgame();
  // The host records an injury with its duration and broadcasts it.
  INJ_reset();
  netfake::pretendgame(NETP_HOST, true);
  netfake::takesends();
  p->impact = 80;
  p->durability = 0;
  EXPECT_EQ(chance(p, {279, 60, 2, /*no code draw for class 0*/}), 1);
  EXPECT_EQ(slot(0, 0).state, 0x21);
  bool sent = false;
  for (const netfake::Sent& s : netfake::takesends())
    if (!s.bytes.empty() && s.bytes[0] == 70) {
      EXPECT_EQ(s.bytes, (Bytes{70, 0, 0, static_cast<std::uint8_t>(idof(0, 3)), static_cast<std::uint8_t>(idof(0, 3) >> 8), 2, 0x21}));
      sent = true;
    }
  EXPECT_TRUE(sent);
  EXPECT_EQ(INJ_netreceiveslot(Bytes{70, 0, 0, 1, 0, 2, 0x21}), 0) << "the host drops it";
  netfake::endgame();
}

TEST_F(Injury, HostileMessages70ChangeNothing) {
  netfake::pretendgame(NETP_CLIENT);
  const Bytes hostile[] = {
      {},
      {70},
      {70, 0, 0, 1, 0, 2},
      {70, 0, 0, 1, 0, 2, 0x21, 0},
      {71, 0, 0, 1, 0, 2, 0x21},
      {70, 2, 0, 1, 0, 2, 0x21},
      {70, 0, 4, 1, 0, 2, 0x21},
      {70, 0, 0, 1, 0, 80, 0x21},
      {70, 0, 0, 1, 0, 255, 0x21},
      {70, 0, 0, 1, 0, 2, 0x20},
      {70, 0, 0, 1, 0, 2, 0x40},
      {70, 0, 0, 1, 0, 2, 0x61},
      {70, 0, 0, 1, 0, 2, 0x81},
      {70, 0, 0, 1, 0, 2, 0xE1},
      {70, 0, 0, 1, 0, 2, 0x00},
  };
  for (const Bytes& m : hostile) {
    diagnostics.clear();
    EXPECT_EQ(INJ_netreceiveslot(m), 0) << m.size();
    EXPECT_TRUE(said("message 70"));
    for (int t = 0; t < 2; t++)
      for (int i = 0; i < 4; i++) EXPECT_EQ(slot(t, i).player, PID_EMPTY);
    EXPECT_EQ(injuryteam, 0);
  }
  for (std::uint8_t state : {0xE0, 0x21, 0x3F, 0x41, 0x5F, 0x60, 0x80})
    EXPECT_EQ(INJ_netreceiveslot(Bytes{70, 1, 3, 9, 0, 79, state}), 1) << int(state);
  netfake::endgame();
}

// ---- The season list --------------------------------------------------------------
// A SINJ body from its table: u16 count at 0, entry i at 2 + 4i {u16
// player, u8 kind, u8 state}, two spare bytes at 482.
Bytes sinj(std::uint16_t count, std::initializer_list<InjurySlot> entries, std::uint8_t filler = 0) {
  Bytes b(SINJ_BYTES, filler);
  b[0] = static_cast<std::uint8_t>(count & 0xFF);
  b[1] = static_cast<std::uint8_t>(count >> 8);
  std::size_t at = 2;
  for (const InjurySlot& e : entries) {
    b[at] = static_cast<std::uint8_t>(e.player & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(e.player >> 8);
    b[at + 2] = e.kind;
    b[at + 3] = e.state;
    at += 4;
  }
  return b;
}

class SeasonInjuries : public Injury {
 protected:
  void SetUp() override {
    Injury::SetUp();
    savedslot = storeslots[STORE_SEASON];
    BRAM_init(fronttest::kSignature);
    const int s = BRAM_create(&storelayout_season);
    ASSERT_GE(s, 0);
    storeslots[STORE_SEASON] = static_cast<std::uint16_t>(s);
  }
  void TearDown() override {
    INJ_reset();
    BRAM_close(storeslots[STORE_SEASON]);
    storeslots[STORE_SEASON] = savedslot;
    Injury::TearDown();
  }
  static void store(const Bytes& body) { ASSERT_EQ(BRAM_writechunk("SINJ", body.data(), storeslots[STORE_SEASON]), BRAM_FOUND); }
  static Bytes stored() {
    Bytes b(SINJ_BYTES);
    BRAM_readchunk("SINJ", b.data(), storeslots[STORE_SEASON]);
    return b;
  }
  static Bytes list() {
    const std::span<const std::uint8_t> s = INJ_seasonbytes();
    return Bytes(s.begin(), s.end());
  }
  std::uint16_t savedslot = STORE_NONE;
};

TEST_F(SeasonInjuries, LoadsAndSavesTheSameBytes) {
  const Bytes body = sinj(3, {{idof(0, 5), 47, 0x45}, {idof(1, 9), 75, 0x60}, {4321, 31, 0x41}}, 0xA5);
  store(body);
  ASSERT_EQ(INJ_loadseasonlist(), 1);
  EXPECT_EQ(INJ_seasonlistloaded(), 1);
  EXPECT_EQ(INJ_seasoncount(), 3);
  EXPECT_EQ(INJ_seasonentry(1), (InjurySlot{idof(1, 9), 75, 0x60}));
  EXPECT_EQ(INJ_getinfo(idof(0, 5), 0), 1);  // ARM
  EXPECT_EQ(INJ_getinfo(idof(0, 5), 5), 3);
  EXPECT_EQ(INJ_getinfo(99, 4), INJ_NONE);
  EXPECT_EQ(INJ_collect(1, 0, 1), 75) << "collected from the list while it is loaded";
  EXPECT_EQ(INJ_collect(1, 1, 1), INJ_NONE);
  INJ_saveseasonlist();
  EXPECT_EQ(INJ_seasonlistloaded(), 0);
  EXPECT_EQ(stored(), body) << "the bytes behind the last entry and the spare bytes too";
}

TEST_F(SeasonInjuries, MatchStartFillAndRecordAfterTheMatch) {
  store(sinj(7, {{idof(0, 5), 47, 0x45}, {idof(1, 9), 75, 0x60}, {4321, 31, 0x41}, {idof(0, 6), 31, 0x41},
                 {idof(0, 7), 31, 0x41}, {idof(0, 10), 33, 0x41}, {idof(0, 8), 31, 0x42}}));
  slot(1, 3) = InjurySlot{1, 1, 0x21};
  ASSERT_EQ(INJ_loadseasonlist(), 1);
  // A fifth entry of a team is skipped: (0, 8) is left out.
  slot(0, 0) = InjurySlot{idof(0, 30), 1, 0x21};
  INJ_loadteaminjuries();
  EXPECT_EQ(slot(0, 0), (InjurySlot{idof(0, 5), 47, 0x45}));
  EXPECT_EQ(slot(0, 3), (InjurySlot{idof(0, 10), 33, 0x41}));
  EXPECT_EQ(slot(1, 0), (InjurySlot{idof(1, 9), 75, 0x60}));
  EXPECT_EQ(slot(1, 3).player, PID_EMPTY) << "the old slots are freed first";
  // The match: (0, 8) gets hurt again (his skipped entry is the one the
  // merge finds), (0, 5) heals, (1, 2) has a period injury.
  slot(1, 1) = InjurySlot{idof(1, 2), 3, 0x22};
  slot(0, 0).state = INJ_HEALED;
  slot(1, 2) = InjurySlot{idof(0, 8), 60, 0x46};
  INJ_recordgameinjuries();
  EXPECT_EQ(slot(1, 1).player, PID_EMPTY) << "a period injury ends with the match";
  EXPECT_EQ(INJ_seasoncount(), 6);
  EXPECT_EQ(INJ_seasonentry(0), (InjurySlot{idof(1, 9), 75, 0x60})) << "the healed entry was removed";
  EXPECT_EQ(INJ_seasonentry(5), (InjurySlot{idof(0, 8), 60, 0x46}));
  // A player listed twice: the query reports the later entry, the merge
  // updates the earlier.
  ASSERT_EQ(INJ_appendslot(InjurySlot{idof(0, 8), 33, 0x43}), 1);
  EXPECT_EQ(INJ_getinfo(idof(0, 8), 1), 33);
  INJ_mergeslot(InjurySlot{idof(0, 8), 61, 0x47});
  EXPECT_EQ(INJ_seasonentry(5), (InjurySlot{idof(0, 8), 61, 0x47}));
  EXPECT_EQ(INJ_seasonentry(6), (InjurySlot{idof(0, 8), 33, 0x43}));
  EXPECT_EQ(INJ_getinfo(idof(0, 8), 1), 33);
}

TEST_F(SeasonInjuries, RemovingTheLastEntryLeavesItsBytes) {
  ASSERT_EQ(INJ_loadseasonbody(std::span<const std::uint8_t, SINJ_BYTES>(sinj(2, {{1, 31, 0x41}, {2, 75, 0x60}}).data(), SINJ_BYTES)), 1);
  INJ_removeentry(1);
  const Bytes b = list();
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ((Bytes{b[6], b[7], b[8], b[9]}), (Bytes{2, 0, 75, 0x60}));
  INJ_removeentry(5);  // out of range: nothing
  EXPECT_EQ(INJ_seasoncount(), 1);
}

TEST_F(SeasonInjuries, AWeekHealsTheTeamsThatPlay) {
  // Teams 3 and 4 play this week; the stand-in loader gives their blocks
  // no players, so the test fills the slots as the match-start fill would,
  // through the list, by putting the players into the teams' rosters.
  store(sinj(3, {{idof(0, 5), 31, 0x41}, {idof(0, 6), 50, 0x44}, {idof(1, 7), 75, 0x60}}));
  ASSERT_EQ(INJ_loadseasonlist(), 1);
  for (int s = 0; s < 15; s++) *SEAS_game(seasonrec.week, s) = ScheduleGame{};
  // Week healing applied directly to loaded slots (the step after the load).
  INJ_loadteaminjuries();
  for (int t = 0; t < 2; t++)
    for (InjurySlot& s : matchteams[t].injuries)
      if (s.player != PID_EMPTY && s.state >= 0x41 && s.state <= 0x5F)
        s.state = (s.state & 0x1F) == 1 ? INJ_HEALED : static_cast<std::uint8_t>(0x40 | ((s.state & 0x1F) - 1));
  INJ_finishgame();
  for (int t = 0; t < 2; t++)
    for (const InjurySlot& s : matchteams[t].injuries)
      if (s.player != PID_EMPTY) INJ_mergeslot(s);
  EXPECT_EQ(INJ_seasoncount(), 2) << "0x41 healed and was dropped in the same step";
  EXPECT_EQ(INJ_seasonentry(0), (InjurySlot{idof(0, 6), 50, 0x43}));
  EXPECT_EQ(INJ_seasonentry(1), (InjurySlot{idof(1, 7), 75, 0x60})) << "a season injury never heals";
  // With no game this week, nobody heals.
  const Bytes before = list();
  INJ_advanceweek();
  EXPECT_EQ(list(), before);
}

TEST_F(SeasonInjuries, ADamagedListIsMendedOrEmpty) {
  // A wrong byte sum: the store reads zeros.
  store(sinj(2, {{1, 31, 0x41}, {2, 75, 0x60}}));
  std::uint8_t* chunk = static_cast<std::uint8_t*>(BRAM_findchunk("SINJ", storeslots[STORE_SEASON]));
  ASSERT_NE(chunk, nullptr);
  chunk[BRAM_HEADER + 2] ^= 0xFF;
  ASSERT_EQ(INJ_loadseasonlist(), 1);
  EXPECT_EQ(INJ_seasoncount(), 0);
  // A count of 121 with a matching sum is cut to 120.
  Bytes big = sinj(121, {});
  for (int i = 0; i < SINJ_ENTRIES; i++) {
    big[2 + 4 * i] = static_cast<std::uint8_t>(i + 1);
    big[4 + 4 * i] = 31;
    big[5 + 4 * i] = 0x41;
  }
  store(big);
  diagnostics.clear();
  ASSERT_EQ(INJ_loadseasonlist(), 1);
  EXPECT_EQ(INJ_seasoncount(), 120);
  EXPECT_TRUE(said("cut to 120"));
  // A full list refuses one more and writes nothing past its bytes.
  diagnostics.clear();
  EXPECT_EQ(INJ_appendslot(InjurySlot{999, 31, 0x41}), 0);
  EXPECT_TRUE(said("full"));
  EXPECT_EQ(INJ_seasoncount(), 120);
  EXPECT_EQ(INJ_getinfo(999, 1), INJ_NONE);
  // Entries of an unknown kind or a state a list never keeps are dropped.
  diagnostics.clear();
  store(sinj(5, {{1, 80, 0x41}, {2, 31, 0x41}, {3, 31, 0x80}, {4, 31, 0x21}, {5, 75, 0x60}}));
  ASSERT_EQ(INJ_loadseasonlist(), 1);
  EXPECT_EQ(INJ_seasoncount(), 2);
  EXPECT_EQ(INJ_seasonentry(0).player, 2);
  EXPECT_EQ(INJ_seasonentry(1).player, 5);
  EXPECT_TRUE(said("dropped"));
  // Clearing gives an empty list.
  INJ_clearseasonlist();
  EXPECT_EQ(list(), Bytes(SINJ_BYTES, 0));
}

TEST_F(SeasonInjuries, AFailedAllocationLeavesTheListUnloaded) {
  store(sinj(1, {{1, 31, 0x41}}));
  // Heap 0 filled up to its last small block.
  std::vector<void*> taken;
  for (std::size_t size : {std::size_t{1} << 20, std::size_t{1} << 14, std::size_t{1} << 9, std::size_t{64}, std::size_t{16}})
    for (void* b; (b = GMEM_alloc(0, size)) && b != GMEM_FAILED;) taken.push_back(b);
  diagnostics.clear();
  const int loaded = INJ_loadseasonlist();
  for (void* b : taken) GMEM_free(0, b);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(INJ_seasonlistloaded(), 0);
  EXPECT_TRUE(said("no memory"));
  EXPECT_EQ(INJ_appendslot(InjurySlot{1, 31, 0x41}), 0);
}

}  // namespace
