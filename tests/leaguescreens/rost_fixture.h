// A small league on disk for the roster file and roster editing tests:
// "rostdata.dat" of 40 players dated 15 August 1999, opened, with an empty
// ROSTERS folder and no roster editor work record.
#pragma once

#include <filesystem>

#include "league/roster.h"
#include "leaguescreens/rostrules.h"
#include "tests/league/league_fixture.h"

class RostLeagueTest : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    REDIT_reset();
    file = leaguetest::smallleague(40);
    file.date = REC_date(1999, 8, 15);
    put("rostdata.dat", file.image());
    std::filesystem::create_directories(root / "rosters");
    ROSTER_loadnewest();
  }
  void TearDown() override {
    REDIT_reset();
    LeagueFilesTest::TearDown();
  }
  leaguetest::RosterFile file;
};
