// A franchise league of the tests: thirty teams that each meet every
// position class's minimum, and a few free agents.
#pragma once

#include <string>
#include <vector>

#include "league/franchise.h"
#include "league/records.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "tests/league/league_fixture.h"
#include "tests/support/frantest.h"

// Every class's minimum, by position code: 35 players.
inline std::vector<std::uint8_t> FRANLEAGUE_quotacodes() {
  std::vector<std::uint8_t> codes;
  const std::uint8_t code[11] = {POS_QB, POS_HB, POS_FB, POS_WR, POS_TE, POS_LT, POS_LE, POS_LOLB, POS_LCB, POS_K, POS_P};
  for (int c = 0; c < 11; c++)
    for (int k = 0; k < FRAN_posquota(c); k++) codes.push_back(code[c]);
  return codes;
}

// Thirty teams that each meet every minimum (team t holds ids 35t ..
// 35t + 34), and free agents from id 1050 on: a QB, a K, a P and two LBs.
inline leaguetest::RosterFile FRANLEAGUE_thirtyteams() {
  leaguetest::RosterFile f;
  const auto codes = FRANLEAGUE_quotacodes();
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    std::array<std::uint16_t, 55> r;
    r.fill(0xFFFF);
    for (std::size_t k = 0; k < codes.size(); k++) {
      r[k] = static_cast<std::uint16_t>(f.players.size());
      leaguetest::FilePlayer p;
      p.name = "T" + std::to_string(t) + "S" + std::to_string(k);
      p.position = codes[k];
      f.players.push_back(p);
    }
    f.rosters.push_back(r);
  }
  f.firstfreeagent = static_cast<std::uint32_t>(f.players.size());
  for (std::uint8_t code : {POS_QB, POS_K, POS_P, POS_LOLB, POS_LOLB}) {
    leaguetest::FilePlayer p;
    p.name = "FA" + std::to_string(f.players.size());
    p.position = code;
    f.players.push_back(p);
  }
  // Spare players for the tests to place.
  for (int i = 0; i < 40; i++) {
    leaguetest::FilePlayer p;
    p.name = "X" + std::to_string(i);
    p.position = POS_LOLB;
    f.players.push_back(p);
  }
  f.freeagents = 5;
  return f;
}

// Opens the roster file put in place (every player 26 years old, four years
// pro, salary 20, potential 100, career row 0), attaches the roster table
// and chunks of the season store and a franchise record in season play.
inline void FRANLEAGUE_open(int seasonslot) {
  ROSTER_loadnewest();
  for (std::uint32_t i = 0; i < ROSTER_recordcount(); i++) {
    PlayerRecord& p = ROSTER_playerrecords()[i];
    p.ratings[COL_YRS] = 4;
    p.ratings[COL_SAL] = 20;
    p.age = 26;
    p.potential = 100;
    p.careerrow = 0;
  }
  ROSTER_attachrost(seasonslot, 1);
  ROSTER_attachchunks(1, seasonslot);
  FRANTEST_use(true);
}

// Replaces a team's roster in the table; false when the team has no row.
inline bool FRANLEAGUE_setroster(int team, const std::vector<PlayerId>& ids) {
  RosterTable* t = ROSTER_rosttable();
  const int row = ROSTER_tablerow(team);
  if (!t || row < 0) return false;
  for (int k = 0; k < ROSTER_SLOTS; k++) {
    const PlayerId id = k < static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(k)] : PID_EMPTY;
    t->ids[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)] = id;
    t->positions[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)] =
        id == PID_EMPTY ? 255 : ROSTER_playerrecords()[id].position;
  }
  return true;
}
