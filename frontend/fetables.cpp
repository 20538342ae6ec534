#include "frontend/fetables.h"

#include "league/records.h"

namespace {
constexpr std::uint8_t T = STADF_TURF, NW = STADF_NOWIND, NX = STADF_NOWEATHER;
// A dome: turf, no wind and no weather.
constexpr std::uint8_t DOME = STADF_TURF | STADF_NOWIND | STADF_NOWEATHER;
}  // namespace

const StadiumEntry FE_stadiums[FE_STADIUMS] = {
    {"LAKESHORE PARK", 0, 0, "OPEN TO THE NORTH WIND"},
    {"IRONWORKS FIELD", T, 0, "BUILT ON THE OLD MILL"},
    {"CEDAR BOWL", 0, 0, "A HORSESHOE OF TIMBER"},
    {"HARBOUR STADIUM", 0, 0, "SEA AIR OFF THE DOCKS"},
    {"PRAIRIE FIELD", 0, 0, "FLAT LAND, LONG SKY"},
    {"GLASSHOUSE DOME", DOME, 1, "NO WEATHER UNDER GLASS"},
    {"CANYON STADIUM", NW, 0, "SHELTERED BY RED CLIFFS"},
    {"PINE RIDGE PARK", 0, 0, "HIGH IN THE FOOTHILLS"},
    {"RIVERBEND FIELD", T, 0, "THE RIVER RUNS BEHIND"},
    {"COPPER COLISEUM", 0, 0, "THE OLDEST STANDS"},
    {"SUNCOAST STADIUM", T, 0, "HEAT IN THE AFTERNOON"},
    {"GRANITE FIELD", 0, 0, "QUARRY STONE WALLS"},
    {"MEADOWLARK PARK", 0, 0, "GRASS SINCE DAY ONE"},
    {"SKYLINE DOME", DOME, 1, "A ROOF OVER THE CITY"},
    {"BAYSIDE BOWL", 0, 0, "FOG ROLLS IN LATE"},
    {"FRONTIER FIELD", 0, 0, "WIDE OPEN PLAINS"},
    {"MARBLE STADIUM", T, 0, "WHITE STONE COLUMNS"},
    {"THUNDER PARK", 0, 0, "LOUDEST CROWD AROUND"},
    {"NORTHGATE FIELD", 0, 0, "SNOW COMES EARLY"},
    {"DESERT BOWL", T | NW, 0, "DRY HEAT, STILL AIR"},
    {"LIGHTHOUSE PARK", 0, 0, "ON THE POINT"},
    {"CRYSTAL DOME", DOME, 1, "A ROOF OF LIGHT"},
    {"OAKWOOD STADIUM", 0, 0, "TREES ON EVERY SIDE"},
    {"SUMMIT FIELD", 0, 0, "THIN AIR, LONG KICKS"},
    {"FOUNDRY BOWL", T, 0, "STEEL AND SMOKE"},
    {"SILVER LAKE PARK", 0, 0, "THE LAKE FREEZES"},
    {"BLUFFS STADIUM", 0, 0, "WIND OFF THE BLUFFS"},
    {"METRO DOME", DOME, 1, "DOWNTOWN UNDER A ROOF"},
    {"PLAINSMAN FIELD", 0, 0, "HOME OF THE HARVEST"},
    {"TIDEWATER PARK", T, 0, "SALT MARSH BEHIND"},
    {"ISLAND BOWL", NW, 0, "THE ALL-STAR GAME"},
    {"OLD GROUNDS", 0, 0, "WHERE IT ALL BEGAN"},
    {"RIVERSIDE OVAL", 0, 0, "A TRACK AROUND THE FIELD"},
    {"DUSTBOWL PARK", T | NW, 0, "RED DIRT, NO WIND"},
    {"HARBOUR LIGHTS", 0, 0, "THE NIGHT GAME FIELD"},
    {"SUMMIT DOME", DOME, 1, "HIGHEST ROOF IN THE LEAGUE"},
    {"PRAIRIE LIGHTS", NX, 0, "ALWAYS UNDER THE LIGHTS"},
    {"CHAMPIONS FIELD", T | NX, 0, "THE TITLE GAME"},
    {"ICEBOX STADIUM", 0, 0, "COLDEST SEATS ANYWHERE"},
    {"GRAND DOME", DOME, 1, "THE BIGGEST ROOF"},
};

const StadiumEntry& FE_stadium(int id) {
  return FE_stadiums[id >= 0 && id < FE_STADIUMS ? id : FE_ALLSTARSTADIUM];
}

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
