// Fatigue and weather wear of the roster players. Fatigue (0-99), uniform
// wear (0-255) and the count of plays in a row on the field (0-7) are kept
// in each roster player's game state of his match team; the field player
// charges them while he plays.
#pragma once

#include <cstdint>

struct FieldPlayer;

// 1 while fatigue counts (the Arcade style switches it off).
extern std::uint8_t fatigueon;
// Set when a play starts, cleared once its fatigue is booked.
extern std::uint8_t fatiguearmed;

// Charges the fatigue step of his position for this play.
void PLYR_addfatigue(FieldPlayer* player);
// At the start of a play: the field players' charges and running ticks are
// cleared and every roster player recovers (40 - play clock seconds) / 15.
void PLYR_recoverfatigue();
// At the whistle: the play's fatigue of every roster player.
void PLYR_bookfatigue();
// Every roster player recovers (10 at a timeout, 99 at halftime).
void PLYR_restall(int points);
void PLYR_recover(int team, int index, int points);
// The uniform's wear by the match's weather.
void PLYR_applyweather(FieldPlayer* player);
