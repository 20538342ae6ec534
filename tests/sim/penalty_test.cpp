// Penalties: levels and the flag draw, the checks, the enforced ruling
// over a table of records and rulings, accepting and declining, and
// message 51.
#include "sim/penalty.h"
#include "sim/flow.h"

#include <cstring>
#include <tuple>
#include <vector>

#include "core/seams/flow_seam.h"
#include "league/matchteam.h"
#include "match/fieldtext.h"
#include "match/penmenu.h"
#include "match/playbyplay.h"
#include "net/netgame.h"
#include "sim/ball.h"
#include "sim/playlog.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/netfake.h"
#include "tests/support/cue_heard.h"
#include "tests/support/putbytes.h"
#include "league/matchteam.h"
#include "league/statdrive.h"
#include "league/statstore.h"

namespace {

using Calls = std::vector<std::string>;
// Turns whole field units into 16.16 fixed point, the form the game's spots use. Halves come out
// exactly, which the half-the-distance cases rely on: 119.5 becomes 7831552.
constexpr std::int32_t U(double whole) { return static_cast<std::int32_t>(whole * 65536); }

class Penalty : public SimTest {
 protected:
  // The base fixture runs first so that the values set here win: team 0 has the ball on first down
  // with a full 900 seconds in period 1. Tests that need another situation overwrite these globals
  // afterwards.
  void SetUp() override {
    SimTest::SetUp();
    offenseteam = 0;
    defenseteam = 1;
    down = 1;
    period = 1;
    clockseconds = 900;
  }
  // The presentation's stand-ins: the officials' and the flow's (the
  // speech cues).
  static Calls calls(const std::string& prefix) {
    Calls out;
    // Takes both logs and then filters them, so entries without the prefix are dropped. The
    // officials' calls come before the flow's whatever order they were made in. An empty prefix
    // keeps everything.
    for (const Calls& from : {OFFSEAM_takecalls(), FLOWSEAM_takecalls()})
      for (const std::string& c : from)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
};

TEST_F(Penalty, LevelZeroNeverThrowsAndLevelEightAlwaysDoes) {
  PEN_setlevel(6, 0);
  // A draw of 0 passes the bound at any level where a draw is made, so the refusal can only come
  // from the level. The value must still be in the script afterwards.
  SYS_scriptrandrange({0});
  EXPECT_EQ(PEN_throwflag(6, P(0, 3), U(10), U(10)), 0);
  EXPECT_EQ(SYS_scriptedleft(), 1u) << "no draw for a switched-off kind";
  PEN_setlevel(6, 8);
  // With the script empty, a flag at level 8 has to come from 0 <= 0 and not from a drawn number.
  SYS_scriptrandrange({});
  EXPECT_EQ(PEN_throwflag(6, P(0, 3), U(10), U(12)), 1) << "range and bound are both 0";
  // The record's fields run kind, team, slot, foul spot, second spot, offense. The two spots
  // differ here, so swapping them would show.
  EXPECT_EQ(PEN_current(), (PenaltyRecord{6, 0, 3, U(10), U(12), 0}));
  EXPECT_EQ(PEN_pending(), 1);
  // A thrown flag is pending before it is shown; PEN_announce, or message 51 on a client, is what
  // makes it shown.
  EXPECT_EQ(PEN_flagshown(), 0);
  // Only the first foul of a play counts.
  EXPECT_EQ(PEN_throwflag(6, P(1, 2), U(20), U(20)), 0);
  EXPECT_EQ(PEN_current().team, 0);
  // In practice nothing is pending for the flow.
  FE_gamemode = FEMODE_PRACTICE;
  EXPECT_EQ(PEN_pending(), 0);
}

// The bound is the kind's chance times 8 minus the level: 40 x 5 = 200 at level 3. The comparison
// includes the bound, so 200 throws and 201 does not. At level 8 the factor is 0, which is why
// that level is certain.
TEST_F(Penalty, TheDrawComparesWithTheChanceScaledByTheLevel) {
  // Kind 6 (chance 40) at level 3: r in 0..(5 x 91 - 1); thrown when r <= 200.
  PEN_setlevel(6, 3);
  SYS_scriptrandrange({201});
  EXPECT_EQ(PEN_throwflag(6, P(0, 3), 0, 0), 0);
  SYS_scriptrandrange({200});
  EXPECT_EQ(PEN_throwflag(6, P(0, 3), 0, 0), 1);
}

// Setting kind 2, 1 or 3 also sets its partner 14, 15 or 13. Setting 14 leaves 2 alone, so a
// caller who wants the two to differ must set the partner last.
TEST_F(Penalty, LevelsAreLinkedOneWayAndClamped) {
  PEN_setlevel(2, 5);
  EXPECT_EQ(PEN_getlevel(14), 5);
  PEN_setlevel(14, 2);
  EXPECT_EQ(PEN_getlevel(2), 5);
  EXPECT_EQ(PEN_getlevel(14), 2);
  PEN_setlevel(1, 4);
  PEN_setlevel(3, 6);
  EXPECT_EQ(PEN_getlevel(15), 4);
  EXPECT_EQ(PEN_getlevel(13), 6);
  // Levels are held to 0..8. A diagnostic is due exactly when the value had to be changed, so the
  // limits 0 and 8 themselves must stay silent.
  const struct {
    int given, kept;
  } cases[] = {{-1, 0}, {9, 8}, {127, 8}, {-128, 0}, {8, 8}, {0, 0}};
  for (const auto& c : cases) {
    diagnostics.clear();
    PEN_setlevel(10, c.given);
    EXPECT_EQ(PEN_getlevel(10), c.kept) << c.given;
    EXPECT_EQ(said("clamped"), c.given != c.kept) << c.given;
  }
  // The loop left kind 10 at level 0, so a 7 here shows that the default is kept apart from the
  // current level.
  EXPECT_EQ(PEN_defaultlevel(10), 7);
  EXPECT_STREQ(PEN_name(16), "FAIR CATCH INTERFERENCE");
}

// The margin is measured from the line at 100: 20 units for animation 0 and 10 for animation 5. A
// defender exactly on the margin is onside, so 120 passes and 119.5 is called, and likewise 110
// and 109.
TEST_F(Penalty, OffsideMarginDependsOnTheDefendersAnimation) {
  PEN_setlevel(11, 8);
  scrimmagey = U(100);
  const struct {
    int anim;
    double y;
    bool offside;
  } cases[] = {{0, 120, false}, {0, 119.5, true}, {1, 120, false}, {5, 110, false}, {5, 109, true}, {5, 120, false}};
  for (const auto& c : cases) {
    PEN_reset();
    // The whole defense is parked 200 units beyond the line, so slot 4 alone decides each row.
    for (int s = 0; s < 11; s++) SimWorld::place(P(1, s), 0, 300);
    P(1, 4)->animid = c.anim;
    P(1, 4)->model->y = U(c.y);
    PEN_checkoffside();
    EXPECT_EQ(PEN_pending(), c.offside ? 1 : 0) << c.anim << " " << c.y;
    if (c.offside) {
      // Both spots hold the line of scrimmage, not the place where the defender stood.
      EXPECT_EQ(PEN_current(), (PenaltyRecord{11, 1, 4, U(100), U(100), 0}));
    }
  }
}

// Level 1 would normally need a draw, yet the script is empty and the flag must still fall. The
// level has to read 1 again afterwards, or one false start would change how often later ones are
// called.
TEST_F(Penalty, FalseStartAlwaysFallsAndEndsThePlay) {
  PEN_setlevel(7, 1);
  SimWorld::place(P(0, 5), 10, -20);
  SYS_scriptrandrange({});
  PEN_falsestart(P(0, 5));
  EXPECT_EQ(PEN_pending(), 1);
  EXPECT_EQ(PEN_getlevel(7), 1) << "the level is restored";
  EXPECT_EQ(playover, 210) << "the flow stopped the play";
  EXPECT_EQ(whistle, 40);
  // A pending penalty keeps the first; the play is not stopped again.
  playover = whistle = 0;
  PEN_falsestart(P(0, 6));
  EXPECT_EQ(PEN_current().slot, 5);
  EXPECT_EQ(playover, 0);
  EXPECT_EQ(whistle, 0);
}

// Down -1 stands for a kickoff. Level 8 makes the flag certain wherever the check applies, so the
// missing flag comes from the down and not from chance. On third down the foul goes to slot 0 of
// the offense, at the line.
TEST_F(Penalty, DelayOfGameIsNotCalledOnAKickoff) {
  PEN_setlevel(10, 8);
  down = -1;
  PEN_checkdelay();
  EXPECT_EQ(PEN_pending(), 0);
  EXPECT_EQ(playover, 0);
  down = 3;
  scrimmagey = U(-200);
  PEN_checkdelay();
  EXPECT_EQ(PEN_current(), (PenaltyRecord{10, 0, 0, U(-200), U(-200), 0}));
  EXPECT_EQ(playover, 210) << "the flow stopped the play";
  EXPECT_EQ(whistle, 40);
}

// One row: the flow's values, the declined ruling's end spot, the record,
// and what the enforced ruling must hold.
struct RuleCase {
  const char* what;
  // Down 0 is a try and -1 a kickoff, besides the ordinary 1 to 4.
  int down;
  // All four are positions along the field in whole units, 16 to the yard with the goal lines at
  // 800 and -800. The line to gain is therefore a place, not a distance: 800 with the ball at 640
  // means goal to go.
  double los, togain, endspot, possession;
  // The team with the ball when the ruling is made. It differs from the record's offense, taken at
  // the flag, once possession has changed.
  int offensenow;
  PenaltyRecord rec;
  // What PEN_rule returns: 1 when the other side may choose between the two rulings, 0 when there
  // is nothing to decide.
  int choice;
  std::int16_t points;
  double spoty;
  std::uint16_t flags;
  std::int16_t nextdown;
  std::int16_t yards;
};

TEST_F(Penalty, EnforcedRulingsOverATable) {
  // Half the distance is taken to 799, one unit short of the goal line: from 640 that is (799 -
  // 640) / 2 = 79.5, and from 780 it is 9.5. Near the other goal -720 goes back 39.5 to -759.5.
  // Yards are whole, counted from the line and cut off: 79.5 / 16 gives 4. A spot foul in the end
  // zone goes to 784, which is 800 less one yard, unless the line is already closer than that.
  const RuleCase cases[] = {
      {"defensive 15 yards at the 10: half the distance", 2, 640, 800, 650, 0, 0, {2, 1, 3, U(660), U(640), 0},
       1, 0, 640 + 79.5, 0, 2, 4},
      {"spot foul in the end zone goes to the 1", 2, 700, 720, 700, 0, 0, {4, 1, 3, U(820), U(700), 0},
       1, 0, 784, RF_FIRSTDOWN, 1, 5},
      {"spot foul in the end zone from inside the 2", 2, 780, 800, 780, 0, 0, {4, 1, 3, U(850), U(780), 0},
       1, 0, 789.5, RF_FIRSTDOWN, 1, 0},
      {"spot foul downfield", 1, 0, 160, 0, 0, 0, {4, 1, 3, U(300), U(0), 0},
       1, 0, 300, RF_FIRSTDOWN, 1, 18},
      {"loss of down on fourth down", 4, -100, 0, -180, 0, 0, {9, 0, 0, U(-180), U(-180), 0},
       1, 0, -260, RF_TURNOVER, 4, 10},
      {"offensive holding inside the 5: half the distance back", 2, -720, -600, -700, 0, 0, {6, 0, 5, U(-710), U(-720), 0},
       1, 0, -759.5, 0, 2, 2},
      {"offensive foul behind the own goal is a safety", 2, -780, -620, -790, 0, 0, {6, 0, 5, U(-810), U(-790), 0},
       1, -2, -790, RF_KICKOFF, 3, 0},
      {"defensive holding reaches the line to gain", 3, 100, 160, 90, 0, 0, {6, 1, 2, U(120), U(100), 0},
       1, 0, 260, RF_FIRSTDOWN, 1, 10},
      {"automatic first down, roughing the passer", 3, 0, 160, -60, 0, 0, {0, 1, 2, U(-60), U(0), 0},
       1, 0, 240, RF_FIRSTDOWN, 1, 15},
      {"after a change of possession the offender now has the ball: reversed", 2, 100, 200, 100, 200, 1,
       {6, 1, 3, U(-50), U(100), 0}, 0, 0, -60, RF_CHANGENOW | RF_FIRSTDOWN, 1, 10},
      {"after a change of possession the other team fouled: reversed, a choice", 2, 100, 200, 100, 200, 1,
       {6, 0, 3, U(-50), U(100), 0}, 1, 0, 100 + 160, RF_CHANGENOW, 2, 10},
      {"a try is replayed from the line, no first down", 0, 768, 800, 768, 0, 0, {6, 1, 3, U(770), U(768), 0},
       1, 0, 768 + 15.5, 0, 0, 0},
      {"kickoff out of bounds, line on an even 5-yard mark: kick again", -1, -480, -320, 0, 0, 0,
       {18, 0, 2, U(0), U(0), 0}, 0, 0, -400, 0, -1, 0},
      {"kickoff out of bounds, odd mark: first down only", -1, -400, -240, 100, 0, 0, {18, 0, 2, U(0), U(0), 0},
       0, 0, 100, RF_FIRSTDOWN, 1, 0},
      {"kickoff out of bounds short of the line: first down 30 yards back, a choice", -1, -400, -240, 100, 0, 0,
       {18, 0, 2, U(-760), U(0), 0}, 1, 0, -880, RF_FIRSTDOWN, 1, 0},
      {"a foul on the return: the foul spot, then 15 yards", 1, -200, -40, 300, 0, 0,
       {17, 1, 6, U(250), U(300), 0}, 1, 0, 490, RF_FIRSTDOWN, 1, 15},
  };
  // The fourth-down row shows where yards are counted from: the ball goes from the foul at -180
  // back 80 units to -260, but the penalty is 10 yards, since -260 lies 160 units behind the line
  // at -100. In the two rows with a change of possession the ball moves 160 units from 100, back
  // to -60 when the offender now has it and forward to 260 when the other team fouled.
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    down = static_cast<std::int16_t>(c.down);
    scrimmagey = U(c.los);
    linetogain = U(c.togain);
    lossy = U(c.possession);
    offenseteam = static_cast<std::uint16_t>(c.offensenow);
    defenseteam = static_cast<std::uint16_t>(c.offensenow ^ 1);
    // Kind 17 is ruled as a foul on a return, so the row has to run with a return in progress. It
    // is cleared at the end of each pass so that it cannot colour the next row.
    kickreturn = c.rec.kind == 17 ? 1 : 0;
    ruling = PlayRuling{};
    ruling.spoty = U(c.endspot);
    // The declined ruling simply counts one down on. Expected downs that differ from this, such as
    // the replayed second down, must therefore come from PEN_rule.
    ruling.nextdown = static_cast<std::int16_t>(c.down + 1);
    penalty.yards = 0;
    // PEN_rule reads the situation from the globals and writes its result to enforcedruling. It
    // must leave ruling alone, because that is what stands if the penalty is declined.
    const int choice = PEN_rule(c.rec);
    EXPECT_EQ(choice, c.choice);
    EXPECT_EQ(enforcedruling.points, c.points);
    EXPECT_EQ(enforcedruling.spoty, U(c.spoty));
    // The mask keeps bits 1 to 4, the same flag bits that message 51 accepts.
    EXPECT_EQ(enforcedruling.flags & 0x1E, c.flags);
    EXPECT_EQ(enforcedruling.nextdown, c.nextdown);
    if (c.rec.kind != 18) {
      EXPECT_EQ(penalty.yards, c.yards);
    }
    EXPECT_EQ(ruling.spoty, U(c.endspot)) << "the declined ruling is untouched";
    kickreturn = 0;
  }
}

// Restart code 3 applies under 120 seconds in period 2, under 300 in period 4 and in period 5;
// otherwise it is 2, so exactly 120 still gives 2. Kind 10 gives 3 even early in period 1.
TEST_F(Penalty, TheRuleStopsTheClockWithTheRestartCodeOfTheTimeOfPlay) {
  const struct {
    int period, seconds, kind, code;
  } cases[] = {{2, 119, 6, 3}, {2, 120, 6, 2}, {4, 299, 6, 3}, {5, 10, 6, 3}, {1, 10, 6, 2}, {1, 800, 10, 3}};
  for (const auto& c : cases) {
    period = static_cast<std::uint16_t>(c.period);
    clockseconds = static_cast<std::uint16_t>(c.seconds);
    stoplevel = 0;
    // The clock is set running again for each row, since the ruling before it cleared this bit and
    // a stop could not be seen otherwise.
    playflags |= PF_GAMECLOCK;
    playclockpending = PLAYCLOCK_NONE;
    PEN_rule(PenaltyRecord{static_cast<std::uint16_t>(c.kind), 1, 1, 0, 0, 0});
    EXPECT_EQ(stoplevel, c.code) << c.period << " " << c.seconds;
    EXPECT_EQ(playflags & PF_GAMECLOCK, 0u) << "the game clock stopped";
    EXPECT_EQ(curlogevent.kind, EVK_CLOCKSTOPS);
    EXPECT_EQ(playclockpending, 25);
    EXPECT_EQ(playclockstate, 2);
  }
}

TEST_F(Penalty, ADeadBallFoulIsAcceptedAtOnce) {
  PEN_setlevel(7, 8);
  SimWorld::place(P(0, 5), 0, -20);
  PEN_falsestart(P(0, 5));
  // The line, the line to gain and the down are set after the flag has fallen, and the ruling
  // still starts from -100. PEN_announce therefore works from the situation at the time of
  // announcing, not at the time of the foul.
  scrimmagey = U(-100);
  linetogain = U(60);
  down = 2;
  ruling.spoty = U(-100);
  OFFSEAM_takecalls();
  EXPECT_EQ(PEN_announce(), 1);
  EXPECT_EQ(PEN_flagshown(), 1);
  EXPECT_EQ(PEN_pending(), 0) << "accepted";
  // Five yards at 16 units each: -100 - 80 = -180. The down is replayed.
  EXPECT_EQ(ruling.spoty, U(-180));
  EXPECT_EQ(ruling.nextdown, 2);
  // The penalty sentence is queued first: kind 7, the offending player,
  // enforced, shown for 175 ticks. The flow's texts of the ruled play follow
  // it (the play's sentence, a step, the wait for the situation).
  ASSERT_EQ(FTXT_queuecount(), 4);
  const FieldTextMessage* line = FTXT_queuedmessage(0);
  EXPECT_EQ(line->routine, FieldRoutine::PenaltyLine);
  EXPECT_EQ(std::tuple(line->a, line->b, line->c, line->done), std::tuple(7, 5, 2, 175));
  EXPECT_EQ(FTXT_queuedmessage(1)->routine, FieldRoutine::PlayResult);
  EXPECT_EQ(FTXT_queuedmessage(3)->routine, FieldRoutine::WaitForFlow);
  // The two halves are added because accepting may already have moved the play's running figures
  // into the totals. Index 8 counts penalties and 9 their yards.
  EXPECT_EQ(matchteams[0].running[8] + matchteams[0].totals[8], 1) << "one penalty";
  EXPECT_EQ(matchteams[0].running[9] + matchteams[0].totals[9], 5) << "of five yards";
  EXPECT_EQ(scrimmagey, U(-180)) << "the flow applied the enforced ruling";
  EXPECT_EQ(down, 2);
  // Announced once only.
  EXPECT_EQ(PEN_announce(), 0);
}

TEST_F(Penalty, AFoulWithAChoiceWaitsForTheDecision) {
  PEN_setlevel(6, 8);
  SimWorld::place(P(0, 5), 0, -20);
  scrimmagey = U(-100);
  linetogain = U(60);
  down = 2;
  // The play itself gained 60 units, so the declined ruling at -40 on third down is clearly
  // different from the enforced one.
  ruling.spoty = U(-40);
  ruling.nextdown = 3;
  ASSERT_EQ(PEN_throwflag(6, P(0, 5), U(-90), U(-100)), 1);
  OFFSEAM_takecalls();
  EXPECT_EQ(PEN_announce(), 1);
  EXPECT_EQ(PEN_pending(), 1);
  // The sentence (undecided), then the decision with both rulings as
  // down << 16 | spot in whole units.
  ASSERT_EQ(FTXT_queuecount(), 2);
  EXPECT_EQ(FTXT_queuedmessage(0)->routine, FieldRoutine::PenaltyLine);
  EXPECT_EQ(FTXT_queuedmessage(0)->c, 3);
  const FieldTextMessage* decision = FTXT_queuedmessage(1);
  EXPECT_EQ(decision->routine, FieldRoutine::PenaltyDecision);
  EXPECT_EQ(decision->a, 6);
  EXPECT_EQ(FTXT_rulingdown(decision->b), enforcedruling.nextdown);
  // The shift drops the fraction towards minus infinity, so a half-distance spot such as -759.5
  // would be shown as -760.
  EXPECT_EQ(FTXT_rulingspot(decision->b), enforcedruling.spoty >> 16);
  // The spot shares one word with the down, so a negative spot must not disturb it: -40 fills the
  // low 16 bits as 65496, and reading it back as -40 takes sign extension.
  EXPECT_EQ(FTXT_rulingdown(decision->c), 3);
  EXPECT_EQ(FTXT_rulingspot(decision->c), -40);
  // Declined: the play's ruling stands.
  penaltychange = 1;
  cueheard::CueHeard announcer;
  PEN_decline();
  EXPECT_EQ(ruling.spoty, U(-40));
  EXPECT_EQ(PEN_pending(), 0);
  EXPECT_EQ(penaltychange, 0);
  EXPECT_EQ(announcer.take(), Calls{"play 281"}) << "the announcer tells of the decline";
}

TEST_F(Penalty, AcceptingAVoidPlayClearsItsStatistics) {
  PEN_setlevel(4, 8);
  SimWorld::place(P(1, 5), 0, 100);
  ASSERT_EQ(PEN_throwflag(4, P(1, 5), U(150), U(100)), 1);
  scrimmagey = U(0);
  linetogain = U(160);
  // Ruling directly, without PEN_announce, prepares the enforced ruling but leaves the foul
  // pending, so that statistics can be queued before PEN_accept is called.
  PEN_rule(PEN_current());
  ASSERT_EQ(STAT_drive().team, 0);
  OFFSEAM_takecalls();
  // These figures and the sentence belong to the play that the spot foul voids. They have to be in
  // place before the acceptance, which must throw them away.
  STAT_queueplayerstat(0, 3, 19, 1);
  STAT_addgameteam(0, 0, 12);
  FTXT_playevent(1, 40, P(0, 3), nullptr);
  PEN_accept();
  EXPECT_EQ(ruling.spoty, U(150));
  EXPECT_EQ(playevent.kind, 0) << "the void play's sentence is dropped";
  PlaySummary last;
  ASSERT_TRUE(STAT_driveplayat(STAT_driveplaycount() - 1, &last));
  // The summary packs the player into one byte: the roster slot found through the seat, with the
  // top bit for team 1. Roster slot 7 of team 1 would be 0x87.
  const auto fouler = static_cast<std::uint8_t>(matchteams[1].seat[5] | 0x80);  // his roster slot, team 1
  // The 9 is the spot foul's gain from the line at 0: 150 / 16 cut to whole yards.
  EXPECT_EQ(last, (PlaySummary{PSK_PENALTY, 9, fouler, 4}))
      << "the defense fouled: plus for the drive, the play does not stand; the foul's kind named";
  EXPECT_EQ(matchteams[0].pendingcount, 0) << "the void play's statistics are dropped";
  EXPECT_EQ(matchteams[0].running[0], 0);
}

// Unlike the void play, this one stands and only its return is taken back. The other figures
// queued for the play must still reach the players' statistics.
TEST_F(Penalty, AKickReturnFoulCancelsTheReturnAndMarksThePlay) {
  PEN_setlevel(17, 8);
  SimWorld::place(P(0, 5), 0, 100);
  ASSERT_EQ(PEN_throwflag(17, P(0, 5), U(150), U(100)), 1);
  scrimmagey = U(0);
  linetogain = U(160);
  PEN_rule(PEN_current());
  STAT_queueplayerstat(0, 3, 43, 1);
  STAT_queueplayerstat(0, 3, 44, 22);
  STAT_queuemaximum(0, 3, 51, 22);
  STAT_queueplayerstat(0, 4, 19, 1);
  // The same statistic for the other team, there to show that the cancelling goes by team and not
  // by index alone.
  STAT_queueplayerstat(1, 3, 44, 5);
  playsummary = PlaySummary{PSK_PUNT, 0, 0x82, STAT_NOBODY};
  PEN_accept();
  const auto& returner = matchteams[0].stats[matchteams[0].seat[3]];
  EXPECT_EQ((std::vector<int>{returner[43], returner[44], returner[51]}), (std::vector<int>{0, 0, 0}))
      << "the return and its longest are cancelled";
  EXPECT_EQ(matchteams[0].stats[matchteams[0].seat[4]][19], 1) << "the tackle stands";
  EXPECT_EQ(matchteams[1].stats[matchteams[1].seat[3]][44], 5) << "only the team on offense loses its return";
  ASSERT_EQ(STAT_driveplaycount(), 2);
  PlaySummary pushed[2];
  ASSERT_TRUE(STAT_driveplayat(0, &pushed[0]));
  ASSERT_TRUE(STAT_driveplayat(1, &pushed[1]));
  // The order matters to whoever reads the drive: the play comes first, marked as having an
  // accepted penalty, and the penalty entry follows.
  EXPECT_EQ(pushed[0].kind, PSK_PUNT | PSK_ACCEPTED) << "the play goes into the drive marked before the penalty";
  EXPECT_EQ(pushed[1].kind, PSK_PENALTY);
}

// On a client both decisions must do nothing, as rulings reach it from the host in message 51. The
// two spots differ, 10 and 99, so an acceptance that slipped through would show.
TEST_F(Penalty, AClientNeverDecidesByItself) {
  netfake::pretendgame(NETP_CLIENT);
  penalty.pending = 1;
  ruling.spoty = U(10);
  enforcedruling.spoty = U(99);
  PEN_accept();
  PEN_decline();
  EXPECT_EQ(penalty.pending, 1);
  EXPECT_EQ(ruling.spoty, U(10));
  EXPECT_TRUE(OFFSEAM_takecalls().empty());
  netfake::endgame();
}

TEST_F(Penalty, TheLastSecondsFoulOfTheTrailingDefenseRunsTheClock) {
  // Period 4, 20 seconds left; the defense (team 1) trails, has no
  // timeouts and the clock ran at the flag.
  period = 4;
  clockseconds = 20;
  // The test changes timeouts and scores of the shared team records, so whole copies are kept and
  // put back at the end.
  const MatchTeam kept[2] = {matchteams[0], matchteams[1]};
  matchteams[1].timeouts = 0;
  matchteams[0].score = 10;
  matchteams[1].score = 7;
  PEN_setlevel(6, 8);
  playflags |= PF_GAMECLOCK;
  SimWorld::place(P(1, 5), 0, 100);
  ASSERT_EQ(PEN_throwflag(6, P(1, 5), U(10), U(0)), 1);
  PEN_rule(PEN_current());
  penaltychange = 1;
  SIMSEAM_takecalls();
  // PEN_rule has just stopped the clock. The running bit and a stop level other than 2 are put
  // back so that what follows can be credited to PEN_accept.
  playflags |= PF_GAMECLOCK;
  stoplevel = 3;
  PEN_accept();
  const Calls flow = SIMSEAM_takecalls();
  // The clock is started and then stopped again within the one acceptance. The start shows up in
  // the flow's calls, while the last log event and the cleared bit show the stop.
  EXPECT_NE(std::find(flow.begin(), flow.end(), "FLOW_startgameclock"), flow.end()) << "kind 28 posted";
  EXPECT_EQ(curlogevent.kind, EVK_CLOCKSTOPS) << "then kind 29";
  EXPECT_EQ(stoplevel, 2) << "restart code 2";
  EXPECT_EQ(playflags & PF_GAMECLOCK, 0u);
  EXPECT_EQ(penaltychange, 0);
  matchteams[0] = kept[0];
  matchteams[1] = kept[1];
}

// Message 51 written from its table, byte by byte.
std::vector<std::uint8_t> message51(const PlayRuling& d, const PlayRuling& e, const PenaltyRecord& r, std::int32_t yards) {
  using putbytes::put16;
  using putbytes::put32;
  std::vector<std::uint8_t> b(63, 0);
  b[0] = 51;
  for (const auto& [at, rul] : {std::pair<std::size_t, const PlayRuling*>{1, &d}, {23, &e}}) {
    put16(b, at, static_cast<std::uint16_t>(rul->points));
    put32(b, at + 2, static_cast<std::uint32_t>(rul->spotx));
    put32(b, at + 6, static_cast<std::uint32_t>(rul->spoty));
    // bytes at + 10 .. at + 17: nobody reads them; written 0
    put16(b, at + 18, rul->flags);
    put16(b, at + 20, static_cast<std::uint16_t>(rul->nextdown));
  }
  put16(b, 45, r.kind);
  b[47] = r.team;
  b[48] = r.slot;
  put32(b, 49, static_cast<std::uint32_t>(r.spot));
  put32(b, 53, static_cast<std::uint32_t>(r.spot2));
  put16(b, 57, r.offense);
  // Yards can be negative and travel as two's complement: -10 is sent as 0xFFFFFFF6.
  put32(b, 59, static_cast<std::uint32_t>(yards));
  return b;
}

TEST_F(Penalty, Message51RoundTripsFieldByField) {
  PlayRuling d{0, U(12), U(-300), RF_FIRSTDOWN, 1};
  PlayRuling e{0, 0, U(-380), RF_TURNOVER | RF_CHANGENOW, 4};
  const PenaltyRecord r{9, 1, 10, U(-310), U(-300), 1};
  const std::vector<std::uint8_t> bytes = message51(d, e, r, -10);
  ruling = d;
  enforcedruling = e;
  penalty.record = r;
  penalty.yards = -10;
  EXPECT_EQ(PEN_netmessage(), bytes);
  // The host broadcasts it when announcing.
  ruling = enforcedruling = PlayRuling{};
  penalty = PenaltyState{};
  netfake::pretendgame(NETP_CLIENT);
  ASSERT_EQ(PEN_netreceive(bytes), 1);
  EXPECT_EQ(ruling, d);
  EXPECT_EQ(enforcedruling, e);
  EXPECT_EQ(PEN_current(), r);
  EXPECT_EQ(penalty.yards, -10);
  EXPECT_EQ(PEN_flagshown(), 1);
  netfake::endgame();
  // The host drops it.
  netfake::pretendgame(NETP_HOST);
  // The ruling is the host's own, so the same bytes a client accepts must be refused here.
  EXPECT_EQ(PEN_netreceive(bytes), 0);
  netfake::endgame();
}

TEST_F(Penalty, TheHostBroadcastsMessage51WhenAnnouncing) {
  netfake::pretendgame(NETP_HOST);
  netfake::takesends();
  PEN_setlevel(6, 8);
  SimWorld::place(P(0, 5), 0, -20);
  ASSERT_EQ(PEN_throwflag(6, P(0, 5), U(-90), U(-100)), 1);
  PEN_announce();
  std::vector<netfake::Sent> sent = netfake::takesends();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].mask, 2u);
  // The message is rebuilt after PEN_announce, so what was sent must match the state that the
  // announcement left behind.
  EXPECT_EQ(sent[0].bytes, PEN_netmessage());
  netfake::endgame();
}

TEST_F(Penalty, HostileMessages51ChangeNothing) {
  const PlayRuling good{};
  const PenaltyRecord rec{6, 0, 3, U(10), U(10), 0};
  const std::vector<std::uint8_t> base = message51(good, good, rec, 5);
  struct Bad {
    const char* what;
    std::size_t at;
    std::vector<std::uint8_t> bytes;
  };
  // Offsets follow the layout in message51, and each row spoils one field. Downs run from -1 to 4,
  // and flag bits 0 and 5 lie just outside the permitted 1 to 4. Spots are fixed point, low byte
  // first: 0x03C10000 is 961, one unit past the end line at 960, and 0x01910000 is 401 across the
  // field.
  const Bad bads[] = {
      {"kind 19", 45, {19, 0}},
      {"team 2", 47, {2}},
      {"slot 11", 48, {11}},
      {"down 5", 21, {5, 0}},
      {"down -2", 43, {0xFE, 0xFF}},
      {"result type 4", 1, {4, 0}},
      {"result type -1", 23, {0xFF, 0xFF}},
      {"flag bit 0", 19, {1, 0}},
      {"flag bit 5", 41, {0x20, 0}},
      {"offense word 2", 57, {2, 0}},
      {"foul spot past the end line", 49, {0, 0, 0xC1, 0x03}},
      {"second spot far away", 53, {0, 0, 0, 0x80}},
      {"start spot past the end line", 7, {0, 0, 0x00, 0x04}},
      {"spot x beyond the sideline", 3, {0, 0, 0x91, 0x01}},
      {"type byte", 0, {46}},
  };
  netfake::pretendgame(NETP_CLIENT);
  // The unspoiled message must be taken first; otherwise the refusals below could be due to
  // something the rows have in common.
  ASSERT_EQ(PEN_netreceive(base), 1);
  const PenaltyState kept = penalty;
  for (const Bad& b : bads) {
    std::vector<std::uint8_t> m = base;
    std::copy(b.bytes.begin(), b.bytes.end(), m.begin() + static_cast<std::ptrdiff_t>(b.at));
    m[45] = b.at == 45 ? m[45] : 7;  // a different kind, so a taken message would show
    diagnostics.clear();
    EXPECT_EQ(PEN_netreceive(m), 0) << b.what;
    EXPECT_TRUE(said("dropped")) << b.what;
    EXPECT_EQ(penalty.record, kept.record) << b.what;
  }
  // The length has to be exactly 63: one byte more, one byte fewer and an empty message are all
  // refused.
  std::vector<std::uint8_t> longer = base;
  longer.push_back(0);
  EXPECT_EQ(PEN_netreceive(longer), 0);
  EXPECT_EQ(PEN_netreceive(std::span(base).first(62)), 0);
  EXPECT_EQ(PEN_netreceive({}), 0);
  netfake::endgame();
}

}  // namespace

namespace {

// The field for the grounding and interference checks: the offense well
// behind the line, the defense well beyond it, nobody near anybody.
void spreadout() {
  // Both teams stand 60 units apart from -300 to 300 across, 1000 units from each other along the
  // field. Commands are cleared so that no job from an earlier row affects a check.
  for (int s = 0; s < 11; s++) {
    SimWorld::place(PLYR_get(0, s), -300 + 60 * s, -400);
    SimWorld::place(PLYR_get(1, s), -300 + 60 * s, 600);
    PLYR_get(0, s)->bodybottom = PLYR_get(1, s)->bodybottom = 8;
    AI_clearcommands(PLYR_get(0, s));
    AI_clearcommands(PLYR_get(1, s));
  }
}

}  // namespace

TEST_F(Penalty, GroundingIsCalledFromTheRealPressureAroundThePasser) {
  struct Case {
    const char* what;
    bool rusher;    // a defender right in front of the passer
    bool receiver;  // a receiver at the pass's target
    bool flag;
  } cases[] = {
      {"pressured, nobody near the target", true, false, true},
      {"nobody around him", false, false, false},
      {"pressured, but a receiver is there", true, true, false},
  };
  PEN_setlevel(9, 3);
  for (const Case& c : cases) {
    PEN_reset();
    spreadout();
    FieldPlayer* qb = P(0, 0);
    SimWorld::place(qb, 0, -100);
    qb->flags2 = 0;
    // Half a yard to the side and half a yard in front of the passer. Without this row's placing,
    // the nearest defender is 700 units downfield.
    if (c.rusher) SimWorld::place(P(1, 1), 8, -92);
    if (c.receiver) SimWorld::place(P(0, 2), 200, 300);
    landingspot = Vector{U(200), U(300)};
    // Two draws are used in this order, so swapping them in the check would break the test. The
    // script is loaded afresh for each row, as a row that ends early may leave numbers over.
    SYS_scriptrandrange({1, 0});  // the grounding draw, then the flag's
    PEN_checkgrounding(qb);
    EXPECT_EQ(PEN_pending(), c.flag ? 1 : 0) << c.what;
    if (c.flag) {
      EXPECT_EQ(PEN_current().kind, 9) << c.what;
      EXPECT_EQ(PEN_current().slot, 0) << c.what;
    }
  }
  SYS_scriptrandrange({});
}

TEST_F(Penalty, InterferenceIsCalledOnTheDefenderMatchedWithAReceiverGoingForTheBall) {
  struct Case {
    const char* what;
    std::uint8_t receiverjob;  // what the intended receiver runs
    int defenderx;             // where the bursting defender stands across
    bool flag;
  } cases[] = {
      {"going for the ball, a defender bursting into him", CMD_PLAYBALL, 16, true},
      {"in his catch stance", CMD_CATCHSTANCE, 16, true},
      {"still on his route: no catch counter", CMD_ROUTE, 16, false},
      {"the only defender far off: none matched", CMD_PLAYBALL, 200, false},
  };
  // Kinds 4 and 5 are both switched on, so getting 4 against team 1 shows that the check chose
  // between them.
  PEN_setlevel(4, 3);
  PEN_setlevel(5, 3);
  // The ball has to exist before the loop, which writes its position directly.
  ASSERT_NE(BALL_create(world.fieldlayer, nullptr), nullptr);
  for (const Case& c : cases) {
    PEN_reset();
    // The interference check keeps a state of its own beside the pending penalty, so both need
    // resetting or one row would influence the next.
    PEN_resetinterference();
    spreadout();
    scrimmagey = 0;
    FieldPlayer* rec = P(0, 2);
    FieldPlayer* d = P(1, 4);
    SimWorld::place(rec, 0, 200);
    // The receiver is at 0, 200, so 16 across puts the defender a yard to his side, while 200
    // across leaves him too far away to be matched. The other defenders stand at 600.
    SimWorld::place(d, c.defenderx, 210);
    rec->queue[0] = AiCommand{c.receiverjob, 0, 0, 0};
    d->queue[0] = AiCommand{CMD_BURST, 0, 0, 0};
    passreceiver = rec;
    ballcarrier = nullptr;
    // A live pass in the air with nobody carrying it. The ball is at 50 and lands at 400, so it
    // has still to pass the receiver at 200.
    ballstate = BS_PASS;
    playflags = PF_LIVE;
    playover = 0;
    SimWorld::place(P(0, 0), 0, -100);
    ballobject->x = 0;
    ballobject->y = U(50);
    landingspot = Vector{U(0), U(400)};
    SYS_scriptrandrange({0});
    PEN_checkinterference(rec);
    EXPECT_EQ(PEN_pending(), c.flag ? 1 : 0) << c.what;
    if (c.flag) {
      EXPECT_EQ(PEN_current().kind, 4) << c.what;
      EXPECT_EQ(PEN_current().team, 1) << c.what;
      EXPECT_EQ(PEN_current().slot, 4) << c.what;
    }
    rec->queue[0] = d->queue[0] = AiCommand{};
  }
  SYS_scriptrandrange({});
  // Shared globals are put back, so no later test finds a pass in flight or a pointer to this
  // test's receiver.
  passreceiver = nullptr;
  ballstate = 0;
}
