// A franchise record of the test's own: a cleared LeagueRecord in season
// play (stage 2), no user team, every coach's security 10, attached as the loaded record, or none. The option
// switches go back to off. Every test that attaches one ends with
// FRANTEST_use(false).
#pragma once

#include <array>
#include <cstdint>

#include "league/franchise.h"
#include "tests/support/frantest.h"

inline std::array<std::uint8_t, LEAGUERECORD_BYTES>& FRANTEST_bytes() {
  static std::array<std::uint8_t, LEAGUERECORD_BYTES> bytes{};
  return bytes;
}

inline void FRANTEST_use(bool active, bool tradedeadline = false) {
  auto& b = FRANTEST_bytes();
  b.fill(0);
  for (int k = 0; k < franrec::CLASSES; k++) b[franrec::GROWTH + static_cast<std::size_t>(k)] = 10;
  b[franrec::STAGE] = FRAN_INSEASON;
  b[franrec::USERTEAM] = 255;
  for (int t = 0; t < LEAGUE_TEAMS; t++) b[franrec::SECURITY + 2 * static_cast<std::size_t>(t)] = 10;
  FRAN_attachrecord(active ? b.data() : nullptr);
  FRAN_settradedeadline(tradedeadline ? 1 : 0);
  FRAN_setsalarycap(0);
}
