// The whole-season runs' fixture: the program folder with its save folder
// and stores (tests/frontend/frontend_fixture.h), the sample data's league
// (the roster data file the game ships with) opened, the field players the
// match teams seat, and the season, quick simulation and franchise routines
// wired as the front end's start-up wires them. The user's games are
// played by the quick simulation and recorded as the front end records a
// game played on the field (FE_markgame); end bytes are compared with the
// golden files tests/golden/seasonrun_*.bin (TOLVAR_WRITE_GOLDEN=1 writes
// a missing one).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/gamemain.h"
#include "core/gamemode.h"
#include "core/playstate.h"
#include "core/random.h"
#include "frontend/femain.h"
#include "frontend/seasonwire.h"
#include "gamemenus/qsimwire.h"
#include "league/franchise.h"
#include "league/franchiselife.h"
#include "league/matchteam.h"
#include "league/qsim.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/season.h"
#include "league/statstore.h"
#include "sim/injury.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/sim_world.h"
#include "tests/support/testdirs.h"
#include "tools/mkdata/formats/rostdata.h"

namespace seasonrun {

// The bytes of a chunk of a store, empty when it has none.
inline Bytes chunk(const char* tag, int slot) {
  const auto* body = static_cast<const std::uint8_t*>(BRAM_findchunk(tag, slot));
  if (!body) return {};
  return Bytes(body, body + BRAM_chunksize(tag, slot));
}

// Compares bytes with a golden file; empty when they agree, else where
// they part.
inline std::string golden(const std::string& name, const Bytes& actual) {
  const std::filesystem::path path = std::filesystem::path(testdirs::tests) / "golden" / ("seasonrun_" + name + ".bin");
  if (!std::filesystem::exists(path)) {
    const char* w = std::getenv("TOLVAR_WRITE_GOLDEN");
    if (w && std::string(w) == "1") {
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(actual.data()), static_cast<std::streamsize>(actual.size()));
      return {};
    }
    return "golden file " + path.string() + " is missing (run once with TOLVAR_WRITE_GOLDEN=1 to create it)";
  }
  std::ifstream in(path, std::ios::binary);
  const Bytes want((std::istreambuf_iterator<char>(in)), {});
  if (want.size() != actual.size())
    return name + ": " + std::to_string(actual.size()) + " bytes, the golden file holds " + std::to_string(want.size());
  for (std::size_t i = 0; i < want.size(); i++)
    if (want[i] != actual[i])
      return name + ": byte " + std::to_string(i) + " is " + std::to_string(actual[i]) + ", the golden file's " +
             std::to_string(want[i]);
  return {};
}

// The first byte where two images part, -1 when they agree.
inline long firstdifference(const Bytes& a, const Bytes& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); i++)
    if (a[i] != b[i]) return static_cast<long>(i);
  return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

// What a finished season must hold before its bytes are worth recording:
// 16 games a team whose results add up, every game final, a champion and
// the all-star game played.
inline void checkseason(const SeasonRecord& s) {
  int wins = 0, losses = 0, ties = 0, pf = 0, pa = 0;
  for (int t = 0; t < SEAS_TEAMS; t++) {
    const StandingsEntry& e = s.standings[static_cast<std::size_t>(t)];
    EXPECT_EQ(e.played(), 16) << "team " << t;
    EXPECT_LE(e.divwins + e.divlosses + e.divties, 8) << "team " << t;
    EXPECT_LE(e.confwins + e.conflosses + e.confties, e.played()) << "team " << t;
    wins += e.wins;
    losses += e.losses;
    ties += e.ties;
    pf += e.pointsfor;
    pa += e.pointsagainst;
  }
  EXPECT_EQ(wins, losses);
  EXPECT_EQ(ties % 2, 0);
  EXPECT_EQ(wins + ties / 2, GEN_GAMES);
  EXPECT_EQ(pf, pa);
  EXPECT_GT(pf, 0);
  int regular = 0;
  for (int w = 0; w < SEAS_WEEKS; w++)
    for (const ScheduleGame& g : s.games[static_cast<std::size_t>(w)]) {
      if (g.empty()) continue;
      EXPECT_EQ(g.state(), GS_FINAL) << "week " << w;
      if (w < SEAS_REGULARWEEKS) regular++;
      if (w >= SEAS_REGULARWEEKS && w <= 20) {
        EXPECT_NE(g.homescore, g.awayscore) << "playoff game of week " << w;
      }
    }
  EXPECT_EQ(regular, GEN_GAMES);
  EXPECT_EQ(s.week, 21);
  const ScheduleGame& title = s.games[20][0];
  EXPECT_FALSE(title.empty());
  EXPECT_EQ(title.state(), GS_FINAL);
  const ScheduleGame& allstar = s.games[21][0];
  EXPECT_EQ(allstar.home, SEAS_ALLSTARHOME);
  EXPECT_EQ(allstar.state(), GS_FINAL);
  EXPECT_GT(allstar.homescore + allstar.awayscore, 0) << "the all-star squads played";
  // The playoff seeds are twelve different clubs.
  std::set<int> seeded;
  for (const PlayoffSeed& p : s.seeds) seeded.insert(p.team);
  EXPECT_EQ(seeded.size(), 12u);
}

}  // namespace seasonrun

class SeasonRunTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    INJ_reset();
    QSIM_reset();
    startio();
    put("rostdata.dat", MKROST_image());
    ASSERT_EQ(ROSTER_loadnewest(), 1);
    ASSERT_TRUE(field.start(false));
    // The front end's start-up: the quick simulation's match services and
    // the season's and franchise's routines.
    PRE_wirequicksim();
    FE_wireseason();
  }
  void TearDown() override {
    SEAS_setroutines(nullptr);
    FRAN_setroutines(nullptr);
    FRAN_setliferoutines(nullptr);
    QSIM_setservices(nullptr);
    QSIM_reset();
    INJ_reset();
    FRAN_close();
    FE_gamemode = FEMODE_PLAIN;
    field.stop();
    FrontTest::TearDown();
  }

  // The season's slot of a league position: the team number (all-star
  // squads above the league are numbers already).
  static int teamat(int pos) { return pos < SEAS_TEAMS ? leagueteams.teams[static_cast<std::size_t>(pos)] & 0xFF : pos; }

  // One PLAY of the week screen, as the front end's next game does it: the
  // week prepared (the computer games before the user's settled); without
  // a user game left the week is finished and advanced; else the user's
  // game is played and recorded. The user's game is simulated where the
  // match would run: the front end leaves (the week's other games stepped
  // and the season closed), the quick simulation plays the two teams (the
  // all-star squads too, by their team numbers), and the front end comes
  // back and records it.
  // False when the season is over (nothing was left to do).
  bool playweek() {
    // Once the season's last game is final PLAYweek plays nothing more
    // (START asks about a restart instead): the week is not advanced again.
    const ScheduleGame* finalgame = SEAS_game(seasonrec.custom ? 20 : 21, 0);
    if (finalgame && !finalgame->empty() && finalgame->state() == GS_FINAL) return false;
    ScheduleGame next;
    const int users = SEAS_prepareweek(&next, -1);
    ScheduleGame* g = users > 0 ? SEAS_game(seasonrec.week, SEAS_currentgame()) : nullptr;
    if (!g) {
      const int week = seasonrec.week;
      SEAS_finishweek();
      SEAS_advanceweek();
      return seasonrec.week != week;
    }
    g->setstate(GS_TOSIMULATE);
    FE_gamemode = FEMODE_SEASON;
    const int home = teamat(g->home), away = teamat(g->away);
    gameteams[0] = static_cast<std::uint16_t>(away);
    gameteams[1] = static_cast<std::uint16_t>(home);
    const std::uint8_t pair[2] = {g->home, g->away};
    SEAS_simweek();
    if (leaguerec())
      FRAN_suspend();
    else
      SEAS_close();
    std::uint8_t result[QSIM_RESULTBYTES] = {};
    if (!QSIM_playgame(pair, result)) {
      ROSTER_getteaminfo(home, &matchteams[0].info);
      ROSTER_getteaminfo(away, &matchteams[1].info);
    }
    matchteams[0].score = 0;
    matchteams[1].score = 0;
    for (int p = 0; p < 5; p++) {
      matchteams[0].score = static_cast<decltype(matchteams[0].score)>(matchteams[0].score + result[2 * p]);
      matchteams[1].score = static_cast<decltype(matchteams[1].score)>(matchteams[1].score + result[2 * p + 1]);
    }
    period = 6;
    const int week = seasonrec.week;
    FE_markgame();
    // A week whose every game is final after the recording moves on at
    // once: back on PLAYweek nothing would be left to start it with.
    bool allfinal = true;
    for (int s = 0; s < SEAS_SLOTS; s++) {
      const ScheduleGame* w = SEAS_game(week, s);
      if (w && !w->empty() && w->state() != GS_FINAL) allfinal = false;
    }
    const int last = seasonrec.custom ? 20 : 21;
    if (allfinal && week < last) {
      EXPECT_EQ(seasonrec.week, week + 1) << "week " << week;
    } else if (!allfinal) {
      EXPECT_EQ(seasonrec.week, week) << "week " << week;
    }
    usergames++;
    return true;
  }

  // Plays weeks until the season is over; at the end of week `stopafter`
  // (-1 never) it stops and answers false.
  bool playon(int stopafter) {
    for (int guard = 0; guard < 400; guard++) {
      if (seasonrec.week == stopafter + 1 && stopafter >= 0) return false;
      if (!playweek()) return true;
    }
    ADD_FAILURE() << "the season did not end";
    return true;
  }

  // Everything of a league mode dropped (a new program start): the five
  // stores start-up makes, made anew, and the rosters read again.
  void emptystores() {
    SEAS_reset();
    FE_wireseason();
    INJ_reset();
    for (int s = 0; s < BRAM_SLOTS; s++) BRAM_close(s);
    const BramLayout* const layouts[5] = {&storelayout_season, &storelayout_settings, &storelayout_savedgame,
                                          &storelayout_replay, &storelayout_customteam};
    for (int i = 0; i < 5; i++) storeslots[i] = static_cast<std::uint16_t>(BRAM_create(layouts[i]));
    storeslots[STORE_FRANCHISE] = STORE_NONE;
    ROSTER_shutdown();
    ASSERT_EQ(ROSTER_loadnewest(), 1);
    FE_gamemode = FEMODE_PLAIN;
  }

  // Loads a file of the save folder as the load screen does.
  void loadfile(const char* title) {
    SaveDevice d = opened();
    const int index = indexof(title);
    ASSERT_GE(index, 0) << title;
    EXPECT_EQ(PAK_load(&d, index), PAK_DONE);
    PAK_close(&d);
  }

  SimWorld field;
  int usergames = 0;
};
