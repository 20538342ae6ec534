/*
 * Opens, times and closes the match's text banners and keeps the texts of the scoreboard cells. A
 * banner's text slot is held in ftxtslots, where a negative value means it is not up.
 * FTXT_periodbanner turns bannerchoice, or the current stat card, into a between-plays banner, and
 * FTXT_bannercountdown, called with the ticks passed, takes it and timed event banners down again.
 * On the host most openings and closings are also sent to the peer, with closings held back while
 * suppression is on. The cells are compared with their last texts, so only changes count as
 * redraws.
 */
#include "match/banners.h"

#include "core/debug.h"
#include "core/random.h"
#include "core/seams/fieldtext_seam.h"
#include "core/seams/flow_seam.h"
#include "core/seams/simplay_seam.h"
#include "match/cue.h"
#include "sim/fieldplayer.h"
#include "league/seasongame.h"
#include "league/matchteam.h"
#include "league/statdrive.h"
#include "league/statstore.h"
#include "match/statcard.h"
#include "match/fieldtext.h"
#include "match/ftxtmsg.h"
#include "match/playbyplay.h"
#include "net/netgame.h"
#include "sim/fieldgeom.h"
#include "sim/flow.h"
#include "sim/vocab.h"
#include "audio/aud.h"

#include <cstdlib>
#include <cstring>

// The position is the number callers pass and the one sent to the peer. FTXT_eventbanner also
// treats 0, 4 and the range 3 to 8 specially, so reordering the list would break those tests.
const char* const EVENT_BANNERS[12] = {"INTERCEPTION",       "FUMBLE",          "DEFENSE RECOVERS", "END OF 1ST QUARTER",
                                       "HALFTIME",           "END OF 3RD QUARTER", "END OF 4TH QUARTER", "END OF OT PERIOD",
                                       "END OF GAME",        "TWO MINUTE WARNING", "MEASURING...",     "FAIR CATCH"};
// Indexed by a game's period; states 1 and 2 both read "1ST ".
const char* const TICKER_PERIODS[9] = {"????", "1ST ", "1ST ", "2ND ", "3RD ", "4TH ", "OT  ", "F   ", "F   "};

// Read by FTXT_periodbanner, which overwrites it first when a stat card with a valid team is
// current.
BannerChoice bannerchoice;

namespace {

int bannerstate = BANNER_NONE;
int bannercountdown = 0;  // ticks left of the between-plays banner, 0 none
int eventticks = 0;       // ticks left of a timed event banner, 0 none
// tickerstate is 0 before the scores start, 1 while games remain and 2 once the list is used up.
// tickerindex is the 1-based number of the next game among those that qualify, and tickerperiod
// the period the run belongs to.
int tickerstate = 0, tickerperiod = 0, tickerindex = 0;
bool suppressed = false;  // closing without telling the peer

std::array<std::string, FTXT_CELLS> cells;
// Tells a cell that was never set from one whose text happens to match, so the first setting after
// a reset always counts.
std::array<bool, FTXT_CELLS> cellset{};
int cellredraws = 0;

// Works on the caller's slot variable itself and leaves it at -1, so freeing twice is harmless.
void freeslot(std::int16_t& slot) {
  if (slot >= 0) FTXT_cleartext(slot);
  slot = -1;
}

bool lasttwominutes() { return (period == 2 || period == 4) && clockseconds <= 120; }

// The scores ticker: the next game of the week that counts, or false.
bool tickergame() {
  // A new period starts the ticker over, whether the last run was finished or not.
  if (tickerstate != 0 && tickerperiod != period) tickerstate = 0;
  if (tickerstate == 0) {
    // These conditions guard only the start of a run. Once it is going, later games follow without
    // another look at the clock.
    if (!SEAS_seasongame() || period < 2 || period > 4 || clockseconds > 120) return false;
    tickerstate = 1;
    tickerindex = 1;
    tickerperiod = period;
  }
  if (tickerstate != 1) return false;
  const auto* games = SEAS_weekgames();
  int count = 0;
  for (int i = 0; games && i < SEAS_SLOTS && i < FTXT_TICKERGAMES; i++) {
    const ScheduleGame& g = (*games)[static_cast<std::size_t>(i)];
    // Only states 1 to 6 pass, and games whose flag 1 is set are left out.
    if (g.empty() || g.state() <= 0 || g.state() >= 7 || SEAS_gameflag(i, 1, 0) == 1) continue;
    // In the third period only close games count: 20-17 is shown, 21-17 is passed over.
    if (period == 3 && std::abs(g.homescore - g.awayscore) > 3) continue;
    // The qualifying games are counted afresh at each call; with tickerindex 3 the first two are
    // skipped and the third is shown.
    if (++count != tickerindex) continue;
    const int slot = FTXT_textbox(88, -1,
                                  {SEAS_orderteamname(g.home), std::to_string(g.homescore), SEAS_orderteamname(g.away),
                                   std::to_string(g.awayscore), TICKER_PERIODS[g.state()]},
                                  0);
    // tickerindex has not moved yet, so a game that got no text box is tried again next time.
    if (slot < 0) return false;
    ftxtslots.betweenbanner = static_cast<std::int16_t>(slot);
    bannerstate = BANNER_SCORES;
    tickerindex++;
    AUD_playeffectat(63, 127, 0, 0);
    return true;
  }
  // The loop ran out of games, which ends the run until the period changes or the banners are
  // reset.
  tickerstate = 2;
  return false;
}

}  // namespace

// Clears the state kept here but frees no text slots; the ones in ftxtslots stay as they are.
void FTXT_resetbanners() {
  bannerstate = BANNER_NONE;
  bannercountdown = 0;
  eventticks = 0;
  tickerstate = tickerperiod = tickerindex = 0;
  bannerchoice = BannerChoice{};
  suppressed = false;
}

// ---- Clock banner -----------------------------------------------------------------

std::string FTXT_clockbannertext(int p) {
  if (p >= 1 && p <= 4) return FTXT_ordinal(p) + " QTR";
  if (p == 5) return "OVERTIME";
  return "FINAL";
}

std::string FTXT_teamscore(int team) {
  if (team < 0 || team > 1) return {};
  const TeamInfo& info = matchteams[team].info;
  // The length is bounded by the array, since a name that fills it has no terminating zero. The
  // short name stands in for an empty abbreviation, and the cut to 8 characters comes before the
  // score: ABCDEFGHIJ with 14 points reads "ABCDEFGH 14".
  std::string name(info.abbreviation.data(), strnlen(info.abbreviation.data(), info.abbreviation.size()));
  if (name.empty()) name.assign(info.shortname.data(), strnlen(info.shortname.data(), info.shortname.size()));
  if (name.size() > 8) name.resize(8);
  return name + " " + std::to_string(matchteams[team].score);
}

std::vector<std::string> FTXT_clockbannerlines(int p) {
  return {FTXT_clockbannertext(p), FTXT_teamscore(0), FTXT_teamscore(1)};
}

void FTXT_clockbanner() {
  // Makes repeated calls harmless, which FTXT_periodbanner relies on, and keeps the message from
  // being sent again while the box is up.
  if (ftxtslots.clockbanner >= 0) return;
  if (NETG_ishost(1)) FTXT_sendbanner(4, 0, 0);
  const int slot = FTXT_textbox(272, -1, FTXT_clockbannerlines(period), 0);
  ftxtslots.clockbanner = static_cast<std::int16_t>(slot);
}

bool FTXT_clockbannershown() { return ftxtslots.clockbanner >= 0; }

void FTXT_closeclockbanner() {
  if (!suppressed && NETG_ishost(1)) FTXT_sendclose(4, 0);
  // In the last 120 seconds of periods 2 and 4 the box stays up. FTXT_dropclockbanner is the way
  // to remove it regardless of the clock.
  if (lasttwominutes()) return;
  freeslot(ftxtslots.clockbanner);
}

void FTXT_dropclockbanner() { freeslot(ftxtslots.clockbanner); }

// ---- Event banner -----------------------------------------------------------------

void FTXT_eventbanner(int index, int ticks) {
  if (index < 0 || index > 11) {
    errorf("FTXT_eventbanner - NO BANNER %d\n", index);
    return;
  }
  // Closing the old banner also zeroes eventticks, so it has to happen before the new time is
  // stored.
  if (ftxtslots.eventbanner >= 0) FTXT_closeeventbanner();
  if (NETG_ishost(1)) FTXT_sendbanner(1, index, ticks);
  // Zero or negative ticks mean no timer: the banner then stays until something closes it.
  eventticks = ticks > 0 ? ticks : 0;
  if (index == 0) {
    // The interceptor is known only when the play event is of kind 4; otherwise the cue goes out
    // with -1.
    FieldPlayer* interceptor = playevent.kind == 4 ? playevent.first : nullptr;
    CUE_dispatch(2, 7, 0, interceptor ? PLYR_ref(interceptor) : -1);
  }
  // The ends of the periods (3-8) carry the score: halftime in its own
  // banner, the others in the end-of-period board.
  const bool periodend = index >= 3 && index <= 8;
  const int layout = index == 4 ? 72 : (periodend ? 264 : 192);
  std::vector<std::string> lines{EVENT_BANNERS[index]};
  if (periodend) {
    lines.push_back(FTXT_teamscore(0));
    lines.push_back(FTXT_teamscore(1));
  }
  const int slot = FTXT_textbox(layout, -1, lines, 0);
  ftxtslots.eventbanner = static_cast<std::int16_t>(slot);
}

void FTXT_closeeventbanner() {
  if (ftxtslots.eventbanner < 0) return;
  if (!suppressed && NETG_ishost(1)) FTXT_sendclose(1, 0);
  freeslot(ftxtslots.eventbanner);
  eventticks = 0;
}

// ---- Between-plays banner ---------------------------------------------------------

int FTXT_bannerstate() { return bannerstate; }
int FTXT_tickerstate() { return tickerstate; }

// Translates the card's field position into a roster slot through the team's seats. A bad team or
// field position, or a seat without a roster slot, gives back a default choice.
BannerChoice FTXT_cardchoice(const StatCard& card) {
  BannerChoice c;
  if (card.team < 0 || card.team > 1 || card.fieldslot < 0 || card.fieldslot >= FIELD_PLAYERS) return c;
  const int slot = matchteams[card.team].seat[static_cast<std::size_t>(card.fieldslot)];
  if (slot >= ROSTER_SLOTS) return c;
  c.state = BANNER_STATCARD;
  c.templ = card.statistic;
  c.team = card.team;
  c.slot = slot;
  c.position = ROSTER_position(card.team, slot);
  return c;
}

void FTXT_periodbanner() {
  if (down == -1) return;
  if (NETG_ishost(1)) FTXT_sendbanner(0, 0, 0);
  if (STAT_card().team >= 0) bannerchoice = FTXT_cardchoice(STAT_card());
  int state = bannerchoice.state;
  // After a play in which the ball changed hands the field shows the new
  // situation, not a card about the old drive.
  if ((playflags & PF_POSSCHANGED) || playclock <= 10) state = BANNER_NONE;
  // From here the wanted state is checked against the situation: season and stat cards may be
  // dropped or swapped, and any other state except none asks for the scores ticker.
  bool ticker = false;
  if (state == BANNER_SEASONCARD) {
    if (!SEAS_seasongame() || SEAS_gameweek() == 0 || SEAS_gameweek() == 21) state = BANNER_NONE;
  } else if (state == BANNER_STATCARD) {
    const int pos = bannerchoice.position & 0x3F;
    // A card with templ 3 may give way to the offense's team line, but only when its six counts
    // add up to more than 4. If the draw succeeds and the sum is too low, the card stays and the
    // matchup is not tried.
    if (bannerchoice.templ == 3 && SYS_randrange(4) == 3) {
      int sum = 0;
      for (int n = 0; n < 6; n++) sum += STAT_count(offenseteam, n);
      if (sum > 4) state = BANNER_TEAMLINE;
    } else if (period > 1 && (pos == 0 || pos == 1 || pos == 3) && SYS_randrange(2)) {
      state = BANNER_MATCHUP;
    }
  } else if (state != BANNER_NONE) {
    ticker = true;
  }
  if (ticker) {
    // The ticker has already opened its box and set bannerstate, so this path only starts the
    // countdown and leaves before the switch and the cue.
    if (tickergame()) {
      bannercountdown = FTXT_BANNERTICKS;
      FTXT_clockbanner();
      return;
    }
    state = BANNER_NONE;
  }
  bannerstate = state;
  switch (state) {
    case BANNER_STATCARD:
    case BANNER_SEASONCARD: {
      const BannerChoice& c = bannerchoice;
      const int slot = state == BANNER_STATCARD ? FTXT_statcard(c.templ, c.team, c.slot)
                                                : FTXT_statcard_season(c.templ, c.team, c.slot);
      if (slot >= 0) ftxtslots.betweenbanner = static_cast<std::int16_t>(slot);
      else bannerstate = BANNER_NONE;
      break;
    }
    case BANNER_TEAMLINE: {
      std::vector<std::string> values;
      for (int n = 0; n < 6; n++) values.push_back(std::to_string(STAT_count(offenseteam, n)));
      const int slot = FTXT_textbox(184, offenseteam, values, 0);
      if (slot >= 0) ftxtslots.betweenbanner = static_cast<std::int16_t>(slot);
      break;
    }
    case BANNER_MATCHUP: {
      const int slot = FTXT_matchupcard(bannerchoice.team, bannerchoice.slot);
      if (slot >= 0) ftxtslots.betweenbanner = static_cast<std::int16_t>(slot);
      else {
        // A matchup card that cannot be made falls back to the down text, so the field is not left
        // without information.
        bannerstate = BANNER_NONE;
        FTXT_showdowntext();
      }
      break;
    }
    default:
      FTXT_showdowntext();
      FTXT_clockbanner();
      break;
  }
  // Set in every case, even when no box was opened; FTXT_bannercountdown ignores it while
  // betweenbanner is negative.
  bannercountdown = FTXT_BANNERTICKS;
  if (bannerchoice.cue) CUE_dispatch(2, 25, bannerchoice.cue, bannerchoice.team);
  FTXT_clockbanner();
}

// While this is on, closing the clock, event or between-plays banner frees the slot here and sends
// nothing.
void FTXT_suppressclosing(bool on) { suppressed = on; }
bool FTXT_closingsuppressed() { return suppressed; }

void FTXT_closeresult() {
  // The message goes out only if a banner was really up, while the state and countdown below are
  // cleared either way.
  if (ftxtslots.betweenbanner >= 0 && !suppressed && NETG_ishost(1)) FTXT_sendclose(0, 0);
  freeslot(ftxtslots.betweenbanner);
  bannerstate = BANNER_NONE;
  bannercountdown = 0;
  FTXT_droppicture();
}

void FTXT_bannercountdown(int ticks) {
  if (eventticks > 0) {
    eventticks -= ticks;
    if (eventticks <= 0) {
      eventticks = 0;
      // An expiring event banner takes the between-plays banner with it. This also zeroes
      // bannercountdown, so the block below does not run in the same update and no down text is
      // put up.
      FTXT_closeresult();
      FTXT_closeeventbanner();
    }
  }
  // A cleared countdown (below 0) closes the card at this update.
  if (bannercountdown != 0 && ftxtslots.betweenbanner >= 0) {
    bannercountdown -= ticks;
    if (bannercountdown < 0) {
      FTXT_closeresult();
      FTXT_showdowntext();
    }
  }
}

// True for whatever stands in the between-plays slot, scores included, and false once the timer
// has been cleared, although the box is still up until the next update.
bool FTXT_statcardshowing() { return bannercountdown > 0 && ftxtslots.betweenbanner >= 0; }

void FTXT_clearcardtimer() {
  // The value is -1 and not 0, because 0 means no countdown and would leave the card standing.
  if (FTXT_statcardshowing()) bannercountdown = -1;
}

// ---- Side markers and the sync notice ---------------------------------------------

void FTXT_sidemarker(int team) {
  if (team < 0 || team > 1) return;
  if (NETG_ishost(1)) FTXT_sendbanner(3, team, 0);
  // The old marker is freed directly and not through FTXT_removesidemarker, so no closing message
  // follows the opening just sent. It also leaves -1 behind if the new text gets no slot.
  freeslot(ftxtslots.sidemarker[team]);
  const int slot = FTXT_addtext(152, matchteams[team].info.abbreviation.data(), 3);
  if (slot < 0) return;
  FTXT_setslotflags(slot, 3);
  ftxtslots.sidemarker[team] = static_cast<std::int16_t>(slot);
}

void FTXT_removesidemarker(int team) {
  // The range test must come first, as team indexes the array in the same condition.
  if (team < 0 || team > 1 || ftxtslots.sidemarker[team] < 0) return;
  if (NETG_ishost(1)) FTXT_sendclose(3, team);
  freeslot(ftxtslots.sidemarker[team]);
}

void FTXT_clearbanners() {
  FTXT_removesidemarker(0);
  FTXT_removesidemarker(1);
}

void FTXT_showsync() {
  if (ftxtslots.sync >= 0) return;
  const int slot = FTXT_textbox(192, -1, {"SYNCHRONIZING..."}, 0);
  ftxtslots.sync = static_cast<std::int16_t>(slot);
}

void FTXT_hidesync() { freeslot(ftxtslots.sync); }

// ---- Scoreboard cells -------------------------------------------------------------

std::array<std::string, FTXT_CELLS> FTXT_celltexts(const CellValues& v) {
  std::array<std::string, FTXT_CELLS> t;
  t[0] = std::to_string(v.home);
  t[1] = std::to_string(v.away);
  t[2] = v.period == 5 ? "OT" : std::to_string(v.period);
  const int s = v.seconds < 0 ? 0 : v.seconds;
  // Seconds below ten get a leading zero: 65 gives "1:05". Negative times were raised to 0 above.
  t[3] = std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
  t[4] = v.down == -1 ? "-" : FTXT_clocktextblank(v.playclock);
  const bool down14 = v.down >= 1 && v.down <= 4;
  t[5] = down14 ? std::to_string(v.down) : "-";
  // Outside downs 1 to 4 there is no distance to show; otherwise a goal situation reads GL, and
  // less than a yard still reads 1.
  t[6] = !down14 ? "-" : (v.goal ? "GL" : std::to_string(v.distance < 1 ? 1 : v.distance));
  t[7] = std::to_string(v.ballon);
  for (auto& c : t)
    if (c.size() > 9) c.resize(9);
  return t;
}

CellValues FTXT_currentcells() {
  CellValues v;
  v.home = matchteams[0].score;
  v.away = matchteams[1].score;
  v.period = period;
  v.seconds = clockseconds;
  v.playclock = playclock;
  v.down = down;
  v.goal = linetogain >= UNITS(800);
  // Positions carry 16 fraction bits, which are shifted off before the yards are worked out. The
  // sign only tells the direction of play and is dropped.
  const int d = STAT_yards(scrimmagey >> 16, linetogain >> 16);
  v.distance = d < 0 ? -d : d;
  const int fromcentre = STAT_yards(0, scrimmagey >> 16);
  // Counts down from 50 at the centre towards either end: 20 yards from it on either side gives
  // 30.
  v.ballon = 50 - (fromcentre < 0 ? -fromcentre : fromcentre);
  return v;
}

// Clearing the flags makes the next FTXT_setcells store and count every cell, even one whose text
// is the same as before.
void FTXT_resetcells() {
  for (auto& c : cells) c.clear();
  cellset.fill(false);
}

void FTXT_setcells(const CellValues& v) {
  const auto t = FTXT_celltexts(v);
  for (int i = 0; i < FTXT_CELLS; i++) {
    const auto k = static_cast<std::size_t>(i);
    if (cellset[k] && cells[k] == t[k]) continue;
    cells[k] = t[k];
    cellset[k] = true;
    cellredraws++;
  }
}

void FTXT_updatecells() {
  FTXT_setcells(FTXT_currentcells());
  // The quarter box shows the score as it stands.
  if (ftxtslots.clockbanner >= 0) FTXT_setlines(ftxtslots.clockbanner, FTXT_clockbannerlines(period));
}

const std::string& FTXT_cell(int i) {
  // The function returns a reference, so an index out of range needs an empty string that outlives
  // the call.
  static const std::string none;
  return (i >= 0 && i < FTXT_CELLS) ? cells[static_cast<std::size_t>(i)] : none;
}

int FTXT_cellredraws() { return cellredraws; }
