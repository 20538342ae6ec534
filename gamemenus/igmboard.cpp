// SCOREBOARD's games: the season's games of the current week.
#include <algorithm>
#include <cstring>

#include "gamemenus/igmscreens.h"
#include "league/roster.h"
#include "league/season.h"

namespace {

// The short name is a fixed array that may be filled to its end without a closing zero, hence
// strnlen. A team without a record gets an empty name.
std::string igmboardname(int team) {
  const TeamRecord* r = ROSTER_teamrec(team);
  if (!r) return {};
  const auto& n = r->info.shortname;
  return std::string(n.data(), strnlen(n.data(), n.size()));
}

}  // namespace

std::vector<ScoreboardGame> IGM_scoreboardweek() {
  std::vector<ScoreboardGame> games;
  const int week = seasonrec.week;
  // The cap matters twice, as slot also indexes weekscores below.
  const int count = std::min(SEAS_weekgamecount(week), SEAS_SLOTS);
  for (int slot = 0; slot < count; slot++) {
    const ScheduleGame* g = SEAS_game(week, slot);
    // Skipped slots leave no gap, so a game's index in the result can be lower than its schedule
    // slot.
    if (!g || g->empty() || g->state() == 0) continue;
    ScoreboardGame b;
    b.names = {igmboardname(g->home), igmboardname(g->away)};
    for (std::size_t q = 0; q < 5; q++)
      for (std::size_t side = 0; side < 2; side++)
        b.periods[side][q] = weekscores[static_cast<std::size_t>(slot)][q][side];
    b.totals = {g->homescore, g->awayscore};
    b.state = g->flags;
    games.push_back(b);
  }
  return games;
}

std::vector<std::string> IGM_scoreboardrows(const std::vector<ScoreboardGame>& games) {
  std::vector<std::string> rows;
  // An empty week still gives one row, built from what IGM_scoreboardcell returns for row 0 of no
  // games.
  const int count = std::max<int>(static_cast<int>(games.size()), 1);
  for (int r = 0; r < count; r++) {
    std::string line;
    for (int c = 0; c < 22; c++) {
      const std::string cell = IGM_scoreboardcell(games, r, c);
      if (cell.empty() || cell == " ") continue;
      if (!line.empty()) line += ' ';
      line += cell;
    }
    rows.push_back(line);
  }
  return rows;
}
