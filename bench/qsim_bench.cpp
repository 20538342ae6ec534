// A whole season quick-simulated: 252 games (240 of the regular season, 11
// playoff games and the all-star game) between the generated league's
// teams in a fixed order, statistics mode 1, no log, one thread. The
// season should take at most 0.5 s on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "bench/benchclock.h"
#include "core/random.h"
#include "league/season.h"
#include "league/matchteam.h"
#include "league/qsim.h"
#include "league/rosterfile.h"
#include "league/statstore.h"
#include "tools/mkdata/formats/rostdata.h"

namespace {

RosterSet league;

// The two teams straight from the generated league's records (the game's
// own loader reads them through the file layer, which is not what this
// measures).
void loadteams(int home, int away) {
  const int numbers[2] = {home, away};
  for (int t = 0; t < 2; t++) {
    MatchTeam& m = matchteams[t];
    const TeamRecord& rec = league.teams[static_cast<std::size_t>(numbers[t])];
    m.info = rec.info;
    m.ids = rec.roster;
    for (int s = 0; s < ROSTER_SLOTS; s++) {
      const PlayerId id = rec.roster[static_cast<std::size_t>(s)];
      PlayerRecord& r = m.records[static_cast<std::size_t>(s)];
      if (id < league.players.size()) {
        r = league.players[id];
      } else {
        r = PlayerRecord{};
        r.jersey = 255;
        r.position = 255;
      }
    }
  }
}
int noinjury(int, int) { return -1; }
void nothing() {}
const QsimServices kServices = {loadteams, noinjury, nothing, nothing};

struct Game {
  int home, away, week;
};

std::vector<Game> season() {
  std::vector<Game> games;
  for (int w = 0; w < 16; w++)
    for (int i = 0; i < 15; i++) games.push_back({(2 * i + w) % 30, (2 * i + 1 + w) % 30, w});
  for (int i = 0; i < 11; i++) games.push_back({i, 29 - i, 17 + i / 4});
  games.push_back({95, 94, 21});
  return games;
}

void BM_QuickSeason(benchmark::State& state) {
  std::string why;
  if (!ROSTERFILE_parse(MKROST_image(), true, &league, nullptr, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  const QsimServices* before = QSIM_setservices(&kServices);
  const std::uint16_t mode = statmode;
  statmode = 1;
  const std::vector<Game> games = season();
  std::array<std::uint8_t, QSIM_RESULTBYTES> result{};
  double best = 1e9;
  for (auto _ : state) {
    const double start = threadseconds();
    SYS_seedrandom(1999);
    for (const Game& g : games) {
      leagueteams.count = 2;
      leagueteams.teams[0] = static_cast<std::uint16_t>(g.home);
      leagueteams.teams[1] = static_cast<std::uint16_t>(g.away);
      seasonrec.week = static_cast<std::uint8_t>(g.week);
      const std::uint8_t slots[2] = {0, 1};
      QSIM_playgame(slots, result);
      benchmark::DoNotOptimize(result);
    }
    best = std::min(best, threadseconds() - start);
  }
  statmode = mode;
  QSIM_setservices(before);
  state.counters["season_s"] = best;
  state.counters["game_us"] = best / static_cast<double>(games.size()) * 1e6;
  state.counters["games"] = static_cast<double>(games.size());
}
BENCHMARK(BM_QuickSeason)->Unit(benchmark::kMillisecond);

}  // namespace
