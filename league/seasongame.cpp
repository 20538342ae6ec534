/*
 * Keeps one static copy of the current week's schedule for the length of a match. Loading drops
 * any earlier copy and, in a season, rewrites the copied game states for display; freeing drops
 * the games but leaves the week and season count standing, so a held copy is what marks a season
 * game. The per-team lookups read the live standings and statistics instead, after turning the
 * match side into a league slot.
 */
#include "league/seasongame.h"

#include <memory>

#include "core/gamemode.h"
#include "core/shelllog.h"
#include "league/franchise.h"
#include "league/matchteam.h"
#include "league/statstore.h"

namespace {

struct SeasonGame {
  int week = 0;
  int seasoncount = 255;
  std::unique_ptr<std::array<ScheduleGame, SEAS_SLOTS>> games;
};
SeasonGame& G() {
  static SeasonGame g;
  return g;
}

// The league slot of a match team's club, -1 when it is not in the list.
int leagueslot(int team) {
  if (team < 0 || team > 1) return -1;
  const int number = matchteams[team].info.number;
  // The list has room for 31 numbers, but the search stops at slot 29 so that the result can index
  // the per-team arrays.
  for (int i = 0; i < leagueteams.count && i < SEAS_TEAMS; i++)
    if ((leagueteams.teams[static_cast<std::size_t>(i)] & 0xFF) == number) return i;
  return -1;
}

}  // namespace

void SEAS_loadweekgames() {
  SHELL_step("SEAS_loadweekgames");
  SeasonGame& g = G();
  g.games.reset();
  g.seasoncount = 255;
  if (FE_gamemode == FEMODE_SEASON && SEAS_inseason()) {
    g.week = seasonrec.week;
    g.games = std::make_unique<std::array<ScheduleGame, SEAS_SLOTS>>(seasonrec.games[seasonrec.week]);
    const int now = SEAS_currentkind();
    for (int s = 0; s < SEAS_SLOTS; s++) {
      ScheduleGame& game = (*g.games)[static_cast<std::size_t>(s)];
      const int k = game.kind();
      if (k == now) {
        // A game without flags, or a user's game still to be played, shows as unplayed. A settled
        // one with nothing left to reveal shows as finished; the others restart at 0-0 as
        // simulated, and their real score stays in seasonrec.
        const bool userleft = game.usergame && game.state() != GS_FINAL && game.state() != GS_FINISHED;
        if (game.flags == 0 || userleft) {
          game.flags = 0;
        } else if (SEAS_gameflag(s, 1, 0) == 1) {
          game.setstate(GS_FINISHED);
        } else {
          game.homescore = game.awayscore = 0;
          game.setstate(GS_SIMULATED);
        }
      } else if (k > now) {
        // Later kinds have not come up yet; earlier kinds keep their copied result.
        game.flags = 0;
      }
    }
  } else if (FE_gamemode == FEMODE_FANTASY) {
    g.week = fantasyrec.week;
  }
  if (const std::uint8_t* f = leaguerec()) g.seasoncount = f[3];
}

void SEAS_freeweekgames() {
  SHELL_step("SEAS_freeweekgames");
  G().games.reset();
}
bool SEAS_seasongame() { return G().games != nullptr; }
int SEAS_gameweek() { return G().week; }
int SEAS_seasoncount() { return G().seasoncount; }
std::array<ScheduleGame, SEAS_SLOTS>* SEAS_weekgames() { return G().games.get(); }

int SEAS_gamesplayed(int team) {
  const int slot = leagueslot(team);
  const StandingsEntry* e = slot >= 0 ? SEAS_standings(slot) : nullptr;
  return e ? e->wins + e->losses : 0;
}

const PlayerStatRecord* SEAS_playerstatrec(int team, int slot) {
  const int ls = leagueslot(team);
  StatBlock* b = STAT_block();
  if (ls < 0 || !b || slot < 0 || slot >= ROSTER_SLOTS) return nullptr;
  return &b->players[static_cast<std::size_t>(ls * ROSTER_SLOTS + slot)];
}

void SEASGAME_reset() {
  G().games.reset();
  G().week = 0;
  G().seasoncount = 255;
}
