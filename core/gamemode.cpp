/*
 * Storage for the next game's set-up; gamemain() itself puts 19 and 3 in gameteams.
 */
#include "core/gamemode.h"

std::uint16_t FE_gamemode = 0;
std::uint16_t practicemode = 0;
std::uint16_t gameteams[2] = {0, 0};
std::uint8_t FE_modrosters = 0;
std::uint16_t matchstadium = 0;
std::uint16_t matchweather = 0;
std::uint16_t matchnight = 0;
char matchplace[48] = {};
char matchstadiumname[24] = {};
