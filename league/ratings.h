// Player and team ratings: one overall rating per player from his rating
// columns, weighted by position and mapped into 0-255 by a band per
// position group, and team strengths from the same position scores. Pure
// functions of player records.
//
// Raw position score = weighted sum / divisor (truncating):
//   QB   STR+ACC+AGI+SPD+2AWR+BTK+2THP+2THA / 11    band 128-224
//   HB   STR+ACC+AGI+SPD+AWR+BTK+CTH+CAR / 8        band 144-224
//   FB   STR+ACC+AGI+SPD+CTH+CAR+2AWR+BTK+2PBK+2RBK / 13  band 128-196
//   WR   STR+ACC+AGI+SPD+AWR+BTK+2CTH / 8           band 144-224
//   TE   STR+ACC+AGI+SPD+AWR+BTK+2CTH+2RBK / 10     band 128-196
//   OL   ACC+2AGI+SPD+2AWR+2STR+2PBK+2RBK / 12      band 148-200
//   DL   ACC+AGI+SPD+2STR+2AWR+2TAK / 9             band 132-212
//   LB   ACC+AGI+SPD+CTH+2STR+2AWR+2TAK / 10        band 128-200
//   DB   STR+ACC+AGI+SPD+CTH+2AWR+TAK / 8           band 132-208
//   K, P 2KPW+2KAC+AWR / 5                          band 168-224
//   returner (special teams) AGI+ACC+CTH+AWR+BTK+2CAR+2SPD / 9
// A position byte with a returner bit (6 or 7) scales with the band
// 128-216. Codes 23-63 have no band: their score is 0.
#pragma once

#include <array>
#include <cstdint>

#include "league/records.h"

inline constexpr int RATE_OVERALL = 255;  // the column that asks for the position score / overall rating

// The band of a position byte (code and returner bits); false for a code
// without one.
bool RATE_band(int code, int* low, int* high);
// A raw score scaled by the band of the position byte, 0-255.
int RATE_scale(int code, int raw);
// The raw position score of a record (0 for a code without weights).
int RATE_rawscore(const PlayerRecord& record);
// The returner sum of a record divided by 9.
int RATE_returnerraw(const PlayerRecord& record);
// Column 0-22: the byte (column 0 in pounds); column 255: the position
// score; any other column 0.
std::uint16_t RATE_positionscore(const PlayerRecord* records, int index, int column);
int RATE_column(const std::array<std::uint8_t, RATING_COLUMNS>& ratings, int column);
// Column 255: the overall rating (position score x 7 + IMP) / 8; otherwise
// as RATE_positionscore.
int RATE_player(const PlayerRecord* records, int index, int column);

int ROSTER_ratingweight(int position, int counted);
int ROSTER_playerpercent(const PlayerRecord& record);
// Team ratings 0-100 over a roster of 55 records in slot order.
int ROSTER_offenserating(const PlayerRecord* records);
int ROSTER_defenserating(const PlayerRecord* records, int defplaybook);
int ROSTER_specialrating(const PlayerRecord* records);
int ROSTER_teamrating(const PlayerRecord* records, int defplaybook);
