// The per-play tally: small play logs to the credits they make.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "league/matchteam.h"
#include "league/statdrive.h"
#include "league/statstore.h"
#include "league/stattally.h"
#include "match/playbyplay.h"
#include "sim/playlog.h"
#include "tests/sim/sim_fixture.h"

namespace {

// One line of a made-up play log. y is the position along the field in units of 16 to a yard, and
// the defaults let a case leave out what its event does not need.
struct Ev {
  std::uint8_t kind;
  int y;
  int player = -1;  // team x 256 + field slot
  int x = 0;
  std::uint8_t sub = 0;
};
// An expected credit: team, field slot, statistic, value.
using Credit = std::tuple<int, int, int, int>;
// An expected team counter: team, id, value.
using Counter = std::tuple<int, int, int>;

// Added to a field slot to name a player of team 1: T1 + 3 is 259, that team's slot 3.
constexpr int T1 = 256;

// Base for the tally tests: log() writes a play, STAT_tallyplay turns it into queued credits, and
// credits() reads the queue before anything is applied.
class Tally : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    for (int t = 0; t < 2; t++) {
      for (int s = 0; s < FIELD_PLAYERS; s++) {
        // Field slot and roster slot are made equal, so the expected numbers hold both for queued
        // credits and for applied statistics.
        matchteams[t].seat[static_cast<std::size_t>(s)] = static_cast<std::uint16_t>(s);
        matchteams[t].records[static_cast<std::size_t>(s)].position = static_cast<std::uint8_t>(t == 0 ? s : 10 + s);
        P(t, s)->formpos = static_cast<std::uint8_t>(t == 0 ? s : 10 + s);
        // Nobody is engaged at the start. The charge for a sack depends on these links, so a stale
        // one would blame the wrong blocker.
        P(t, s)->blockedby = P(t, s)->blocking = nullptr;
      }
    }
    down = 1;
    offenseteam = 0;
    defenseteam = 1;
  }
  void TearDown() override {
    MATCHTEAM_reset();
    SimTest::TearDown();
  }
  static void log(const std::vector<Ev>& events) {
    EVT_clear();
    for (const Ev& e : events) {
      // Cleared for each event so that a field the event does not set cannot keep the previous
      // one's value.
      curlogevent = PlayLogEvent{};
      curlogevent.kind = e.kind;
      curlogevent.sub = e.sub;
      curlogevent.x = static_cast<std::int16_t>(e.x);
      curlogevent.y = static_cast<std::int16_t>(e.y);
      curlogevent.player = static_cast<std::int16_t>(e.player);
      EVT_post();
    }
  }
  // Lists team 0's credits before team 1's, in the order queued, and leaves the queue as it is.
  static std::vector<Credit> credits() {
    std::vector<Credit> out;
    for (int t = 0; t < 2; t++)
      for (int i = 0; i < matchteams[t].pendingcount; i++) {
        const GameStatEntry& e = matchteams[t].pending[static_cast<std::size_t>(i)];
        out.emplace_back(t, e.fieldslot, e.statistic, e.value);
      }
    return out;
  }
};

TEST_F(Tally, LogsToCredits) {
  struct Case {
    std::string name;
    int down;
    std::uint32_t flags;
    std::vector<Ev> events;
    int finalspot;
    std::vector<Credit> credits;     // exactly these, in any order
    std::vector<Counter> counters;   // these running counters
    int driveresult;
  };
  // Distances run from the snap, 16 units to a yard: the touchdown pass gains 800 / 16 = 50, of
  // which (800 - 320) / 16 = 30 come after the catch. Once the ends have changed the sign is
  // turned, so the punt from -400 dead at -640 went (640 + 400) / 16 = 65 yards.
  const Case cases[] = {
      {"touchdown pass", 1, PF_PASSPLAY,
       {{EVK_SNAP, 0}, {EVK_SNAPTAKEN, 0, 0}, {EVK_PASS, -80, 0}, {EVK_CAUGHT, 320, 5}},
       800,
       {{0, 0, 3, 1}, {0, 0, 4, 1}, {0, 0, 5, 50}, {0, 0, 48, 50}, {0, 0, 6, 1},
        {0, 5, 13, 1}, {0, 5, 14, 50}, {0, 5, 50, 50}, {0, 5, 16, 30}, {0, 5, 15, 1}},
       {{0, 0, 50}, {0, 1, 50}, {0, 10, 50}},
       DRK_PASSTD},
      {"sack, the engaged blocker charged", 2, PF_PASSPLAY,
       {{EVK_SNAP, 0}, {EVK_SNAPTAKEN, 0, 0}, {EVK_TACKLE, -112, T1 + 3}},
       -112,
       {{1, 3, 19, 1}, {1, 3, 20, 1}, {0, 0, 8, 1}, {0, 8, 18, 1}},
       {{0, 0, -7}, {0, 1, -7}, {0, 10, -7}},
       DRK_NONE},
      {"sack, the left guard beaten", 2, PF_PASSPLAY,
       {{EVK_SNAP, 0}, {EVK_SNAPTAKEN, 0, 0}, {EVK_TACKLE, -112, T1 + 4}},
       -112,
       {{1, 4, 19, 1}, {1, 4, 20, 1}, {0, 0, 8, 1}, {0, 6, 18, 1}},
       {{0, 0, -7}},
       DRK_NONE},
      {"fumble mid-run, the defence recovers", 1, PF_RUNPLAY,
       {{EVK_SNAP, 0}, {EVK_SNAPTAKEN, 0, 0}, {EVK_HANDOFF, -16, 4}, {EVK_FUMBLE, 80}, {EVK_RECOVERED, 96, T1 + 2},
        {EVK_TACKLE, 100, 7}},
       100,
       {{0, 4, 9, 1}, {0, 4, 10, 5}, {0, 4, 49, 5}, {0, 4, 12, 1}, {1, 2, 28, 1}, {0, 7, 19, 1}},
       {{0, 2, 5}, {0, 3, 1}},
       DRK_NONE},
      {"punt downed inside the 20", 4, PF_KICKPLAY,
       {{EVK_SNAP, -400}, {EVK_PUNTKICKED, -600, 10}, {EVK_ENDSCHANGED, 0}, {EVK_PUNTDEAD, -640}},
       -640,
       {{0, 10, 35, 1}, {0, 10, 36, 65}, {0, 10, 53, 65}, {0, 10, 37, 1}},
       {},
       DRK_NONE},
      {"punt into the end zone", 4, PF_KICKPLAY,
       {{EVK_SNAP, -400}, {EVK_PUNTKICKED, -600, 10}, {EVK_ENDSCHANGED, 0}, {EVK_PUNTDEAD, -816}},
       -816,
       {{0, 10, 35, 1}, {0, 10, 36, 76}, {0, 10, 53, 76}, {0, 10, 39, 1}},
       {},
       DRK_NONE},
      {"kick-off returned for a touchdown", -1, 0,
       {{EVK_KICKOFFKICKED, -560, 9}, {EVK_ENDSCHANGED, 0}, {EVK_KICKOFFFIELDED, -720, T1 + 4}},
       800,
       {{1, 4, 40, 1}, {1, 4, 41, 95}, {1, 4, 52, 95}, {1, 4, 42, 1}},
       {{1, 10, 95}},
       DRK_KICKRETTD},
      {"blocked field goal returned", 4, PF_KICKPLAY,
       {{EVK_SNAP, 400}, {EVK_PLACEKICK, 288, 9}, {EVK_KICKBLOCKED, 300}, {EVK_RECOVERED, 300, T1 + 6},
        {EVK_ENDSCHANGED, 0}},
       800,
       {{0, 9, 29, 1}, {0, 9, 31, 1}, {1, 6, 28, 1}},
       {},
       DRK_LOOSEBALLTD},
      {"empty log", 1, PF_RUNPLAY, {}, 800, {}, {}, DRK_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the queues and counters of the case before; its credits would otherwise appear in
    // the exact comparison.
    STAT_cleargame();
    STAT_resetdrives();
    // Starts a fresh drive so that the result read at the end was set by this play and not by an
    // earlier scoring case.
    STAT_drivestart();
    down = static_cast<std::int16_t>(c.down);
    playflags = c.flags;
    // The sack's tackler 3 is held by the right guard; tackler 4 stands
    // two yards to the left of the ball, unblocked.
    SimWorld::place(P(1, 3), 0, -112);
    // With an engaged blocker the sack is charged to him, field slot 8. Tackler 4 has none, so his
    // place to the left of the ball decides and the charge goes to slot 6.
    P(1, 3)->blockedby = P(0, 8);
    SimWorld::place(P(1, 4), -32, -112);
    P(1, 4)->blockedby = nullptr;
    log(c.events);
    // Takes the index of the last event, not the count. For the empty log that is -1, which must
    // give no credits and no drive result.
    STAT_tallyplay(EVT_count() - 1, c.finalspot);
    std::vector<Credit> got = credits(), want = c.credits;
    // Both lists are sorted because the order of the credits is no part of the rule; a missing,
    // extra or doubled credit still makes them differ.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    for (auto [team, id, value] : c.counters) EXPECT_EQ(matchteams[team].running[static_cast<std::size_t>(id)], value) << id;
    EXPECT_EQ(STAT_drive().result, c.driveresult);
    if (c.driveresult == DRK_PASSTD) {
      // The scorer is the catcher (the summary's "PASS BY passer TO
      // scorer"), the passer the drive's second player.
      EXPECT_EQ(STAT_drive().player1, STAT_refcode(5));
      EXPECT_EQ(STAT_drive().player2, STAT_refcode(0));
    }
  }
}

// The contact credits a forced fumble's tackler with 27 and 19 at the hit.
// When the runner falls on his own ball, the same hit ends the play with a
// tackle event naming that tackler: it is one tackle, not two.
TEST_F(Tally, AForcedFumblesTackleIsCountedOnce) {
  struct Case {
    std::string name;
    // The tackler named by the closing event decides the case. If he is the one who forced the
    // fumble his tackle is already queued; another player's is a tackle of its own.
    int recoverer, tackler;
    std::vector<std::pair<int, int>> tackles;  // {team x 256 + field slot, tackles}
  };
  const Case cases[] = {
      {"the runner falls on his own fumble", 4, T1 + 5, {{T1 + 5, 1}}},
      {"the defence recovers and is tackled", T1 + 2, 7, {{T1 + 5, 1}, {7, 1}}},
      {"the runner recovers, another defender tackles", 4, T1 + 6, {{T1 + 5, 1}, {T1 + 6, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    STAT_cleargame();
    playflags = PF_RUNPLAY;
    // Stands in for the hit itself, which queues the forced fumble and the tackle during play,
    // before the tally runs. The tally has to look at what is already queued.
    STAT_queueplayerstat(1, 5, 27, 1);
    STAT_queueplayerstat(1, 5, 19, 1);
    log({{EVK_SNAP, 0}, {EVK_SNAPTAKEN, 0, 0}, {EVK_HANDOFF, -16, 4}, {EVK_FUMBLE, 80}, {EVK_RECOVERED, 82, c.recoverer},
         {EVK_TACKLE, 84, c.tackler}});
    STAT_tallyplay(EVT_count() - 1, 84);
    // Adds up values and not entries, so one entry worth 2 would fail just as two entries of 1
    // would.
    for (auto [ref, want] : c.tackles) {
      int got = 0;
      for (auto [team, slot, id, value] : credits())
        if (team * 256 + slot == ref && id == 19) got += value;
      EXPECT_EQ(got, want) << ref;
    }
  }
}

TEST_F(Tally, SackSummaryNamesTheQuarterbackAndTackler) {
  playflags = PF_PASSPLAY;
  down = 3;
  log({{EVK_SNAP, 0}, {EVK_SNAPTAKEN, 0, 0}, {EVK_TACKLE, -48, T1 + 3}});
  STAT_tallyplay(EVT_count() - 1, -48);
  // -48 units are 3 yards lost. A player of team 1 is written as 0x80 plus his field slot, so 0x83
  // is the tackler in slot 3, and 0 is the quarterback.
  EXPECT_EQ(playsummary, (PlaySummary{PSK_PASS, -3, 0, 0x83}));
}

TEST_F(Tally, AppliedTouchdownPassBecomesGameStatistics) {
  statmode = 0;
  playflags = PF_PASSPLAY;
  log({{EVK_SNAP, 0}, {EVK_SNAPTAKEN, 0, 0}, {EVK_PASS, -80, 0}, {EVK_CAUGHT, 320, 5}});
  STAT_tallyplay(EVT_count() - 1, 800);
  // Applying moves the credits to the roster rows, adds the running counters to the team totals
  // and empties the queue. The catcher also gets his played mark, which the tally did not queue.
  STAT_applypending();
  EXPECT_EQ(matchteams[0].stats[0][6], 1);
  EXPECT_EQ(matchteams[0].stats[5][15], 1);
  EXPECT_EQ(matchteams[0].stats[5][0], 1) << "played";
  EXPECT_EQ(matchteams[0].totals[1], 50);
  EXPECT_EQ(matchteams[0].pendingcount, 0);
}

// The tally posts the play's events to the field text: the play event the
// result sentence is made of (yards of runs, passes and returns in field
// units, kick distances in yards; players by their field slots).
TEST_F(Tally, PostsThePlayEventTheResultSentenceReads) {
  const struct {
    const char* name;
    int flags;
    std::vector<Ev> events;
    int finalspot;
    // For the incomplete pass the value is not a distance but RETURN_DOWNED. On a sack the tackler
    // comes first and the passer second, which is why that sentence names ~D before ~A.
    int kind, value, first, second, returnvalue;
    const char* sentence;
  } cases[] = {
      {"run", PF_RUNPLAY, {{EVK_SNAP, 0}, {EVK_SNAPTAKEN, 0, 0}, {EVK_HANDOFF, -16, 4}, {EVK_TACKLE, 84, T1 + 2}},
       84, 1, 84, 4, T1 + 2, RETURN_UNKNOWN, "~F~A RUNS FOR ~C."},
      {"pass", PF_PASSPLAY, {{EVK_SNAP, 0}, {EVK_SNAPTAKEN, 0, 0}, {EVK_PASS, -80, 0}, {EVK_CAUGHT, 160, 5}},
       200, 2, 200, 0, 5, RETURN_UNKNOWN, "~F~A PASSES TO ~D FOR ~C."},
      {"sack", PF_PASSPLAY, {{EVK_SNAP, 0}, {EVK_SNAPTAKEN, 0, 0}, {EVK_TACKLE, -48, T1 + 3}},
       -48, 3, -48, T1 + 3, 0, RETURN_UNKNOWN, "~F~D IS SACKED BY ~A FOR ~C."},
      {"incomplete", PF_PASSPLAY, {{EVK_SNAP, 0}, {EVK_SNAPTAKEN, 0, 0}, {EVK_PASS, -80, 0}, {EVK_INCOMPLETE, 100, 5}},
       0, 9, RETURN_DOWNED, 0, 5, RETURN_UNKNOWN, "PASS BY ~A INTENDED FOR ~D IS INCOMPLETE."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The event is a global that outlives a case, so it is reset to keep one play's players out of
    // the next.
    FTXT_resetplayevent();
    STAT_cleargame();
    playflags = c.flags;
    log(c.events);
    STAT_tallyplay(EVT_count() - 1, c.finalspot);
    // Turns a player pointer into the team x 256 + slot form used in the table, with -1 for no
    // player so that a missing one fails the comparison without being followed.
    const auto ref = [](const FieldPlayer* p) { return p ? PLYR_ref(p) : -1; };
    EXPECT_EQ(playevent.kind, c.kind);
    EXPECT_EQ(playevent.value, c.value);
    EXPECT_EQ(ref(playevent.first), c.first);
    EXPECT_EQ(ref(playevent.second), c.second);
    EXPECT_EQ(playevent.returnvalue, c.returnvalue);
    EXPECT_EQ(FTXT_resultsentence(playevent, PlayContext{}).templ, c.sentence);
  }
  FTXT_resetplayevent();
}

// A returned punt: the fielding names punter and returner with the kick's
// distance in yards; the return's end keeps them and adds the return.
TEST_F(Tally, APuntReturnKeepsThePunterAndNamesTheReturner) {
  FTXT_resetplayevent();
  down = 4;
  // The kick counts from the snap at 0 and not from the punter at -160: 480 / 16 = 30 yards. The
  // log has no change of ends, so the return from 480 to 400 is -80 units.
  log({{EVK_SNAP, 0}, {EVK_PUNTKICKED, -160, 9}, {EVK_PUNTFIELDED, 480, T1 + 6}, {EVK_TACKLE, 400, 2}});
  STAT_tallyplay(EVT_count() - 1, 400);
  EXPECT_EQ(playevent.kind, 13);
  EXPECT_EQ(playevent.value, 30) << "the punt's 30 yards";
  EXPECT_EQ(PLYR_ref(playevent.first), 9);
  EXPECT_EQ(PLYR_ref(playevent.second), T1 + 6);
  EXPECT_EQ(playevent.returnvalue, 400 - 480) << "the return in field units";
  FTXT_resetplayevent();
}

}  // namespace
