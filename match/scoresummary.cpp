/*
 * Turns a finished scoring drive into a text board, readies both teams for the next play, and
 * shows the replay of the score. GAME_scoringsummary fills summarylines from the drive record,
 * hands them over as a board and starts GAME_summarytimer, which closes the board through
 * GAME_closesummary when its time is up. The three share summaryid, where -1 means no board. For
 * the replay, GAME_queuescorereplay turns the drive's result and scorer into a queued message, and
 * GAME_scorereplay plays one from the message bytes it is given.
 */
#include "core/gamemode.h"
#include "match/fieldside.h"
#include "match/stadium.h"
#include "match/igmroutines.h"
#include "match/scoresummary.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/proc.h"
#include "core/seams/camera_seam.h"
#include "core/seams/flow_seam.h"
#include "match/replay.h"
#include "core/seams/gamemenus_seam.h"
#include "core/seams/matchintro_seam.h"
#include "core/seams/matchpresent_seam.h"
#include "core/seams/officials_seam.h"
#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "match/cue.h"
#include "match/replayplay.h"
#include "league/matchteam.h"
#include "league/records.h"
#include "league/statdrive.h"
#include "match/banners.h"
#include "match/camera.h"
#include "match/camerapresets.h"
#include "match/fieldtext.h"
#include "match/playbyplay.h"
#include "match/playbook.h"
#include "render/views.h"
#include "sim/ai.h"
#include "match/closeup.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/lineup.h"
#include "sim/playerupdate.h"
#include "sim/playscript.h"
#include "sim/vocab.h"
#include "sim/wind.h"
#include "ui/msgfmt.h"
#include "match/gaud.h"

char summarylines[SUMMARY_LINES][SUMMARY_CHARS] = {};
const char* summarytable[SUMMARY_LINES] = {};
std::int16_t summaryid = -1;
std::int32_t summarytimer = 0;

namespace {

// The current-message mark the board's hold was set with (FTXT_currentmark).
std::uint32_t summarymark = 0;

// In practice no board, replay or cutaway is shown, but the teams are still set up for the next
// play.
bool practice() { return FE_gamemode == FEMODE_PRACTICE; }

// A text too long for its line is cut to SUMMARY_CHARS - 1 characters, so it cannot run into the
// next one.
void setline(int line, const std::string& text) {
  std::snprintf(summarylines[line], SUMMARY_CHARS, "%s", text.c_str());
}

// Has to run before the lines are filled: the later steps write only the lines they need, and the
// rest would keep text from the previous score.
void resetlines() {
  for (int i = 0; i < SUMMARY_LINES; i++) {
    setline(i, " ");
    summarytable[i] = summarylines[i];
  }
}

// A drive's player code is the roster slot with the player's team in bit 7
// (a defender who scores is of the other team than the drive's).
std::string playername(int code) {
  // Tested before the code is split, since this value stands for no player. Otherwise a code such
  // as 0x85 gives team 1 and roster slot 5.
  if (code == STAT_NOBODY) return " ";
  const PlayerRecord* p = ROSTER_playerrec((code >> 7) & 1, code & 0x7F);
  return p ? std::string(REC_text(p->name)) : std::string(" ");
}

// Only exactly 1 is singular; 0 and losses read as YARDS.
std::string yardword(int yards) { return yards == 1 ? " YARD" : " YARDS"; }

// The sentence's lines: the template (a copy, edited for a 1-yard play)
// with the scorer, the second player and the yards, broken to 280 pixels.
void sentence(const DriveRecord& d) {
  const char* t = GAME_summarytemplate(d.result);
  if (!t) return;
  std::array<char, 64> work{};
  std::snprintf(work.data(), work.size(), "%s", t);
  const int yards = d.resultvalue;
  if (d.result >= 1 && d.result <= 7 && yards == 1) {
    // "YARDS." becomes "YARD."; a template that does not end so (the field
    // goal's, already singular) keeps its scorer.
    const std::size_t n = std::strlen(work.data());
    // Cuts one character by moving the full stop over the S. The field goal template ends in
    // "~A.", so the test for S fails and it stays whole.
    if (n >= 2 && work[n - 2] == 'S' && work[n - 1] == '.') {
      work[n - 2] = '.';
      work[n - 1] = '\0';
    }
  }
  // The three strings need names of their own because args keeps bare pointers into them until
  // MSGFMT_format has run. Entries 1 to 3 serve ~A, ~B and ~C.
  const std::string a = playername(d.player1);
  const std::string b = playername(d.player2);
  const std::string c = std::to_string(yards);
  const char* args[4] = {nullptr, a.c_str(), b.c_str(), c.c_str()};
  PrmText lines[4] = {3, 0, 0, 0};
  MSGFMT_format(work.data(), args, lines, 280, 0);
  for (int i = 0; i < 3; i++)
    if (lines[1 + i]) setline(SUMLINE_SENTENCE + i, reinterpret_cast<const char*>(lines[1 + i]));
  // Freed only after setline has copied the text into the board's own lines.
  MSGFMT_free(lines);
}

void drivetime(const DriveRecord& d) {
  // A negative start marks a drive without a known time and shows dashes. Otherwise a start of 30
  // and an end of 125 give 95 seconds, shown as 1:35, while 45 seconds show as :45.
  const int start = static_cast<std::int16_t>(d.starttime);
  if (start < 0) {
    setline(SUMLINE_TIME, "---");
    return;
  }
  const int seconds = std::max(0, static_cast<std::int16_t>(d.nowtime) - start);
  const int m = seconds / 60, s = seconds % 60;
  char text[SUMMARY_CHARS];
  if (m == 0) std::snprintf(text, sizeof text, ":%02d", s);
  else std::snprintf(text, sizeof text, "%d:%02d", m, s);
  setline(SUMLINE_TIME, text);
}

void tallies(const DriveRecord& d) {
  struct Tally {
    int count = 0, yards = 0;
  } run, pass, penalty;
  int other = 0;
  const int n = STAT_driveplaycount();
  for (int i = 0; i < n; i++) {
    PlaySummary p;
    if (!STAT_driveplayat(i, &p)) continue;
    // The low four bits select the tally. Kind 7 counts as a play but adds no yards; kind 9, a
    // penalty, adds yards but is not counted as a play.
    switch (p.kind & 0x0F) {
      case 1: run.count++, run.yards += p.yards; break;
      case 2: pass.count++, pass.yards += p.yards; break;
      case 7: other++; break;
      case 9: penalty.count++, penalty.yards += p.yards; break;
      default: break;
    }
  }
  setline(SUMLINE_PLAYS, std::to_string(run.count + pass.count + other));
  int line = SUMLINE_TALLIES;
  // The line moves on only when something is written, so the tallies stand without gaps. Three
  // runs for 12 yards and one pass for 1 give "3 RUNS FOR 12 YARDS" and then "1 PASS FOR 1 YARD".
  auto put = [&](const Tally& t, const char* one, const char* many) {
    if (!t.count) return;
    setline(line++, std::to_string(t.count) + (t.count == 1 ? one : many) + std::to_string(t.yards) + yardword(t.yards));
  };
  put(run, " RUN FOR ", " RUNS FOR ");
  put(pass, " PASS FOR ", " PASSES FOR ");
  put(penalty, " PENALTY FOR ", " PENALTIES FOR ");
  const bool any = run.count || pass.count || penalty.count;
  // With nothing tallied the result's own yards stand in, so a 95-yard kickoff return shows 95. A
  // field goal is kept out of this, because its value is the length of the kick and not yards
  // gained.
  const int total = any || d.result == DRK_FIELDGOAL ? run.yards + pass.yards + penalty.yards
                                                     : d.resultvalue;
  setline(SUMLINE_YARDS, std::to_string(total) + yardword(total));
}

// The teams are set up for the next play: a scrimmage down takes the
// default formation spots, a kick the fixed kick plays.
void nextplay() {
  PLYR_resetforplay();
  if (playflags & PF_ICONS) UCTL_hideicons();
  // A down of -1 means that a kick comes next.
  if (down != -1) {
    ROSTER_defaultspots(0);
    ROSTER_defaultspots(1);
  } else {
    ROSTER_setplaydata(offenseteam, PBOOK_fixedplay(0, 2), 0);
    ROSTER_setplaydata(defenseteam, PBOOK_fixedplay(1, 2), 0);
  }
  LINEUP_placeteam(0);
  LINEUP_placeteam(1);
  UCTL_stopwind();
  UCTL_hideplayermarkers();
  AI_setupteam(0);
  AI_setupteam(1);
  for (int team = 0; team < 2; team++)
    for (int s = 0; s < 22; s++)
      if (FieldPlayer* p = PLYR_get(team, s)) PLYR_releasecontrol(p);
  CAM_setfocuscode(0);
  FTXT_setcurrent(1);
  if (!practice() && down == -1) {
    // A running cutaway and injury scene are ended before the new cutaway starts. The lowest bit
    // of the clock picks between two scenes: 121 seconds gives 5, 120 gives 4.
    SIDE_endcutaway();
    INJ_endscene();
    SIDE_startcutaway(SCENE_objects().stadium, clockseconds & 1 ? 5 : 4);
  }
}

}  // namespace

const char* GAME_summarytemplate(int kind) {
  switch (kind) {
    case 1: return "RUN BY ~A FOR ~C YARDS.";
    case 2: return "PASS BY ~B TO ~A FOR ~C YARDS.";
    case 3: return "KICKOFF RETURNED BY ~A FOR ~C YARDS.";
    case 4: return "PUNT RETURNED BY ~A FOR ~C YARDS.";
    case 5: return "FUMBLE RECOVERED BY ~A FOR ~C YARDS.";
    case 6: return "INTERCEPTION BY ~A RETURNED FOR ~C YARDS.";
    case 7: return "~C YARD FIELD GOAL BY ~A.";
    case 10: return "PUNT BLOCK RECOVERED BY ~A.";
    case 11: return "FIELD GOAL BLOCK RECOVERED BY ~A.";
    case 12: return "FREE KICK RECOVERED BY ~A.";
    default: return nullptr;
  }
}

void GAME_scoringsummary() {
  const DriveRecord& d = STAT_drive();
  // Without a result nothing happens at all, not even the set-up for the next play.
  if (d.result == DRK_NONE) return;
  if (!practice()) FTXT_clockbanner();
  resetlines();
  sentence(d);
  drivetime(d);
  tallies(d);
  if (!practice()) {
    const std::vector<std::string> board(std::begin(summarytable), std::end(summarytable));
    summaryid = static_cast<std::int16_t>(FTXT_addboard(SUMMARY_BOARD, d.team <= 1 ? d.team : -1, board, 7));
    summarytimer = 0;
    // Removing the timer first leaves a single one running when another score follows quickly; two
    // would count the time twice as fast.
    PROC_removefn(GAME_summarytimer);
    PROC_add(GAME_summarytimer, 10, 1);
    STAT_redzoneresult();
  }
  nextplay();
  // Read after nextplay, whose FTXT_setcurrent(1) sets the hold this mark identifies. Taken
  // earlier, it would not match when GAME_closesummary compares it.
  summarymark = FTXT_currentmark();
}

void GAME_summarytimer(Process*) {
  // While igmroutines is active the count stands still, so the board does not run out behind a
  // menu.
  if (igmroutines.isactive()) return;
  summarytimer += 2;
  if (summarytimer > SUMMARY_TIMERLIMIT && summaryid != -1) GAME_closesummary();
}

void GAME_closesummary() {
  // Makes a second call harmless, as summaryid is set back to -1 below.
  if (summaryid == -1) return;
  FTXT_cleartext(summaryid);
  summaryid = -1;
  PROC_removefn(GAME_summarytimer);
  // The board ends its own hold only: once the flow has ended it and a
  // later message holds the queue, that message keeps it.
  if (FTXT_currentmark() == summarymark) FTXT_setcurrent(0);
}

void GAME_scorereplay(const std::uint8_t* message) {
  if (practice()) return;
  if (replaywatched == 0) CUE_dispatch(2, 13);
  if (FTXT_statcardshowing()) {
    FTXT_clearcardtimer();
    FTXT_update();
  }
  // The cue and the closing of a stat card above happen even when the replay itself is skipped
  // here.
  if (replaywatched == 1 || period == 7) return;
  FTXT_closemessage();
  FTXT_hidelayer();
  // Remembered so that the clock banner returns after the replay only if it was up before.
  const int banner = FTXT_clockbannershown();
  FTXT_closeresult();
  GAUD_matchstop();
  // The highlight is stored low byte first: bytes 1, 47, 0, 4 give team 1, highlight 47 and slot
  // 4. Without a message the replay runs with zeros.
  const int a = message ? message[0] : 0;
  const int word = message ? (message[1] | message[2] << 8) : 0;
  const int b = message ? message[3] : 0;
  RPLY_run(a, word, b);
  FTXT_closeeventbanner();
  GAUD_matchstart();
  VIEW_renderframe();
  VIEW_renderframe();
  if (banner) FTXT_clockbanner();
  FTXT_showlayer();
}

// A result of 0 means there is no replay for this kind of score, and GAME_queuescorereplay then
// queues nothing.
int GAME_replayhighlight(int kind) {
  switch (kind) {
    case DRK_RUSHTD: return 11;
    case DRK_PASSTD: return 15;
    case DRK_KICKRETTD: return 42;
    case DRK_PUNTRETTD: return 45;
    case DRK_INTTD: return 25;
    case DRK_FUMBLETD:
    case DRK_BLOCKEDPUNTTD:
    case DRK_LOOSEBALLTD:
    case DRK_KICKRECTD: return 28;
    case DRK_FIELDGOAL: return 47;
    default: return 0;
  }
}

void GAME_queuescorereplay() {
  const DriveRecord& d = STAT_drive();
  const int highlight = GAME_replayhighlight(d.result);
  if (highlight == 0) return;
  // The drive's player codes are roster slots with the team in bit 7; the
  // replay wants the team and the on-field slot.
  const int code = d.player1;
  // Slot 255 stands when the drive names nobody or the scorer holds no on-field place. For code
  // 0x8C the team is 1 and the roster slot 12; if seat[3] holds 12, slot becomes 3.
  int team = offenseteam & 1, slot = 255;
  if (code != STAT_NOBODY) {
    team = (code >> 7) & 1;
    const MatchTeam& m = matchteams[static_cast<std::size_t>(team)];
    for (int i = 0; i < FIELD_PLAYERS; i++)
      if (m.seat[static_cast<std::size_t>(i)] == (code & 0x7F)) {
        slot = i;
        break;
      }
  }
  GAME_queuereplay(team, highlight, slot);
}

void GAME_queuereplay(int team, int highlight, int slot) {
  FieldTextMessage m;
  m.routine = FieldRoutine::ScoreReplay;
  // The masks cut the values to the widths GAME_scorereplay reads: one byte, two bytes and one
  // byte.
  m.a = team & 1;
  m.b = highlight & 0xFFFF;
  m.c = slot & 0xFF;
  m.done = 1;
  FTXT_queuemessage(m);
}

// The timer process is not removed here, but with summaryid at -1 it closes nothing.
void GAME_summaryreset() {
  std::memset(summarylines, 0, sizeof summarylines);
  for (const char*& t : summarytable) t = nullptr;
  summaryid = -1;
  summarytimer = 0;
  summarymark = 0;
}
