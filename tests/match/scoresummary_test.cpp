// The scoring summary: its sentence and drive lines from the drive record,
// its timer and closing, and the scoring replay's handler.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/proc.h"
#include "core/seams/flow_seam.h"
#include "match/replay.h"
#include "core/gamemain.h"
#include "core/seams/matchintro_seam.h"
#include "core/seams/matchpresent_seam.h"
#include "core/seams/simplay_seam.h"
#include "frontend/femain.h"
#include "league/matchteam.h"
#include "league/statdrive.h"
#include "match/replayplay.h"
#include "match/scoresummary.h"
#include "match/banners.h"
#include "match/fieldtext.h"
#include "match/gaud.h"
#include "match/betweenplays.h"
#include "sim/flow.h"
#include "sim/vocab.h"
#include "tests/support/cue_heard.h"
#include "tests/support/recording_sound.h"

#include <algorithm>

namespace {

using Calls = std::vector<std::string>;

struct Play {
  std::uint8_t kind;
  std::int8_t yards;
};

class ScoringSummary : public ::testing::Test {
 protected:
  void SetUp() override {
    GMEM_init(&gmemheap0);
    PROC_init(8);
    savedquarter_ = quarterlength;
    savedchange_ = possessionchange;
    savedmode_ = FE_gamemode;
    for (int t = 0; t < 2; t++)
      for (int s = 0; s < 2; s++) savedrecords_[t][s] = matchteams[t].records[static_cast<std::size_t>(s)];
    for (int t = 0; t < 2; t++) savedseats_[t] = matchteams[t].seat;
    SIM_resetplaystate();
    STAT_resetdrives();
    GAME_summaryreset();
    INTROSEAM_reset();
    SIMSEAM_reset();
    FE_gamemode = FEMODE_EXHIBITION;
    quarterlength = 300;
    std::snprintf(matchteams[0].records[0].name.data(), 13, "SMITH");
    std::snprintf(matchteams[0].records[1].name.data(), 13, "JONES");
    std::snprintf(matchteams[1].records[0].name.data(), 13, "BROWN");
    std::snprintf(matchteams[1].records[1].name.data(), 13, "GREEN");
    FTXT_init(nullptr);
  }
  void TearDown() override {
    RPLY_playreset();
    GAME_closesummary();
    FTXT_exit();
    GAME_summaryreset();
    STAT_resetdrives();
    SIM_resetplaystate();
    INTROSEAM_reset();
    SIMSEAM_reset();
    quarterlength = savedquarter_;
    possessionchange = savedchange_;
    FE_gamemode = savedmode_;
    for (int t = 0; t < 2; t++)
      for (int s = 0; s < 2; s++) matchteams[t].records[static_cast<std::size_t>(s)] = savedrecords_[t][s];
    for (int t = 0; t < 2; t++) matchteams[t].seat = savedseats_[t];
    FTXT_resetqueue();
    PROC_shutdown();
    GMEM_shutdown();
  }
  // A drive of team 0 started with `startclock` seconds left in the first
  // quarter, its plays, and its score with `endclock` left.
  void drive(int startclock, const std::vector<Play>& plays, int kind, int yards, int scorer, int second,
             int endclock) {
    period = 1;
    down = 1;
    offenseteam = 0;
    clockseconds = static_cast<std::uint16_t>(startclock);
    STAT_drivestart();
    for (const Play& p : plays) {
      playsummary = PlaySummary{p.kind, p.yards};
      STAT_driveflags();
    }
    clockseconds = static_cast<std::uint16_t>(endclock);
    // A return score starts a new drive at the change of possession.
    possessionchange = static_cast<std::uint16_t>(period * quarterlength - startclock);
    STAT_driveresult(scorer, second, kind, yards);
  }
  std::vector<std::string> lines() const { return std::vector<std::string>(summarylines, summarylines + SUMMARY_LINES); }

  std::uint16_t savedquarter_ = 0, savedmode_ = 0, savedchange_ = 0;
  PlayerRecord savedrecords_[2][2];
  std::array<std::uint16_t, FIELD_PLAYERS> savedseats_[2];
};

TEST_F(ScoringSummary, SentenceAndDriveLines) {
  struct C {
    const char* what;
    std::vector<Play> plays;
    int kind, yards, scorer, second, start, end;
    // Lines 4 to 12.
    std::vector<std::string> expect;
  };
  const std::string _ = " ";
  const C cases[] = {
      {"1-yard run: singular words, the template's S. dropped",
       {{PSK_RUSH, 1}}, DRK_RUSHTD, 1, 0, STAT_NOBODY, 300, 255,
       {"1", "1 YARD", "1 RUN FOR 1 YARD", _, _, ":45", "RUN BY SMITH FOR 1 YARD.", _, _}},
      {"pass: plurals, tallies packed from line 6",
       {{PSK_RUSH, 4}, {PSK_PASS, 6}, {PSK_PASS, 25}}, DRK_PASSTD, 25, 0, 1, 290, 160,
       {"3", "35 YARDS", "1 RUN FOR 4 YARDS", "2 PASSES FOR 31 YARDS", _, "2:10", "PASS BY JONES TO SMITH FOR 25 YARDS.",
        _, _}},
      {"penalties only and a field goal: 0 plays, the penalty yards",
       {{PSK_PENALTY | PSK_ACCEPTED, 5}, {PSK_PENALTY, 15}}, DRK_FIELDGOAL, 40, 1, STAT_NOBODY, 100, 40,
       {"0", "20 YARDS", "2 PENALTIES FOR 20 YARDS", _, _, "1:00", "40 YARD FIELD GOAL BY JONES.", _, _}},
      {"field goal with no plays: the tallies' 0 yards", {}, DRK_FIELDGOAL, 1, 0, STAT_NOBODY, 100, 90,
       {"0", "0 YARDS", _, _, _, ":10", "1 YARD FIELD GOAL BY SMITH.", _, _}},
      {"other plays count as plays, a run of one and a penalty of one",
       {{PSK_RUSH, -3}, {7, 0}, {PSK_PENALTY, 1}}, DRK_RUSHTD, 12, 0, STAT_NOBODY, 200, 140,
       {"2", "-2 YARDS", "1 RUN FOR -3 YARDS", "1 PENALTY FOR 1 YARD", _, "1:00", "RUN BY SMITH FOR 12 YARDS.", _, _}},
      {"a safety has no sentence", {{PSK_RUSH, 2}}, DRK_SAFETY, 0, 0, STAT_NOBODY, 100, 80,
       {"1", "2 YARDS", "1 RUN FOR 2 YARDS", _, _, ":20", _, _, _}},
      {"a blocked punt recovered names the scorer only", {}, DRK_BLOCKEDPUNTTD, 5, 1, STAT_NOBODY, 100, 95,
       {"0", "5 YARDS", _, _, _, ":05", "PUNT BLOCK RECOVERED BY JONES.", _, _}},
      // Codes carry the player's team in bit 7: a defender of team 1 who
      // scores on team 0's drive is named from team 1's roster.
      {"a fumble returned by the other team's player", {}, DRK_FUMBLETD, 70, 0x80, STAT_NOBODY, 100, 89,
       {"0", "70 YARDS", _, _, _, ":11", "FUMBLE RECOVERED BY BROWN FOR 70 YARDS.", _, _}},
      {"both players of team 1", {{PSK_PASS, 12}}, DRK_PASSTD, 12, 0x81, 0x80, 100, 90,
       {"1", "12 YARDS", "1 PASS FOR 12 YARDS", _, _, ":10", "PASS BY BROWN TO GREEN FOR 12 YARDS.", _, _}},
  };
  for (const C& c : cases) {
    STAT_resetdrives();
    GAME_summaryreset();
    drive(c.start, c.plays, c.kind, c.yards, c.scorer, c.second, c.end);
    GAME_scoringsummary();
    const std::vector<std::string> got = lines();
    EXPECT_EQ(std::vector<std::string>(got.begin() + 4, got.begin() + 13), c.expect) << c.what;
    for (int i : {0, 1, 2, 3, 13, 14}) EXPECT_EQ(got[static_cast<std::size_t>(i)], " ") << c.what << " line " << i;
    GAME_closesummary();
  }
  // The 1-yard edit worked on a copy: the template still reads YARDS.
  EXPECT_STREQ(GAME_summarytemplate(DRK_RUSHTD), "RUN BY ~A FOR ~C YARDS.");
  // An interception of 1 yard reads whole.
  STAT_resetdrives();
  drive(100, {}, DRK_INTTD, 1, 1, STAT_NOBODY, 90);
  GAME_scoringsummary();
  EXPECT_EQ(std::string(summarylines[SUMLINE_SENTENCE]), "INTERCEPTION BY JONES RETURNED FOR 1 YARD.");
  GAME_closesummary();
  for (int kind : {0, 8, 9, 13, 255}) EXPECT_EQ(GAME_summarytemplate(kind), nullptr) << kind;
}

TEST_F(ScoringSummary, UnrecordedStartShowsDashes) {
  drive(100, {{PSK_RUSH, 3}}, DRK_RUSHTD, 3, 0, STAT_NOBODY, 50);
  // The quarter changed during the drive: its start lies before the period.
  STAT_drivetime();
  GAME_scoringsummary();
  EXPECT_EQ(std::string(summarylines[SUMLINE_TIME]), "---");
}

TEST_F(ScoringSummary, ShownTimedAndClosed) {
  // No score: nothing.
  GAME_scoringsummary();
  EXPECT_EQ(summaryid, -1);
  EXPECT_TRUE(INTROSEAM_takecalls().empty());

  drive(100, {{PSK_RUSH, 3}}, DRK_RUSHTD, 3, 0, STAT_NOBODY, 50);
  GAME_scoringsummary();
  ASSERT_NE(summaryid, -1);
  // The board is a field text of its own, in the scoring team's colours.
  const int shown = summaryid;
  const TextSlot* board = FTXT_gettextobj(shown);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->kind, SUMMARY_BOARD);
  EXPECT_EQ(board->style, 7);
  EXPECT_EQ(board->team, 0);
  ASSERT_EQ(board->lines.size(), static_cast<std::size_t>(SUMMARY_LINES));
  EXPECT_EQ(board->lines[SUMLINE_SENTENCE], "RUN BY SMITH FOR 3 YARDS.");
  EXPECT_EQ(board->lines[SUMLINE_PLAYS], "1");
  ASSERT_NE(PROC_find(GAME_summarytimer), nullptr);
  // 240 frames keep it up; the next closes it.
  for (int i = 0; i < 240; i++) GAME_summarytimer(nullptr);
  EXPECT_NE(summaryid, -1);
  GAME_summarytimer(nullptr);
  EXPECT_EQ(summaryid, -1);
  EXPECT_EQ(FTXT_gettextobj(shown), nullptr) << "its slot is free again";
  EXPECT_EQ(PROC_find(GAME_summarytimer), nullptr);
  INTROSEAM_takecalls();
  GAME_closesummary();  // closing twice does nothing
  EXPECT_TRUE(INTROSEAM_takecalls().empty());

  // Practice: built but not shown.
  FE_gamemode = FEMODE_PRACTICE;
  GAME_scoringsummary();
  EXPECT_EQ(summaryid, -1);
  EXPECT_EQ(std::string(summarylines[SUMLINE_SENTENCE]), "RUN BY SMITH FOR 3 YARDS.");
  EXPECT_EQ(PROC_find(GAME_summarytimer), nullptr);
}

// The board's timer ends its own hold of the queue only. The flow between
// plays ends the hold after the message's wait (240 ticks for the board)
// and runs the next message; the board's timer (a process of period 1,
// which runs every second tick, its counter growing by 2) runs out some
// 240 ticks later, while that message may still hold the queue. Frames of
// two ticks, as in a whole match.
TEST_F(ScoringSummary, TheBoardsEndKeepsALaterMessagesHold) {
  const std::uint32_t savedticks = frameticks;
  frameticks = 2;
  const struct {
    const char* what;
    bool flowended;  // the flow ended the hold before the board's timer
    bool next;       // and a later message was waiting
    bool pausemenu;  // the board is closed by the pause menu, not its timer
    int current;     // the current-message word after the board closed
  } cases[] = {
      {"the board's own hold ends with it", false, false, false, 0},
      {"a later message keeps its hold", true, true, false, 1},
      {"the flow ended the hold, nothing followed", true, false, false, 0},
      {"the pause menu's close keeps a later hold too", true, true, true, 1},
      {"the pause menu's close ends the board's own hold", false, false, true, 0},
  };
  for (const auto& c : cases) {
    STAT_resetdrives();
    FTXT_resetqueue();
    drive(100, {{PSK_RUSH, 3}}, DRK_RUSHTD, 3, 0, STAT_NOBODY, 50);
    FieldTextMessage board;
    board.routine = FieldRoutine::ScoringSummary;
    board.done = SUMMARY_TIMERLIMIT / 2;
    ASSERT_TRUE(FTXT_queuemessage(board));
    if (c.next) {
      FieldTextMessage later;
      later.routine = FieldRoutine::Pause;
      ASSERT_TRUE(FTXT_queuemessage(later));
    }
    GAME_startfieldmessage();
    ASSERT_NE(summaryid, -1) << c.what;
    ASSERT_EQ(FTXT_getcurrent(), 1) << c.what;
    // 119 frames of two ticks: the flow's wait is over, the board still up.
    for (int f = 0; f < 119; f++) {
      PROC_tick();
      PROC_run();
    }
    ASSERT_NE(summaryid, -1) << c.what;
    if (c.flowended) {
      FTXT_setcurrent(0);
      GAME_startfieldmessage();
      EXPECT_EQ(FTXT_getcurrent(), c.next ? 1 : 0) << c.what;
    }
    if (c.pausemenu) {
      GAME_closesummary();
    } else {
      for (int f = 0; f < 200 && summaryid != -1; f++) {
        PROC_tick();
        PROC_run();
      }
    }
    EXPECT_EQ(summaryid, -1) << c.what;
    EXPECT_EQ(FTXT_getcurrent(), c.current) << c.what;
    FTXT_setcurrent(0);
  }
  frameticks = savedticks;
}

// The final whistle's message (match/fieldtext.h's ScoringSummary, 54/5)
// shows the real board of the last scoring drive, and holds the queue.
TEST_F(ScoringSummary, TheFieldMessageShowsTheBoard) {
  drive(100, {{PSK_RUSH, 3}}, DRK_RUSHTD, 3, 0, STAT_NOBODY, 50);
  FieldTextMessage m;
  m.routine = FieldRoutine::ScoringSummary;
  m.done = 15;
  ASSERT_TRUE(FTXT_queuemessage(m));
  EXPECT_EQ(FTXT_runnextmessage(), 15) << "the message holds the queue for its ticks";
  EXPECT_EQ(FTXT_getcurrent(), 1);
  ASSERT_NE(summaryid, -1);
  const TextSlot* board = FTXT_gettextobj(summaryid);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->lines[SUMLINE_SENTENCE], "RUN BY SMITH FOR 3 YARDS.");
  GAME_closesummary();
  EXPECT_EQ(FTXT_getcurrent(), 0);
  // Practice marks the message done and shows nothing.
  FE_gamemode = FEMODE_PRACTICE;
  ASSERT_TRUE(FTXT_queuemessage(m));
  EXPECT_EQ(FTXT_runnextmessage(), 1);
  EXPECT_EQ(summaryid, -1);
}

TEST_F(ScoringSummary, AScoreQueuesItsReplayAroundTheScorer) {
  // Team 0's field slots seat roster slots 0-10, team 1's 20-30; a drive
  // code is the roster slot with the team in bit 7.
  for (int i = 0; i < FIELD_PLAYERS; i++) {
    matchteams[0].seat[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    matchteams[1].seat[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(20 + i);
  }
  struct C {
    int kind, code1, code2;
    bool queued;
    int team, highlight, slot;
  };
  const int T1 = 0x80;
  const C cases[] = {
      {DRK_RUSHTD, T1 | 23, STAT_NOBODY, true, 1, 11, 3},
      {DRK_PASSTD, T1 | 29, T1 | 20, true, 1, 15, 9},  // the catcher, not the passer
      {DRK_KICKRETTD, 7, STAT_NOBODY, true, 0, 42, 7},  // the kick-return shot
      {DRK_PUNTRETTD, 2, STAT_NOBODY, true, 0, 45, 2},
      {DRK_INTTD, T1 | 30, STAT_NOBODY, true, 1, 25, 10},
      {DRK_FUMBLETD, 0, STAT_NOBODY, true, 0, 28, 0},
      {DRK_BLOCKEDPUNTTD, 1, STAT_NOBODY, true, 0, 28, 1},
      {DRK_LOOSEBALLTD, T1 | 24, STAT_NOBODY, true, 1, 28, 4},
      {DRK_KICKRECTD, 6, STAT_NOBODY, true, 0, 28, 6},
      {DRK_FIELDGOAL, T1 | 21, STAT_NOBODY, true, 1, 47, 1},  // the tripod behind the posts
      // A scorer no longer on the field: the replay follows the ball.
      {DRK_RUSHTD, T1 | 40, STAT_NOBODY, true, 1, 11, 255},
      {DRK_RUSHTD, STAT_NOBODY, STAT_NOBODY, true, 0, 11, 255},
      // No score of the play to replay.
      {DRK_SAFETY, 3, STAT_NOBODY, false, 0, 0, 0},
      {DRK_NONE, 3, STAT_NOBODY, false, 0, 0, 0},
  };
  for (const C& c : cases) {
    STAT_resetdrives();
    FTXT_resetqueue();
    drive(300, {{PSK_RUSH, 5}}, c.kind, 20, c.code1, c.code2, 280);
    GAME_queuescorereplay();
    EXPECT_EQ(FTXT_queuecount(), c.queued ? 1 : 0) << int(c.kind);
    if (!c.queued || FTXT_queuecount() != 1) continue;
    const FieldTextMessage& m = *FTXT_queuedmessage(0);
    EXPECT_EQ(m.routine, FieldRoutine::ScoreReplay);
    EXPECT_EQ((std::array{m.a, m.b, m.c}), (std::array{c.team, c.highlight, c.slot})) << int(c.kind);
  }
  // Run from the queue, the message hands its three arguments to the
  // replay: a byte, a u16 and a byte.
  FTXT_resetqueue();
  RPLY_playreset();
  soundrec::RecordingSound sound;
  replaywatched = 0;
  period = 1;
  FieldTextMessage m;
  m.routine = FieldRoutine::ScoreReplay;
  m.a = 1;
  m.b = 0x12F;
  m.c = 9;
  FTXT_callroutine(m);
  EXPECT_EQ(RPLY_runsasked(), (std::array<int, 4>{1, 1, 0x12F, 9}));
  EXPECT_EQ(m.done, 1);
  FTXT_resetqueue();
}

TEST_F(ScoringSummary, ScoringReplay) {
  const std::uint8_t message[4] = {3, 0x34, 0x12, 9};
  struct C {
    std::uint16_t mode;
    std::uint8_t watched;
    std::uint16_t period;
    int statcard, banner;
    bool ran;        // the replay played
    bool cardclosed; // a stat card's countdown was cut short and the card closed
  };
  const C cases[] = {
      {FEMODE_EXHIBITION, 0, 1, 0, 0, true, false},
      {FEMODE_EXHIBITION, 0, 2, 0, 1, true, false},   // the clock banner comes back after it
      {FEMODE_EXHIBITION, 0, 1, 1, 1, true, true},
      {FEMODE_EXHIBITION, 1, 1, 0, 0, false, false},  // already watched in the instant replay
      {FEMODE_EXHIBITION, 0, 7, 1, 0, false, true},   // abandoned: only the card goes
      {FEMODE_PRACTICE, 0, 1, 1, 1, false, false},
  };
  // Around the replay the crowd stops (the cheer, the crowd track) and
  // starts again from the match's first section.
  const Calls crowd = {"AUD_stopeffect 62", "AUD_musicstop", "AUD_musicstart 90", "SND_setmusicvolume 90",
                       "AUD_musicjump 1"};
  soundrec::RecordingSound sound;
  frameticks = 1;
  for (const C& c : cases) {
    const std::string at = std::to_string(c.mode) + " " + std::to_string(c.watched) + " " + std::to_string(c.period);
    cueheard::CueHeard announcer;
    FTXT_init(nullptr);
    INTROSEAM_reset();
    SIMSEAM_reset();
    GAUD_reset();
    sound.clear();
    FE_gamemode = c.mode;
    replaywatched = c.watched;
    period = 1;
    down = 1;
    playclock = 25;
    playflags = 0;
    if (c.statcard) {
      // A rusher's card about SMITH, counting down between plays.
      bannerchoice = BannerChoice{BANNER_STATCARD, 9, 0, 0, 5, 0};
      FTXT_periodbanner();
      ASSERT_TRUE(FTXT_statcardshowing()) << at;
    }
    period = c.period;
    if (c.banner) FTXT_clockbanner();
    else FTXT_dropclockbanner();
    PRESENTSEAM_reset();
    RPLY_playreset();
    GAME_scorereplay(message);
    EXPECT_EQ(INTROSEAM_takecalls(), Calls{}) << at;
    const std::array<int, 4> asked = RPLY_runsasked();
    const std::array<int, 4> want = c.ran ? std::array<int, 4>{1, 3, 0x1234, 9} : std::array<int, 4>{};
    EXPECT_EQ(asked, want) << at;
    EXPECT_EQ(sound.texts(), c.ran ? crowd : Calls{}) << at;
    if (c.statcard) {
      EXPECT_EQ(ftxtslots.betweenbanner < 0, c.cardclosed) << at;
    }
    EXPECT_EQ(FTXT_clockbannershown(), c.banner != 0) << at << ": the clock banner as it was";
    EXPECT_FALSE(FTXT_layerhidden()) << at;
    // The replay remark reaches the announcer, who says nothing to it.
    const bool cue = announcer.takeclears() > 0;
    EXPECT_EQ(cue, c.mode != FEMODE_PRACTICE && c.watched == 0) << at;
    EXPECT_EQ(announcer.take(), Calls{});
    FTXT_exit();
  }
  bannerchoice = BannerChoice{};
}

}  // namespace
