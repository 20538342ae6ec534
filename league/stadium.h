// The stadium entries: whose home a stadium id is, which variant is in
// force, and the scene values of the three stadium kinds.
//
// Stadium ids: 0-29 the league teams' stadiums, 30-39 special stadiums (30
// the all-star game's); the same stadium at night is id + 40, in snow
// id + 80; 120 is no stadium.
#pragma once

#include <cstdint>

inline constexpr int STAD_NONE = 120;
inline constexpr int STAD_SCENEVALUES = 7;

// The stadium scene's seven current values (the scene's look by stadium
// kind); STAD_setup fills them.
extern std::uint16_t stadiumscene[STAD_SCENEVALUES];
// Copies scene entry 0-2 into the scene's current values.
void STAD_setup(int entry);
const std::uint16_t* STAD_sceneentry(int entry);
// The team number whose home a stadium id 0-79 or 120 is: 120 gives 0, a
// night variant counts as its day stadium; any other id gives 0.
int STAD_hometeam(int id);
// The stadium id in force: the chosen one in practice, else the night or
// snow variant of it, or itself.
int STAD_current();
// The weather adjustment of a stadium id (0 for 40 and above): how much its
// climate moves the chance of bad weather.
int PRE_climateadjust(int stadium);
