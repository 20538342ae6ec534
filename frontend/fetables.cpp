#include "frontend/fetables.h"

#include "league/records.h"

namespace {

// Historic seasons made from the team number, so that every team has its
// own line: years 1966-1997, a 16-game record, points and averages within
// what a season shows.
struct Historic {
  std::uint8_t rows[FE_HISTORICTEAMS][FE_HISTORICBYTES];
  constexpr Historic() : rows{} {
    for (int t = 0; t < FE_HISTORICTEAMS; t++) {
      std::uint8_t* r = rows[t];
      const int wins = 4 + (t * 7) % 11;
      const int ties = t % 5 == 0 ? 1 : 0;
      const int losses = 16 - wins - ties;
      r[0] = static_cast<std::uint8_t>(66 + (t * 13) % 32);
      r[1] = static_cast<std::uint8_t>(wins);
      r[2] = static_cast<std::uint8_t>(losses);
      r[3] = static_cast<std::uint8_t>(ties);
      r[4] = static_cast<std::uint8_t>(14 + wins + t % 7);
      r[5] = static_cast<std::uint8_t>(30 - wins + t % 5);
      const int averages[4] = {150 + (t * 11) % 120, 80 + (t * 17) % 90, 170 + (t * 5) % 80, 90 + (t * 3) % 70};
      for (int k = 0; k < 4; k++) {
        r[6 + 2 * k] = static_cast<std::uint8_t>(averages[k] & 0xFF);
        r[7 + 2 * k] = static_cast<std::uint8_t>(averages[k] >> 8);
      }
    }
  }
};
constexpr Historic kHistoric{};

}  // namespace

const std::uint8_t* FE_historicrow(int team) {
  return team >= 0 && team < FE_HISTORICTEAMS ? kHistoric.rows[team] : nullptr;
}

bool FE_historicseason(int team, HistoricSeason* out) {
  if (team < 0 || team >= FE_HISTORICTEAMS || !out) return false;
  const std::uint8_t* r = kHistoric.rows[team];
  out->year = 1900 + r[0];
  out->wins = r[1];
  out->losses = r[2];
  out->ties = r[3];
  out->scored = r[4];
  out->allowed = r[5];
  for (int k = 0; k < 4; k++) out->averages[k] = r[6 + 2 * k] | r[7 + 2 * k] << 8;
  return true;
}

int FE_teampicture(int team) {
  if (team >= 0 && team < ROSTER_FILETEAMS) return FE_TEAMPICTUREFIRST + team;
  return FE_TEAMPICTUREFIRST + ROSTER_FILETEAMS;
}
