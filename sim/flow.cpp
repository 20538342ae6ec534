// The play flow (whistles and their ruling passes, the ready-for-snap
// test, the officials' signal requests) and the clocks (game clock, play
// clock, periods, timeouts) with message 71.
#include "core/gamemode.h"
#include "sim/flow.h"
#include "sim/injury.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/random.h"
#include "core/seams/flow_seam.h"
#include "core/seams/officials_seam.h"
#include "core/gamemain.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "sim/control.h"
#include "sim/wind.h"
#include "league/season.h"
#include "league/bytes.h"
#include "league/matchbooks.h"
#include "league/matchteam.h"
#include "net/netgame.h"
#include "render/objects.h"
#include "render/views.h"
#include "sim/ball.h"
#include "sim/blocking.h"
#include "sim/fatigue.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/officials.h"
#include "sim/penalty.h"
#include "sim/playlog.h"
#include "sim/vocab.h"
#include "league/statdrive.h"
#include "league/statstore.h"
#include "audio/aud.h"
#include "sim/fieldmsg.h"
#include "sim/presentation.h"
#include "ui/pointer.h"
#include "ui/popup.h"

std::uint8_t passmode = 0;

std::uint16_t pcallstate = 0;
std::int32_t measurement = 0;
std::uint8_t gamecardshown = 0;
std::int32_t pendingsignal = 0;
std::int32_t signalprio = 0;
std::uint32_t whistletime = 0;
std::uint8_t kickreturn = 0;
std::uint8_t penaltychange = 0;
std::uint8_t presnapcheck = 0;
std::int16_t measurecount = 0;
std::int16_t playcalldelay = 0;
std::int32_t huddlex = 0, huddley = 0;
std::int16_t clocktick = 50;
std::uint16_t tickspersecond = 50;
std::int16_t warnclock = 0;
std::int16_t playclock = 25;
std::int16_t playclocktick = 50;
std::int16_t playclockpending = PLAYCLOCK_NONE;
std::uint8_t playclockstate = 0;
std::uint8_t stoplevel = 0;
std::uint16_t periodendsignalled = 0;
std::uint16_t possessionchange = 0;
std::uint16_t possessiontime[2] = {0, 0};
std::uint8_t restoringsave = 0;

namespace {

FlowTrace flowtrace = nullptr;
int tracedepth = 0;

constexpr std::uint32_t kClearedAtWhistleEnd = PF_PASTLINE | PF_PASSPLAY | PF_RUNPLAY | PF_KICKPLAY | PF_OWNENDZONE |
                                               PF_SCRIPTEDRUNNER;

bool live() { return (playflags & PF_LIVE) != 0; }

// The huddle spot's limit along the field: the offense's deepest huddle
// place (200 units behind it) and the defense's (84 beyond it) stay inside
// the end lines at 960.
constexpr std::int32_t kHuddleLimit = 744;

void postkind(std::uint8_t kind) {
  curlogevent.kind = kind;
  EVT_post();
}

// Tells the peer to close its play calling (message 39, side 255).
void closeplaycalling(int extra, int* countdown) {
  if (pcallstate < 1 || pcallstate > 4) return;
  if (NETG_ishost(1)) {
    const std::uint8_t m[2] = {NETM_PLAYCALL, 255};
    NETG_broadcast(m, 2, NETG_ALLCLIENTS);
  }
  pcallstate = 5;
  *countdown += extra;
}

// The steps all three whistles share before they differ.
void whistlefront() {
  UCTL_stopwind();
  // The pre-snap pointer goes, and an open pop-up list closes.
  if (PTR_isfreemode()) PTR_popmode(PTRM_ANY);
  if (OptionPopup* open = POPUP_active()) POPUP_closelist(open);
  if (pres::CAM_getfocuscode() == 9) pres::CAM_setfocuscode(0);
}

// The huddles form about the dead ball: the offense's huddle places lie 9
// to 12 yards behind this spot and the defense's 2 to 5 yards beyond it, so
// the players who drift there after the whistle stay near the next line.
// Left at the centre of the field, every whistle sent both teams walking
// toward midfield; near a goal line the walk back to the line outlasted the
// play clock, and the offense's computer, which snaps only with every
// defender on his side, was flagged for delay of game again and again. The
// spot stays far enough inside the end lines for both huddles to fit.
void sethuddlespot() {
  std::int32_t x = scrimmagex, y = scrimmagey;
  if (ballcarrier && ballcarrier->model) {
    x = ballcarrier->model->x;
    y = ballcarrier->model->y;
  } else if (ballobject) {
    x = ballobject->x;
    y = ballobject->y;
  }
  huddlex = x;
  huddley = std::clamp(y, -UNITS(kHuddleLimit), UNITS(kHuddleLimit));
}

void whistleset(int countdown, int code) {
  sethuddlespot();
  playover = static_cast<std::int16_t>(code);
  whistle = static_cast<std::int16_t>(std::clamp(countdown, -32768, 32767));
  if (ballstate != BS_PLACED) ballstate = BS_DEAD;
  if (!pres::FTXT_getcurrent()) pres::FTXT_closeresult();
}

// The banner picture of the player the play ended with.
void showportrait(const FieldPlayer* p) {
  if (!p) return;
  const int ref = PLYR_ref(p);
  const int team = ref >> 8, slot = ref & 0xFF;
  if (team < 0 || team > 1 || slot >= FIELD_PLAYERS) return;
  pres::FTXT_showpicture(ROSTER_portrait(team, matchteams[team].seat[static_cast<std::size_t>(slot)]));
}

bool carddue() { return period == 4 && clockseconds <= 40 && !gamecardshown; }

int prioindex(int priority) {
  static constexpr int order[4] = {11, 5, 2, 13};
  for (int i = 0; i < 4; i++)
    if (order[i] == priority) return i;
  return 4;
}

void bestplayercard() {
  if ((playflags & PF_GAMECLOCK) || gamecardshown || period != 4 || clockseconds > 40) return;
  int score[2], best[2];
  for (int t = 0; t < 2; t++) {
    best[t] = STAT_teambest(t);
    score[t] = STAT_gamescore(t, best[t]);
  }
  // The recap card loads the player's portrait itself (by his roster
  // record, so a man off the field has his picture too).
  const int team = score[0] > score[1] ? 0 : 1;
  FLOW_queuetext(FieldRoutine::RecapCard, 350, team, best[team]);
  FLOW_queuetext(FieldRoutine::DropRecapPicture, 1, team, best[team]);
  gamecardshown = 1;
}

void switchsides() {
  std::swap(offenseteam, defenseteam);
  for (int team = 0; team < 2; team++)
    for (int slot = 0; slot < 22; slot++)
      if (FieldPlayer* p = PLYR_get(team, slot)) {
        if (team == offenseteam)
          p->flags |= PL_OFFENSE;
        else
          p->flags &= static_cast<std::uint8_t>(~PL_OFFENSE);
      }
  ROSTER_reloadplays();  // each team's own book for its new side, before its default set is read
  pres::GAME_possessionspots();
}

// The play flow's own words back to no play, no whistle, no signal.
void resetflowstate() {
  pcallstate = 0;
  measurement = 0;
  gamecardshown = 0;
  periodendsignalled = 0;
  pendingsignal = signalprio = 0;
}

// The clocks' restart of a match start and of a new period.
void restartclocks() {
  tickspersecond = 50;
  if (!restoringsave) {
    clocktick = 50;
    clockseconds = quarterlength;
  }
  playclocktick = 50;
  whistle = 0;
  playclockstate = 0;
  playclock = 25;
  stoplevel = 0;
  playflags &= ~(PF_GAMECLOCK | PF_PLAYCLOCK);
}

}  // namespace

void FLOW_reset() {
  resetflowstate();
  whistletime = 0;
  kickreturn = penaltychange = presnapcheck = 0;
  measurecount = 0;
  playcalldelay = 0;
  huddlex = huddley = 0;
  clocktick = 50;
  tickspersecond = 50;
  warnclock = 0;
  playclock = 25;
  playclocktick = 50;
  playclockpending = PLAYCLOCK_NONE;
  playclockstate = 0;
  stoplevel = 0;
  possessionchange = 0;
  possessiontime[0] = possessiontime[1] = 0;
  restoringsave = 0;
  linetogain = 0;
  lastscrimmagex = lastscrimmagey = 0;
  nextspotx = nextspoty = 0;
  markerx = markery = 0;
  ruling = PlayRuling{};
}

FlowTrace FLOW_settrace(FlowTrace trace) {
  std::swap(trace, flowtrace);
  return trace;
}

FlowTraceScope::FlowTraceScope(const char* name, std::initializer_list<long> args) {
  if (tracedepth++ == 0 && flowtrace) {
    std::string s = name;
    for (long a : args) s += " " + std::to_string(a);
    flowtrace(s);
  }
}

FlowTraceScope::~FlowTraceScope() { tracedepth--; }

int FLOW_init(DisplayLayer* layer, const OfficialsDesc& officials) {
  resetflowstate();
  whistle = 0;
  playover = 0;
  return FLOW_initofficials(layer, officials);
}

// ---- Whistles ---------------------------------------------------------------------------

void FLOW_endplay(int countdown, int code) {
  whistlefront();
  closeplaycalling(30, &countdown);
  pres::GAME_clearperiodbanner();
  whistleset(countdown, code);
}

void FLOW_balldead(int countdown, int code) {
  const FlowTraceScope trace("FLOW_balldead", {countdown, code});
  playflags &= ~PF_ATLINE;
  whistlefront();
  if (playover) return;  // the first whistle of a play wins
  whistleset(countdown, code);
  if (carddue()) return;
  if (ballcarrier) {
    if (ballcarrier->model && ballcarrier->model->y < UNITS(800)) showportrait(ballcarrier);
  } else if (FieldPlayer* last = lasttoucher ? lasttoucher : lastcarrier) {
    showportrait(last);
  }
}

void FLOW_queuetext(FieldRoutine routine, int ticks, int a, int b, int c) {
  FieldTextMessage m;
  m.routine = routine;
  m.a = a;
  m.b = b;
  m.c = c;
  m.done = static_cast<std::uint16_t>(std::clamp(ticks, 0, 0x7FFF));
  pres::FTXT_queuemessage(m);
}

void FLOW_queuefinal(int ticks) {
  // The final whistle: the scoring summary, then the game leaders, whose
  // routine queues the game's end.
  FLOW_queuetext(FieldRoutine::ScoringSummary, ticks);
  FLOW_queuetext(FieldRoutine::GameLeaders, 1);
}

void FLOW_stopplay(int countdown, int code) {
  playflags &= ~PF_ATLINE;
  whistlefront();
  pres::GAME_clearperiodbanner();
  closeplaycalling(50, &countdown);
  whistleset(countdown, code);
  if (!pres::FTXT_getcurrent()) pres::FTXT_closeclockbanner();
}

int FLOW_readyforsnap() {
  return ballstate == BS_PLACED && ballobject && ballobject->x == scrimmagex && ballobject->y == scrimmagey &&
         whistle == 0 && measurement == 0;
}

int FLOW_requestsignal(int sig, int priority) {
  if (sig == 0) {
    pendingsignal = 0;
    signalprio = 0;
    return 1;
  }
  if (pendingsignal != 0 && prioindex(priority) >= prioindex(signalprio)) return 0;
  pendingsignal = sig;
  signalprio = priority;
  ANIM_loadsignal(sig);
  return 1;
}

void FLOW_whistlestep() {
  if (whistle == 0) return;
  whistle = static_cast<std::int16_t>(std::max<int>(whistle - static_cast<int>(frameticks), -1));
  if (whistle > 0) return;
  if (pcallstate != 0) {
    whistle = -1;  // pending until the play calling has closed
    return;
  }
  // 1. The whistle sounds.
  const int pan = static_cast<int>(SYS_randrange(32768)) - 16384;
  if (periodendsignalled)
    AUD_playeffectat(32, 127, pan, -200);
  else
    AUD_playeffectat(27, 90, pan, -200);
  whistletime = gameclock;
  GAME_clearword(1);
  pres::FTXT_clearbanners();
  FLOW_showofficials(0);
  // 2.
  if (((playflags & (PF_POSSCHANGED | PF_POSSCHANGED2)) || down == -1) && (playflags & PF_GAMECLOCK))
    FLOW_stopgameclock(3);
  // 3.
  pres::RPLY_stoprecord();
  if (!(playflags & PF_RULED)) {
    // 4. First pass.
    postkind(EVK_CLOSED);
    whistle = 1;
    UCTL_stopwind();
    if (playflags & PF_ICONS) UCTL_hideicons();
    PLYR_bookfatigue();
    FLOW_sendofficial();
    playflags &= ~PF_LIVE;
    if ((period == 2 || period == 4) && clockseconds <= 120 && warnclock > 120) FLOW_stopgameclock(3);
    FLOW_ruleplay();
    playflags |= PF_RULED;
  } else {
    // 5. Second pass: a penalty whistled after the ruling.
    if (PEN_pending() && !PEN_flagshown()) {
      // The measurement under way is abandoned as the officials end one.
      FLOW_endmeasurement();
      playflags &= ~PF_PLAYCLOCK;
      // The first pass applied the play's own result and emptied the log,
      // so this ruling stands the ball where it lies: it is what declining
      // leaves. The penalty is announced from it now; without this the
      // flag never came up and every end of the dead-ball pause called the
      // ball dead again, while the game clock ran on.
      FLOW_ruleplay();
      PEN_announce();
    }
    FLOW_sendofficial();
  }
  // 6.
  bestplayercard();
  // 7.
  pres::GAME_startfieldmessage();
  playflags &= ~kClearedAtWhistleEnd;
  whistle = 0;
  AI_resetblocks();
}

void FLOW_tick() {
  FLOW_clockstep();
  if (live() && !playover && !whistle) FLOW_liveballcheck();
}

// ---- Clocks ---------------------------------------------------------------------------------

void FLOW_resetclock() { restartclocks(); }

void FLOW_startgameclock() {
  const FlowTraceScope trace("FLOW_startgameclock");
  if (down != 0) {
    playflags |= PF_GAMECLOCK;
    postkind(EVK_CLOCKSTARTS);
  }
  stoplevel = 0;
}

void FLOW_stopgameclock(int level) {
  stoplevel = static_cast<std::uint8_t>(std::max<int>(stoplevel, level));
  playflags &= ~PF_GAMECLOCK;
  postkind(EVK_CLOCKSTOPS);
}

void FLOW_setplayclock(int seconds, int state) {
  playclockstate = static_cast<std::uint8_t>(state);
  playclockpending = static_cast<std::int16_t>(seconds);
  if (!(playflags & PF_PLAYCLOCK)) playclock = static_cast<std::int16_t>(seconds);
  playclocktick = 50;
  if (state == 2 && !FLOW_readyforsnap()) return;
  if ((state == 1 || state == 2) && !pres::FTXT_queuepending()) FLOW_startplayclock();
}

void FLOW_startplayclock() {
  if (playclockpending != PLAYCLOCK_NONE) {
    playclock = playclockpending;
    playclockpending = PLAYCLOCK_NONE;
  }
  playflags |= PF_PLAYCLOCK;
}

void FLOW_stopplayclock() { playflags &= ~PF_PLAYCLOCK; }

void FLOW_clockstep() {
  FLOW_whistlestep();
  // 1. The two-minute warning.
  if ((period == 2 || period == 4) && clockseconds <= 120) {
    if (live()) pres::FTXT_clockbanner();
    if (warnclock > 120 && !live()) {
      FLOW_stopgameclock(3);
      FLOW_stopplay(40, 210);
      FLOW_setplayclock(25, 2);
      FLOW_queuetext(FieldRoutine::TwoMinuteWarning, 175);
      warnclock = static_cast<std::int16_t>(clockseconds);
    }
  }
  if (clockseconds > 120) warnclock = static_cast<std::int16_t>(clockseconds);
  // 2. The end of the period.
  const bool keepsperiod = (period == 2 || period == 4 || period == 5) && (playflags & PF_PERIODKEPT);
  if (!live() && clockseconds == 0 && !playover && down != 0 && !periodendsignalled && !keepsperiod) {
    pres::FTXT_closeresult();
    FLOW_stopplayclock();
    FLOW_queuetext(FieldRoutine::EndOfPeriod, 50, period);
    FLOW_stopplay(40, 210);
    pres::GAME_clearperiodbanner();
    periodendsignalled = 1;
  }
  // 3. The game clock.
  const int perSecond = std::max<int>(tickspersecond, 1);
  if ((playflags & PF_GAMECLOCK) && clockseconds != 0) {
    clocktick = static_cast<std::int16_t>(clocktick - static_cast<int>(frameticks));
    while (clocktick < 0) {
      clocktick = static_cast<std::int16_t>(clocktick + perSecond);
      if (!FE_inpractice()) {
        clockseconds--;
        if (clockseconds == 0) FLOW_stopgameclock(3);
      }
      possessiontime[offenseteam & 1]++;
      if (clockseconds == 0) break;
    }
  }
  // 4. The play clock.
  if (playflags & PF_PLAYCLOCK) {
    playclocktick = static_cast<std::int16_t>(playclocktick - static_cast<int>(frameticks));
    while (playclocktick < 0) {
      playclocktick = static_cast<std::int16_t>(playclocktick + perSecond);
      playclock--;
    }
    if (FE_inpractice()) {
      if (playclock <= 0 || playclock > 25) playclock = 25;
    } else if (playclock <= 0) {
      FLOW_stopplayclock();
      FLOW_stopgameclock(3);
      playclock = 0;
      PEN_checkdelay();
    }
  }
}

void FLOW_endperiod() {
  periodendsignalled = 0;
  INJ_periodupdate();
  const FlowSeamAnswers& a = FLOWSEAM_answers();
  // A season game is regular up to week 16 of the schedule, postseason
  // after; the demo match never goes to overtime.
  const bool seasongame = FE_gamemode == FEMODE_SEASON;
  const bool regular = seasongame && seasonrec.week < 17;
  const bool postseason = seasongame && !regular;
  const bool demo = FE_gamemode == FEMODE_DEMO;
  const bool exhibition = FE_gamemode == FEMODE_EXHIBITION;
  if (seasongame) {
    // The week's other games on the scores ticker move on a quarter (and
    // after the fourth also through overtime).
    SEAS_simweek();
    if (period == 4) SEAS_simweek();
  }
  const int old = period;
  int next = period + 1;
  if (old == 4)
    next = (matchteams[0].score == matchteams[1].score && !demo) ? 5 : 6;
  else if (old == 5)
    next = (regular || exhibition || demo) ? 6 : 5;
  else if (old >= 7)
    next = old;
  period = static_cast<std::uint16_t>(next);
  pres::CUE_dispatch(2, 21, next, old);
  if (period == 6) {
    FLOW_stopplayclock();
    FLOW_queuefinal(15);
    return;
  }
  restartclocks();
  if (period == 3) {
    FLOW_netsendperiod(1);
    playflags &= ~PF_SAFETYKICK;
    playflags |= PF_THIRDPERIOD;
    const int receiving = a.secondhalfchoice == 0 ? 0 : 1;
    if (offenseteam != receiving) {
      switchsides();
      pres::CAM_mirrorfield();
    }
    FLOW_queuetext(FieldRoutine::Halftime, 175);
    PLYR_restall(99);
    matchteams[0].timeouts = matchteams[1].timeouts = 3;
    STAT_drivestart();
    pres::GAME_setupnextplay();
    scrimmagey = -scrimmagey;
  } else if (period == 5) {
    FLOW_netsendperiod(3);
    if (old != 5) {
      playflags &= ~PF_SAFETYKICK;
      if (fieldview && VIEW_isreversed(fieldview)) pres::CAM_mirrorfield();
      if (offenseteam == 1) switchsides();
      FLOW_queuetext(FieldRoutine::OvertimeToss, 175);
      down = -1;
      const int t = postseason ? 3 : 2;
      matchteams[0].timeouts = matchteams[1].timeouts = static_cast<std::uint16_t>(t);
    }
  } else if (period == 2 || period == 4) {
    FLOW_netsendperiod(period == 2 ? 0 : 2);
    // The change of ends turns the whole field, the view with it. The
    // offense still drives toward +y, so its spot and line to gain are
    // turned back: the official carries the ball to the spot (below) and
    // the drive goes on where it stood. (Left turned, the line to gain lay
    // behind the ball and the offense drove toward its own goal.)
    pres::CAM_mirrorfield();
    scrimmagex = -scrimmagex;
    scrimmagey = -scrimmagey;
    linetogain = -linetogain;
  }
  FLOW_setplayclock(25, 2);
  if (old == 5 && period == 5) {
    // Another overtime period: the clock starts again, so the open drive's
    // start moves back by a period to keep its length.
    STAT_drivetime();
    STAT_driveplay(0);
  }
  PEN_reset();
  // The official sets the ball down at the ruling's marker. The new
  // period's spot (the other end's after the change of ends, the kick-off's
  // in the second half) becomes the marker: left as it was, the ball went
  // back to the last play's spot, off the line of scrimmage, and the play
  // clock never started again.
  markerx = scrimmagex;
  markery = scrimmagey;
  if (ballstate == BS_PLACED && !ballholder && ballobject &&
      (ballobject->x != scrimmagex || ballobject->y != scrimmagey))
    FLOW_sendofficial();
  pres::FTXT_clearbanners();
}

void FLOW_netsendperiod(int code) {
  if (!NETG_ishost(1)) return;
  const std::uint8_t m[2] = {NETM_PERIOD, static_cast<std::uint8_t>(code)};
  NETG_broadcast(m, 2, NETG_ALLCLIENTS);
}

int FLOW_netreceiveperiod(std::span<const std::uint8_t> message) {
  if (NETG_ishost(1)) {
    errorf("FLOW_netreceiveperiod - message 71 is the host's own, dropped\n");
    return 0;
  }
  ByteReader r(message);
  const std::uint8_t type = r.u8();
  const std::uint8_t code = r.u8();
  if (!r.ok() || message.size() != 2 || type != NETM_PERIOD || code > 4) {
    errorf("FLOW_netreceiveperiod - message 71 of %zu bytes (code %d) is not a period change, dropped\n",
           message.size(), message.size() >= 2 ? code : -1);
    return 0;
  }
  if (code <= 3)
    INJ_periodupdate();
  else
    pres::GAME_intro();  // the host's overtime start
  return 1;
}

// ---- Timeouts ----------------------------------------------------------------------------------

int FLOW_cancalltimeout(int team) {
  if (team < 0 || team > 1) return 0;
  if (matchteams[team].timeouts == 0 || live() || (playflags & PF_THIRDPERIOD)) return 0;
  if (clockseconds == 0 && !(playflags & PF_PERIODKEPT) && down != 0) return 0;
  return (playflags & (PF_TIMEOUT0 | PF_TIMEOUT1)) ? 0 : 1;
}

int FLOW_calltimeout(int team) {
  if (!FLOW_cancalltimeout(team)) return 0;
  matchteams[team].timeouts--;
  FLOW_stopgameclock(3);
  FLOW_setplayclock(40, 1);
  FLOW_queuetext(FieldRoutine::TimeoutLine, 175, team, matchteams[team].timeouts);
  playflags |= PF_TIMEOUT0 << team;
  GAME_clearword(2);
  FLOW_stopplay(40, 210);
  PLYR_restall(10);
  GAME_clearword(3);
  FLOW_requestsignal(33, 13);
  return 1;
}

void FLOW_bookpossession() {
  const int q = quarterlength;
  const int elapsed = q * (std::max<int>(period, 1) - 1) + (q - clockseconds);
  possessionchange = static_cast<std::uint16_t>(std::clamp(elapsed, 0, 0xFFFF));
}
