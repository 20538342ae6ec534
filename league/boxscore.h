// The box score of a match: what each team did, gathered after the match
// (or at any moment of it) from the match's own statistics records (the
// players' game statistics and the team counters in the two MatchTeam
// blocks, the team's score word and the drive log), and written as text
// that any program can print.
//
// Gathering works on a plain copy of those records (`BoxSource`), so that
// it can be checked on a fixture as well as on a running match
// (BOX_fromthematch fills the copy from the match).
//
// Settled choices:
// - Plays are rushes + passes thrown + times sacked (a sack ends a pass
//   play before the throw, so it is neither a pass nor a rush). Kicks are
//   not plays.
// - Punts: gross yards are the punters' punt yards; net yards are gross
//   less the other team's punt-return yards and 20 yards for each
//   touchback (0 for a team that did not punt).
// - Fumbles lost are the team's turnovers (counter 3) less its
//   interceptions thrown.
// - Points by period come from the drive log: each logged drive carries
//   the two scores when it was closed and the period it was closed in, and
//   what a team's score rose by since the previous logged drive is put in
//   that period. What the final scores hold beyond the last logged drive
//   (the match ended before the next kick-off closed it) goes into the
//   match's last period. A drive closed by the kick-off of the next period
//   puts its points (and its try's) in that next period. The log keeps the
//   latest 30 drives: points of drives it dropped go into the period of
//   the oldest drive it kept.
// - Safeties are the drive log's safety records (a team's score rose by
//   2 at one).
// - Touchdowns are what the points hold beyond field goals made (3),
//   tries kicked (1), two-point conversions (2) and safeties (2), in
//   sixes. When that does not come out whole and not below 0 the box
//   score is not `reconciled`: the statistics do not account for the
//   points (the text says so).
// - Time of possession is team counter 11 when the match kept it there;
//   a program that has the match flow's possession clock passes it in
//   `possession` instead (BOX_fromthematch takes it as an argument).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "league/matchteam.h"
#include "league/statdrive.h"

inline constexpr int BOX_PERIODS = 5;  // four quarters and overtime

struct BoxTeamSource {
  std::string name;
  std::array<std::array<std::int16_t, GAME_STATS>, ROSTER_SLOTS> stats{};
  std::array<std::int16_t, 23> totals{};
  int score = 0;
  int possession = -1;  // seconds; -1: take team counter 11
};

struct BoxSource {
  std::array<BoxTeamSource, 2> teams;
  std::vector<DriveSummary> drives;  // oldest first
  int lastperiod = 4;                // the period the match ended in (1-5)
};

struct BoxTeam {
  std::string name;
  std::array<int, BOX_PERIODS> periodpoints{};
  int points = 0;
  int plays = 0;
  int rushes = 0, rushyards = 0, rushlong = 0;
  int passes = 0, completions = 0, passyards = 0, passlong = 0, interceptions = 0, sacks = 0;
  int punts = 0, puntyards = 0, puntnet = 0, puntlong = 0, touchbacks = 0;
  int kickreturns = 0, kickreturnyards = 0, puntreturns = 0, puntreturnyards = 0;
  int fieldgoalstried = 0, fieldgoalsmade = 0, extrapointstried = 0, extrapointsmade = 0;
  int twopointtries = 0, twopointsmade = 0;
  int firstdowns = 0, penalties = 0, penaltyyards = 0, fumbleslost = 0;
  int touchdowns = 0, safeties = 0;
  int possession = 0;  // seconds
};

struct BoxScore {
  std::array<BoxTeam, 2> teams;
  bool overtime = false;    // points in period 5, or the match ended there
  bool reconciled = true;   // the statistics account for both teams' points
};

BoxScore BOX_gather(const BoxSource& source);
// The source from the running (or just ended) match: both MatchTeam
// blocks and the drive log; `period` the match's period (a finished
// match's 6 or 8 counts as the fourth quarter, or overtime when the drive
// log went there); possession seconds per match team, or null to take
// team counter 11.
BoxSource BOX_fromthematch(int period, const std::uint16_t* possession);
// The box score as text lines (newline-ended), 56 characters wide.
std::string BOX_format(const BoxScore& box);
