// Quick game simulation: set-up, game loop, play calling, clock, scores,
// overtime and the text log with its box score.
#include "league/qsim.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "core/debug.h"
#include "core/random.h"
#include "core/safediv.h"
#include "league/franchise.h"
#include "league/season.h"
#include "league/depth.h"
#include "league/matchteam.h"
#include "league/ratings.h"
#include "league/statstore.h"
#include "platform/files.h"

namespace {

// Borrowed pointer, not a copy: the installed table has to outlive its use here. Null means no
// services; QSIM_playgame then refuses to play, while the injury, period and injury-record hooks
// are skipped.
const QsimServices* services = nullptr;

// 0 the opening kickoff by team 0, 1 a quarter of play, 2 the second-half
// kickoff by team 1, 3 the end.
constexpr int kScript[7] = {0, 1, 1, 2, 1, 1, 3};
// Leads, seen from the scoring side with the touchdown's 6 points already counted, at which
// QSIM_gofortwo raises its chance. At -2, for example, a good try ties the game.
constexpr int kTwoPointLeads[10] = {-16, -13, -12, -9, -5, -2, 1, 5, 8, 12};
// Indexed by the kind passed to QSIM_logcall, so the order of the names is part of that call's
// meaning.
constexpr const char* kKindNames[13] = {"Kick", "Punt",        "Pass",         "Run",         "FG",
                                        "XPt",  "2Pt",         "Fumble",       "Int Return",  "Kick Return",
                                        "Punt Return", "Off Penalty", "Def Penalty"};

// Keeps a chance within the 0-255 scale that is compared with QSIM_draw(256). At 0 the event
// cannot happen.
int clamp255(int v) { return std::clamp(v, 0, 255); }
int scriptentry(int i) { return kScript[std::clamp(i, 0, 6)]; }

// The text gathers in memory while the log is open; QSIM_closelog writes it to `path` in one go
// unless `memory` is set. The text outlives the close, so QSIM_logbuffer still returns it until
// the next open or reset.
struct Log {
  bool open = false;
  bool memory = false;
  std::string path;
  std::string text;
};
Log& L() {
  static Log l;
  return l;
}

void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Does nothing while no log is open, so callers may log without checking first. One call adds at
// most 255 characters; longer output is cut.
void logf(const char* format, ...) {
  if (!L().open) return;
  char buffer[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // vsnprintf returns the length the full text would have had, not what fitted, so the count is
  // capped to the buffer before appending.
  if (n > 0) L().text.append(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)));
}

// The ball is measured from midfield as the offense sees it: positive in its own half, negative in
// the opponent's, -50 at the opponent's goal line. So 20 gives "own 30", -47 gives "opp 3" and 0
// gives "opp 50".
std::string spot(int ball) {
  char b[16];
  if (ball <= 0)
    std::snprintf(b, sizeof b, "opp %d", ball + 50);
  else
    std::snprintf(b, sizeof b, "own %d", 50 - ball);
  return b;
}

// The offense's lead, negative when trailing. Both arrays are needed: `points` holds finished
// quarters, and `quarterpoints` the running one until QSIM_endquarter folds it in.
int lead(const QsimContext& ctx) {
  const int o = ctx.offense & 1, d = ctx.defense & 1;
  return ctx.quarterpoints[o] + ctx.points[o] - ctx.quarterpoints[d] - ctx.points[d];
}

std::string shortname(int team) { return std::string(REC_text(matchteams[team & 1].info.shortname)); }

int teamtotal(int team, int id) { return matchteams[team & 1].totals[static_cast<std::size_t>(id)]; }

// Chooses between going for it, a field goal and a punt. The three tests form a chain, so a failed
// draw in one still lets the later ones try.
void fourthdown(QsimContext& ctx) {
  bool go = false, fieldgoal = false;
  // Each yard to go takes 32 off the team's value: a value of 100 with 2 to go leaves 36 chances
  // in 256, and with 4 to go none.
  if (ctx.redzone && ctx.togo < 5 && QSIM_draw(256) < clamp255(matchteams[ctx.offense].info.fourthdown - 32 * ctx.togo)) {
    // Inside the opponent's 10 with one yard to go the chance is above 80 in 100, since the ball
    // is negative here: at -45 it is 85.
    go = true;
  } else if (ctx.ball < -40 && ctx.togo == 1 && QSIM_draw(100) < 40 - ctx.ball) {
    // Quarters count from 0, so 3 is the fourth. Trailing by 1-3, a field goal ties or leads;
    // trailing by 8-10, it leaves 5-7, within one touchdown. Other deficits inside the opponent's
    // 30 need the touchdown.
    go = true;
  } else if (ctx.quarters == 3 && lead(ctx) < 0) {
    const int l = lead(ctx);
    if (ctx.ball < -20) {
      if (l >= -3 || (l <= -8 && l >= -10))
        fieldgoal = true;
      else
        go = true;
    } else if (ctx.togo <= 12 && QSIM_draw(100) < 100 - 8 * ctx.togo) {
      go = true;
    }
  }
  if (go) {
    // One yard to go gives a run, three yards an even split, and five or more a pass.
    ctx.state = QSIM_draw(100) < 25 * (ctx.togo - 1) ? QS_PASS : QS_RUN;
    STAT_addteam(ctx.offense, 6, 1);
    return;
  }
  ctx.state = fieldgoal ? QS_FG : QS_PUNT;
  if (ctx.state == QS_PUNT) {
    // A punt this close becomes a kick: at the opponent's 29 or nearer for sure, from -20 to -11
    // with a chance falling from 60 to 15 in 100.
    if (ctx.ball < -20)
      ctx.state = QS_FG;
    else if (ctx.ball <= -11 && QSIM_draw(100) < 60 - 5 * (ctx.ball + 20))
      ctx.state = QS_FG;
  }
}

// Settles a tie without playing any downs. A random side wins by a field goal (75 in 100) or by a
// touchdown with no extra point, and only the scorers' statistics are added. A position with
// nobody found is skipped, but the points still count.
void overtime(QsimContext& ctx) {
  const int w = QSIM_draw(2);
  int points;
  if (QSIM_draw(100) < 75) {
    const int k = ROSTER_findbypos(w, DEPTH_OFFENSE, 6, POS_K, 0);
    if (k >= 0) {
      STAT_addplayer(w, k, 29, 1);
      STAT_addplayer(w, k, 30, 1);
    }
    points = 3;
  } else {
    points = 6;
    if (QSIM_draw(100) < 40) {
      const int hb = ROSTER_findbypos(w, DEPTH_OFFENSE, 0, POS_HB, 0);
      if (hb >= 0) STAT_addplayer(w, hb, 11, 1);
    } else {
      const int qb = ROSTER_findbypos(w, DEPTH_OFFENSE, 0, POS_QB, 0);
      const int wr = ROSTER_findbypos(w, DEPTH_OFFENSE, 0, POS_WR, 0);
      if (qb >= 0) STAT_addplayer(w, qb, 6, 1);
      if (wr >= 0) STAT_addplayer(w, wr, 15, 1);
    }
  }
  // Bytes 8 and 9 hold the overtime points of teams 0 and 1, after the eight quarter scores.
  if (ctx.result.size() >= QSIM_RESULTBYTES) ctx.result[static_cast<std::size_t>(8 + w)] = static_cast<std::uint8_t>(points);
  ctx.points[static_cast<std::size_t>(w)] += points;
}

}  // namespace

// Returns the table that was installed before, so a caller can put it back afterwards.
const QsimServices* QSIM_setservices(const QsimServices* s) {
  const QsimServices* old = services;
  services = s;
  return old;
}

// The service decides whether the player is hurt; a negative answer means no injury. QSIM_injury
// then only writes the log line.
void QSIM_tryinjury(QsimContext&, int team, int slot) {
  if (slot < 0 || slot >= ROSTER_SLOTS || !services || !services->injury) return;
  const int injury = services->injury(team, slot);
  if (injury >= 0) QSIM_injury(team, slot, injury);
}

// ---- Set-up and game loop -------------------------------------------------------

void QSIM_setup(QsimContext& ctx) {
  // Old game state and statistics are cleared before the depth charts are built, so nothing from
  // an earlier game carries over.
  ROSTER_cleargamestate();
  STAT_cleargame();
  for (int t = 0; t < 2; t++) {
    ROSTER_builddepth(t);
    const MatchTeam& m = matchteams[t];
    const std::size_t i = static_cast<std::size_t>(t);
    ctx.defencea[i] = 22 - m.info.defencea / 2;
    ctx.defenceb[i] = 22 - m.info.defenceb / 2;
    // The rating is scaled by 512/100 before it joins the team's quality value, and the sum is
    // divided by 3. A rating of 80 becomes 409; with a quality of 200 that gives 609 / 3 = 203.
    // The offence uses the same formula.
    ctx.defence[i] = (ROSTER_defenserating(m.records.data(), m.info.defplaybook) * 512 / 100 + m.info.defencequality) / 3;
    ctx.offence[i] = (m.info.offencequality + ROSTER_offenserating(m.records.data()) * 512 / 100) / 3;
  }
  // Replaces the strengths just computed for team 1, and must stay ahead of QSIM_buildtables,
  // which is handed this context.
  if (ctx.season && ctx.week >= 17 && ctx.week <= 19) ctx.offence[1] = ctx.defence[1] = 0;
  ctx.possession = ctx.passyards = ctx.rushyards = ctx.returnyards = {};
  ctx.quarterpoints = ctx.points = {};
  QSIM_buildtables(ctx);
  ctx.togo = 10;
  ctx.redzone = 0;
  // A quarter is 900 seconds, or 15 minutes.
  ctx.clock = 900;
  ctx.down = 1;
  ctx.offense = 0;
  ctx.defense = 1;
  ctx.quarters = 0;
  ctx.script = 0;
  ctx.ball = 20;
  ctx.state = QS_KICK;
}

// Flips the sign of the ball because the same spot is now seen from the other side: -30, the
// opponent's 20, becomes 30, the new offense's own 20. The play state is left alone, so a pending
// return is run by the side that now has the ball.
void QSIM_changepossession(QsimContext& ctx) {
  ctx.down = 1;
  ctx.redzone = 0;
  ctx.togo = 10;
  ctx.ball = -ctx.ball;
  std::swap(ctx.offense, ctx.defense);
  QSIM_logtext("\n");
}

int QSIM_gameteam(int slot) {
  // The all-star squads of week 21 are no league clubs: their game names
  // them by team number, and the roster file holds their squads.
  if ((slot == SEAS_ALLSTARHOME || slot == SEAS_ALLSTARAWAY)) return slot;
  return STAT_slotteam(slot);
}

// Plays one game from a record whose first two bytes are the league slots of home and away. Each
// turn of the inner loop is one play: choose it, run it, test for the end of the quarter. The
// inner loop ends when `down` passes 4, which also marks kicks, or at the end of a half;
// possession then changes. Every refusal comes before the result is cleared or a team is loaded.
bool QSIM_playgame(std::span<const std::uint8_t> game, std::span<std::uint8_t> result) {
  if (!services || !services->loadteams) {
    errorf("QSIM_playgame - the match team services are not installed: game not played\n");
    return false;
  }
  if (game.size() < 2 || result.size() < QSIM_RESULTBYTES) {
    errorf("QSIM_playgame - a game record of %zu bytes or a result of %zu bytes: game not played\n", game.size(),
           result.size());
    return false;
  }
  const int home = QSIM_gameteam(game[0]), away = QSIM_gameteam(game[1]);
  if (home == 0xFFFF || away == 0xFFFF) {
    errorf("QSIM_playgame - league slot %u or %u holds no team: game not played\n", game[0], game[1]);
    return false;
  }
  std::fill(result.begin(), result.begin() + QSIM_RESULTBYTES, std::uint8_t{0});
  services->loadteams(home, away);

  QsimContext ctx;
  ctx.result = result;
  ctx.fantasy = statmode == 4;
  ctx.season = statmode == 1;
  ctx.week = ctx.fantasy ? fantasyrec.week : seasonrec.week;
  // Only a game of the user's own team gets a log; a team byte of 128 or more matches no team.
  if (const std::uint8_t* rec = leaguerec()) {
    const int user = rec[2];
    if (user < 128 && (user == home || user == away)) QSIM_openlog(ctx.week);
  }
  QSIM_setup(ctx);
  while (ctx.quarters < 4) {
    while (ctx.down <= 4) {
      QSIM_chooseplay(ctx);
      QSIM_runplay(ctx);
      if (QSIM_endquarter(ctx)) break;
    }
    QSIM_changepossession(ctx);
  }
  QSIM_finishgame(ctx);
  return true;
}

// Needs every quarter already folded into `points`, as only those are compared for a tie. The box
// score reads the team totals, so it follows the additions, and it must precede the closing of the
// log.
void QSIM_finishgame(QsimContext& ctx) {
  if (ctx.result.size() >= QSIM_RESULTBYTES) ctx.result[8] = ctx.result[9] = 0;
  if (ctx.points[0] == ctx.points[1]) {
    // A tie stands only about 2 times in 100, and not at all in fantasy games or from season week
    // 17 on.
    const bool play = QSIM_draw(100) < 98 || ctx.fantasy || (ctx.season && ctx.week >= 17);
    if (play) overtime(ctx);
  }
  for (int t = 0; t < 2; t++) {
    const std::size_t i = static_cast<std::size_t>(t);
    STAT_addteam(t, 11, ctx.possession[i]);
    STAT_addteam(t, 1, ctx.passyards[i]);
    STAT_addteam(t, 2, ctx.rushyards[i]);
    STAT_addteam(t, 0, ctx.passyards[i] + ctx.rushyards[i]);
    STAT_addteam(t, 10, ctx.passyards[i] + ctx.rushyards[i] + ctx.returnyards[i]);
  }
  QSIM_boxscore(ctx);
  if (ctx.fantasy || (ctx.season && ctx.week < 17)) STAT_postgame();
  QSIM_closelog();
  if (services && services->recordinjuries) services->recordinjuries();
}

// ---- Play calling ----------------------------------------------------------------

void QSIM_kickoffsetup(QsimContext& ctx) {
  ctx.ball = 20;
  ctx.state = QS_KICK;
  ctx.down = 1;
  ctx.redzone = 0;
}

bool QSIM_gofortwo(QsimContext& ctx) {
  const int l = lead(ctx);
  int chance;
  if (std::find(std::begin(kTwoPointLeads), std::end(kTwoPointLeads), l) != std::end(kTwoPointLeads))
    chance = 25 * ctx.quarters - 5;
  else
    chance = ctx.quarters == 3 && l == -1 ? 8 : 2;
  return QSIM_draw(100) < chance;
}

// Sets `state` to the next play. Script entries for a kickoff override whatever was pending; in a
// quarter of play, kicks and returns already set by the previous play are left as they are.
void QSIM_chooseplay(QsimContext& ctx) {
  const int entry = scriptentry(ctx.script);
  if (entry == 0 || entry == 2) {
    ctx.down = 1;
    ctx.ball = 20;
    ctx.state = QS_KICK;
    ctx.redzone = 0;
    ctx.offense = entry == 0 ? 0 : 1;
    ctx.defense = 1 - ctx.offense;
    // Moves on to the quarter that follows, so the kickoff is set up once; later calls go by the
    // play state.
    ctx.script++;
    return;
  }
  if (entry != 1) return;
  switch (ctx.state) {
    case QS_KICK:
    case QS_PUNT:
    case QS_INTRETURN:
    case QS_KICKRETURN:
    case QS_PUNTRETURN:
      return;
    case QS_XPT:
      if (QSIM_gofortwo(ctx)) ctx.state = QS_TWOPT;
      return;
    default:
      break;
  }
  if (ctx.down >= 4) {
    fourthdown(ctx);
    return;
  }
  const TeamInfo& info = matchteams[ctx.offense & 1].info;
  // The sum is the chance of a run out of 256. With 10 to go, first down adds 35 and second down
  // takes off 35; on third down, 2 to go adds 40 and 8 to go takes off 100.
  int e = info.runtendency;
  if (ctx.down == 1)
    e += 115 - 8 * ctx.togo;
  else if (ctx.down == 2)
    e += 125 - 16 * ctx.togo;
  else
    e += (ctx.togo > 3 ? 60 : 80) - 20 * ctx.togo;
  const int l = lead(ctx);
  // Each point of lead moves the chance by 3: leading by 10 adds 30, trailing by 10 takes off 30.
  if (l > -28) e = clamp255(e + 3 * l);
  ctx.state = QSIM_draw(256) < e ? QS_RUN : QS_PASS;
  // Counts a third-down attempt; QSIM_firstdown counts the conversion.
  if (ctx.down == 3) STAT_addteam(ctx.offense, 4, 1);
}

void QSIM_runplay(QsimContext& ctx) {
  ctx.seconds = 0;
  // Saved now because the kickoff case replaces the state before QSIM_logplay needs to know.
  const bool kickoff = ctx.state == QS_KICK;
  switch (ctx.state) {
    case QS_KICK: {
      const int c = QSIM_draw(20);
      QSIM_logyards("Kickoff", 74 - c);
      // The kick covers 55 to 74 yards from the own 30. A draw of 10 leaves the ball at -44, which
      // the change of possession turns into the receiver's own 6.
      ctx.ball += c - 74;
      // Five is past the last down, so QSIM_playgame hands the ball over after this play.
      ctx.down = 5;
      // A kick reaching the goal line is a touchback: -30 becomes the receiver's own 20. The pass
      // state is only a placeholder that lets QSIM_chooseplay pick a normal play.
      if (ctx.ball < -49) {
        ctx.ball = -30;
        ctx.state = QS_PASS;
      } else {
        ctx.state = QS_KICKRETURN;
      }
      break;
    }
    case QS_PUNT:
      ctx.down = 5;
      ctx.state = QS_PUNTRETURN;
      QSIM_punt(ctx);
      ctx.seconds = 7;
      break;
    case QS_PASS:
      QSIM_pass(ctx);
      break;
    case QS_RUN:
      QSIM_rushplay(ctx);
      break;
    case QS_FG:
      QSIM_fieldgoal(ctx);
      ctx.seconds = 10;
      break;
    case QS_XPT:
      QSIM_extrapoint(ctx);
      QSIM_kickoffsetup(ctx);
      ctx.seconds = 10;
      break;
    case QS_TWOPT:
      QSIM_twopoint(ctx);
      QSIM_kickoffsetup(ctx);
      ctx.seconds = 20;
      break;
    case QS_INTRETURN:
    case QS_KICKRETURN:
    case QS_PUNTRETURN:
      QSIM_kickreturn(ctx);
      ctx.seconds = 13;
      break;
    default:
      break;
  }
  // Runs after the play has set its new state, since a penalty state fixes the time. The log line
  // follows, so it shows the updated clock.
  QSIM_runclock(ctx);
  QSIM_logplay(ctx, 1, kickoff);
}

// Varies the play's time, takes it off the clock and credits it to the offense. A base of 20
// seconds usually comes out at 16 to 25. Each test makes its own draw.
void QSIM_runclock(QsimContext& ctx) {
  int s = ctx.seconds;
  if (ctx.state == QS_OFFPENALTY || ctx.state == QS_DEFPENALTY || QSIM_draw(100) < 12) s = 10;
  if (s != 0) {
    // A play's time varies a little; the odd one takes no time or a full minute.
    if (s - QSIM_draw(10) < -5)
      s = 0;
    else if (s - QSIM_draw(10) > 55)
      s = 60;
    else
      s = s + 5 - QSIM_draw(10);
  }
  ctx.seconds = s;
  ctx.clock -= s;
  // Time past the end of the quarter is not possession: with 5 seconds left, a 20-second play
  // leaves the clock at -15 and credits 5. The maximum with 0 covers plays begun after time ran
  // out.
  const int overrun = ctx.clock < 0 ? -ctx.clock : 0;
  ctx.possession[static_cast<std::size_t>(ctx.offense & 1)] += std::max(0, s - overrun);
}

// ---- Downs, scores and quarters ----------------------------------------------------

void QSIM_firstdown(QsimContext& ctx) {
  // The conversions must be counted before `down` goes back to 1.
  if (ctx.down == 3) STAT_addteam(ctx.offense, 5, 1);
  if (ctx.down == 4) STAT_addteam(ctx.offense, 7, 1);
  ctx.down = 1;
  // Inside the opponent's 10 the goal line is the target: at -44 there are 6 to go.
  ctx.togo = ctx.ball < -40 ? ctx.ball + 50 : 10;
  STAT_addteam(ctx.offense, 12, 1);
  QSIM_logtext("First down. ");
}

// Yardage comes first, so a penalty that covers the distance still gives a first down. Otherwise
// an offensive penalty repeats the down and a defensive one leaves it unchanged. Going from fourth
// to 5 gives up the ball.
void QSIM_nextdown(QsimContext& ctx) {
  if (ctx.togo <= 0 && ctx.down < 6) {
    QSIM_firstdown(ctx);
  } else if (ctx.state == QS_OFFPENALTY) {
    QSIM_logtext("Repeat down. ");
  } else if (ctx.state != QS_DEFPENALTY && ctx.down < 5) {
    ctx.down++;
  }
}

// Adds the 6 points at once, so QSIM_gofortwo sees them in the lead. The ball goes to the
// opponent's 3, and `down` at 1 keeps the same side on offense for the try.
void QSIM_touchdown(QsimContext& ctx) {
  ctx.down = 1;
  ctx.togo = 3;
  ctx.ball = -47;
  ctx.quarterpoints[static_cast<std::size_t>(ctx.offense & 1)] += 6;
  ctx.state = QS_XPT;
  QSIM_logtext("Touchdown! ");
}

// True only at the end of a half, when a kickoff or the end of the game comes next. After the
// first and third quarters it returns false and the drive goes on with its down and ball position.
bool QSIM_endquarter(QsimContext& ctx) {
  if (ctx.clock >= 0) return false;
  // A pending try or return is still played after time runs out; the clock stays negative, so the
  // quarter ends on a later call.
  if (ctx.state == QS_XPT || ctx.state == QS_INTRETURN || ctx.state == QS_KICKRETURN || ctx.state == QS_PUNTRETURN)
    return false;
  for (int t = 0; t < 2; t++) {
    const std::size_t i = static_cast<std::size_t>(t);
    const std::size_t at = static_cast<std::size_t>(2 * std::clamp(ctx.quarters, 0, 3) + t);
    // Scores alternate by team within each quarter: team 1's third quarter is byte 2 * 2 + 1 = 5.
    if (ctx.result.size() > at) ctx.result[at] = static_cast<std::uint8_t>(ctx.quarterpoints[i]);
    ctx.points[i] += ctx.quarterpoints[i];
    ctx.quarterpoints[i] = 0;
  }
  if (services && services->periodupdate) services->periodupdate();
  // Rebuilt after the period service has run, so the charts follow any change it makes to the
  // teams.
  ROSTER_builddepth(0);
  ROSTER_builddepth(1);
  ctx.clock = 900;
  ctx.quarters++;
  ctx.script++;
  QSIM_logtext("\nEND OF QUARTER\n");
  const int next = scriptentry(ctx.script);
  return next == 2 || next == 3;
}

// ---- The text log --------------------------------------------------------------

bool QSIM_openlog(int week) {
  QSIM_closelog();
  Log& l = L();
  l.text.clear();
  if (week < 0 || week > 21) {
    errorf("QSIM_openlog - week %d is out of range: no log\n", week);
    return false;
  }
  if (!plat::directory_exists("C:\\logs") && !plat::make_directory("C:\\logs")) {
    errorf("QSIM_openlog - the folder logs cannot be made (error %d): no log\n", plat::file_error());
    return false;
  }
  char name[40];
  std::snprintf(name, sizeof name, "C:\\logs\\Franch%02d.txt", week);
  l.path = name;
  l.open = true;
  l.memory = false;
  logf("\n\n\nSTART OF GAME\n\n\n");
  return true;
}

void QSIM_openmemorylog() {
  QSIM_closelog();
  L().text.clear();
  L().open = true;
  L().memory = true;
}

void QSIM_closelog() {
  Log& l = L();
  if (!l.open) return;
  // Has to come before `open` is cleared, because logf drops text once the log is closed.
  logf("\n\n\nEND OF GAME\n\n\n");
  l.open = false;
  if (l.memory) return;
  const plat::FileHandle f = plat::file_open(l.path, plat::kWrite, plat::Disposition::CreateAlways);
  if (f == plat::kNoFile) {
    errorf("QSIM_closelog - %s cannot be opened (error %d): log skipped\n", l.path.c_str(), plat::file_error());
    return;
  }
  std::size_t moved = 0;
  if (!plat::file_write(f, l.text.data(), l.text.size(), &moved) || moved != l.text.size())
    errorf("QSIM_closelog - %s could not be written whole (error %d)\n", l.path.c_str(), plat::file_error());
  plat::file_close(f);
}

bool QSIM_logopen() { return L().open; }
const std::string& QSIM_logbuffer() { return L().text; }

// Writes the situation the play left behind, which is the start of the next one. A clock below
// zero is shown as 0:00.
void QSIM_logplay(const QsimContext& ctx, int newlines, bool afterkickoff) {
  if (!L().open) return;
  if (ctx.state == QS_KICK)
    logf("[Kick from %s", spot(ctx.ball).c_str());
  else if (ctx.down > 4 && !afterkickoff)
    logf("[COP at %s", spot(ctx.ball).c_str());
  else
    logf("[(%d) %d and %d at %s", ctx.offense, ctx.down, ctx.togo, spot(ctx.ball).c_str());
  const int left = std::max(ctx.clock, 0);
  logf(" <%d:%02d>]", left / 60, left % 60);
  for (int i = 0; i < newlines; i++) logf("\n");
}

// Gives, for example, "Pass by A to B. ". A negative slot leaves out the player's name, a negative
// target leaves out the "to" part, and an unknown kind prints no name.
void QSIM_logcall(int kind, int team, int slot, int target) {
  if (!L().open) return;
  const char* name = kind >= 0 && kind < 13 ? kKindNames[kind] : "";
  const std::string who = slot >= 0 ? std::string(REC_text(ROSTER_playerrec(team, slot)->name)) : std::string();
  logf("%s by %s", name, who.c_str());
  if (target >= 0) logf(" to %s", std::string(REC_text(ROSTER_playerrec(team, target)->name)).c_str());
  logf(". ");
}

void QSIM_logyards(const char* text, int yards) { logf("%s of %d yards. ", text, yards); }
void QSIM_logtext(const char* text) { logf("%s", text); }

// The top three bits of the code give the kind and the low five the length: 0x43 is 3 weeks, 0x22
// is 2 quarters, and 96 or more is the season. Lower codes count as unhurt.
void QSIM_injury(int team, int slot, int injury) {
  if (!L().open) return;
  logf("%s was injured on the play. ", std::string(REC_text(ROSTER_playerrec(team, slot)->name)).c_str());
  if (injury >= 96)
    logf("Out for Season! ");
  else if ((injury & 0xE0) == 0x40)
    logf("Out for %d weeks. ", injury & 0x1F);
  else if ((injury & 0xE0) == 0x20)
    logf("Out for %d quarters. ", injury & 0x1F);
  else
    logf("He looks to be ok. ");
}

// Quarter scores come from the result bytes, the final score from `points`. After overtime the
// final is therefore higher than the four quarters together.
void QSIM_boxscore(const QsimContext& ctx) {
  if (!L().open) return;
  logf("%s\n", std::string(41, '_').c_str());
  const std::string rule = "-----------|----|----|----|----|--------|";
  for (int t = 0; t < 2; t++) {
    int q[4];
    for (int k = 0; k < 4; k++) {
      const std::size_t at = static_cast<std::size_t>(2 * k + t);
      q[k] = ctx.result.size() > at ? ctx.result[at] : 0;
    }
    logf("%10s |%3d |%3d |%3d |%3d |  %3d   |\n", shortname(t).c_str(), q[0], q[1], q[2], q[3],
         ctx.points[static_cast<std::size_t>(t)]);
    logf("%s\n", rule.c_str());
  }
  logf("%25s  %10s\n", shortname(0).c_str(), shortname(1).c_str());
  logf("               ----------------------\n");
  const int p0 = teamtotal(0, 11), p1 = teamtotal(1, 11);
  logf("Possession:    %7d:%02d  %7d:%02d\n", p0 / 60, p0 % 60, p1 / 60, p1 % 60);
  // Prints two numbers for team 0, then the same two for team 1; on the down lines these are
  // conversions and attempts.
  auto pair = [](const char* label, int a0, int b0, int a1, int b1) {
    logf("%s%4d - %3d  %4d - %3d\n", label, a0, b0, a1, b1);
  };
  pair("Passing:       ", teamtotal(0, 22), teamtotal(0, 1), teamtotal(1, 22), teamtotal(1, 1));
  pair("Rushing:       ", teamtotal(0, 21), teamtotal(0, 2), teamtotal(1, 21), teamtotal(1, 2));
  pair("Total:         ", teamtotal(0, 21) + teamtotal(0, 22), teamtotal(0, 1) + teamtotal(0, 2),
       teamtotal(1, 21) + teamtotal(1, 22), teamtotal(1, 1) + teamtotal(1, 2));
  logf("First Downs:   %10d  %10d\n", teamtotal(0, 12), teamtotal(1, 12));
  pair("Third Downs:   ", teamtotal(0, 5), teamtotal(0, 4), teamtotal(1, 5), teamtotal(1, 4));
  pair("Fourth Downs:  ", teamtotal(0, 7), teamtotal(0, 6), teamtotal(1, 7), teamtotal(1, 6));
  pair("Penalties:     ", teamtotal(0, 8), teamtotal(0, 9), teamtotal(1, 8), teamtotal(1, 9));
  logf("Turnovers:     %10d  %10d\n", teamtotal(0, 3), teamtotal(1, 3));
}

// Drops an open log without writing its file, and forgets the installed services.
void QSIM_reset() {
  services = nullptr;
  L() = Log{};
}

// A negative range is raised to 0 first; converted to unsigned as it stands, it would become a
// huge one.
int QSIM_draw(int n) { return static_cast<int>(SYS_randrange(static_cast<std::uint32_t>(std::max(n, 0)))); }
