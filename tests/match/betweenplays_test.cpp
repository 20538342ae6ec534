// The flow between plays on a field of 22 players: the spoken minute
// warnings, the assignment mode at the line, the test that the ball may be
// snapped, the walk to the line of a kick-off at play clock 0, the dead
// ball with a penalty flag not yet shown, and the sides of a kick-off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "core/seams/flow_seam.h"
#include "core/gamemain.h"
#include "core/seams/matchpresent_seam.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "frontend/femain.h"
#include "league/matchteam.h"
#include "match/atline.h"
#include "match/betweenplays.h"
#include "match/replay.h"
#include "match/framerate.h"
#include "match/game.h"
#include "match/intro.h"
#include "match/scoresummary.h"
#include "match/snap.h"
#include "match/playselect.h"
#include "match/playbook.h"
#include "core/files/pack.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ball.h"
#include "sim/coach.h"
#include "sim/fieldplayer.h"
#include "sim/playlog.h"
#include "sim/playscript.h"
#include "sim/spots.h"
#include "sim/flow.h"
#include "sim/penalty.h"
#include "sim/vocab.h"
#include "net/netgame.h"
#include "sim/motion.h"
#include "sim/officials.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/playbook_fixture.h"
#include "tests/support/cue_heard.h"
#include "tests/support/netfake.h"
#include "tests/support/matchflow_reset.h"

namespace {

class BetweenPlays : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    keptquarter = quarterlength;
    clean();
  }
  void TearDown() override {
    clean();
    quarterlength = keptquarter;
    SimTest::TearDown();
  }
  void clean() {
    matchflowtest::resetflow();
    FE_gamemode = 0;
    for (MatchTeam& t : matchteams) t.score = 0;
  }
  std::uint16_t keptquarter = 0;
};

TEST_F(BetweenPlays, MinuteWarningsFollowTheQuarterLength) {
  // Every warning reaches the announcer (each clears his pending list, and
  // a phrase he says clears it once more); he speaks at ten minutes and at one (every draw 1: member 1 of the
  // quarter's group).
  struct Row {
    int quarter;
    int period;
    int warnings;
    std::vector<std::string> said;
  };
  const Row rows[] = {
      {120, 4, 1, {"play 584"}},
      {300, 4, 3, {"play 584"}},                 // 3, 2 and 1 minutes
      {600, 2, 4, {"play 582"}},                 // 5, 3, 2 and 1
      {900, 4, 5, {"play 550", "play 584"}},     // 10, 5, 3, 2 and 1
      {900, 3, 0, {}},  // never in quarters 1 and 3
      {900, 1, 0, {}},
  };
  for (const Row& r : rows) {
    cueheard::CueHeard announcer;
    SYS_scriptrandrange(std::vector<std::uint32_t>(8, 1));
    GAME_resetbetweenplays();
    GAME_atlinereset();
    SIMSEAM_takecalls();
    quarterlength = static_cast<std::uint16_t>(r.quarter);
    period = static_cast<std::uint16_t>(r.period);
    // The clock runs down a second per frame, a few frames each second.
    for (int s = r.quarter; s >= 0; s--) {
      clockseconds = static_cast<std::uint16_t>(s);
      for (int f = 0; f < 3; f++) GAME_minutewarnings();
    }
    SYS_scriptrandrange({});
    EXPECT_EQ(announcer.takeclears(), r.warnings + static_cast<int>(r.said.size())) << r.quarter << " seconds, period " << r.period;
    EXPECT_EQ(announcer.take(), r.said) << r.quarter << " seconds, period " << r.period;
  }
}

TEST_F(BetweenPlays, TheAssignmentModeAtTheLine) {
  struct Row {
    int period, seconds, offense, defense, clock, mode;
  };
  const Row rows[] = {
      {1, 900, 0, 0, 20, 0},
      {1, 900, 0, 14, 20, 1},   // trailing by 14
      {1, 900, 0, 13, 20, 0},
      {1, 900, 0, 14, 6, 2},    // 1 + 1 + 2, clamped
      {1, 900, 0, 0, 11, 1},    // under 12 on the play clock
      {2, 120, 21, 0, 20, 2},   // the end of the half
      {3, 100, 0, 3, 20, 0},    // quarter 3 is never late
      {4, 299, 7, 7, 20, 2},    // not leading, under five minutes
      {4, 299, 8, 7, 20, 0},    // leading
  };
  for (const Row& r : rows) {
    period = static_cast<std::uint16_t>(r.period);
    clockseconds = static_cast<std::uint16_t>(r.seconds);
    matchteams[offenseteam].score = static_cast<std::uint16_t>(r.offense);
    matchteams[defenseteam].score = static_cast<std::uint16_t>(r.defense);
    playclock = static_cast<std::int16_t>(r.clock);
    EXPECT_EQ(GAME_atlinemode(), r.mode) << "period " << r.period << " clock " << r.clock;
  }
}

TEST_F(BetweenPlays, TheBallIsSnappedOnlyWhenEverythingIsReady) {
  auto ready = [] {
    ballstate = BS_PLACED;
    pendingobject = nullptr;
    whistle = 0;
    practicehold = 0;
    playover = 0;
    down = 1;
    matchcamera.focuscode = 0;
    for (int slot = 0; slot < FIELD_PLAYERS; slot++)
      if (FieldPlayer* p = PLYR_get(offenseteam, slot)) p->queue[0].id = 0;
    for (int slot = 0; slot < FIELD_PLAYERS; slot++)
      if (FieldPlayer* p = PLYR_get(defenseteam, slot)) {
        p->flags |= PL_BEYOND;
        if (p->model) p->model->y = scrimmagey + 32 * 65536;  // two yards off the line
      }
  };
  ready();
  ASSERT_EQ(GAME_readytosnap(), 1);
  struct Row {
    const char* what;
    void (*spoil)();
  };
  const Row rows[] = {
      {"the ball not placed", [] { ballstate = BS_DEAD; }},
      {"a whistle counting", [] { whistle = 3; }},
      {"a practice hold", [] { practicehold = 1; }},
      {"the practice spotter not yet released", [] { pendingobject = PLYR_get(offenseteam, 0)->model; }},
      {"the dead-ball pause", [] { playover = 5; }},
      {"a defender not set", [] { PLYR_get(defenseteam, 3)->flags &= ~PL_BEYOND; }},
      {"a manual camera shot", [] { matchcamera.focuscode = 9; }},
      {"an offensive player still walking to his spot", [] { PLYR_get(offenseteam, 6)->queue[0].id = CMD_GOTOTARGET; }},
      // Marked earlier, his walk took him across: he would be offside.
      {"a marked defender on the offense's side", [] { PLYR_get(defenseteam, 0)->model->y = scrimmagey - 48 * 65536; }},
      {"a marked defender on the line", [] { PLYR_get(defenseteam, 9)->model->y = scrimmagey; }},
  };
  for (const Row& r : rows) {
    ready();
    r.spoil();
    EXPECT_EQ(GAME_readytosnap(), 0) << r.what;
  }
  // A marked defender who stepped back into the neutral zone still counts.
  ready();
  PLYR_get(defenseteam, 4)->model->y = scrimmagey + 5 * 65536;
  EXPECT_EQ(GAME_readytosnap(), 1);
  ready();
  FLOWSEAM_answers() = FlowSeamAnswers{};
}

// A computer offense that walked a long way after a change of possession
// can still be short of the line when the play clock runs out; without a
// delay-of-game flag it snaps as soon as it is set, at play clock 0 too.
TEST_F(BetweenPlays, AComputerOffenseLateAtTheLineSnapsOnceSet) {
  struct Row {
    const char* what;
    std::int16_t clock;  // the play clock when the offense is first seen not set
  };
  const Row rows[] = {{"the clock ran out", 0}, {"one second left", 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    GAME_resetbetweenplays();
    down = 1;
    ballstate = BS_PLACED;
    whistle = 0;
    playover = 0;
    matchcamera.focuscode = 0;
    playflags = PF_ATLINE;  // a computer offense: no human-offense bit
    teamlinestate[0] = teamlinestate[1] = 1;
    readycall = -1;         // the ready call was made
    for (int slot = 0; slot < FIELD_PLAYERS; slot++) {
      if (FieldPlayer* p = PLYR_get(offenseteam, slot)) p->queue[0].id = 0;
      if (FieldPlayer* p = PLYR_get(defenseteam, slot)) p->flags |= PL_BEYOND;
    }
    FieldPlayer* walker = PLYR_get(offenseteam, 6);
    ASSERT_NE(walker, nullptr);
    walker->queue[0].id = CMD_GOTOTARGET;
    playclock = r.clock;
    cpusnaptime = r.clock;
    GAME_flow();
    ASSERT_FALSE(playflags & PF_LIVE) << "no snap while a player walks to his spot";
    // The clock runs out while he walks on, then he is set.
    playclock = 0;
    GAME_flow();
    ASSERT_FALSE(playflags & PF_LIVE);
    walker->queue[0].id = 0;
    GAME_flow();
    EXPECT_TRUE(playflags & PF_LIVE) << "snap time " << cpusnaptime << " at play clock 0";
    playflags = 0;
  }
}

TEST_F(BetweenPlays, AKickOffAtPlayClockZeroRestartsTheClockAtTen) {
  down = -1;
  playclock = 0;
  GAME_toline();
  EXPECT_EQ(readycall, 7);
  EXPECT_EQ(playclock, 10);
  EXPECT_TRUE(playflags & PF_PLAYCLOCK);
  EXPECT_TRUE(playflags & PF_ATLINE);
  EXPECT_EQ(linetimer[offenseteam], 40);
  EXPECT_EQ(linetimer[defenseteam], 80);
  EXPECT_EQ(teamlinestate[offenseteam], 0);

  // A scrimmage down keeps its play clock: the ready call comes 3 seconds in.
  FLOW_stopplayclock();
  down = 1;
  playclock = 25;
  GAME_toline();
  EXPECT_EQ(readycall, 22);
  EXPECT_EQ(playclock, 25);
}

TEST_F(BetweenPlays, GoingToTheLineFillsEachSidesPlayAndKeepsThemAsTheHuddlePlays) {
  down = 1;
  playclock = 25;
  pcallplay[PCALL_OFFENSE] = pcallplay[PCALL_DEFENSE] = PCALL_NONE;
  cpudefensesuggestion = 2;  // what the computer prepared for the defense
  frontside = 1;
  hotaudible = 1;
  GAME_toline();
  EXPECT_EQ(pcallplay[PCALL_OFFENSE], 0) << "an offense without a play runs play 0";
  EXPECT_EQ(pcallplay[PCALL_DEFENSE], 2) << "the defense takes the prepared play";
  EXPECT_EQ(huddleplay[PCALL_OFFENSE], pcallplay[PCALL_OFFENSE]);
  EXPECT_EQ(huddleplay[PCALL_DEFENSE], pcallplay[PCALL_DEFENSE]);
  EXPECT_EQ(huddleformation[PCALL_DEFENSE], pcallformation[PCALL_DEFENSE]);
  EXPECT_EQ(frontside, 0);
  EXPECT_EQ(hotaudible, 0);
}

TEST_F(BetweenPlays, APenaltyFlagNotShownCallsTheBallDeadAgain) {
  ballstate = BS_PLACED;
  playover = 2;
  frameticks = 2;
  penalty.pending = 1;
  penalty.flagshown = 0;
  GAME_deadball();
  EXPECT_EQ(playover, 210) << "the ball called dead once more";
  EXPECT_EQ(whistle, 40);
  EXPECT_EQ(pcallstate, 0) << "no line-up";

  // With the flag shown the pause ends in the line-up.
  whistle = 0;
  playover = 2;
  penalty.flagshown = 1;
  GAME_deadball();
  EXPECT_EQ(playover, 0);
  EXPECT_EQ(periodbannerdelay, 4);
  PEN_resetall();
  pcallstate = 0;
}

TEST_F(BetweenPlays, TheKickingTeamIsOnOffenseAtTheSnapOfAKickOff) {
  // After the coin toss or a score the set-up leaves the receivers on
  // offense with the ball on the kickers' 30 seen from the receivers'
  // side; the line-up of the kick-off puts the kickers on offense with
  // the ball on their own 30.
  struct Row {
    int receivers;
    std::int32_t spot;  // as the set-up leaves it (receivers' side)
  };
  const Row rows[] = {{0, 320}, {1, 320}, {1, 480}};
  for (const Row& r : rows) {
    offenseteam = static_cast<std::uint16_t>(r.receivers);
    defenseteam = static_cast<std::uint16_t>(r.receivers ^ 1);
    scrimmagex = 0;
    scrimmagey = r.spot << 16;
    kickoffsides = 1;
    GAME_kickoffsides();
    EXPECT_EQ(offenseteam, r.receivers ^ 1) << "the kicking team on offense";
    EXPECT_EQ(scrimmagey, -(r.spot << 16)) << "the ball on the kickers' own side";
    EXPECT_EQ(playflags & (PF_POSSCHANGED | PF_POSSCHANGED2), 0u) << "no change of possession in the play";
    // Only once per kick-off.
    GAME_kickoffsides();
    EXPECT_EQ(offenseteam, r.receivers ^ 1);
  }
  // The free kick after a safety is kicked from the punt set-up by the
  // defense toward -y: the sides stay as the ruling left them.
  for (int receivers = 0; receivers < 2; receivers++) {
    offenseteam = static_cast<std::uint16_t>(receivers);
    defenseteam = static_cast<std::uint16_t>(receivers ^ 1);
    scrimmagex = 0;
    scrimmagey = 480 << 16;
    playflags = PF_SAFETYKICK;
    kickoffsides = 1;
    GAME_kickoffsides();
    EXPECT_EQ(offenseteam, receivers) << "the receivers stay on offense";
    EXPECT_EQ(scrimmagey, 480 << 16) << "the ball on the kickers' own 20, seen from the receivers";
    EXPECT_EQ(kickoffsides, 0);
  }
  playflags = 0;
}

// Going to the line hands each team the scripts of its chosen play. On a
// kick-off the kicking team is on offense by then, while the chosen words
// keep the play calling's sides: the kickers run the defense word's play
// of book side 1 and line up in its set, the receivers the offense word's
// return of book side 0.
TEST_F(BetweenPlays, GoingToTheLineGivesEachTeamItsPlayFromItsOwnBookSide) {
  PBOOK_load(0, 0, PACK_NONE, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
  PBOOK_loadside0(0, 0, 0);
  PBOOK_install(pbookfix::smallbook().bytes(), 0, 1, 1);
  PBOOK_loadside1(0, 0, 1);
  PBOOK_install(pbookfix::smallbook().bytes(), 1, 1, 1);
  ASSERT_EQ(PBOOK_state(0), PbookState::Ready) << PBOOK_fault(0);
  ASSERT_EQ(PBOOK_state(1), PbookState::Ready) << PBOOK_fault(1);
  struct Row {
    std::int16_t down;
    int offense;                       // the team on offense when the teams go to the line
    int offensebook, defensebook;      // the book side of each team's play
  };
  const Row rows[] = {{1, 0, 0, 1}, {1, 1, 0, 1}, {-1, 1, 1, 0}, {-1, 0, 1, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE("down " + std::to_string(r.down) + ", team " + std::to_string(r.offense) + " on offense");
    offenseteam = static_cast<std::uint16_t>(r.offense);
    defenseteam = static_cast<std::uint16_t>(r.offense ^ 1);
    down = r.down;
    playclock = 25;
    pcallplay[PCALL_OFFENSE] = 2;
    pcallplay[PCALL_DEFENSE] = 1;
    matchteams[0].formationrow = matchteams[1].formationrow = 1;
    AI_setplaydata(0, {});
    AI_setplaydata(1, {});
    GAME_toline();
    const int off = r.offense, def = r.offense ^ 1;
    const int offenseplay = r.down == -1 ? 1 : 2, defenseplay = r.down == -1 ? 2 : 1;
    EXPECT_EQ(AI_playdata(off).data(), PBOOK_play(r.offensebook, offenseplay).data());
    EXPECT_EQ(AI_playdata(def).data(), PBOOK_play(r.defensebook, defenseplay).data());
    EXPECT_EQ(matchteams[off].playrecord, PBOOK_play(r.offensebook, offenseplay).data());
    if (r.down == -1) {
      EXPECT_EQ(matchteams[off].formationdata, PBOOK_formation(1, matchteams[off].formationrow).data() + 28)
          << "the kickers line up in their kick's set";
    }
  }
  AI_setplaydata(0, {});
  AI_setplaydata(1, {});
  for (MatchTeam& t : matchteams) {
    t.playrecord = nullptr;
    t.formationdata = nullptr;
  }
  PBOOK_free();
}

// After a change of possession the first walk between plays takes each
// team to spots of the side it is now on: the offense behind the ball,
// the defense beyond it. Each team's formation data used to stay that of
// its last play on the other side.
TEST_F(BetweenPlays, AfterAChangeOfPossessionEachTeamWalksToItsOwnSide) {
  // One formation a side: every slot 2 yards behind the ball in the
  // offense's book, 2 yards beyond it in the defense's.
  auto sided = [](int dy) {
    auto f = pbookfix::formation(0, 1, 0, 21);
    for (int slot = 0; slot < 11; slot++) {
      const std::uint32_t w = static_cast<std::uint32_t>(slot * 8 - 40) & 0xFFF;
      const std::uint32_t word = w | (static_cast<std::uint32_t>(dy) & 0xFFF) << 12;
      for (int b = 0; b < 4; b++) f[28 + 4 * slot + b] = static_cast<std::uint8_t>(word >> (8 * b));
    }
    return f;
  };
  pbookfix::install(0, {sided(-32)});
  pbookfix::install(1, {sided(32)});
  for (int first = 0; first < 2; first++) {
    SCOPED_TRACE("team " + std::to_string(first) + " had the ball");
    offenseteam = static_cast<std::uint16_t>(first);
    defenseteam = static_cast<std::uint16_t>(first ^ 1);
    down = 1;
    scrimmagex = 0;
    scrimmagey = UNITS(-100);
    // The last play's formations, each from its side's book.
    ROSTER_setplaydata(0, 0, 0);
    ROSTER_setplaydata(1, 0, 0);
    FLOW_changepossession();  // a turnover
    pcallstate = 1;  // the play calling is open: no computer choice here
    GAME_lineup();
    for (int team = 0; team < 2; team++)
      for (int slot = 0; slot < 11; slot++) {
        std::int32_t x = 0, y = 0;
        AI_targetspot(PLYR_get(team, slot), &x, &y);
        if (team == offenseteam)
          EXPECT_LT(y, scrimmagey) << "team " << team << " slot " << slot << " on offense";
        else
          EXPECT_GT(y, scrimmagey) << "team " << team << " slot " << slot << " on defense";
      }
  }
  pcallstate = 0;
  for (MatchTeam& t : matchteams) t.formationdata = nullptr;
  PBOOK_free();
}

// The start barrier of a network match (it needs the game heap of the
// field for the message layer's ring).
TEST_F(BetweenPlays, TheStartBarrierSendsTheWeatherOrEndsTheMatch) {
  // The host, alone at the barrier: the weather goes to every client.
  ASSERT_NE(netfake::pretendgame(NETP_HOST), nullptr);
  windstrength = 600;
  winddirection = 0x400;
  temperature = 40;
  period = 1;
  GAME_startbarrier();
  const auto sent = netfake::broadcasts();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].mask, 2u);
  const std::vector<std::uint8_t> weather = {28, 0, 0, 0, 0, 0x58, 0x02, 0x00, 0x04, 40};
  EXPECT_EQ(sent[0].bytes, weather);
  EXPECT_EQ(period, 1);
  EXPECT_EQ(NETG_playerflags(NETG_localplayer()) & 0x400, 0u) << "the barrier's flag cleared again";
  netfake::endgame();

  // A client whose host never sends it: the match ends, nothing hangs.
  ASSERT_NE(netfake::pretendgame(NETP_CLIENT), nullptr);
  GAME_startbarrier();
  EXPECT_EQ(period, 7);
  EXPECT_TRUE(said("no weather message"));
  netfake::endgame();
  period = 1;
}

// The kick-off set-up of a network match tells the peers that this
// machine's match is under way (flags 0x2000 and 0x100000, which the
// overtime intro clears again), on the host and the client alike.
TEST_F(BetweenPlays, TheKickOffSetUpOfANetworkMatchRaisesTheUnderWayFlags) {
  for (std::uint32_t role : {NETP_HOST, NETP_CLIENT}) {
    SCOPED_TRACE(role == NETP_HOST ? "host" : "client");
    ASSERT_NE(netfake::pretendgame(role, true), nullptr);
    keepsides = 1;
    period = 1;
    GAME_kickoffsetup();
    EXPECT_EQ(NETG_playerflags(NETG_localplayer()) & 0x102000u, 0x102000u);
    RPLY_free();
    netfake::endgame();
  }
  keepsides = 0;
}

// Overtime's kick-off follows a last play whose spot the marker still
// holds. The official sent by the set-up sets the ball down at the marker,
// and the line-up then turns the field for the kickers: the ball must lie
// on the kick's spot after the turn, or the play clock never runs and the
// kick never comes. A ball set down off the spot before the turn is
// carried to it by an official.
TEST_F(BetweenPlays, OvertimesKickOffIsSetDownOnTheKicksSpot) {
  ASSERT_NE(BALL_create(world.fieldlayer, nullptr), nullptr);
  OfficialsDesc officials;
  const std::vector<std::uint8_t> palette46(64, 0), palette47(512, 0);
  officials.officialspalette = palette46;
  officials.chainpalette = palette47;
  ASSERT_EQ(FLOW_initofficials(world.playerlayer, officials), 1);
  for (int k = 0; k < 4; k++) SimWorld::place(extraplayers[k], 350, -300 + 100 * k);
  struct Row {
    const char* what;
    bool setup;          // the set-up runs (else the ball already lay placed)
    bool onspot;         // the ball was set down on the kick's spot
    bool officialsent;   // after the turn
  };
  const Row rows[] = {
      {"set down at the set-up's marker", true, true, false},
      {"set down at the last play's spot", false, false, true},
      {"set down on the spot", false, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    for (int k = 0; k < 4; k++) {
      AI_clearcommands(extraplayers[k]);
      const AiCommand c{CMD_OFFICIALS, 0, 0, 0};
      AI_setcommand(extraplayers[k], &c);
    }
    period = 5;
    keepsides = 1;
    offenseteam = 0;
    defenseteam = 1;
    markerx = -6 << 16;  // the fourth quarter's last spot
    markery = -99 << 16;
    if (r.setup) {
      GAME_kickoffsetup();
      RPLY_free();
      EXPECT_EQ(markerx, scrimmagex);
      EXPECT_EQ(markery, scrimmagey) << "the kick's spot, seen from the receivers";
      for (int k = 0; k < 4; k++) {  // the official has done his walk
        AI_clearcommands(extraplayers[k]);
        const AiCommand c{CMD_OFFICIALS, 0, 0, 0};
        AI_setcommand(extraplayers[k], &c);
      }
    } else {
      scrimmagex = 0;
      scrimmagey = 320 << 16;
      kickoffsides = 1;
      if (r.onspot) markerx = 0, markery = scrimmagey;
    }
    ballobject->x = markerx;
    ballobject->y = markery;
    ballobject->z = 0;
    BALL_setstate(BS_PLACED);
    ASSERT_EQ(FLOW_officialsbusy(), 0);
    GAME_kickoffsides();
    EXPECT_EQ(offenseteam, 1) << "the kickers on offense";
    EXPECT_EQ(scrimmagey, -320 << 16);
    EXPECT_EQ(FLOW_readyforsnap() != 0, r.onspot) << "the ball on the kick's spot";
    EXPECT_EQ(FLOW_officialsbusy() != 0, r.officialsent);
  }
  keepsides = 0;
  OFF_reset();
}

}  // namespace

// ---- The snap ---------------------------------------------------------------------------------

TEST_F(BetweenPlays, TheSnapStartsThePlayOfEachKind) {
  struct Row {
    const char* what;
    int down, period, clock;
    std::uint32_t flags;  // besides the teams at the line
    bool clockafter;      // the game clock runs after the snap
    bool remembered;      // the defense remembers the offense's play (a scrimmage down)
    bool playscleared;    // the chosen plays are gone (a kick)
  };
  const Row rows[] = {
      {"a scrimmage down starts the stopped clock", 1, 1, 50, 0, true, true, false},
      {"a scrimmage down with the clock running", 2, 3, 40, PF_GAMECLOCK, true, true, false},
      {"a punt snaps like any down", 4, 2, 100, PF_KICKPLAY, true, true, false},
      {"a field goal late in the half", 4, 4, 10, PF_KICKPLAY, true, true, false},
      {"a kick-off starts the clock", -1, 1, 60, 0, true, false, true},
      {"a kick-off in the last two minutes of the half waits", -1, 2, 120, 0, false, false, true},
      {"a kick-off in the last two minutes of the game waits", -1, 4, 90, 0, false, false, true},
      {"a kick-off just before the last two minutes", -1, 4, 121, 0, true, false, true},
      {"a kick-off in the third quarter's last minutes", -1, 3, 60, 0, true, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    FLOW_reset();
    offenseteam = 0;
    defenseteam = 1;
    down = static_cast<std::int16_t>(r.down);
    period = static_cast<std::uint16_t>(r.period);
    clockseconds = static_cast<std::uint16_t>(r.clock);
    playflags = r.flags | PF_ATLINE | PF_PLAYCLOCK;
    teamlinestate[0] = teamlinestate[1] = 1;
    ballstate = BS_PLACED;
    whistle = 0;
    pcallplay[PCALL_OFFENSE] = 3;
    pcallplay[PCALL_DEFENSE] = 5;
    kickchoice = 1;
    GAME_snap();
    EXPECT_TRUE(playflags & PF_LIVE);
    EXPECT_FALSE(playflags & PF_ATLINE);
    EXPECT_FALSE(playflags & PF_PLAYCLOCK) << "the play clock stops";
    EXPECT_EQ(teamlinestate[0], 2);
    EXPECT_EQ(teamlinestate[1], 2);
    EXPECT_EQ((playflags & PF_GAMECLOCK) != 0, r.clockafter);
    EXPECT_EQ(COACH_historysize(1) == 1 && COACH_historytake(1) == 3, r.remembered);
    while (COACH_historytake(1) >= 0) {
    }
    EXPECT_EQ(pcallplay[PCALL_OFFENSE] == PCALL_NONE && pcallplay[PCALL_DEFENSE] == PCALL_NONE, r.playscleared);
    EXPECT_EQ(kickchoice, 0);
    // The play log opens with the snap, named for the player who takes
    // it (slot 0 with no playbook to say otherwise) on the ball's spot.
    ASSERT_GE(EVT_count(), 1);
    EXPECT_EQ(EVT_get(0)->kind, EVK_SNAP);
    EXPECT_EQ(EVT_get(0)->player, PLYR_ref(PLYR_get(0, 0)));
  }
}

TEST_F(BetweenPlays, NoSnapWhileTheWhistleCounts) {
  down = 1;
  playflags = PF_ATLINE;
  teamlinestate[0] = teamlinestate[1] = 1;
  ballstate = BS_PLACED;
  whistle = 5;
  GAME_snap();
  EXPECT_FALSE(playflags & PF_LIVE);
  EXPECT_EQ(teamlinestate[0], 1);
  EXPECT_EQ(EVT_count(), 0) << "only the play log is cleared";
  whistle = 0;
}

TEST_F(BetweenPlays, TheBusyCountWeighsEachPlayerOfTheOffense) {
  struct Row {
    const char* what;
    int offense, slot;
    std::uint8_t command;
    std::int32_t vx, vy;
    int busy;
  };
  const Row rows[] = {
      {"everyone set", 0, 5, 0, 0, 0, 0},
      {"a flinch counts nothing", 0, 5, CMD_FLINCH, 0, 0, 0},
      {"walking to his spot: 2, and 1 for a command", 0, 5, CMD_GOTOTARGET, 0, 0, 3},
      {"any other command", 0, 5, CMD_ALIGN, 0, 0, 1},
      {"in motion but standing", 0, 5, CMD_MOTION, 0, 0, 0},
      {"in motion forward", 0, 5, CMD_MOTION, 0, 100, 2},
      {"in motion across", 0, 5, CMD_MOTION, -100, 0, 1},
      {"team 0's first player: 2 for any command", 0, 0, CMD_GOTOTARGET, 0, 0, 2},
      {"team 0's first player flinching", 0, 0, CMD_FLINCH, 0, 0, 0},
      {"team 1's first player counts like the others", 1, 0, CMD_GOTOTARGET, 0, 0, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    offenseteam = static_cast<std::uint8_t>(r.offense);
    defenseteam = static_cast<std::uint8_t>(1 - r.offense);
    for (int slot = 0; slot < FIELD_PLAYERS; slot++) {
      FieldPlayer* p = PLYR_get(r.offense, slot);
      ASSERT_NE(p, nullptr);
      p->queue[0].id = 0;
      if (p->model) {
        p->model->flags &= ~2u;
        OBJ_motion(p->model).vx = OBJ_motion(p->model).vy = 0;
      }
    }
    FieldPlayer* p = PLYR_get(r.offense, r.slot);
    p->queue[0].id = r.command;
    ASSERT_NE(p->model, nullptr);
    OBJ_motion(p->model).vx = r.vx;
    OBJ_motion(p->model).vy = r.vy;
    EXPECT_EQ(GAME_busycount(), r.busy);
    p->queue[0].id = 0;
    OBJ_motion(p->model).vx = OBJ_motion(p->model).vy = 0;
  }
  offenseteam = 0;
  defenseteam = 1;
}
