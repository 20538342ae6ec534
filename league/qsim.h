// Quick game simulation: a whole game between the two teams of a league
// game, played by play from the depth charts and ratings, in a fraction of
// a second. Every event is posted to the game statistics exactly as a
// played game would post it; injuries go through the injury module; when
// the game belongs to the franchise's user team a play-by-play text log
// with a box score is written.
//
// Random numbers come only from SYS_randrange, always in the same order,
// so the seed before QSIM_playgame fixes the whole game, its statistics
// and its log.
//
// Settled choices:
// - The services that live above the league model (loading the two match
//   teams, the simulated-play injury draw, the end-of-quarter injury step
//   and recording the game's lasting injuries) are a table of routines
//   that the match set-up fills at start-up (PRE_wirequicksim). Without it
//   QSIM_playgame refuses with a diagnostic.
// - The all-star game (95 at home against 94) is played like any other:
//   its bytes are the squads' team numbers, not league slots, and the
//   squads the roster file holds (drawn from the two conferences) are
//   loaded as teams are.
// - The injury draw answers the injury's severity byte at once (class in
//   bits 5-7: 0x20 quarters, 0x40 weeks, 0x60 the season; count in bits
//   0-4), or a negative number for none. The injury is already in the
//   team's injury slots; QSIM never adds it to the season list itself:
//   the game's end moves the lasting ones there.
// - A pick table lists only the slots that hold a player: an empty slot
//   gets no share of the draw, and a table with nobody in it yields no
//   player (-1). Defensive tables are built from, and drawn for, the team
//   on defense.
// - A play whose player is missing resolves with his ratings at 0 and
//   credits nobody: no statistic and no injury is posted for an empty slot.
// - The fumble chance is clamped to 0-255, so a long loss cannot wrap
//   round to a small chance.
// - The log "Franch%02d.txt" is written into the folder "logs" under the
//   program folder (made when missing), only for weeks 0-21. It is built in
//   memory and written when it is closed; a log that cannot be written is
//   reported and skipped, and the game is simulated all the same.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// Play states, also the kind names of the log.
enum QsimState : int {
  QS_KICK, QS_PUNT, QS_PASS, QS_RUN, QS_FG, QS_XPT, QS_TWOPT, QS_FUMBLE, QS_INTRETURN, QS_KICKRETURN,
  QS_PUNTRETURN, QS_OFFPENALTY, QS_DEFPENALTY,
};
inline constexpr int QSIM_RESULTBYTES = 10;  // points per quarter (team 0, team 1), then overtime

// Results of applying a play (QSIM_penalty).
inline constexpr int QP_PLAYED = 0, QP_TOUCHDOWN = 1, QP_FUMBLELOST = 2, QP_OFFPENALTY = 3, QP_DEFPENALTY = 4,
                     QP_SAFETY = 5;

// Pick tables: 0 pass targets, 1 ball carriers (offense); 2 run defenders,
// 3 pass defenders (defense). Each has three lists, one per modifier
// column, of at most 9 entries.
enum QsimTable : int { QT_TARGETS, QT_CARRIERS, QT_RUNDEF, QT_PASSDEF };
inline constexpr int QT_ENTRIES = 9;
struct QsimPickTable {
  int count = 0;                                           // entries
  std::array<std::array<int, QT_ENTRIES>, 3> list{};       // cumulative shares of 256
  std::array<bool, QT_ENTRIES> present{};                  // the entry's slot holds a player
};

// The context of one game (on the stack of QSIM_playgame; t = 0 home, 1 away).
struct QsimContext {
  std::span<std::uint8_t> result;       // the caller's 10-byte result record (may be empty)
  std::int32_t clock = 900;              // seconds left in the quarter
  int quarters = 0;                      // quarters completed
  int script = 0;                        // index into the game script
  std::array<int, 2> defencea{}, defenceb{}, defence{}, offence{};
  std::array<std::int32_t, 2> possession{}, passyards{}, rushyards{}, returnyards{};
  int ball = 0;                          // yards from midfield seen from the offense: +50 own goal line
  int togo = 10;
  std::array<int, 2> quarterpoints{}, points{};
  int offense = 0, defense = 1;
  int down = 1;                          // 5: possession changes; 6: turnover
  int state = QS_KICK;
  int redzone = 0;
  std::array<std::array<QsimPickTable, 4>, 2> tables{};
  int interceptor = -1;                  // roster slot of the interceptor who returns the ball
  int seconds = 0;                       // the current play's seconds
  int week = 0;                          // the season's week (season context)
  bool fantasy = false;                  // a fantasy season game
  bool season = false;                   // a season game (statistics mode 1)
};

// Services of the layers above the league model.
struct QsimServices {
  void (*loadteams)(int home, int away);
  int (*injury)(int team, int slot);     // severity byte, negative: none
  void (*periodupdate)();
  void (*recordinjuries)();
};
// Installs the services (null: none); returns the previous table.
const QsimServices* QSIM_setservices(const QsimServices* services);

// The team of a game byte: a league slot's club (0xFFFF: none), or the
// all-star squad 95 or 94 itself, which the all-star game names by number.
int QSIM_gameteam(int slot);
// Plays the game whose home and away league slots are game[0] and game[1]
// (the all-star squads by their team numbers);
// the points go into result (quarters, then overtime). False (with a
// diagnostic) when the game cannot be played: no services, a league slot
// without a team, a result record shorter than 10 bytes.
bool QSIM_playgame(std::span<const std::uint8_t> game, std::span<std::uint8_t> result);

// The steps of the game loop.
// A draw of 0..n-1 from the game's generator (0 when n is 0 or less).
int QSIM_draw(int n);
void QSIM_setup(QsimContext& ctx);
void QSIM_chooseplay(QsimContext& ctx);
void QSIM_runplay(QsimContext& ctx);
// True when a half ended.
bool QSIM_endquarter(QsimContext& ctx);
void QSIM_changepossession(QsimContext& ctx);
void QSIM_firstdown(QsimContext& ctx);
void QSIM_nextdown(QsimContext& ctx);
void QSIM_touchdown(QsimContext& ctx);
bool QSIM_gofortwo(QsimContext& ctx);
void QSIM_kickoffsetup(QsimContext& ctx);
// Takes the play's seconds (with their jitter) off the clock and adds them
// to the offense's time of possession.
void QSIM_runclock(QsimContext& ctx);
// The overtime, the team totals, the box score, the season add, the log's
// end and the lasting injuries.
void QSIM_finishgame(QsimContext& ctx);
// Passes the injury of a slot to the injury service and logs it.
void QSIM_tryinjury(QsimContext& ctx, int team, int slot);

// Play resolution.
void QSIM_rushplay(QsimContext& ctx);
// gain through QSIM_penalty; *result gets the penalty result.
int QSIM_run(QsimContext& ctx, int carrier, int* result);
void QSIM_pass(QsimContext& ctx);
int QSIM_passyards(QsimContext& ctx, int target, int qb, int kind, int* result);
int QSIM_penalty(QsimContext& ctx, int gain, int carrier, int tackler);
int QSIM_penaltyyards(QsimContext& ctx, bool* offensive);
void QSIM_punt(QsimContext& ctx);
void QSIM_fieldgoal(QsimContext& ctx);
void QSIM_extrapoint(QsimContext& ctx);
void QSIM_twopoint(QsimContext& ctx);
void QSIM_kickreturn(QsimContext& ctx);
int QSIM_tackler(QsimContext& ctx, int gain);
int QSIM_coverman(QsimContext& ctx, int depth);
int QSIM_passtarget(QsimContext& ctx);
int QSIM_blocker(QsimContext& ctx, int defender);
// The roster slot drawn from list `list` (0-2) of a table, -1 for nobody.
int QSIM_pickplayer(QsimContext& ctx, int table, int list);
void QSIM_buildtables(QsimContext& ctx);
void QSIM_buildtable(int team, int table, QsimPickTable& out);
// Run strength g (run = true) or pass strength e of the current offense.
int QSIM_strength(const QsimContext& ctx, bool run);

// The text log. Open only during one game; every call does nothing while
// it is closed.
// False (reported) when the week is out of range or the folder cannot be made.
bool QSIM_openlog(int week);
void QSIM_closelog();
bool QSIM_logopen();
// The situation line; afterkickoff: the play just run was a kickoff.
void QSIM_logplay(const QsimContext& ctx, int newlines, bool afterkickoff = false);
void QSIM_logcall(int kind, int team, int slot, int target);
void QSIM_logyards(const char* text, int yards);
void QSIM_logtext(const char* text);
void QSIM_injury(int team, int slot, int injury);
void QSIM_boxscore(const QsimContext& ctx);
// What the open (or last closed) log holds.
const std::string& QSIM_logbuffer();
// Opens the log in memory only (tests of its texts).
void QSIM_openmemorylog();

// Tests: services and log back to their start.
void QSIM_reset();
