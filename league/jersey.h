// Jersey numbers and player-type codes of the player records.
//
// Jersey ranges by position (a number is allowed when it lies in one of its
// position's ranges): QB, K, P 1-19; HB, FB and the four defensive backs
// 20-49; WR, TE 80-89 and 10-19; LT, LG, RG, RT 60-79; C 60-79 and 50-59;
// LE, RE, DT 90-99 and 60-79; the four linebackers 50-59 and 90-99. Codes
// 23 and 24 (returner slots) and any other code allow none.
#pragma once

#include <cstdint>

#include "league/records.h"

// The low bound of the range that holds `number`, 0 when the position does
// not allow it.
int ROSTER_jerseyallowed(int position, int number);
// How many numbers the position's ranges allow.
int ROSTER_jerseycount(int position);
// The first allowed number from start + step onwards in steps of `step`,
// wrapping from above 99 to 1 and from below 1 to 99; 0 when the position
// allows none (or the step is 0 and start is not allowed).
int ROSTER_stepjersey(int position, int start, int step);
// The next (previous) number after (before) `current` that the position
// allows and no listed player wears (the entries of the 55-id list whose id
// is not 0xFFFF, with the jersey byte of the parallel record); when every
// allowed number is worn, the next number in any range that nobody wears,
// or 0 when all are worn. `ids` may be null: then nobody counts as wearing.
int ROSTER_nextfreejersey(const PlayerId* ids, const PlayerRecord* records, int position, int current);
int ROSTER_prevfreejersey(const PlayerId* ids, const PlayerRecord* records, int position, int current);

// Player-type codes (record byte 42): the tens give the position group
// (0 QB, 1 HB, 2 FB, 3 WR, 4 TE, 5 offensive line, 6 defensive line,
// 7 linebacker, 8 defensive back, 9 K, 10 P), the units the type within it.
// The base of a position code 0-22, -1 for any other code.
int ROSTER_typebase(int position);
// Types of the base's group (3, 3, 3, 3, 1, 1, 3, 1, 1, 1, 1 by group);
// 0 for a negative base.
int ROSTER_typecount(int base);
// The type within the group (code minus its tens), -1 for a negative code.
int ROSTER_codeindex(int code);
// 1 when the position belongs to the code's group (a negative code matches
// every position).
int ROSTER_codematches(int code, int position);
