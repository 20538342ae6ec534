// The game mode and the next game's set-up: which kind of game the front
// end runs, the two teams, the stadium, the weather and the night flag.
// The front end sets them; the field, the match, the league records and
// the in-game screens read them, so they live below all of those.
#pragma once

#include <cstdint>

// FE_gamemode values.
enum FeGameMode : std::uint16_t {
  FEMODE_PLAIN = 0,
  FEMODE_SEASON = 1,
  FEMODE_EXHIBITION = 2,
  FEMODE_UNUSED = 3,
  FEMODE_DEMO = 4,
  FEMODE_TOURNAMENT = 5,
  FEMODE_FANTASY = 6,
  FEMODE_CLOSING = 7,
  FEMODE_SAVEDGAME = 8,
  FEMODE_REPLAY = 9,
  FEMODE_SAVEANDEXIT = 10,
  FEMODE_PRACTICE = 11,
  FEMODE_NETWORK = 12,
  FEMODE_DETAILTEST = 13,
};

// matchweather values.
enum : std::uint16_t { WEATHER_FAIR = 0, WEATHER_RAIN = 1, WEATHER_WIND = 2, WEATHER_SNOW = 3 };

extern std::uint16_t FE_gamemode;
// "In practice" has one meaning in the whole game: the practice game mode.
// The simulation's practice rules (no penalties, the play ends where a
// match would go on, the officials' practice spot), play calling and the
// presentation all ask this. `practicemode` is only the practice sub-mode
// (ordinary practice, creating a play, practising a created play) and is
// stale outside practice, so it never stands for "in practice" itself.
inline bool FE_inpractice() { return FE_gamemode == FEMODE_PRACTICE; }
// The practice sub-mode: 0 ordinary practice, 1 creating a play (the play
// editor), 2 practising a created play. It means something only in
// practice and may be stale outside it; whether the game is in practice is
// never read from it.
extern std::uint16_t practicemode;
// The two team numbers of the next game, away first.
extern std::uint16_t gameteams[2];
// The MOD ROSTERS switch of the set-up (an exhibition then loads all-star
// rosters).
extern std::uint8_t FE_modrosters;
extern std::uint16_t matchstadium;
// The match's weather kind (WEATHER_*): the set-up screens choose it, the
// simulation and the presentation read it through the match. A dome makes
// it fair for the match it starts (the match's weather), and a saved game
// brings back the weather it was saved with.
extern std::uint16_t matchweather;
extern std::uint16_t matchnight;
// Built when the front end is left: "city, region" of the stadium's home
// team, and the stadium's name.
extern char matchplace[48];
extern char matchstadiumname[24];
