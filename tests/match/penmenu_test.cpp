// The penalty decision menu: what each choice leads to over a table of
// rulings, the computer's and a person's answer, and the decision at
// another machine of a network match (lost, foreign and second answers).
#include "match/penmenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/gameclock.h"
#include "core/input/padwords.h"
#include "core/seams/fieldtext_seam.h"
#include "tests/support/season_context.h"
#include "league/matchteam.h"
#include "match/fieldtext.h"
#include "match/ftxtmsg.h"
#include "render/2d/presenthelp.h"
#include "net/netgame.h"
#include "net/packetseq.h"
#include "sim/coach.h"
#include "sim/flow.h"
#include "sim/penalty.h"
#include "sim/vocab.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/netfake.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// Turns whole field units into the 16.16 fixed-point form that the rulings hold: W(-320) is
// -20971520. The spots passed to FTXT_acceptoutcome and to the menu stay in whole units, so the
// two must not be mixed.
constexpr std::int32_t W(int units) { return units * 65536; }

// Counts the calls to fakecoach, which is how the tests show that the coach was asked exactly
// once, or not at all.
int coachanswers = 0;
// What fakecoach hands back. SetUp leaves 0, which the menu takes as accept; a test that wants a
// decline sets PENM_DECLINEANSWER before the coach is asked.
int coachreply = 0;
int fakecoach(bool) {
  coachanswers++;
  return coachreply;
}

class PenaltyMenuTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    FTXT_init(nullptr);
    FTXTSEAM_reset();
    for (int t = 0; t < 2; t++) {
      matchteams[t].score = 0;
      matchteams[t].running[8] = matchteams[t].totals[8] = 0;
    }
    name(0, "RAMBLERS");
    name(1, "FALCON");
    offenseteam = 0;
    defenseteam = 1;
    kickreturn = 0;
    period = 1;
    clockseconds = 300;
    down = 2;
    linetogain = W(0);
    frameticks = 1;
    coachcaptains[0] = coachcaptains[1] = 0;
    for (auto& w : padinput) w = 0;
    for (auto& w : padprevious) w = 0;
    coachanswers = 0;
    coachreply = 0;
    FTXT_setpenaltycoach(fakecoach);
    // NoAnswerInTimeLetsTheCoachDecide shortens this global; TearDown puts the saved value back,
    // or later tests would run with the short limit.
    savedtimeout = packetlayer_timeout.load();
  }
  void TearDown() override {
    packetlayer_timeout = savedtimeout;
    FTXT_setpenaltycoach(nullptr);
    coachcaptains[0] = coachcaptains[1] = 0;
    for (auto& w : padinput) w = 0;
    FTXT_exit();
    FTXTSEAM_reset();
    netfake::endgame();
    SimTest::TearDown();
  }
  // Clears the whole field first and copies at most size - 1 characters, so the name stays
  // zero-terminated even when it is cut.
  static void name(int team, const char* n) {
    auto& s = matchteams[team].info.shortname;
    s.fill(0);
    std::strncpy(s.data(), n, s.size() - 1);
  }
  // A defensive foul by team 1 (the offense, team 0, decides) that is
  // waiting for its answer.
  static void foul(int team = 1) {
    PEN_setlevel(6, 8);
    ASSERT_EQ(PEN_throwflag(6, P(team, 4), W(-90), W(-100)), 1);
    penalty.flagshown = 1;
  }
  // Adds the running and the total count, so the result is the same whichever of the two holds the
  // penalty: 1 after an accept, 0 after a decline.
  static int accepted(int team = 1) { return matchteams[team].running[8] + matchteams[team].totals[8]; }
  // Runs only the menu's update. Since SetUp makes frameticks 1, n calls pass n ticks, and the
  // limits in the tests can be counted exactly.
  static void frames(int n) {
    for (int i = 0; i < n; i++) FTXT_penaltymenu_update();
  }
  std::uint32_t savedtimeout = 0;
};

// ---- Outcome texts -----------------------------------------------------------------

struct OutcomeCase {
  const char* what;
  PlayRuling ruling;  // the enforced one for ACCEPT, the declined one for DECLINE
  int down, spot;     // the ruling's down and spot in whole units
  int playdown, period, seconds, fouler;
  std::int32_t line;  // the line to gain (whole units)
  int score0, score1;
  // A null text skips the accept check, as in the failed-try row, where only declining is looked
  // at.
  const char* accept;
  const char* decline;
};

TEST_F(PenaltyMenuTest, EachChoiceShowsWhatItLeadsTo) {
  const OutcomeCase cases[] = {
      {"first down in own half", {0, 0, W(-320), RF_FIRSTDOWN, 1}, 1, -320, 2, 1, 300, 1, 0, 0, 0,
       "1ST AND 10 ON RAMBLERS 30", "1ST AND 10 ON RAMBLERS 30"},
      {"goal to go", {0, 0, W(704), RF_FIRSTDOWN, 1}, 1, 704, 2, 1, 300, 1, 0, 0, 0, "1ST AND GL ON FALCON 6",
       "1ST AND GL ON FALCON 6"},
      {"inches", {0, 0, W(96), 0, 2}, 2, 96, 1, 1, 300, 1, 96, 0, 0, "2ND AND IN ON FALCON 44",
       "2ND AND IN ON FALCON 44"},
      {"on the 50", {0, 0, 0, 0, 3}, 3, 0, 2, 1, 300, 1, 16, 0, 0, "3RD AND 1 ON 50", "3RD AND 1 ON 50"},
      {"safety", {-2, 0, 0, 0, 1}, 1, 0, 2, 1, 300, 1, 0, 0, 0, "SAFETY", "SAFETY"},
      {"turnover on downs", {0, 0, 0, RF_TURNOVER, 1}, 1, 0, 4, 1, 300, 1, 0, 0, 0, "TURNOVER ON DOWNS",
       "TURNOVER ON DOWNS"},
      {"conversion try", {0, 0, W(48), 0, 0}, 0, 48, 0, 1, 300, 1, 0, 0, 0, "RETRY EXTRA POINT",
       "EP NO GOOD"},
      {"reversed after third down", {0, 0, 0, RF_CHANGENOW, 3}, 3, 0, 3, 1, 300, 1, 0, 0, 0, "REPEAT 3RD DOWN",
       "3RD AND IN ON 50"},
      {"reversed on a kick", {0, 0, 0, RF_CHANGENOW, 1}, 1, 0, -1, 1, 300, 1, 0, 0, 0, "REVERSE TURNOVER",
       "1ST AND 10 ON 50"},
      {"touchdown", {6, 0, 0, 0, 0}, 0, 0, 2, 1, 300, 1, 0, 0, 0, "RETRY EXTRA POINT", "TOUCHDOWN"},
      {"extra point", {1, 0, 0, 0, 0}, 0, 0, 0, 1, 300, 1, 0, 0, 0, "RETRY EXTRA POINT", "EP GOOD"},
      {"two points", {2, 0, 0, 0, 0}, 0, 0, 0, 1, 300, 1, 0, 0, 0, "RETRY EXTRA POINT", "2 PT GOOD"},
      {"field goal", {3, 0, 0, 0, 0}, 0, 0, 2, 1, 300, 1, 0, 0, 0, "RETRY EXTRA POINT", "FIELD GOAL"},
      {"failed try", {0, 0, 0, 0, -1}, -1, 0, 1, 1, 300, 1, 0, 0, 0, nullptr, "EP NO GOOD"},
      // No time left: the offense's foul ends the period when accepted.
      {"offense fouls at the half", {0, 0, W(-320), RF_FIRSTDOWN, 1}, 1, -320, 2, 2, 0, 0, 0, 0, 0, "END OF HALF",
       "END OF HALF"},
      {"defense fouls at the half", {0, 0, W(-320), RF_FIRSTDOWN, 1}, 1, -320, 2, 2, 0, 1, 0, 0, 0,
       "1ST AND 10 ON RAMBLERS 30", "END OF HALF"},
      {"level at the end", {0, 0, W(-320), RF_FIRSTDOWN, 1}, 1, -320, 2, 4, 0, 0, 0, 7, 7, "OVERTIME", "OVERTIME"},
      {"ahead at the end", {0, 0, W(-320), RF_FIRSTDOWN, 1}, 1, -320, 2, 4, 0, 0, 0, 7, 3, "END OF GAME",
       "END OF GAME"},
      {"time left in the third", {0, 0, W(-320), RF_FIRSTDOWN, 1}, 1, -320, 2, 3, 0, 0, 0, 0, 0,
       "1ST AND 10 ON RAMBLERS 30", "1ST AND 10 ON RAMBLERS 30"},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // One row serves both calls, so both rulings get the same value. The texts can still differ:
    // the conversion-try row gives RETRY EXTRA POINT for accept and EP NO GOOD for decline.
    enforcedruling = c.ruling;
    ruling = c.ruling;
    // The fouling team matters once time is out: at the half an offensive foul gives END OF HALF
    // even when accepted, while a defensive one gives 1ST AND 10.
    penalty.record.team = static_cast<std::uint8_t>(c.fouler);
    down = static_cast<std::int16_t>(c.playdown);
    period = static_cast<std::uint16_t>(c.period);
    clockseconds = static_cast<std::uint16_t>(c.seconds);
    linetogain = W(c.line);
    matchteams[0].score = static_cast<std::int16_t>(c.score0);
    matchteams[1].score = static_cast<std::int16_t>(c.score1);
    if (c.accept) {
      EXPECT_EQ(FTXT_acceptoutcome(c.down, c.spot), c.accept);
    }
    EXPECT_EQ(FTXT_declineoutcome(c.down, c.spot), c.decline);
  }
}

// SetUp leaves the score level at 0-0, so only the week decides here: week 16 ends the game, week
// 17 plays on.
TEST_F(PenaltyMenuTest, OvertimeOfASeasonGameUpToWeek16AlwaysEnds) {
  period = 5;
  SEASONCTX_start(16);
  EXPECT_EQ(FTXT_periodendtext(), "END OF GAME");
  SEASONCTX_start(17);
  EXPECT_EQ(FTXT_periodendtext(), "OVERTIME");
  SEASONCTX_end();
}

TEST_F(PenaltyMenuTest, RulingsPackDownAndSignedSpot) {
  // Negative downs and spots are in the list because both share one 32-bit value: the spot sits in
  // the low 16 bits and the down above it, so down 1 at -320 packs to 0x0001FEC0, and the sign of
  // the spot must not spill into the down.
  for (const auto& [dn, spot] : std::vector<std::pair<int, int>>{{1, -320}, {4, 799}, {-1, 0}, {0, -800}}) {
    const std::int32_t packed = FTXT_packruling(dn, spot);
    EXPECT_EQ(FTXT_rulingdown(packed), dn);
    EXPECT_EQ(FTXT_rulingspot(packed), spot);
  }
}

// ---- Local answers -----------------------------------------------------------------

TEST_F(PenaltyMenuTest, TheMenuShowsThePenaltyAndBothOutcomes) {
  foul();
  enforcedruling = {0, 0, W(-320), RF_FIRSTDOWN, 1};
  FTXT_penaltymenu(6, 1, -320, 3, -40);
  ASSERT_TRUE(penaltymenu.open);
  const TextSlot* box = FTXT_gettextobj(ftxtslots.menu1);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->lines.size(), 6u);
  EXPECT_EQ(box->lines[0], PEN_name(6));
  EXPECT_EQ(box->lines[1].substr(0, 1), "#");
  EXPECT_NE(box->lines[1].find(" DEFENSE"), std::string::npos);
  EXPECT_EQ(box->lines[2], "ACCEPT");
  EXPECT_EQ(box->lines[3], "1ST AND 10 ON RAMBLERS 30");
  EXPECT_EQ(box->lines[4], "DECLINE");
  EXPECT_EQ(box->layout, 200);
  ASSERT_NE(FTXT_gettextobj(ftxtslots.menu2), nullptr);
  EXPECT_EQ(FTXT_gettextobj(ftxtslots.menu2)->layout, 208);
  // A second open changes nothing.
  FTXT_penaltymenu(7, 2, 0, 2, 0);
  EXPECT_EQ(penaltymenu.kind, 6);
}

TEST_F(PenaltyMenuTest, TheComputerAnswersAfter150Ticks) {
  struct Case {
    int reply;
    int acceptedafter;
  };
  for (const Case c : {Case{0, 1}, Case{PENM_DECLINEANSWER, 0}, Case{253, 1}}) {
    SCOPED_TRACE(c.reply);
    matchteams[1].running[8] = matchteams[1].totals[8] = 0;
    offenseteam = 0;
    defenseteam = 1;
    foul();
    coachreply = c.reply;
    coachanswers = 0;
    FTXT_penaltymenu(6, 1, -320, 3, -40);
    FTXT_setcurrent(1);
    // The coach is asked on the update after the delay has fully run out, the 151st; closing works
    // the same way, on the 21st update after the choice.
    frames(150);
    EXPECT_EQ(coachanswers, 0) << "not before 30 + 120 ticks";
    frames(1);
    EXPECT_EQ(coachanswers, 1);
    EXPECT_TRUE(penaltymenu.choice & PENM_CHOSEN);
    EXPECT_EQ(penaltymenu.highlight, c.reply == PENM_DECLINEANSWER ? PENM_DECLINEPOS : PENM_ACCEPTPOS);
    frames(20);
    EXPECT_TRUE(penaltymenu.open) << "closes 20 ticks after the choice";
    frames(1);
    EXPECT_FALSE(penaltymenu.open);
    EXPECT_EQ(FTXT_getcurrent(), 0);
    EXPECT_EQ(ftxtslots.menu1, -1);
    EXPECT_EQ(PEN_pending(), 0);
    EXPECT_EQ(accepted(), c.acceptedafter);
    // Longer than the whole delay, so a closed menu that still counted would ask the coach a
    // second time.
    frames(200);
    EXPECT_EQ(coachanswers, 1);
  }
}

TEST_F(PenaltyMenuTest, APersonDecidesWithNewPresses) {
  foul();
  const int slot = 2;
  // 0x40 marks a person and the low bits carry the controller slot, here 0x42.
  coachcaptains[0] = 0x40 | slot;  // the offense decides
  // Asks for the slot's own button word; a zero would make the held-button part below pass without
  // testing anything, hence the check.
  const std::uint32_t select = UCTL_button(slot, 1);
  ASSERT_NE(select, 0u);
  padinput[slot] = select;  // held from before the menu: not a press
  FTXT_penaltymenu(6, 1, -320, 3, -40);
  frames(40);
  EXPECT_FALSE(penaltymenu.choice & PENM_CHOSEN);
  EXPECT_EQ(coachanswers, 0);
  const int moves = GFX_movesounds(), selects = GFX_selectsounds();
  padinput[slot] = PAD_DOWN;
  frames(1);
  EXPECT_EQ(penaltymenu.highlight, PENM_DECLINEPOS);
  EXPECT_EQ(GFX_movesounds(), moves + 1);
  frames(3);  // held down: nothing new
  EXPECT_EQ(GFX_movesounds(), moves + 1);
  padinput[slot] = 0;
  frames(1);
  padinput[slot] = select;
  frames(1);
  EXPECT_TRUE(penaltymenu.choice & PENM_CHOSEN);
  EXPECT_EQ(GFX_selectsounds(), selects + 1);
  frames(21);
  EXPECT_FALSE(penaltymenu.open);
  EXPECT_EQ(PEN_pending(), 0);
  EXPECT_EQ(accepted(), 0) << "declined";
}

// ---- A decision at another machine -------------------------------------------------

class PenaltyNetTest : public PenaltyMenuTest {
 protected:
  void SetUp() override {
    PenaltyMenuTest::SetUp();
    netfake::pretendgame(NETP_HOST, true);
    // Throws away whatever starting the pretend game may have sent, so that the first test finds
    // the question alone.
    netfake::takesends();
    peer = netfake::peer();
    ASSERT_NE(peer, nullptr);
    // The peer owns the single controller slot 4, and the captain word 0x44 names that slot, which
    // makes the peer the decider.
    peer->firstslot = 4;
    peer->controllers = 1;
    coachcaptains[0] = 0x40 | 4;
    foul();
    FieldTextMessage m;
    m.routine = FieldRoutine::PenaltyDecision;
    m.a = 6;
    m.b = FTXT_packruling(1, -320);
    m.c = FTXT_packruling(3, -40);
    ASSERT_TRUE(FTXT_queuemessage(m));
    FTXT_runnextmessage();
    FTXT_runnextmessage();  // the pause behind it holds the queue
  }
  NetPlayer* peer = nullptr;
};

TEST_F(PenaltyNetTest, TheHostAsksTheDecidersMachineOnlyAndWaits) {
  const std::vector<netfake::Sent> sends = netfake::takesends();
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].kind, netfake::SENDTO);
  // Kind 6 as four bytes, low byte first, then the packed rulings: C0 FE is spot -320 with down 1,
  // D8 FF is spot -40 with down 3.
  EXPECT_EQ(sends[0].bytes, (Bytes{54, 11, 6, 0, 0, 0, 0xC0, 0xFE, 1, 0, 0xD8, 0xFF, 3, 0}));
  EXPECT_FALSE(penaltymenu.open) << "the menu is the other machine's";
  EXPECT_EQ(FTXT_getcurrent(), 1);
  EXPECT_TRUE(penaltywait.open);
  frames(10);
  EXPECT_EQ(PEN_pending(), 1);
}

TEST_F(PenaltyNetTest, OnlyTheDecidersFirstAnswerCounts) {
  // Choice 1 is decline and choice 0 accept; PENM_CHOSEN is the 0x80 on top, so the answers carry
  // 0x81 and 0x80.
  const Bytes decline = FTXT_eventbytes(12, PENM_CHOSEN | 1, 0, 0, {});
  const Bytes accept = FTXT_eventbytes(12, PENM_CHOSEN, 0, 0, {});
  ASSERT_EQ(decline, (Bytes{54, 12, 0x81, 0, 0, 0}));
  EXPECT_EQ(FTXT_netevent(nullptr, accept), 0) << "no link";
  EXPECT_EQ(FTXT_netevent(peer->conn, Bytes{54, 12, 0x80, 0, 0}), 0) << "short";
  EXPECT_EQ(FTXT_netevent(peer->conn, Bytes{54, 12, 0x82, 0, 0, 0}), 0) << "no such choice";
  EXPECT_EQ(PEN_pending(), 1);
  EXPECT_EQ(FTXT_netevent(peer->conn, accept), 1);
  EXPECT_EQ(PEN_pending(), 0);
  EXPECT_EQ(accepted(), 1);
  EXPECT_EQ(FTXT_getcurrent(), 0);
  // A second answer, or a stale one, runs nothing again.
  EXPECT_EQ(FTXT_netevent(peer->conn, decline), 0);
  EXPECT_EQ(FTXT_netevent(peer->conn, accept), 0);
  EXPECT_EQ(accepted(), 1);
  EXPECT_TRUE(said("NO DECISION IS OPEN"));
}

TEST_F(PenaltyNetTest, WhenTheDeciderLeavesTheCoachAnswers) {
  // One update is enough: the wait sees that slot 4 has no owner and does not run on to the time
  // limit. The coach's answer settles the penalty at once, so the answer sent afterwards is
  // refused.
  peer->firstslot = 255;  // the deciding controller belongs to nobody now
  frames(1);
  EXPECT_FALSE(penaltywait.open);
  EXPECT_TRUE(said("THE DECIDING PLAYER LEFT"));
  EXPECT_EQ(coachanswers, 1);
  EXPECT_EQ(FTXT_netevent(peer->conn, FTXT_eventbytes(12, PENM_CHOSEN, 0, 0, {})), 0);
  EXPECT_EQ(PEN_pending(), 0);
}

TEST_F(PenaltyNetTest, NoAnswerInTimeLetsTheCoachDecide) {
  // Set after SetUp has opened the wait, so the limit is read while waiting. Fifty updates pass
  // with the wait open; the 51st gives up and asks the coach.
  packetlayer_timeout = 50;
  coachreply = PENM_DECLINEANSWER;
  frames(50);
  EXPECT_TRUE(penaltywait.open);
  EXPECT_EQ(coachanswers, 0);
  frames(1);
  EXPECT_FALSE(penaltywait.open);
  EXPECT_EQ(coachanswers, 1);
  EXPECT_TRUE(said("NO ANSWER CAME"));
  EXPECT_EQ(PEN_pending(), 0);
  EXPECT_EQ(accepted(), 0) << "the coach declined";
  EXPECT_EQ(FTXT_getcurrent(), 0);
  // The late answer is stale.
  EXPECT_EQ(FTXT_netevent(peer->conn, FTXT_eventbytes(12, PENM_CHOSEN, 0, 0, {})), 0);
  EXPECT_EQ(accepted(), 0);
}

}  // namespace
