// Quick game simulation: play calling, kicks and scores, pick tables,
// penalties, the clock, overtime and the statistics of each outcome with a
// scripted generator; invariants and rates over many seeded games of the
// generated league; the text log and box score.
#include "league/qsim.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "core/seams/franchise_seam.h"
#include "core/seams/stats_seam.h"
#include "gamemenus/qsimwire.h"
#include "gamemenus/teamload.h"
#include "league/depth.h"
#include "league/statstore.h"
#include "sim/injury.h"
#include "tests/league/league_fixture.h"
#include "tests/support/programs.h"
#include "tests/support/testdirs.h"
#include "tools/mkdata/formats/rostdata.h"

namespace {

class Qsim : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    INJ_reset();
    QSIM_reset();
    put("rostdata.dat", MKROST_image());
    ROSTER_loadnewest();
    leagueteams.count = 30;
    for (int i = 0; i < 30; i++) leagueteams.teams[i] = static_cast<std::uint16_t>(i);
    PRE_wirequicksim();
  }
  void TearDown() override {
    SYS_scriptrandrange({});
    QSIM_reset();
    INJ_reset();
    LeagueFilesTest::TearDown();
  }
  // Teams 0 (home) and 1 loaded and set up, mid-game: first and 10 at the
  // home team's own 20, nothing scored.
  void load(int home = 0, int away = 1) {
    PRE_loadmatchteams(home, away);
    ctx = QsimContext{};
    ctx.result = result;
    QSIM_setup(ctx);
    ctx.script = 1;
    ctx.ball = 30;
    ctx.state = QS_RUN;
  }
  void script(std::vector<std::uint32_t> v) { SYS_scriptrandrange(v); }
  std::size_t left() { return SYS_scriptedleft(); }
  int pstat(int team, int slot, int id) { return matchteams[team].stats[static_cast<std::size_t>(slot)][static_cast<std::size_t>(id)]; }
  int tstat(int team, int id) { return matchteams[team].totals[static_cast<std::size_t>(id)]; }
  int slot(int team, int side, int row, int pos, int order = 0) { return ROSTER_findbypos(team, side, row, pos, order); }
  std::array<std::uint8_t, 10> result{};
  QsimContext ctx;
};

TEST_F(Qsim, PlaysAWholeGame) {
  FRANSEAM_pretend(true);
  leaguerec()[2] = 0;
  seasonweek = 5;
  SYS_seedrandom(1234);
  const std::uint8_t game[2] = {0, 1};
  ASSERT_TRUE(QSIM_playgame(game, result));
  std::printf("%s", QSIM_logbuffer().c_str());
}

}  // namespace
