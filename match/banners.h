// Banners over the field and the scoreboard cells: the period and clock
// banner, the timed event banner, the between-plays banner (stat card,
// team line, scores of the week's other games, match-up card), a marker
// for each side, the "SYNCHRONIZING..." notice, and the eight cells of the
// score overlay, each redrawn only when its text changes.
//
// Settled here:
// - The timed event banner closes itself (with the between-plays banner)
//   from the per-frame update once its ticks have passed, instead of from
//   a process of its own.
// - The week's games come from the season (a stand-in until it is built).
// - The between-plays banner takes the tally's card of the play
//   (STAT_card) when there is one; otherwise the choice a caller set stays.
// - Bit 0 of the play flags is PF_POSSCHANGED (sim/vocab.h) here as
//   everywhere: after a play in which the ball changed hands the
//   between-plays banner shows no card. It is not read as "a kick not yet
//   touched".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/fieldmsg.h"

inline constexpr int FTXT_CELLS = 8;
inline constexpr int FTXT_TICKERGAMES = 15;

extern const char* const EVENT_BANNERS[12];
extern const char* const TICKER_PERIODS[9];

// Between-plays banner states.
enum BannerState { BANNER_NONE = 0, BANNER_STATCARD, BANNER_TEAMLINE, BANNER_SCORES, BANNER_SEASONCARD, BANNER_MATCHUP };

// What the statistics tally chose for the next stop in play.
struct BannerChoice {
  int state = BANNER_NONE;
  int templ = 0;        // card template
  int team = 0, slot = 0;
  int position = -1;    // the card player's position code
  int cue = 0;          // announcer cue value, 0 none
};
extern BannerChoice bannerchoice;

// The tally's card of the play ({team, statistic, field slot}, team -1 for
// none) as the between-plays choice: the player card of that statistic's
// template for the roster slot seated at the field slot, with his
// position. A team outside 0-1 or a field slot outside 0-10 leaves the
// choice empty.
struct StatCard;
BannerChoice FTXT_cardchoice(const StatCard& card);

void FTXT_resetbanners();

std::string FTXT_clockbannertext(int period);
// A team's score as the boards show it: the team's abbreviation (its short
// name when it has none), a space and its points.
std::string FTXT_teamscore(int team);
// The quarter box: the period with both teams' scores on either side
// (home left); the scores follow the match while it is shown.
std::vector<std::string> FTXT_clockbannerlines(int period);
void FTXT_clockbanner();
bool FTXT_clockbannershown();
// Closes it unless the clock is in the last 120 seconds of period 2 or 4.
void FTXT_closeclockbanner();
// Frees it without telling the peer (end of a period).
void FTXT_dropclockbanner();

// Shows event banner `index` (0-11); with ticks it closes itself (and the
// between-plays banner) after that many ticks.
void FTXT_eventbanner(int index, int ticks);
void FTXT_closeeventbanner();

// The between-plays banner, chosen when the flow's countdown runs out.
void FTXT_periodbanner();
int FTXT_bannerstate();
int FTXT_tickerstate();
void FTXT_closeresult();
// Per frame: the between-plays banner's and the event banner's countdowns.
void FTXT_bannercountdown(int ticks);
// Whether a between-plays card is up with its countdown running.
bool FTXT_statcardshowing();
// The card's countdown runs out: the next per-frame update closes the card
// and shows the down-and-distance text (an audible at the line, the
// scoring replay). Nothing when no card counts down.
void FTXT_clearcardtimer();

void FTXT_sidemarker(int team);
void FTXT_removesidemarker(int team);
void FTXT_clearbanners();
// While set, closing a banner or the message does not tell the peer (the
// penalty decision clears the field quietly before its menu opens).
void FTXT_suppressclosing(bool on);
bool FTXT_closingsuppressed();
void FTXT_showsync();
void FTXT_hidesync();

// ---- Scoreboard cells ---------------------------------------------------------------
struct CellValues {
  int home = 0, away = 0, period = 1, seconds = 0, playclock = 0, down = 1;
  int distance = 0;   // yards to gain
  bool goal = false;  // the line to gain is the goal line
  int ballon = 0;     // yard line of the line of scrimmage
};
std::array<std::string, FTXT_CELLS> FTXT_celltexts(const CellValues& v);
CellValues FTXT_currentcells();
void FTXT_resetcells();
// Rewrites the cells whose text changed; the count of redraws grows by one
// per changed cell.
void FTXT_updatecells();
void FTXT_setcells(const CellValues& v);
const std::string& FTXT_cell(int i);
int FTXT_cellredraws();
