// The play-week screen's rules: the games of one week of a season (normal,
// custom or franchise) with the two teams' records, dates and kick-off
// times or scores; browsing weeks; marking the games to play on the field;
// the playbook each side of a marked game uses; settling a week, or every
// week up to a future one; the season's end and the franchise's end check.
// The screen (playweekscreen) draws and asks; everything it decides is
// here, over the league model's season record.
//
// What the screen needs of the front end above it (the busy overlay, a
// frame inside a long job, the next marked game on the field, the
// questions, the scouting report, the franchise's off-season and coach
// rating) comes through PlayWeekRoutines, which the front end fills at
// start-up. An empty entry does nothing (a question answers its
// preselected button, "NO").
//
// Settled choices:
// - Texts are written bounded into the caller's buffer.
// - The playbook choices of a week are 15 byte pairs held by the work
//   area; the 30 team-name options are sized by their element type.
// - A week outside 0-21 shows no games and cannot be played.
#pragma once

#include <array>
#include <cstdint>
#include <span>

inline constexpr int PLAYWEEK_ALLSTARWEEK = 21;
inline constexpr int PLAYWEEK_LASTREGULAR = 16;
inline constexpr int PLAYWEEK_SETTLEPASSES = 5;
inline constexpr int PLAYWEEK_COLUMNS = 14;
inline constexpr int PLAYWEEK_TITLEBYTES = 33;

struct PlayWeekRoutines {
  void (*busy)(int show);           // the busy overlay
  void (*pump)();                   // one front-end frame
  // Up to three lines and two buttons; the index of the button chosen.
  int (*ask)(const char* first, const char* second, const char* third, const char* yes, const char* no,
             int preselect);
  void (*nextgame)(int row);        // plays the next marked game of the week on the field
  void (*scout)(int away, int home);
  void (*offseason)();              // a franchise's season is over
  void (*coachrating)();            // a franchise ends: the coach rating, closing it when left
};
// Installs the routines (null: none); returns the previous table.
const PlayWeekRoutines* PLAYWEEK_setroutines(const PlayWeekRoutines* routines);
const PlayWeekRoutines& PLAYWEEK_routines();

// ---- Weeks and titles ----------------------------------------------------------
// The last week that may be shown: the current week from the playoffs on,
// else the last regular week.
int PLAYWEEK_lastweek(int current);
// LEFT (-1) or RIGHT (+1) from `shown`, wrapping between 0 and `last`.
int PLAYWEEK_stepweek(int shown, int direction, int last);
// "SCORE" for a week already played (and the all-star week, or a custom
// season's title week, once its game is final), else "TIME/DATE".
const char* PLAYWEEK_heading(int shown);
// "WEEK n" or the playoff round's name.
void PLAYWEEK_title(int shown, std::span<char> title);

// ---- Records -------------------------------------------------------------------
struct PlayWeekRecord {
  int wins = 0, losses = 0, ties = 0;
};
// A league position's record over the games of weeks 0 to min(week, 17) - 1
// that are not unplayed.
PlayWeekRecord PLAYWEEK_counted(int team, int week);
int PLAYWEEK_wins(int team, int week);
int PLAYWEEK_losses(int team, int week);
int PLAYWEEK_ties(int team, int week);
// The record the list shows beside a team in week `shown`: its standings
// for a future week of the regular season, else the counted record.
PlayWeekRecord PLAYWEEK_record(int team, int shown);
// The text of one cell of the game list.
void PLAYWEEK_gamecolumn(int row, int column, std::span<char> text, int shown);

// ---- Marking and playbooks -----------------------------------------------------
// SELECT on a game: toggles its mark when it may be marked (not final; in
// a franchise only the franchise team's games, any game in the all-star
// week). Whether it changed.
bool PLAYWEEK_toggle(int shown, int slot);
// Whether a game is unplayed and marked (its marker shows).
bool PLAYWEEK_marked(int week, int slot);
using PlayWeekBooks = std::array<std::array<std::uint8_t, 2>, 15>;
// Each side's default playbook (its team record's offensive playbook).
void PLAYWEEK_defaultplaybooks(int week, PlayWeekBooks& books);

// ---- Playing ---------------------------------------------------------------------
// Whether the season's last game is final.
bool PLAYWEEK_seasonover();
struct PlayWeekScan {
  bool playable = false;  // an unplayed game is scheduled
  int marked = -1;        // the first unplayed marked game, -1 none
};
PlayWeekScan PLAYWEEK_scan(int week);
// Settles the current week: prepared, five settle passes, finished,
// advanced (the all-star game takes the title game's teams meanwhile).
void PLAYWEEK_settleweek();
// The franchise's end: its user team has fallen low, or its last season is
// over. Hands over to the coach rating when it is; whether it was.
bool PLAYWEEK_endcheck();
// START on week `shown` with no marked game to play:
//   the current week: settles it (after "SIMULATE ALL GAMES?");
//   a later week: every week up to it, the marks of the weeks in between
//   dropped (after the three-line question), the system tasks run once a
//   week; an earlier week: nothing.
// Whether anything was settled.
bool PLAYWEEK_simulate(int shown);
// BACK or START once the season is over: the off-season of a franchise, or
// the restart question ("YES" makes new schedules). Whether it was over.
bool PLAYWEEK_seasonend();
